// The decisions behind the designer's comforts: the 16-pixel pick, moving
// the selection from the keyboard and its undo, the recent missions, the
// settings file's values, the autosave names and what No discards, the name
// hint, Find Item's matches, Zoom to Fit and Measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/mission/mission_ops.h"
#include "editor/forms/find_form.h"
#include "editor/forms/name_hint.h"
#include "editor/session/autosave_pages.h"
#include "editor/session/file_checks.h"
#include "editor/session/nudge.h"
#include "editor/session/pick_rule.h"
#include "editor/session/recent_files.h"
#include "editor/session/settings.h"
#include "editor/session/view_fit.h"
#include "tests/unit/builders.h"

namespace fs = std::filesystem;

namespace {

// An 800 × 600 surface at one pixel per metre, centred on the origin.
class Comforts : public ::testing::Test {
 protected:
  ItemTableOwner items_;
  void SetUp() override {
    // The surface draws into this vector's memory, so the vector gets its full size before
    // surface_Init takes the pointer and must not be resized afterwards.
    pixels_.assign(static_cast<size_t>(kW) * kH, 0);
    surface_Init(s_, pixels_.data(), kW, kH);
    v_.zoom = 1.0f / 256;
  }
  // Turns a pixel into world units, 256 to a pixel, and returns the new item's index. World y
  // grows upwards while pixel y grows downwards, hence the swapped subtraction: pixel (600, 300)
  // becomes world (51200, 0).
  int addAt(int px, int py, int32_t type = 2001) {
    return mission_AddNewItem(*page_, type, (px - kW / 2) * 256, (kH / 2 - py) * 256, 0);
  }
  static constexpr int kW = 800, kH = 600;
  ScopedMission page_;
  std::vector<uint32_t> pixels_;
  Surface s_;
  ViewState v_;
};

// The limit is a circle and its edge counts as inside. 16 pixels along an axis gives 256 and
// picks; 17 gives 289, and 12 by 12 gives 144 + 144 = 288, so both of those clear the selection.
TEST_F(Comforts, AClickWithin16PixelsPicksFartherClearsTheSelection) {
  const int near = addAt(400, 300);
  const int other = addAt(600, 300);
  struct Case {
    int x, y;
    int picked;  // -1: cleared
  } cases[] = {
      {400, 300, near},       {416, 300, near},      {400, 284, near},  {411, 311, near},  // 121 + 121 <= 256
      {417, 300, -1},         {412, 312, -1},        {500, 300, -1},    {400, 400, -1},
      {590, 300, other},      {584, 300, other},     {583, 300, -1},
  };
  for (const Case& c : cases) {
    mission_UnselectAll(*page_);
    // The item selected beforehand is one the case does not expect, so a click that changed
    // nothing would fail both the picked and the cleared cases.
    mission_Select(*page_, other == c.picked ? near : other);  // something selected before the click
    const int got = pick_Click(s_, v_, *page_, MousePoint{c.x, c.y});
    EXPECT_EQ(got, c.picked) << c.x << "," << c.y;
    if (c.picked < 0) {
      EXPECT_EQ(page_->selected_count, 0) << c.x << "," << c.y;
    } else {
      EXPECT_TRUE(mission_IsSelected(*page_, c.picked)) << c.x << "," << c.y;
    }
  }
}

TEST_F(Comforts, HiddenItemsAreNotPickedAndTheirNeighbourhoodClears) {
  const int i = addAt(400, 300, 2001);
  // The click lands exactly on the item, so the cleared flag is the only thing that can keep it
  // from being picked. It is selected first so that the count of 0 proves the click cleared it.
  v_.show_flags &= ~kShowPeople;
  mission_Select(*page_, i);
  EXPECT_EQ(pick_Click(s_, v_, *page_, MousePoint{400, 300}), -1);
  EXPECT_EQ(page_->selected_count, 0);
}

TEST_F(Comforts, NudgeStepsAndOneUndoStepPerRun) {
  int32_t dx = 0, dy = 0;
  struct Case {
    int x, y;
    bool long_step;
    int32_t dx, dy;
  } steps[] = {{1, 0, false, 256, 0}, {-1, 0, false, -256, 0}, {0, 1, false, 0, 256},
               {0, -1, true, 0, -2560}, {1, 0, true, 2560, 0}};
  // A short step is the direction times 256 units and a long one times 2560, so (0, -1) with the
  // long step gives dy = -2560.
  for (const Case& c : steps) {
    nudge_Offset(c.x, c.y, c.long_step, dx, dy);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
  }
  const int i = addAt(400, 300);
  const int32_t x0 = page_->items[i].x, y0 = page_->items[i].y;
  PageHistory h;
  NudgeRun run;
  // A key press without a selection must not open a run, or ending that run could record a step in
  // which nothing moved.
  EXPECT_FALSE(nudge_Key(run, h, *page_, 1, 0, false)) << "nothing selected: nothing moves";
  EXPECT_FALSE(run.open);
  mission_Select(*page_, i);
  EXPECT_TRUE(nudge_Key(run, h, *page_, 1, 0, false));
  EXPECT_TRUE(nudge_Key(run, h, *page_, 1, 0, false));
  EXPECT_TRUE(nudge_Key(run, h, *page_, 0, 1, true));
  // Two short steps to the right add 2 × 256 = 512, and the one long step up adds 2560.
  EXPECT_EQ(page_->items[i].x, x0 + 512);
  EXPECT_EQ(page_->items[i].y, y0 + 2560);
  EXPECT_TRUE(nudge_End(run, h, *page_));
  EXPECT_FALSE(nudge_End(run, h, *page_)) << "a run ends once";
  // The three key presses share one history entry, and it is there once nudge_End has closed the
  // run. A run therefore has to be ended before its move can be undone.
  EXPECT_EQ(h.done.size(), 1u);
  EXPECT_EQ(history_UndoKind(h), EditKind::kMove);
  // a second run is a second step; one undo takes back one run
  EXPECT_TRUE(nudge_Key(run, h, *page_, -1, 0, false));
  EXPECT_TRUE(nudge_End(run, h, *page_));
  EXPECT_EQ(h.done.size(), 2u);
  // Takes back only the second run's -256, which leaves the first run's 512 in place; the next
  // undo returns the item to its start on both axes.
  ASSERT_TRUE(history_Undo(h, *page_, nullptr));
  EXPECT_EQ(page_->items[i].x, x0 + 512);
  ASSERT_TRUE(history_Undo(h, *page_, nullptr));
  EXPECT_EQ(page_->items[i].x, x0);
  EXPECT_EQ(page_->items[i].y, y0);
}

TEST(RecentFiles, NewestFirstEachOnceAtMostEight) {
  std::vector<std::string> list;
  // Ten paths go into a list that holds eight, so the two oldest, 1 and 2, drop off the end and 3
  // becomes the last.
  for (int k = 1; k <= 10; ++k) recent_Add(list, "C:\\m\\" + std::to_string(k) + ".mis");
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.front(), "C:\\m\\10.mis");
  EXPECT_EQ(list.back(), "C:\\m\\3.mis");
  // Paths are compared without regard to letter case or slash direction. The spelling added last
  // replaces the stored one, so the count stays at 8.
  recent_Add(list, "c:/M/5.MIS");  // the same file in another spelling moves up
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.front(), "c:/M/5.MIS");
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const std::string& p) { return p == "C:\\m\\5.mis"; }), 0);
  recent_Remove(list, "C:\\m\\10.mis");
  EXPECT_EQ(list.size(), 7u);
  // An empty path is ignored and does not take up an entry.
  recent_Add(list, "");
  EXPECT_EQ(list.size(), 7u);
  // Index 0 is shown as 1, and the single & makes that digit the menu's access key. The & inside
  // the path is doubled because a Windows menu would otherwise swallow it and underline the next
  // letter.
  EXPECT_EQ(recent_MenuText(0, "C:\\R&D\\a.mis"), "&1 C:\\R&&D\\a.mis");
  struct Case {
    int command, index;
  } cases[] = {{40019, -1}, {40020, 0}, {40027, 7}, {40028, -1}};
  for (const Case& c : cases) EXPECT_EQ(recent_IndexOf(c.command), c.index) << c.command;
}

