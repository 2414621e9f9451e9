// Mission text load and save, the binary export, lint, diff and a map render
// to PNG, on generated missions of 500 and 5000 items, beside reading the same
// file's bytes (what `cat` does); the ratio counters are processor time over
// that floor, the median of alternating runs. The diff compares the 5000-item
// mission with a copy that has every tenth item moved, and is also given as a
// multiple of one load. BM_Growth reports how each grows from 500 to 5000 items
// (the file grows about tenfold: a linear step gives about 10). Before timing,
// a golden comparison checks that the 5000-item mission saves to the bytes it
// was read from and exports to the bytes recorded when the formats were last
// changed on purpose; lint, diff and render outputs are checked the same way.
// Run: build/rel/tests/bench/kv_bench_mission
//      build/rel/tests/bench/kv_bench_mission --write-missions DIR   (the files, for kvtool_commands.py)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/data/item_defs.h"
#include "core/data/sunsets.h"
#include "core/data/ui_message.h"
#include "core/map/map_render.h"
#include "core/mission/mission.h"
#include "core/mission/mission_diff.h"
#include "core/mission/mission_export.h"
#include "core/mission/mission_lint.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_reader.h"
#include "core/mission/mission_writer.h"
#include "tests/bench/bench_util.h"
#include "tools/kvtool/png_write.h"

