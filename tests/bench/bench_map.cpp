// Map redraw benchmarks, each beside a plain copy of the same surface (the
// memory-bandwidth floor); the ratio counter says how many copies a redraw
// costs, in processor time, as the median of alternating runs. Before timing,
// a golden comparison renders the scene in several views (depth, outline,
// by side, a selection with the move and paste previews) and compares the
// pixels' hash with the one recorded when the drawing was last changed on purpose.
// Run: build/rel/tests/bench/kv_bench_map
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "core/data/item_defs.h"
#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"
#include "core/map/map_render.h"
#include "core/map/terrain.h"
#include "tests/bench/bench_util.h"

namespace {

constexpr int kW = 1184, kH = 1024;
constexpr uint64_t kGoldenViews = 0xab828d7e4ef0146full;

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
    for (uint32_t i = 0; i < kTileCount * kTilePixels; ++i) maps->tiles[terrain_TileSlot(i)] = terrain_PreparePixel(rng());
    terrain_BuildOutline(maps->elevation, maps->outline);
    maps->detail_present = true;
    maps->water_level = 40;
    for (int i = 0; i < kMaxItems; ++i)
      mission_AddNewItem(*m, 100 + i % 3, static_cast<int32_t>(rng() % 500000) - 250000,
                         static_cast<int32_t>(rng() % 500000) - 250000, 0);
    for (int i = 0; i < kMaxItems; ++i) m->items[i].heading = static_cast<int32_t>(rng() % 720) - 360;
    surface_Init(s, pixels.data(), kW, kH);
  }
  ~Scene() { mission_Delete(m); }
  void copySurface() {
    std::memcpy(copy.data(), pixels.data(), pixels.size() * 4);
    benchmark::DoNotOptimize(copy.data());
  }
};

// The views of the golden comparison, hashed one after the other.
uint64_t goldenHash(Scene& sc) {
  Mission* clip = mission_New();
  for (int i = 0; i < sc.m->item_count; i += 37) mission_Select(*sc.m, i);
  mission_CopyCommand(*sc.m, *clip);
  struct View {
    float zoom;
    int32_t mode, by;
    uint32_t add, remove;
    ToolPreviewKind preview;
  };
  const View views[] = {
      {0.002f, kViewColour, 0, 0, 0, ToolPreviewKind::kNone},
      {1.0f / 64, kViewColour, 0, kShowCharacters, 0, ToolPreviewKind::kNone},
      {1.0f / 40, kViewColour, 0, kShowCharacters, kShowWater, ToolPreviewKind::kMove},
      {0.0031f, kViewDepth, 1, 0, 0, ToolPreviewKind::kPaste},
      {0.0007f, kViewOutline, 0, 0, kShowFovCones, ToolPreviewKind::kMove},
      {0.004f, kViewDepth, 0, 0, kShowWater, ToolPreviewKind::kNone},
      {0.0015f, kViewNone, 1, 0, 0, ToolPreviewKind::kPaste},
  };
  uint64_t h = bench::hashBytes(nullptr, 0);
  for (const View& w : views) {
    ViewState v;
    v.zoom = w.zoom;
    v.view_mode = w.mode;
    v.view_by = w.by;
    v.show_flags = (v.show_flags | w.add) & ~w.remove;
    v.centre_x = 12345;
    v.centre_y = -6789;
    ToolPreview p;
    p.kind = w.preview;
    p.dx = 3000;
    p.dy = -5000;
    p.clipboard = clip;
    std::fill(sc.pixels.begin(), sc.pixels.end(), 0x102030u);
    map_Redraw(sc.s, v, *sc.m, sc.maps.get(), p);
    h = bench::hashBytes(sc.pixels.data(), sc.pixels.size() * 4, h);
  }
  mission_UnselectAll(*sc.m);
  mission_Delete(clip);
  return h;
}

Scene& scene() {
  static Scene sc;
  return sc;
}

// false (and the benchmarks fail) when the pixels differ from the golden ones
bool goldenOk() {
  static const bool ok = [] {
    const uint64_t h = goldenHash(scene());
    if (h != kGoldenViews)
      std::fprintf(stderr, "kv_bench_map: the views hash to %016llx, not to the golden %016llx\n",
                   static_cast<unsigned long long>(h), static_cast<unsigned long long>(kGoldenViews));
    return h == kGoldenViews;
  }();
  return ok;
}

void run(benchmark::State& state, float zoom, bool tiles) {
  if (!goldenOk()) return state.SkipWithError("the pixels differ from the golden ones");
  Scene& sc = scene();
  ViewState v;
  v.zoom = zoom;
  if (tiles) v.show_flags |= kShowCharacters;
  for (auto _ : state) {
    map_Redraw(sc.s, v, *sc.m, sc.maps.get());
    benchmark::ClobberMemory();
  }
  const bench::Ratio r = bench::medianRatio(
      [&] { map_Redraw(sc.s, v, *sc.m, sc.maps.get()); }, [&] { sc.copySurface(); }, 41);
  state.counters["copies_per_redraw"] = r.ratio;
  state.counters["redraw_ms"] = r.work * 1e3;
  state.counters["copy_ms"] = r.floor * 1e3;
}

void BM_FullRedraw(benchmark::State& state) { run(state, 0.002f, false); }
void BM_ZoomedRedrawWithTiles(benchmark::State& state) { run(state, 1.0f / 64, true); }
void BM_PlainCopy(benchmark::State& state) {
  Scene& sc = scene();
  for (auto _ : state) sc.copySurface();
}

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedRedrawWithTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