TEST(SettingsFile, PathViewsAndPlacement) {
  // A path given as the first argument wins unchanged. Null or empty falls back to the application
  // data folder, and with neither the result is empty.
  EXPECT_EQ(settings_Path("D:\\t\\s.ini", "C:\\Users\\u\\AppData"), "D:\\t\\s.ini");
  EXPECT_EQ(settings_Path("", "C:\\AppData"), "C:\\AppData\\Korvane\\kv1med.ini");
  EXPECT_EQ(settings_Path(nullptr, ""), "");
  EXPECT_EQ(settings_RecentKey(0), "File1");
  // The key is lowercased, and the characters that carry meaning in an ini file (=, [, ] and ;)
  // each become an underscore. The ] and ; next to each other therefore give two.
  EXPECT_EQ(settings_ViewKey("C:\\Missions\\A=B[1];.mis"), "c:\\missions\\a_b_1__.mis");

  ViewState v;
  v.centre_x = -123456;
  v.centre_y = 789;
  // A scale with no short exact decimal form: the exact comparison below holds only if the text
  // carries enough digits to restore the same float.
  v.zoom = 0.0012599f;
  const std::string text = settings_FormatView(v);
  ViewState back;
  ASSERT_TRUE(settings_ParseView(text, back)) << text;
  EXPECT_EQ(back.centre_x, v.centre_x);
  EXPECT_EQ(back.centre_y, v.centre_y);
  EXPECT_EQ(back.zoom, v.zoom);
  // Refused are a wrong number of fields, text that is not a number, a fractional centre, a zero
  // scale, a scale above kZoomMax and a centre too large for 32 bits. A refused text leaves the
  // view's zoom at its default.
  for (const char* bad : {"", "1,2", "1,2,3,4", "a,2,0.001", "1,2,0", "1.5,2,0.001", "1,2,5000", "99999999999,0,0.001"}) {
    ViewState w;
    EXPECT_FALSE(settings_ParseView(bad, w)) << bad;
    EXPECT_EQ(w.zoom, ViewState().zoom) << bad;
  }

  WindowPlace p{10, 20, 970, 788, true};
  WindowPlace q;
  ASSERT_TRUE(settings_ParsePlace(settings_FormatPlace(p), q));
  EXPECT_EQ(settings_FormatPlace(q), "10,20,970,788,1");
  // The first text that isn't empty is well formed but describes a window of only 100 by 100. The
  // others have a flag other than 0 or 1, a missing field, or a letter for a number.
  for (const char* bad : {"", "0,0,100,100,0", "0,0,800,600,2", "0,0,800,600", "x,0,800,600,0"})
    EXPECT_FALSE(settings_ParsePlace(bad, q)) << bad;
}

