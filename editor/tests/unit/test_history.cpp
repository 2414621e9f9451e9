/*
 * Exercises the undo history of a mission page, the opening, saving and clearing of page files,
 * and the numbered autosave copies. A mission edit becomes a step when it is made between
 * history_Begin and history_End; terrain painting uses the stroke pair instead. The history tests
 * compare the mission before and after undo and redo, often through the text that saved() builds.
 * fill() supplies the sample mission for both fixtures, and the edits in the operations table rely
 * on the indices it sets up. The item definitions sit in a table shared by the whole program, so
 * each fixture installs them before filling and releases them afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/item_defs.h"
#include "core/data/strings.h"
#include "core/mission/mission.h"
#include "core/mission/mission_ops.h"
#include "core/mission/mission_writer.h"
#include "editor/session/autosave.h"
#include "editor/session/history.h"
#include "editor/session/page_files.h"
#include "editor/session/session.h"
#include "core/game/game_texts.h"
#include "editor/session/shell_texts.h"
#include "core/map/terrain.h"
#include "tests/unit/builders.h"

namespace {

// The writer takes a time, so a constant one keeps two snapshots of the same mission equal even
// when the clock moves on between them.
std::tm fixedTime() { return localTime(2026, 12, 15, 9, 5); }

// What a save writes, and the layers the page hides (kept with the page, not in the file).
std::string saved(Mission& m) {
  // The hidden layers are appended because the "visible layers" operation changes nothing else;
  // without them its before and after texts would be equal and the undo would go unchecked.
  return mission_FormatText(m, fixedTime()) + "hidden layers " + std::to_string(m.general.hidden_layers);
}

// Copies only the used front of the array, in order, so comparing two results also catches a
// selection restored in the wrong order.
std::vector<int32_t> selection(const Mission& m) {
  return std::vector<int32_t>(m.selected, m.selected + m.selected_count);
}

// A small mission of every kind of record, with item 1 and item 3 selected.
void fill(Mission& m) {
  // The same mission is filled again for every operation in a loop, so what the last one left has
  // to go first.
  mission_Clear(m);
  str_Copy(m.general.name, "history");
  str_Copy(m.general.terrain, "plain");
  // Even indices get type 1001 and odd ones 2001, each at its own place: item 3 is a 2001 at (768,
  // 1536). Items that differ make a restore into the wrong slot visible in the text.
  for (int i = 0; i < 6; ++i) mission_AddNewItem(m, i % 2 ? 2001 : 1001, 256 * i, 512 * i, 0);
  str_Copy(m.paths[1].description, "patrol");
  str_Copy(m.groups[3].description, "squad");
  m.event_count = 1;
  str_Copy(m.events[0].name, "start");
  str_Copy(m.wav_lists[2].file_name, "a.wav");
  str_Copy(m.layers[1], "layer one");
  str_Copy(m.area_triggers[1].description, "zone");
  m.wind_zones.push_back(WindZone{});
  str_Copy(m.wind_zones.back().name, "calm");
  str_Copy(m.briefing, "go");
  // The order counts: selection() gives {1, 3} afterwards, and item 3, chosen last, is the
  // reference item.
  mission_Select(m, 1);
  mission_Select(m, 3);
}

// One row of the table: a label for failure messages, the kind the history must report for the
// step, and the edit itself. The edit makes no history calls, so the caller has to bracket it.
struct Operation {
  const char* name;
  EditKind kind;
  // Only cut and paste touch the clipboard mission, and only the numeric copy uses the scratch
  // mission; the other rows ignore both.
  std::function<void(Mission& m, Mission& clip, Mission& scratch)> run;
};

// Built once and shared by two tests. One runs each row on a fresh mission, the other runs them in
// this order on the same mission, so a new row must change something in both situations or
// history_End will report no step.
const std::vector<Operation>& operations() {
  static const std::vector<Operation> ops = {
      {"delete", EditKind::kDelete, [](Mission& m, Mission&, Mission&) { mission_DeleteSelected(m); }},
      {"cut", EditKind::kCut, [](Mission& m, Mission& c, Mission&) { mission_CutCommand(m, c); }},
      {"paste", EditKind::kPaste,
       [](Mission& m, Mission& c, Mission&) {
         // Copying first fills the clipboard from the current selection, so this row does not
         // depend on the cut before it having run.
         mission_CopyCommand(m, c);
         mission_Paste(m, c, 9000, 9000, 0);
       }},
      {"move", EditKind::kMove, [](Mission& m, Mission&, Mission&) { mission_MoveSelected(m, 300, -200, 5); }},
      {"numeric copy", EditKind::kNumericMove,
       [](Mission& m, Mission&, Mission& s) { mission_NumericMoveCopy(m, s, NumericMode::kCopy, 512, 0, 0); }},
      {"insert", EditKind::kInsert, [](Mission& m, Mission&, Mission&) { mission_AddNewItem(m, 2002, 7, 8, 9); }},
      {"item attributes", EditKind::kItemAttributes,
       [](Mission& m, Mission&, Mission&) { m.items[3].heading = 90, m.items[3].team = 2; }},
      {"general information", EditKind::kGeneralInfo,
       [](Mission& m, Mission&, Mission&) { str_Copy(m.general.designer, "someone"); }},
      {"briefing", EditKind::kBriefing, [](Mission& m, Mission&, Mission&) { str_Copy(m.briefing, "hold\nfast"); }},
      {"waypoint names", EditKind::kWaypointNames,
       [](Mission& m, Mission&, Mission&) { m.general.wp_names_blue[2] = 7; }},
      {"waypoints", EditKind::kWaypoints,
       [](Mission& m, Mission&, Mission&) { str_Copy(m.paths[4].description, "new path"); }},
      {"area triggers", EditKind::kAreaTriggers, [](Mission& m, Mission&, Mission&) { m.area_triggers[1].color = 3; }},
      {"groups", EditKind::kGroups, [](Mission& m, Mission&, Mission&) { m.groups[3].commander = 2; }},
      {"wav lists", EditKind::kWavLists,
       [](Mission& m, Mission&, Mission&) { str_Copy(m.wav_lists[2].description, "shout"); }},
      {"layer names", EditKind::kLayerNames, [](Mission& m, Mission&, Mission&) { str_Copy(m.layers[5], "five"); }},
      {"visible layers", EditKind::kVisibleLayers, [](Mission& m, Mission&, Mission&) { m.general.hidden_layers = 6; }},
      {"events", EditKind::kEvents,
       [](Mission& m, Mission&, Mission&) {
         // fill() leaves one event, so the count must go up to 2 for the second slot to be part of
         // the mission. Undo has to bring back the count as well as the slot.
         m.event_count = 2;
         str_Copy(m.events[1].name, "second");
         m.events[1].trigger_count = 1;
         m.events[1].triggers[0].f[1] = 4;
       }},
      {"wind", EditKind::kWind,
       [](Mission& m, Mission&, Mission&) {
         // Appends behind the "calm" zone from fill(), so undo has to shrink the list and redo has
         // to grow it again.
         m.wind_zones.push_back(WindZone{});
         str_Copy(m.wind_zones.back().name, "gale");
         m.wind_zones.back().speed = 40;
       }},
  };
  return ops;
}

class History : public ::testing::Test {
 protected:
  void SetUp() override {
    installMarkerDefs();
    fill(*m_);
  }
  // Runs before the fixture's members are destroyed, so the three missions still exist when the
  // item table goes.
  void TearDown() override { items_ReleaseTable(); }
  ScopedMission m_;
  // Clipboard and scratch mission handed to Operation::run. Neither is cleared between operations,
  // so a row must not expect to find them empty.
  ScopedMission clip_;
  ScopedMission scratch_;
  PageHistory h_;
};

// Each row starts from a fresh mission and an empty history, so exactly one step exists. That is
// why one undo must leave nothing more to undo and must count as unmodified again.
TEST_F(History, EveryOperationIsUndoneAndRedoneExactly) {
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.name);
    fill(*m_);
    history_Reset(h_);
    const std::string before = saved(*m_);
    const std::vector<int32_t> sel_before = selection(*m_);
    ASSERT_TRUE(history_Begin(h_, *m_));
    op.run(*m_, *clip_, *scratch_);
    ASSERT_TRUE(history_End(h_, *m_, op.kind));
    const std::string after = saved(*m_);
    const std::vector<int32_t> sel_after = selection(*m_);
    // Guards the checks below: if the edit did not show in the text, the comparison after undo
    // would pass without proving anything.
    ASSERT_NE(before, after);
    EXPECT_TRUE(history_Modified(h_));
    EXPECT_EQ(history_UndoKind(h_), op.kind);

    ASSERT_TRUE(history_Undo(h_, *m_, nullptr));
    EXPECT_EQ(saved(*m_), before);
    EXPECT_EQ(selection(*m_), sel_before);
    EXPECT_FALSE(history_Modified(h_));
    EXPECT_FALSE(history_CanUndo(h_));
    // The kind moves with the step: what history_UndoKind reported before the undo is now reported
    // for the redo.
    EXPECT_EQ(history_RedoKind(h_), op.kind);

    ASSERT_TRUE(history_Redo(h_, *m_, nullptr));
    EXPECT_EQ(saved(*m_), after);
    EXPECT_EQ(selection(*m_), sel_after);
    EXPECT_TRUE(history_Modified(h_));
  }
}

// Runs the whole table as one chain. states[0] is the start and states[i] the text after i
// operations, so with 18 rows there are 19 states to walk back and forth through.
TEST_F(History, AllOperationsInARowUnwindToTheStart) {
  history_Reset(h_);
  std::vector<std::string> states = {saved(*m_)};
  for (const Operation& op : operations()) {
    // Delete and cut use up the selection, and the next row may need one. Selecting before
    // history_Begin keeps this helper choice out of the recorded step.
    if (m_->selected_count == 0) mission_Select(*m_, 0);
    history_Begin(h_, *m_);
    op.run(*m_, *clip_, *scratch_);
    ASSERT_TRUE(history_End(h_, *m_, op.kind)) << op.name;
    states.push_back(saved(*m_));
  }
  // Undoing from states[i] must give states[i - 1], and the row undone is operations()[i - 1]. The
  // index is unsigned, so the loop stops at 1 and i - 1 cannot wrap around.
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(history_Undo(h_, *m_, nullptr));
    EXPECT_EQ(saved(*m_), states[i - 1]) << operations()[i - 1].name;
  }
  // There are as many steps as rows, so one more undo finds nothing and returns false.
  EXPECT_FALSE(history_Undo(h_, *m_, nullptr));
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(history_Redo(h_, *m_, nullptr));
    EXPECT_EQ(saved(*m_), states[i]);
  }
}

TEST_F(History, NothingChangedOrOnlyTheSelectionAddsNoStep) {
  history_Reset(h_);
  history_Begin(h_, *m_);
  EXPECT_FALSE(history_End(h_, *m_, EditKind::kBriefing));
  history_Begin(h_, *m_);
  // Selection and the hidden flag of an item are both altered here, yet history_End must return
  // false: neither counts as an edit of the mission.
  mission_UnselectAll(*m_);
  m_->items[2].hidden = 1;
  EXPECT_FALSE(history_End(h_, *m_, EditKind::kEdit));
  EXPECT_FALSE(history_CanUndo(h_));
  EXPECT_FALSE(history_Modified(h_));
}

TEST_F(History, SavedPointFollowsUndoRedoAndANewStep) {
  history_Reset(h_);
  // Makes one step that sets the heading of item 0, so each point of the history can be told by
  // its number.
  auto step = [&](int32_t heading) {
    history_Begin(h_, *m_);
    m_->items[0].heading = heading;
    history_End(h_, *m_, EditKind::kItemAttributes);
  };
  step(10);
  // The saved point now lies after the step to 10 and not at the start. Moving away from it in
  // either direction must therefore report the page as modified, and coming back must clear that.
  history_MarkSaved(h_);
  EXPECT_FALSE(history_Modified(h_));
  step(20);
  EXPECT_TRUE(history_Modified(h_));
  history_Undo(h_, *m_, nullptr);
  EXPECT_FALSE(history_Modified(h_));
  history_Undo(h_, *m_, nullptr);
  EXPECT_TRUE(history_Modified(h_));
  history_Redo(h_, *m_, nullptr);
  EXPECT_FALSE(history_Modified(h_));
  // a new step after an undo drops the redo steps: the saved state cannot come back
  history_Undo(h_, *m_, nullptr);
  step(30);
  EXPECT_FALSE(history_CanRedo(h_));
  EXPECT_TRUE(history_Modified(h_));
  // This returns to the state before any step, but the saved state had heading 10 and went away
  // with the redo steps, so the page stays modified.
  history_Undo(h_, *m_, nullptr);
  EXPECT_TRUE(history_Modified(h_));
  history_MarkUnsaved(h_);
  EXPECT_TRUE(history_Modified(h_));
}

// Makes 105 steps where the history holds 100, so the five oldest fall out.
TEST_F(History, KeepsTheNewestHundredSteps) {
  history_Reset(h_);
  const std::string start = saved(*m_);
  for (int i = 1; i <= 105; ++i) {
    history_Begin(h_, *m_);
    m_->items[0].heading = i;
    history_End(h_, *m_, EditKind::kItemAttributes);
  }
  EXPECT_EQ(h_.done.size(), kHistoryMaxSteps);
  // The call in the condition does the work; it returns false once no step is left.
  while (history_Undo(h_, *m_, nullptr)) {
  }
  // The steps to 1 up to 5 are gone. The oldest one kept went from 5 to 6, so undoing it ends at 5
  // and not at the starting heading. The state at the reset is out of reach, which keeps the page
  // modified.
  EXPECT_EQ(m_->items[0].heading, 5);
  EXPECT_TRUE(history_Modified(h_));
}

TEST_F(History, UndoRestoresTheGeneralInformation) {
  history_Reset(h_);
  history_Begin(h_, *m_);
  str_Copy(m_->general.name, "renamed");
  history_End(h_, *m_, EditKind::kGeneralInfo);
  history_Undo(h_, *m_, nullptr);
  EXPECT_STREQ(m_->general.name, "history");
}

// Wind zones differ only in what the writer writes: bytes after a name's end are no change.
TEST_F(History, WindZonesCompareByTheirWrittenValues) {
  WindZone z{};
  // The name fills bytes 0 to 3 and its zero is byte 4, so byte 10, written below, lies outside
  // the string.
  str_Copy(z.name, "gust");
  m_->wind_zones = {z};
  history_Reset(h_);
  history_Begin(h_, *m_);
  m_->wind_zones[0].name[10] = 'x';  // behind the terminating zero
  EXPECT_FALSE(history_End(h_, *m_, EditKind::kWind));
  // The stray byte is still there when the second step begins, so the speed is the only difference
  // this time.
  history_Begin(h_, *m_);
  m_->wind_zones[0].speed = 7;
  ASSERT_TRUE(history_End(h_, *m_, EditKind::kWind));
  history_Undo(h_, *m_, nullptr);
  EXPECT_EQ(m_->wind_zones[0].speed, 0);
}

TEST_F(History, PaintingStrokeRestoresPixelsAndTheChangedFlag) {
  std::unique_ptr<TerrainMaps> t = terrain_NewMaps();
  ASSERT_TRUE(t);
  history_Reset(h_);
  // Has to come before the first pixel is painted, since undo must bring back what the map held
  // until then.
  history_BeginStroke(h_, *t);
  t->character_map[5000] = 7;
  t->character_map[9000] = 8;
  t->character_map_changed = true;
  ASSERT_TRUE(history_EndStroke(h_, *m_, *t));
  EXPECT_EQ(history_UndoKind(h_), EditKind::kPaint);
  EXPECT_TRUE(history_Modified(h_));
  // A paint step lives in the terrain maps, so undo and redo need them here; the mission steps
  // tested above pass a null pointer instead.
  ASSERT_TRUE(history_Undo(h_, *m_, t.get()));
  EXPECT_EQ(t->character_map[5000], 0);
  EXPECT_EQ(t->character_map[9000], 0);
  // Undo restores the flag to its value before the stroke and does not treat its own writing of
  // pixels as a new change.
  EXPECT_FALSE(t->character_map_changed);
  ASSERT_TRUE(history_Redo(h_, *m_, t.get()));
  EXPECT_EQ(t->character_map[9000], 8);
  EXPECT_TRUE(t->character_map_changed);
  // a stroke that painted nothing new is no step
  history_BeginStroke(h_, *t);
  EXPECT_FALSE(history_EndStroke(h_, *m_, *t));
}

// With a step to name, the entry carries the kind and no & mnemonic. Without one the kind passed
// in is ignored: kDelete still gives the plain "&Undo". The tab separates the shortcut from the
// label.
TEST(HistoryTexts, MenuEntriesNameTheStep) {
  EXPECT_EQ(shell_UndoMenuText(true, EditKind::kDelete), "Undo Delete\tCtrl+Z");
  EXPECT_EQ(shell_RedoMenuText(true, EditKind::kItemAttributes), "Redo Item Attributes\tCtrl+Y");
  EXPECT_EQ(shell_UndoMenuText(false, EditKind::kDelete), "&Undo\tCtrl+Z");
  EXPECT_EQ(shell_RedoMenuText(false, EditKind::kDelete), "&Redo\tCtrl+Y");
}

// ---- page bookkeeping

class PageFiles : public ::testing::Test {
 protected:
  // Leaves a page with a path, a saved point and one unsaved edit after it. pagefiles_Saved must
  // come before the edit, or the page would count as saved and the tests could not see whether an
  // open keeps or drops the change.
  void SetUp() override {
    installMarkerDefs();
    p_.mission.reset(mission_New());
    p_.terrain = terrain_NewMaps();
    fill(*p_.mission);
    pagefiles_Saved(p_, "edited.mis");
    history_Begin(p_.history, *p_.mission);
    p_.mission->items[0].heading = 45;
    history_End(p_.history, *p_.mission, EditKind::kItemAttributes);
    // Written directly and not as a stroke, so it adds no step. It serves as a marker: a failed
    // open must leave the 9 and a successful one must reset it to 0.
    p_.terrain->character_map[3] = 9;
    dir_ = ::testing::TempDir() + "kv_page_files";
    std::remove(dir_.c_str());
  }
  void TearDown() override { items_ReleaseTable(); }
  // Binary mode keeps the \r\n pairs as given on every platform, and writing by size lets a text
  // with zero bytes reach the disk whole.
  std::string write(const char* name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    return path;
  }
  Page p_;
  std::string dir_;
};

TEST_F(PageFiles, FailedOpensLeaveThePageAsItWas) {
  const std::string before = saved(*p_.mission);
  // Kept to check identity as well as content: a failed open may not swap in another Mission
  // object, even an equal one.
  Mission* mission_before = p_.mission.get();
  struct Case {
    const char* name;
    // A std::string with its own length, because the binary case has a zero byte in the middle
    // where a plain C string would end.
    std::string text;
    OpenProblem problem;
  };
  // The first text stops inside item block 0 without its end line; the other two hold lines the
  // reader does not know. The cases share one page, so each also proves that the failure before it
  // did no damage.
  const Case cases[] = {
      {"cut.mis", "begin general_information\r\nnum_items 2\r\nend\r\nbegin item 0\r\ntype_id 1001\r\n",
       OpenProblem::kOpenBlock},
      {"garbage.mis", "begin general_information\r\nend\r\n@@ what is this\r\n", OpenProblem::kBadLine},
      {"binary.mis", std::string("\x01\x02\xff\xfe\x00\x10 junk", 12), OpenProblem::kBadLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenOutcome o = pagefiles_Open(p_, write(c.name, c.text));
    EXPECT_EQ(o.problem, c.problem);
    EXPECT_EQ(p_.mission.get(), mission_before);
    EXPECT_EQ(saved(*p_.mission), before);
    EXPECT_EQ(p_.path, "edited.mis");
    EXPECT_TRUE(history_CanUndo(p_.history));
    EXPECT_TRUE(pagefiles_Unsaved(p_));
    EXPECT_EQ(p_.terrain->character_map[3], 9);
  }
  const std::string missing = ::testing::TempDir() + "no such mission.mis";
  EXPECT_EQ(pagefiles_Open(p_, missing).problem, OpenProblem::kMissing);
  EXPECT_EQ(pagefiles_Open(p_, ::testing::TempDir()).problem, OpenProblem::kDirectory);
  EXPECT_EQ(saved(*p_.mission), before);
  EXPECT_EQ(p_.path, "edited.mis");
}

TEST_F(PageFiles, FailureTextsNameTheFileAndTheBlocksLine) {
  const OpenOutcome o = pagefiles_Open(
      p_, write("cut2.mis", "begin general_information\r\nend\r\n\r\nbegin item 0\r\ntype_id 1001\r\n"));
  ASSERT_EQ(o.problem, OpenProblem::kOpenBlock);
  // The blank third line is counted, and the number is that of the line which begins the unclosed
  // block, not of the end of the file.
  EXPECT_EQ(o.notes.open_block_line, 4);
  const std::string text = shell_OpenFailedText(o, "C:\\m\\cut2.mis");
  EXPECT_NE(text.find("C:\\m\\cut2.mis"), std::string::npos);
  EXPECT_NE(text.find("line 4"), std::string::npos);
  OpenOutcome missing;
  missing.problem = OpenProblem::kMissing;
  EXPECT_NE(shell_OpenFailedText(missing, "x.mis").find("x.mis"), std::string::npos);
  OpenOutcome bad;
  bad.problem = OpenProblem::kBadLine;
  bad.status.code = kParseBadLine;
  bad.status.line = 7;
  bad.status.text = "bogus 1";
  const std::string bad_text = shell_OpenFailedText(bad, "x.mis");
  // rfind with position 0 looks only at the start, so this demands that the message begins with
  // the parser's own error text.
  EXPECT_EQ(bad_text.rfind(tok_ParseErrorText(bad.status), 0), 0u);
  EXPECT_NE(bad_text.find("x.mis"), std::string::npos);
}

TEST_F(PageFiles, SuccessfulOpenReplacesEverythingAndWarnsOfEmptyCounts) {
  const std::string path = write(
      "short.mis",
      "begin general_information\r\nnum_items 3\r\nnum_events 2\r\nend\r\nbegin item 1\r\ntype_id 1001\r\nend\r\n");
  // The header promises 3 items and 2 events, but only item 1 has a block. The open still succeeds
  // with all 3 items, and the notes count the 2 items and 2 events that were left without one.
  const OpenOutcome o = pagefiles_Open(p_, path);
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(p_.mission->item_count, 3);
  EXPECT_EQ(o.notes.items_without_block, 2);
  EXPECT_EQ(o.notes.events_without_block, 2);
  EXPECT_EQ(p_.path, path);
  EXPECT_FALSE(history_CanUndo(p_.history));
  EXPECT_FALSE(pagefiles_Unsaved(p_));
  EXPECT_EQ(p_.terrain->character_map[3], 0);
  const std::string warning = gametext_MissingBlocks(o.notes, path);
  EXPECT_NE(warning.find("2 items"), std::string::npos);
  EXPECT_NE(warning.find("2 events"), std::string::npos);
  MissionReadNotes none;
  EXPECT_EQ(gametext_MissingBlocks(none, path), "");
}

TEST_F(PageFiles, SaveAndClearMoveTheSavedPoint) {
  EXPECT_TRUE(pagefiles_AskBeforeReplacing(p_));
  pagefiles_Saved(p_, "other.mis");
  EXPECT_FALSE(pagefiles_AskBeforeReplacing(p_));
  EXPECT_EQ(p_.path, "other.mis");
  // The saved point was just moved behind the edit, so undoing that edit leaves it and makes the
  // page unsaved again. It also creates a redo step, which pagefiles_Clear must then drop.
  history_Undo(p_.history, *p_.mission, p_.terrain.get());
  EXPECT_EQ(p_.path, "other.mis");  // the page's file name is the page's, whatever the undo restores
  EXPECT_TRUE(pagefiles_Unsaved(p_));
  pagefiles_Clear(p_);
  EXPECT_FALSE(pagefiles_Unsaved(p_));
  EXPECT_FALSE(history_CanRedo(p_.history));
  EXPECT_EQ(p_.path, "");
  EXPECT_EQ(p_.mission->item_count, 0);
}

TEST(PageQuestions, AnswersDecideWhatFollows) {
  EXPECT_EQ(pagefiles_AfterAnswer(SaveAnswer::kYes), ReplaceStep::kSaveFirst);
  EXPECT_EQ(pagefiles_AfterAnswer(SaveAnswer::kNo), ReplaceStep::kGoOn);
  EXPECT_EQ(pagefiles_AfterAnswer(SaveAnswer::kCancel), ReplaceStep::kStop);
  // Cuts off as many characters as the unmarked title has, so only the mark for unsaved changes
  // remains to compare.
  EXPECT_EQ(shell_TitleTextMarked("a.mis", true).substr(shell_TitleTextMarked("a.mis", false).size()), " *");
}

}  // namespace

namespace {

TEST(Autosave, KeepsTheNewestFiveNumberedCopiesBesideTheMission) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "kv_autosave_test";
  // Copies left by an interrupted run would shift the numbering that the checks below rely on.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string mission = (dir / "coastal.mis").string();
  ScopedMission m;
  str_Copy(m->general.name, "autosaved");
  // With a mission path the folder lies beside the mission; the second argument is used only when
  // the page has no path yet. Such a page takes its base name from its index counted from one, so
  // index 1 gives "page2".
  const std::string folder = autosave_Folder(mission, "/tmp");
  EXPECT_EQ(fs::path(folder), dir / "autosave");
  EXPECT_EQ(autosave_BaseName(mission, 0), "coastal");
  EXPECT_EQ(autosave_BaseName("", 1), "page2");
  EXPECT_EQ(fs::path(autosave_Folder("", "/tmp/x")), fs::path("/tmp/x") / "autosave");
  // Seven writes give the numbers 1 to 7. Five copies are kept, so 1 and 2 go, and the list runs
  // from 3 at the front to 7 at the back. Numbers go on rising and are not used again for the
  // freed places.
  for (int i = 0; i < 7; ++i) {
    std::string written;
    ASSERT_TRUE(autosave_Write(*m, folder, "coastal", mission, &written));
    EXPECT_EQ(fs::path(written).filename().string(), autosave_CopyName("coastal", i + 1));
  }
  const std::vector<AutosaveCopy> copies = autosave_Copies(folder, "coastal");
  ASSERT_EQ(copies.size(), 5u);
  EXPECT_EQ(copies.front().number, 3);
  EXPECT_EQ(copies.back().number, 7);
  EXPECT_FALSE(fs::exists(mission));  // never the mission file itself
  // a copy younger than the file is offered; an older one is not
  {
    std::FILE* f = std::fopen(mission.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // Setting the time relative to the newest copy avoids waiting, and a whole hour is far beyond
  // the rounding of file times.
  fs::last_write_time(mission, fs::last_write_time(copies.back().path) - std::chrono::hours(1));
  EXPECT_EQ(autosave_NewerCopy(mission), copies.back().path);
  fs::last_write_time(mission, fs::last_write_time(copies.back().path) + std::chrono::hours(1));
  EXPECT_EQ(autosave_NewerCopy(mission), "");
  fs::remove_all(dir);
}

}  // namespace