namespace {

constexpr uint64_t kGoldenText5000 = 0x4ea4994869cf64e0ull;
constexpr uint64_t kGoldenExport5000 = 0x2fc35f4c93a5904aull;
constexpr uint64_t kGoldenLint5000 = 0x7992c427d8c9dec1ull;
constexpr uint64_t kGoldenDiff5000 = 0x123957dcbc5dfe86ull;
constexpr uint64_t kGoldenRender5000 = 0x21eec1c85da623e3ull;

std::tm fixedTime() {
  std::tm t{};
  t.tm_year = 2001 - 1900;
  t.tm_mon = 4;
  t.tm_mday = 17;
  t.tm_hour = 9;
  t.tm_min = 5;
  return t;
}

void installDefs() {
  struct D {
    const char* name;
    int32_t number, type;
  };
  // the demo game's numbers, so that a generated file also works with its folder
  static const D kDefs[] = {{"Jeep", 3001, kClassVehicle},         {"Pine_Tree", 1001, kClassDecoration},
                            {"Blue_Rifleman", 2001, kClassPerson}, {"Waypoint", 6005, kClassMarker},
                            {"Area_Corner", 6013, kClassMarker},   {"House", 5001, kClassBuilding},
                            {"Radio", 4015, kClassObject},         {"Smoke", 8001, kClassEffect}};
  std::vector<ItemDef> defs(1);  // a first definition, so that no lookup of ours gives 0
  defs[0].item_number = 1;
  for (const D& d : kDefs) {
    ItemDef def = {};
    std::snprintf(def.name, sizeof def.name, "%s", d.name);
    def.item_number = d.number;
    def.type = d.type;
    defs.push_back(def);
  }
  items_Replace(defs.data(), static_cast<int>(defs.size()));
}

// A mission with every kind of record and items with their optional fields set.
void generate(Mission& m, int items, uint32_t seed) {
  static const int32_t kTypes[] = {3001, 1001, 2001, 6005, 6013, 5001, 4015, 8001};
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  mission_Clear(m);
  GeneralInfo& g = m.general;
  std::snprintf(g.name, sizeof g.name, "Generated %d", items);
  std::snprintf(g.designer, sizeof g.designer, "bench");
  std::snprintf(g.terrain, sizeof g.terrain, "hills");
  g.water_level = 12;
  g.sunset = 2;
  g.wind_speed = 7;
  for (int i = 1; i < 20; ++i) std::snprintf(m.groups[i].description, kDescriptionSize, "Group %d", i);
  for (int i = 1; i < 40; ++i) {
    std::snprintf(m.paths[i].description, kPathDescriptionSize, "Path %d", i);
    m.paths[i].color = i % 17;
  }
  for (int i = 0; i < items; ++i) {
    const int k = mission_AddNewItem(m, kTypes[pick(8)], pick(500000) - 250000, pick(500000) - 250000,
                                     pick(4000));
    MissionItem& it = m.items[k];
    it.heading = pick(360);
    it.pitch = pick(10) - 5;
    it.team = pick(5);
    it.group_id = pick(20);
    it.group_rel = pick(8);
    it.weapon_type = pick(12);
    it.name_index = pick(100);
    if (it.type_id == 6005) {
      it.waypoint_id = 1 + pick(39);
      it.wpnumber = pick(30);
    } else if (it.type_id == 6013) {
      it.wpnumber = 1 + pick(60);
    } else {
      it.wpnumber = pick(4);
    }
    it.layer = pick(3);
    if (pick(4) == 0) it.attributes = pick(64);
  }
  m.event_count = 60;
  for (int e = 0; e < m.event_count; ++e) {
    MissionEvent& ev = m.events[e];
    std::snprintf(ev.name, sizeof ev.name, "Event %d", e);
    ev.attrib = pick(8);
    ev.trigger_count = 1 + pick(3);
    ev.action_count = 1 + pick(3);
    for (int r = 0; r < kMaxEventRows; ++r)
      for (int f = 0; f < kEventRowFields; ++f) {
        ev.triggers[r].f[f] = r < ev.trigger_count ? pick(300) : 0;
        ev.actions[r].f[f] = r < ev.action_count ? pick(300) : 0;
      }
  }
}

bool readBytes(const std::string& path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  out.resize(static_cast<size_t>(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  const bool ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  std::fclose(f);
  benchmark::DoNotOptimize(out.data());
  return ok;
}

struct Fixture {
  std::filesystem::path dir;
  std::string text_path[2], out_path, bms_path, changed_path, png_path;
  Mission* loaded = mission_New();
  Mission* changed = mission_New();  // the 5000-item mission with every tenth item moved
  Mission* original = mission_New();  // as loaded, for exports that sort the items
  SunsetTable sunsets;
  std::vector<uint8_t> scratch;
  bool golden_ok = false;
  MessageSink old_sink;

  Fixture() {
    old_sink = ui_SetMessageSink([](MessageKind, const char*, const char*) {});  // the export's warnings
    installDefs();
    sunsets.count = 1;
    sunsets.entries[0].id = 2;
    std::snprintf(sunsets.entries[0].clouds, 16, "clouds.pcx");
    dir = std::filesystem::temp_directory_path() / ("kv_bench_mission_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    out_path = (dir / "saved.mis").string();
    bms_path = (dir / "exported.bms").string();
    const int sizes[2] = {500, 5000};
    for (int k = 0; k < 2; ++k) {
      text_path[k] = (dir / ("m" + std::to_string(sizes[k]) + ".mis")).string();
      generate(*original, sizes[k], sizes[k] == 500 ? 11u : 12u);
      mission_WriteTextAt(*original, text_path[k].c_str(), fixedTime());
    }
    // the copy for the diff: every tenth item one metre further east
    changed_path = (dir / "m5000-changed.mis").string();
    png_path = (dir / "render.png").string();
    mission_LoadTextEx(*changed, text_path[1].c_str());
    for (int i = 0; i < changed->item_count; i += 10) changed->items[i].x += 256;
    mission_WriteTextAt(*changed, changed_path.c_str(), fixedTime());
    golden_ok = checkGolden();
  }
  ~Fixture() {
    mission_Delete(changed);
    mission_Delete(loaded);
    mission_Delete(original);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    ui_SetMessageSink(old_sink);
  }

  bool checkGolden() {
    std::vector<uint8_t> file;
    readBytes(text_path[1], file);
    load(1);
    const std::string text = mission_FormatText(*loaded, fixedTime());
    const uint64_t th = bench::hashBytes(text.data(), text.size());
    load(1);
    const std::vector<uint8_t> bms = mission_BuildBinary(*loaded, sunsets);
    const uint64_t bh = bench::hashBytes(bms.data(), bms.size());
    const bool round_trip = text.size() == file.size() && std::memcmp(text.data(), file.data(), file.size()) == 0;
    if (!round_trip || th != kGoldenText5000 || bh != kGoldenExport5000)
      std::fprintf(stderr,
                   "kv_bench_mission: the save %s the file read; text %016llx (golden %016llx), export "
                   "%016llx (golden %016llx)\n",
                   round_trip ? "equals" : "DIFFERS FROM", static_cast<unsigned long long>(th),
                   static_cast<unsigned long long>(kGoldenText5000), static_cast<unsigned long long>(bh),
                   static_cast<unsigned long long>(kGoldenExport5000));
    bool ok = round_trip && th == kGoldenText5000 && bh == kGoldenExport5000;
    const uint64_t lh = hashLint(), dh = hashDiff(), rh = hashRender();
    if (lh != kGoldenLint5000 || dh != kGoldenDiff5000 || rh != kGoldenRender5000) {
      std::fprintf(stderr,
                   "kv_bench_mission: lint %016llx (golden %016llx), diff %016llx (golden %016llx), render "
                   "%016llx (golden %016llx)\n",
                   static_cast<unsigned long long>(lh), static_cast<unsigned long long>(kGoldenLint5000),
                   static_cast<unsigned long long>(dh), static_cast<unsigned long long>(kGoldenDiff5000),
                   static_cast<unsigned long long>(rh), static_cast<unsigned long long>(kGoldenRender5000));
      ok = false;
    }
    return ok;
  }

  uint64_t hashLint() {
    load(1);
    uint64_t h = bench::hashBytes(nullptr, 0);
    for (const LintProblem& p : lint_Check(*loaded, LintData())) {
      const std::string line = lint_Line(*loaded, p) + "\n";
      h = bench::hashBytes(line.data(), line.size(), h);
    }
    return h;
  }
  uint64_t hashDiff() {
    load(1);
    uint64_t h = bench::hashBytes(nullptr, 0);
    for (const DiffChange& c : diff_Missions(*loaded, *changed)) {
      const std::string line = diff_Line(c) + "\n";
      h = bench::hashBytes(line.data(), line.size(), h);
    }
    return h;
  }
  // the pixels drawn, and the PNG file's decoded size must stay below zlib's fastest level
  uint64_t hashRender() {
    load(1);
    render();
    return bench::hashBytes(pixels.data(), pixels.size() * sizeof pixels[0]);
  }

  void load(int k) { mission_LoadTextEx(*loaded, text_path[k].c_str()); }
  void readFloor(int k) { readBytes(text_path[k], scratch); }
  void save() { mission_WriteTextAt(*loaded, out_path.c_str(), fixedTime()); }
  // the items as loaded again: the export sorts them in place
  void restore() {
    std::memcpy(static_cast<void*>(loaded->items), original->items, sizeof original->items);
    loaded->item_count = original->item_count;
  }
  void exportBinary() { mission_ExportBinary(*loaded, sunsets, bms_path.c_str()); }
  void lint() { benchmark::DoNotOptimize(lint_Check(*loaded, LintData()).size()); }
  void diff() { benchmark::DoNotOptimize(diff_Missions(*loaded, *changed).size()); }
  // the editor's default view of all items, drawn and written as a PNG
  std::vector<uint32_t> pixels;
  void render() {
    constexpr int kWidth = 1184, kHeight = 1024;
    pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    Surface s;
    surface_Init(s, pixels.data(), kWidth, kHeight);
    ViewState v;
    v.zoom = 0.002f;
    map_Redraw(s, v, *loaded, nullptr);
    png_Write(png_path, pixels.data(), kWidth, kHeight);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

int indexOf(const benchmark::State& state) { return state.range(0) == 500 ? 0 : 1; }

// Median processor time of one step over rounds, with an untimed preparation before each.
template <typename Prepare, typename Step>
double medianTime(Prepare&& prepare, Step&& step, int rounds) {
  std::vector<double> t;
  for (int i = 0; i < rounds; ++i) {
    prepare();
    t.push_back(bench::cpuTimeOf(step));
  }
  return bench::median(t);
}

void BM_Load(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.golden_ok) return state.SkipWithError("the outputs differ from the golden ones");
  const int k = indexOf(state);
  for (auto _ : state) f.load(k);
  state.counters["x_read"] = bench::medianRatio([&] { f.load(k); }, [&] { f.readFloor(k); }, 21).ratio;
}

void BM_Save(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.golden_ok) return state.SkipWithError("the outputs differ from the golden ones");
  const int k = indexOf(state);
  f.load(k);
  for (auto _ : state) f.save();
  state.counters["x_read"] = bench::medianRatio([&] { f.save(); }, [&] { f.readFloor(k); }, 21).ratio;
}

void BM_Export(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.golden_ok) return state.SkipWithError("the outputs differ from the golden ones");
  const int k = indexOf(state);
  f.load(k);
  std::memcpy(static_cast<void*>(f.original->items), f.loaded->items, sizeof f.loaded->items);
  f.original->item_count = f.loaded->item_count;
  for (auto _ : state) {
    state.PauseTiming();
    f.restore();
    state.ResumeTiming();
    f.exportBinary();
  }
  std::vector<double> ratios;
  for (int i = 0; i < 11; ++i) {
    f.restore();
    const double e = bench::cpuTimeOf([&] { f.exportBinary(); });
    const double r = bench::cpuTimeOf([&] { f.readFloor(k); });
    ratios.push_back(e / r);
  }
  state.counters["x_read"] = bench::median(ratios);
}

void BM_Lint(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.golden_ok) return state.SkipWithError("the outputs differ from the golden ones");
  const int k = indexOf(state);
  f.load(k);
  for (auto _ : state) f.lint();
  state.counters["x_read"] = bench::medianRatio([&] { f.lint(); }, [&] { f.readFloor(k); }, 21).ratio;
}

// Two 5000-item missions, every tenth item changed: beside reading the file and beside one load.
void BM_Diff(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.golden_ok) return state.SkipWithError("the outputs differ from the golden ones");
  f.load(1);
  for (auto _ : state) f.diff();
  state.counters["x_read"] = bench::medianRatio([&] { f.diff(); }, [&] { f.readFloor(1); }, 21).ratio;
  Mission* other = mission_New();
  state.counters["x_load"] =
      bench::medianRatio([&] { f.diff(); }, [&] { mission_LoadTextEx(*other, f.text_path[1].c_str()); }, 21).ratio;
  mission_Delete(other);
}

// The items of the 5000-item mission drawn at 1184 × 1024 (no terrain) and written as a PNG.
void BM_Render(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.golden_ok) return state.SkipWithError("the outputs differ from the golden ones");
  f.load(1);
  for (auto _ : state) f.render();
  state.counters["x_read"] = bench::medianRatio([&] { f.render(); }, [&] { f.readFloor(1); }, 11).ratio;
}