class AutosavePages : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv_autosave_pages_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Empties the folder first, since copies left by a run that stopped early would change the
    // counts and the newest copy.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes a small file and sets its age by hand, so the order of files does not hang on how fast
  // the test runs. The stream is a temporary that closes at the end of its statement, before the
  // time is set, so closing it cannot overwrite that time.
  void touch(const fs::path& p, int seconds_ago) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
  }
  fs::path dir_;
};

TEST_F(AutosavePages, NamesOfUntitledAndTitledPages) {
  const std::string game = dir_.u8string();
  EXPECT_EQ(autosave_PageBase("", 0), "untitled-1");
  EXPECT_EQ(autosave_PageBase("", 1), "untitled-2");
  EXPECT_EQ(autosave_PageBase((dir_ / "ridge.mis").u8string(), 0), "ridge");
  // An untitled page keeps its copies in the autosave folder under the game folder; a titled one
  // keeps them beside its own mission file.
  EXPECT_EQ(fs::u8path(autosave_PageFolder("", game)), dir_ / "autosave");
  EXPECT_EQ(fs::u8path(autosave_PageFolder((dir_ / "m" / "ridge.mis").u8string(), game)), dir_ / "m" / "autosave");
  EXPECT_EQ(autosave_UntitledCopy(game, 1), "");
  touch(dir_ / "autosave" / "untitled-2.1.mis", 30);
  touch(dir_ / "autosave" / "untitled-2.2.mis", 20);
  // Both copies belong to page 1, and the one written 20 seconds ago beats the one from 30 seconds
  // ago. Page 0 still has none.
  EXPECT_EQ(fs::u8path(autosave_UntitledCopy(game, 1)), dir_ / "autosave" / "untitled-2.2.mis");
  EXPECT_EQ(autosave_UntitledCopy(game, 0), "");
}

