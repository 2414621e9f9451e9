// The page history on a 5000-item mission: what 100 single-item edits hold
// (limit 2 MB), the time of undoing and of redoing a change to all 5000 items
// (limit 20 ms each), and the cost of recording one step (the snapshot before
// a change and the comparison after it). Before timing, the undo and the redo
// are checked to give back the saved bytes of before and after the change.
// Run: build/rel/tests/bench/kv_bench_history
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_writer.h"
#include "editor/session/history.h"
#include "tests/bench/bench_util.h"

namespace {

constexpr int kItems = 5000;
constexpr size_t kEditBudget = size_t(2) << 20;
constexpr double kUndoBudgetSeconds = 0.020;

struct Owned {
  Mission* m = mission_New();
  ~Owned() { mission_Delete(m); }
};

std::tm fixedTime() {
  std::tm t{};
  t.tm_year = 2001 - 1900;
  t.tm_mday = 17;
  return t;
}

// 5000 items spread over the map, with a path, a group and an event.
void generate(Mission& m) {
  mission_Clear(m);
  std::snprintf(m.general.name, sizeof m.general.name, "History %d", kItems);
  for (int i = 0; i < kItems; ++i) {
    MissionItem it = {};
    it.type_id = 3001 + i % 7;
    it.id = i + 1;
    it.x = (i % 100) * 2048;
    it.y = (i / 100) * 2048;
    it.heading = i % 360;
    it.team = i % 3;
    mission_AppendItem(m, it);
  }
  std::snprintf(m.paths[1].description, sizeof m.paths[1].description, "patrol");
  std::snprintf(m.groups[3].description, sizeof m.groups[3].description, "squad");
  m.event_count = 1;
  std::snprintf(m.events[0].name, sizeof m.events[0].name, "start");
}

void selectAll(Mission& m) {
  mission_UnselectAll(m);
  for (int i = 0; i < m.item_count; ++i) mission_Select(m, i);
}

// 100 single-item edits, each its own step: the bytes the history holds.
void BM_HundredSingleItemEdits(benchmark::State& state) {
  Owned o;
  generate(*o.m);
  size_t bytes = 0;
  for (auto _ : state) {
    PageHistory h;
    history_Reset(h);
    for (int e = 0; e < 100; ++e) {
      history_Begin(h, *o.m);
      o.m->items[(e * 37) % kItems].heading += 1;
      history_End(h, *o.m, EditKind::kItemAttributes);
    }
    bytes = h.bytes;
  }
  state.counters["history_KB"] = static_cast<double>(bytes) / 1024.0;
  state.counters["budget_KB"] = static_cast<double>(kEditBudget) / 1024.0;
  if (bytes > kEditBudget) state.SkipWithError("100 single-item edits hold more than 2 MB");
}
BENCHMARK(BM_HundredSingleItemEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

// A move of all 5000 items: undo and redo in turn, each timed.
void BM_UndoRedoAllItems(benchmark::State& state) {
  Owned o;
  generate(*o.m);
  selectAll(*o.m);
  PageHistory h;
  history_Reset(h);
  const std::string before = mission_FormatText(*o.m, fixedTime());
  history_Begin(h, *o.m);
  mission_MoveSelected(*o.m, 256, -512, 0);
  history_End(h, *o.m, EditKind::kMove);
  const std::string after = mission_FormatText(*o.m, fixedTime());
  history_Undo(h, *o.m, nullptr);
  const bool undone = mission_FormatText(*o.m, fixedTime()) == before;
  history_Redo(h, *o.m, nullptr);
  const bool redone = mission_FormatText(*o.m, fixedTime()) == after;
  if (!undone || !redone) {
    state.SkipWithError("undo or redo did not give back the saved bytes");
    return;
  }
  std::vector<double> undo_times, redo_times;
  for (auto _ : state) {
    undo_times.push_back(bench::cpuTimeOf([&] { history_Undo(h, *o.m, nullptr); }));
    redo_times.push_back(bench::cpuTimeOf([&] { history_Redo(h, *o.m, nullptr); }));
  }
  const double undo = bench::median(undo_times), redo = bench::median(redo_times);
  state.counters["undo_ms"] = undo * 1000;
  state.counters["redo_ms"] = redo * 1000;
  state.counters["step_KB"] = static_cast<double>(h.bytes) / 1024.0;
  if (undo > kUndoBudgetSeconds || redo > kUndoBudgetSeconds) state.SkipWithError("undo or redo over 20 ms");
}
BENCHMARK(BM_UndoRedoAllItems)->Unit(benchmark::kMillisecond)->Iterations(50);

// Recording one single-item step on the 5000-item mission: snapshot and comparison.
void BM_RecordSingleItemStep(benchmark::State& state) {
  Owned o;
  generate(*o.m);
  PageHistory h;
  history_Reset(h);
  int e = 0;
  for (auto _ : state) {
    history_Begin(h, *o.m);
    o.m->items[(e++ * 37) % kItems].heading += 1;
    history_End(h, *o.m, EditKind::kItemAttributes);
  }
}
BENCHMARK(BM_RecordSingleItemStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