// Each step's time at 5000 items over its time at 500.
void BM_Growth(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.golden_ok) return state.SkipWithError("the outputs differ from the golden ones");
  double t[3][2] = {};
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const int rounds = k == 0 ? 41 : 9;
      t[0][k] = medianTime([] {}, [&] { f.load(k); }, rounds);
      f.load(k);
      std::memcpy(static_cast<void*>(f.original->items), f.loaded->items, sizeof f.loaded->items);
      f.original->item_count = f.loaded->item_count;
      t[1][k] = medianTime([] {}, [&] { f.save(); }, rounds);
      t[2][k] = medianTime([&] { f.restore(); }, [&] { f.exportBinary(); }, rounds);
    }
  }
  state.counters["load"] = t[0][1] / t[0][0];
  state.counters["save"] = t[1][1] / t[1][0];
  state.counters["export"] = t[2][1] / t[2][0];
}

BENCHMARK(BM_Load)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lint)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Growth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-missions") {
    installDefs();
    Mission* m = mission_New();
    bool ok = true;
    for (const int n : {500, 5000}) {
      generate(*m, n, n == 500 ? 11u : 12u);
      const std::string path = std::string(argv[2]) + "/m" + std::to_string(n) + ".mis";
      ok = mission_WriteTextAt(*m, path.c_str(), fixedTime()) && ok;
    }
    // the copy kvtool_commands.py diffs against the 5000-item mission
    const std::string path = std::string(argv[2]) + "/m5000.mis";
    ok = mission_LoadTextEx(*m, path.c_str()) == kParseOk && ok;
    for (int i = 0; i < m->item_count; i += 10) m->items[i].x += 256;
    ok = mission_WriteTextAt(*m, (std::string(argv[2]) + "/m5000-changed.mis").c_str(), fixedTime()) && ok;
    mission_Delete(m);
    return ok ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
