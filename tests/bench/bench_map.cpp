// Map redraw benchmarks, each beside a plain copy of the same surface (the
// memory-bandwidth floor); the ratio counter says how many copies a redraw costs.
// Run: build/native/tests/bench/kv_bench_map
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "editor/data/item_defs.h"
#include "editor/mission/mission.h"
#include "editor/mission/mission_ops.h"
#include "editor/shell/map_render.h"
#include "editor/shell/terrain.h"

namespace {

constexpr int kW = 1184, kH = 1024;

struct Scene {
  Mission* m = mission_New();
  std::unique_ptr<TerrainMaps> maps = terrain_NewMaps();
  std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kW) * kH);
  std::vector<uint32_t> copy = std::vector<uint32_t>(static_cast<size_t>(kW) * kH);
  Surface s;
  Scene() {
    ItemDef defs[3] = {};
    const int32_t types[3] = {2, 3, 1};
    for (int i = 0; i < 3; ++i) {
      defs[i].item_number = 100 + i;
      defs[i].type = types[i];
    }
    items_Replace(defs, 3);
    std::mt19937 rng(5);
    for (int i = 0; i < kTerrainTexels; ++i) {
      maps->colour[i] = rng() & 0xFFFFFF;
      maps->elevation[i] = (rng() & 0xFF) << 8;
      maps->character_map[i] = static_cast<uint8_t>(rng());
    }
    for (int i = 0; i < kTileCount * kTilePixels; ++i) maps->tiles[i] = terrain_PreparePixel(rng());
    maps->detail_present = true;
    maps->water_level = 40;
    for (int i = 0; i < kMaxItems; ++i)
      mission_AddNewItem(*m, 100 + i % 3, static_cast<int32_t>(rng() % 500000) - 250000,
                         static_cast<int32_t>(rng() % 500000) - 250000, 0);
    surface_Init(s, pixels.data(), kW, kH);
  }
  ~Scene() { mission_Delete(m); }
};

double copyTime(Scene& sc, benchmark::State&) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    std::memcpy(sc.copy.data(), sc.pixels.data(), sc.pixels.size() * 4);
    benchmark::DoNotOptimize(sc.copy.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 20;
}

void run(benchmark::State& state, float zoom, bool tiles) {
  Scene sc;
  ViewState v;
  v.zoom = zoom;
  if (tiles) v.show_flags |= kShowCharacters;
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    map_Redraw(sc.s, v, *sc.m, sc.maps.get());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    benchmark::ClobberMemory();
  }
  state.counters["copies_per_redraw"] = (total / static_cast<double>(n)) / copyTime(sc, state);
}

void BM_FullRedraw(benchmark::State& state) { run(state, 0.002f, false); }
void BM_ZoomedRedrawWithTiles(benchmark::State& state) { run(state, 1.0f / 64, true); }
void BM_PlainCopy(benchmark::State& state) {
  std::vector<uint32_t> a(static_cast<size_t>(kW) * kH, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
  }
}

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedRedrawWithTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
