// Decoding a 1024 × 1024 4:2:0 baseline JPEG, beside the reference decoder
// (libjpeg-turbo with the integer IDCT and without fancy upsampling) on the
// same file in the same run; the ratio counter is our processor time over its
// time, the median of alternating runs. Both must give the same samples.
// Run: build/rel/tests/bench/kv_bench_jpeg [FILE.jpg]
#include <benchmark/benchmark.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/formats/jpeg_decoder.h"
#include "tests/bench/bench_util.h"
#include "tools/common/stb_write.h"

namespace {

std::vector<uint8_t> g_file;

std::vector<uint8_t> makeJpeg() {
  // a terrain-like picture: smooth hills with fine noise
  std::vector<uint8_t> rgb(1024 * 1024 * 3);
  uint32_t h = 1;
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) {
      h = h * 1664525u + 1013904223u;
      const double v = 0.5 + 0.25 * std::sin(x / 37.0) * std::cos(y / 53.0);
      const int noise = static_cast<int>(h >> 27);
      uint8_t* p = &rgb[(static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)) * 3];
      p[0] = static_cast<uint8_t>(60 + v * 90 + noise);
      p[1] = static_cast<uint8_t>(90 + v * 120 + noise);
      p[2] = static_cast<uint8_t>(40 + v * 50 + noise);
    }
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(
      [](void* c, void* d, int n) {
        auto* o = static_cast<std::vector<uint8_t>*>(c);
        o->insert(o->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
      },
      &out, 1024, 1024, 3, rgb.data(), 85);  // quality below 90: 4:2:0
  return out;
}

void decodeOurs(std::vector<uint32_t>& px) {
  JpegInfo info;
  jpeg_Decode(g_file.data(), g_file.size(), px, info);
  benchmark::DoNotOptimize(px.data());
}

void decodeReference(std::vector<uint8_t>& rows) {
  jpeg_decompress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, g_file.data(), static_cast<unsigned long>(g_file.size()));
  jpeg_read_header(&c, TRUE);
  c.dct_method = JDCT_ISLOW;
  c.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&c);
  rows.resize(static_cast<size_t>(c.output_width) * c.output_height * 3);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = &rows[static_cast<size_t>(c.output_scanline) * c.output_width * 3];
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  benchmark::DoNotOptimize(rows.data());
}

// The golden comparison: our pixels equal the reference decoder's samples.
bool sameAsReference() {
  std::vector<uint32_t> px;
  std::vector<uint8_t> rows;
  decodeOurs(px);
  decodeReference(rows);
  if (px.size() * 3 != rows.size()) return false;
  for (size_t i = 0; i < px.size(); ++i)
    if (px[i] != (static_cast<uint32_t>(rows[i * 3]) << 16 | static_cast<uint32_t>(rows[i * 3 + 1]) << 8 |
                  rows[i * 3 + 2]))
      return false;
  return true;
}

void BM_JpegDecode(benchmark::State& state) {
  if (!sameAsReference()) return state.SkipWithError("the pixels differ from the reference decoder's");
  std::vector<uint32_t> px;
  std::vector<uint8_t> rows;
  for (auto _ : state) decodeOurs(px);
  const bench::Ratio r = bench::medianRatio([&] { decodeOurs(px); }, [&] { decodeReference(rows); }, 41);
  state.counters["ratio_to_reference"] = r.ratio;
  state.counters["ours_ms"] = r.work * 1e3;
  state.counters["reference_ms"] = r.floor * 1e3;
}
void BM_ReferenceDecode(benchmark::State& state) {
  std::vector<uint8_t> rows;
  for (auto _ : state) decodeReference(rows);
}

// An 8192 × 8192 picture of one colour: every block holds its DC value
// alone, so the file is small and the work is all per block and per pixel.
// The goal in Release: under a second a decode.
void BM_JpegEmptyBlocks8192(benchmark::State& state) {
  static const std::vector<uint8_t> file = [] {
    const int side = 8192;
    std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3, 128);
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(
        [](void* c, void* d, int n) {
          auto* o = static_cast<std::vector<uint8_t>*>(c);
          o->insert(o->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
        },
        &out, side, side, 3, rgb.data(), 85);
    return out;
  }();
  std::vector<uint32_t> px;
  for (auto _ : state) {
    JpegInfo info;
    if (!jpeg_Decode(file.data(), file.size(), px, info)) return state.SkipWithError("the picture does not decode");
    benchmark::DoNotOptimize(px.data());
  }
  state.counters["file_kb"] = static_cast<double>(file.size()) / 1024.0;
  state.counters["output_mb"] = static_cast<double>(px.size() * sizeof(uint32_t)) / (1024.0 * 1024.0);
}

BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEmptyBlocks8192)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReferenceDecode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && argv[1][0] != '-') {
    if (FILE* f = std::fopen(argv[1], "rb")) {
      int ch;
      while ((ch = std::fgetc(f)) != EOF) g_file.push_back(static_cast<uint8_t>(ch));
      std::fclose(f);
    }
    --argc;
    ++argv;
  }
  if (g_file.empty()) g_file = makeJpeg();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