// The mission is 200 seconds old. Copy 1, at 300, is older and stays; copies 2 and 3, at 100 and
// 50, are newer and go, which makes the count 2. The other mission's copy stays although it is the
// newest of all.
TEST_F(AutosavePages, NoDiscardsTheCopiesNewerThanTheFile) {
  const std::string game = dir_.u8string();
  const fs::path mission = dir_ / "ridge.mis";
  touch(dir_ / "autosave" / "ridge.1.mis", 300);
  touch(mission, 200);
  touch(dir_ / "autosave" / "ridge.2.mis", 100);
  touch(dir_ / "autosave" / "ridge.3.mis", 50);
  touch(dir_ / "autosave" / "other.4.mis", 10);
  EXPECT_EQ(autosave_Discard(mission.u8string(), 0, game), 2);
  EXPECT_TRUE(fs::exists(dir_ / "autosave" / "ridge.1.mis"));
  EXPECT_FALSE(fs::exists(dir_ / "autosave" / "ridge.2.mis"));
  EXPECT_FALSE(fs::exists(dir_ / "autosave" / "ridge.3.mis"));
  EXPECT_TRUE(fs::exists(dir_ / "autosave" / "other.4.mis"));
  EXPECT_TRUE(autosave_NewerCopy(mission.u8string()).empty()) << "nothing thrown away is offered back";
  // an untitled page has no file: every copy of it goes, the other page's stay
  touch(dir_ / "autosave" / "untitled-1.1.mis", 10);
  touch(dir_ / "autosave" / "untitled-2.1.mis", 10);
  EXPECT_EQ(autosave_Discard("", 0, game), 1);
  EXPECT_TRUE(fs::exists(dir_ / "autosave" / "untitled-2.1.mis"));
}

TEST(AutosaveQuestion, NamesTheNewerCopyFirst) {
  const std::string q = autosave_RecoverQuestion("C:\\m\\autosave\\ridge.1.mis", "C:\\m\\ridge.mis");
  // The search for the mission's path cannot hit the copy's path, because that one has the
  // autosave folder between the two parts.
  const size_t copy = q.find("autosave\\ridge.1.mis"), file = q.find("C:\\m\\ridge.mis");
  ASSERT_NE(copy, std::string::npos);
  ASSERT_NE(file, std::string::npos);
  EXPECT_LT(copy, file);
  EXPECT_NE(q.find("copy\nC:\\m\\autosave\\ridge.1.mis\nis newer than the file\nC:\\m\\ridge.mis"), std::string::npos) << q;
}

TEST(NameHint, CountsWhatTheGameKeeps) {
  struct Case {
    std::string name, hint;
  } cases[] = {
      {"", "0 of 31 characters"},
      {"Ridge", "5 of 31 characters"},
      {std::string(31, 'a'), "31 of 31 characters"},
      {std::string(32, 'a'), "32 characters: the game keeps 31"},
      {"Operation Ashfall at the Northern Valley", "40 characters: the game keeps 31"},
  };
  // Exactly 31 characters still read as fitting; 32 is the first length to change the wording.
  for (const Case& c : cases) EXPECT_EQ(form_NameHint(c.name), c.hint) << c.name;
}

TEST(FileChecks, BinaryBeginningsAndMessages) {
  struct Case {
    std::string bytes;
    bool binary;
  } cases[] = {
      {"MISSION\r\n{\r\n", false}, {std::string("MZ\x90\0\3", 5), true}, {"a\tb\fc\x1a", false},
      {std::string("\x89PNG\r\n\x1a\n\0", 9), true}, {"", false}, {"\x01", true},
  };
  // Tab, form feed, line ends and 0x1A pass as text, while a zero byte or 0x01 marks binary data;
  // empty input is not binary. The cases holding a zero byte give their length, since a plain
  // literal would stop there.
  for (const Case& c : cases)
    EXPECT_EQ(filecheck_LooksBinary(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.binary);
  EXPECT_EQ(filecheck_NotTextMessage("C:\\a.exe"), "C:\\a.exe is not a mission text file: it begins with binary data");
  EXPECT_EQ(filecheck_SaveFailedQuestion("C:\\a.mis", "Access denied"),
            "C:\\a.mis could not be written: Access denied\n\nSave the mission under another name?");
}

TEST_F(Comforts, FindMatchesTypeNamesIdsAndGroups) {
  const int jeep = addAt(100, 100, 1001);
  const int blue = addAt(200, 100, 2001);
  const int red = addAt(300, 100, 2002);
  page_->items[jeep].id = 77;
  page_->items[blue].group_id = 9;
  std::snprintf(page_->groups[9].description, sizeof page_->groups[9].description, "%s", "Alpha team");
  page_->items[red].name_index = 2;
  const std::vector<std::string> people = {"", "Hale", "Marek"};
  // Keeps only the item indices, in the order they were found, so the cases check the order of the
  // matches too.
  auto indices = [&](const std::string& q) {
    std::vector<int> out;
    for (const FindMatch& m : find_Matches(*page_, people, q)) out.push_back(m.index);
    return out;
  };
  struct Case {
    std::string query;
    std::vector<int> want;
  } cases[] = {
      {"jeep", {jeep}}, {"SOLDIER", {blue, red}}, {"red", {red}}, {"77", {jeep}}, {"9", {blue}},
      {"alpha", {blue}}, {"marek", {red}},       {"  jeep ", {jeep}}, {"", {}},   {"nothing", {}},
  };
  // The queries reach an item by type name, id, group number, group description, or the person its
  // name_index points to. Case and surrounding blanks do not matter, and an empty query matches
  // nothing, not everything.
  for (const Case& c : cases) EXPECT_EQ(indices(c.query), c.want) << c.query;
  const std::vector<FindMatch> m = find_Matches(*page_, people, "jeep");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].line, "1  Jeep  id 77");
}

// The items span -300 to 300 pixels across and -200 to 200 down, so the middle of their bounds is
// the origin. The third item lies inside those bounds and must not shift the centre, as an average
// of the positions would.
TEST_F(Comforts, ZoomToFitShowsEveryItemCentred) {
  addAt(100, 100);
  addAt(700, 500);
  addAt(250, 400);
  ViewState v;
  view_FitItems(v, *page_, kW, kH);
  EXPECT_EQ(v.centre_x, 0);
  EXPECT_EQ(v.centre_y, 0);
  const Projection p = map_Projection(s_, v);
  for (int i = 0; i < page_->item_count; ++i) {
    const int x = map_ProjectX(p, page_->items[i].x), y = map_ProjectY(p, page_->items[i].y);
    // The low sides allow one pixel of slack for rounding in the projection.
    EXPECT_GE(x, kFitMargin - 1);
    EXPECT_LE(x, kW - kFitMargin);
    EXPECT_GE(y, kFitMargin - 1);
    EXPECT_LE(y, kH - kFitMargin);
  }
  ScopedMission empty;
  // The view still holds the zoom of the earlier fit, so this shows that an empty mission puts the
  // start zoom back.
  view_FitItems(v, *empty, kW, kH);
  EXPECT_EQ(v.zoom, ViewState().zoom);
  EXPECT_EQ(v.centre_x, 0);
}

TEST(Measure, DistanceAndHeading) {
  struct Case {
    int32_t dx, dy;
    const char* text;
  } cases[] = {
      {0, 256 * 10, "Distance 10.0 m, heading 0\xB0"},   {256 * 10, 0, "Distance 10.0 m, heading 90\xB0"},
      {0, -256 * 5, "Distance 5.0 m, heading 180\xB0"},  {-256 * 3, 256 * 3, "Distance 4.2 m, heading 315\xB0"},
      {0, 0, "Distance 0.0 m, heading 0\xB0"},
  };
  // The start point is off the origin to show that only the difference counts. Headings run
  // clockwise from +y: -3 m and 3 m give the square root of 18, printed as 4.2, at 315 degrees. A
  // zero distance reads as heading 0.
  for (const Case& c : cases) EXPECT_EQ(measure_Text(1000, 2000, 1000 + c.dx, 2000 + c.dy), c.text);
}

}  // namespace
