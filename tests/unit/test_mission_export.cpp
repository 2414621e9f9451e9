/*
 * Pins the binary mission export byte by byte: each test fills a mission, builds the image and
 * reads fields back at fixed offsets. The image is a 520-byte header, the item records split into
 * four sections, then paths, groups and the event data, so every added record shifts what follows
 * it. Other tests compare the separate sort of the mission's items with the order the export uses,
 * and follow overfull sections from the status to the shown warning. The last ones cover file
 * output, stray path numbers and the printed text lists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/data/item_defs.h"
#include "core/data/text_table.h"
#include "core/data/ui_message.h"
#include "core/mission/mission.h"
#include "core/mission/mission_export.h"
#include "core/mission/mission_writer.h"
#include "core/mission/mission_lists.h"
#include "core/mission/mission_ops.h"
#include "core/data/sunsets.h"
#include "tests/unit/builders.h"

namespace {

// Reads little-endian whatever the host's byte order; the top byte is widened to unsigned first,
// as shifting it into the sign bit of an int is to be avoided.
int32_t i32At(const Bytes& b, size_t at) {
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                              (static_cast<uint32_t>(b[at + 3]) << 24));
}
int16_t i16At(const Bytes& b, size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); }

class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    // Messages are collected as "caption: text" instead of being shown; the previous sink is kept
    // so that TearDown can put it back.
    old_ = ui_SetMessageSink([this](MessageKind, const char* c, const char* t) {
      messages_.push_back(std::string(c) + ": " + t);
    });
  }
  void TearDown() override {
    ui_SetMessageSink(old_);
  }
  ItemTableOwner items_;
  int add(int32_t type, int32_t x = 0) { return mission_AddNewItem(*m_, type, x, 0, 0); }
  Bytes build() { return mission_BuildBinary(*m_, sunsets_); }
  ScopedMission m_;
  SunsetTable sunsets_;
  // Holds just the texts these tests compare. A key that is missing here reads as "Bad Texttool
  // String", which the group list below relies on.
  DefaultTexts texts_{TextTableBuilder()
                          .add("Dialog Message", "WARNING", "Warning")
                          .add("Dialog Message", "TOO_MANY_DECOR", "%i decorations, only %i fit")
                          .add("File I/O", "GROUP_LIST_HEADER", "Groups of %s, %i/%i/%i %i:%02i\n")
                          .add("File I/O", "WAYPOINT_LIST_HEADER", "Waypoints\n")
                          .add("File I/O", "AREATRIGGER_LIST_HEADER", "Area triggers\n")};
  std::vector<std::string> messages_;
  MessageSink old_;
};

// The size without items or events: 520 + 17408 + 2048 + 640 + 12 = 20628 bytes. The 136-byte
// records are the paths, the 32-byte ones the groups, and the last 12 bytes are the counts of
// events, triggers and actions.
constexpr size_t kEmptySize = 520 + 128 * 136 + 64 * 32 + 32 * 20 + 12;

TEST_F(Export, EmptyMissionSizeAndHeader) {
  str_Copy(m_->general.name, "A name of exactly thirty-two ch.");
  str_Copy(m_->general.terrain, "valley");
  m_->general.primary = 7;
  m_->general.wind_speed = 12;
  str_Copy(m_->briefing, "Line one\nline two");
  const Bytes b = build();
  ASSERT_EQ(b.size(), kEmptySize);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 3), "BMS");
  EXPECT_EQ(b[3], 15);
  EXPECT_EQ(std::string(b.begin() + 4, b.begin() + 36), "A name of exactly thirty-two ch.");
  EXPECT_EQ(b[36], 0);  // designer starts right after: the name has no terminator
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[68])), "valley");
  EXPECT_EQ(b[149], 7);
  EXPECT_EQ(i32At(b, 232), 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[264])), "Line one\nline two");
  // group records: flags, 0, commander, 10
  EXPECT_EQ(i32At(b, 520 + 128 * 136 + 12), 10);
}

TEST_F(Export, ItemRecordsSectionsAndSorting) {
  const int w1 = add(6005, 10);
  const int w2 = add(6005, 20);
  // The wpnumbers run against the order of adding, so the two markers must change places in the
  // image.
  m_->items[w1].wpnumber = 3;
  m_->items[w2].wpnumber = 1;
  m_->items[w1].waypoint_id = 2;
  m_->items[w2].waypoint_id = 2;
  const int p = add(2001, 256);
  m_->items[p].heading = 725;
  m_->items[p].nomorethan = 4;
  m_->items[p].nolessthan = 2;
  m_->items[p].advancetimer = 77;
  const int j = add(1001, 0);
  m_->items[j].heading = -30;
  add(3001, 0);
  const Bytes b = build();
  // the editor's export leaves the page in the export's order, which changes no byte:
  // 1001, 2001, 3001, 6005 (wpnumber 1), 6005 (wpnumber 3)
  mission_SortItemsForExport(*m_);
  EXPECT_EQ(build(), b);
  EXPECT_EQ(m_->items[0].type_id, 1001);
  EXPECT_EQ(m_->items[3].wpnumber, 1);
  EXPECT_EQ(m_->items[4].wpnumber, 3);
  EXPECT_EQ(i32At(b, 152), 1);  // items
  EXPECT_EQ(i32At(b, 156), 1);  // decorations (building)
  EXPECT_EQ(i32At(b, 160), 2);  // markers
  EXPECT_EQ(i32At(b, 164), 1);  // organics
  // Records are 96 bytes in each of the four sections, which follow one another in the order
  // items, decorations, markers, organics, unlike the order of their counts in the header.
  const size_t items = 520, decor = items + 96, markers = decor + 96, organics = markers + 2 * 96;
  EXPECT_EQ(i32At(b, items), 1001);
  EXPECT_EQ(i16At(b, items + 52), -30);
  EXPECT_EQ(i32At(b, decor), 3001);
  EXPECT_EQ(b[markers + 74], 1);
  EXPECT_EQ(b[markers + 96 + 74], 3);
  EXPECT_EQ(i32At(b, organics), 2001);
  // Positions are written times 256: 256 becomes 65536.
  EXPECT_EQ(i32At(b, organics + 16), 65536);
  // Whole turns are dropped from a heading, 725 - 2 * 360 = 5, while the -30 above keeps its sign.
  EXPECT_EQ(i16At(b, organics + 52), 5);
  EXPECT_EQ(b[organics + 68], 4);
  EXPECT_EQ(b[organics + 69], 2);
  EXPECT_EQ(i32At(b, organics + 84), 77);
  // path 2 lists the markers by their index in the marker section
  const size_t path2 = organics + 96 + 2 * 136;
  // The marker count comes before the indexes. These count from the start of the marker section,
  // so they are 0 and 1, although the markers are items 3 and 4 of the sorted table.
  EXPECT_EQ(i32At(b, path2 + 4), 2);
  EXPECT_EQ(i32At(b, path2 + 8), 0);
  EXPECT_EQ(i32At(b, path2 + 12), 1);
}

TEST_F(Export, DecorationLimitWarnsAndCuts) {
  for (int i = 0; i < 1100; ++i) add(3001, i);
  ExportStatus status;
  const Bytes b = mission_BuildBinary(*m_, sunsets_, &status);
  EXPECT_TRUE(messages_.empty());  // the export shows nothing itself
  ASSERT_EQ(status.cuts.size(), 1u);
  EXPECT_STREQ(status.cuts[0].key, "TOO_MANY_DECOR");
  mission_ReportExport(status);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Warning: 1100 decorations, only 1024 fit");
  // The header counts the records written, not those found: 76 of the 1100 are left out, and the
  // image grows by 1024 * 96 bytes.
  EXPECT_EQ(i32At(b, 156), 1024);
  EXPECT_EQ(b.size(), kEmptySize + 1024 * 96);
}

TEST_F(Export, EveryOverfullSectionInTheOrderChecked) {
  for (int i = 0; i < 1030; ++i) add(1001, i);
  for (int i = 0; i < 600; ++i) add(6005, i);
  for (int i = 0; i < 300; ++i) add(2001, i);
  ExportStatus status;
  mission_BuildBinary(*m_, sunsets_, &status);
  // Markers come first and items last, although the items were added first: the order of the cuts
  // follows the export's checks, not the mission.
  ASSERT_EQ(status.cuts.size(), 3u);
  EXPECT_STREQ(status.cuts[0].key, "TOO_MANY_MARKERS");
  EXPECT_EQ(status.cuts[0].found, 600);
  EXPECT_EQ(status.cuts[0].limit, 512);
  EXPECT_STREQ(status.cuts[1].key, "TOO_MANY_ORGANICS");
  EXPECT_STREQ(status.cuts[2].key, "TOO_MANY_ITEMS");
  EXPECT_EQ(status.cuts[2].found, 1030);
}

TEST_F(Export, TheSameItemsStaySelectedAcrossTheSort) {
  // ids tell the items apart: selection order is kept, indexes follow the items
  const int32_t types[] = {6005, 3001, 1001, 6005, 2001, 1001};
  for (int32_t t : types) add(t);
  m_->items[0].wpnumber = 4;
  m_->items[3].wpnumber = 2;
  const int picks[] = {3, 0, 4};
  std::vector<int32_t> ids;
  for (int i : picks) {
    mission_Select(*m_, i);
    m_->items[i].state |= kItemStateSelected;  // as the map marks them
    ids.push_back(m_->items[i].id);
  }
  const Bytes unsorted = build();
  mission_SortItemsForExport(*m_);
  EXPECT_EQ(build(), unsorted);
  EXPECT_EQ(m_->items[0].type_id, 1001);  // the table is sorted
  ASSERT_EQ(m_->selected_count, 3);
  // Items 3, 0 and 4 were picked. The sort puts both 1001 first, then 2001, 3001 and the 6005 with
  // wpnumber 2 before the one with 4, so the selection must now read 4, 5, 2.
  for (int s = 0; s < 3; ++s) EXPECT_EQ(m_->items[m_->selected[s]].id, ids[static_cast<size_t>(s)]);
  EXPECT_EQ(m_->items[m_->selected[0]].wpnumber, 2);
  EXPECT_EQ(m_->items[m_->selected[1]].wpnumber, 4);
  // the flag travels inside the items; the list now agrees with it again
  for (int i = 0; i < m_->item_count; ++i)
    EXPECT_EQ(mission_IsSelected(*m_, i), (m_->items[i].state & kItemStateSelected) != 0) << i;
}

TEST_F(Export, TheExchangeSortsOrderOfEqualKeys) {
  // many equal keys: the order must be the exchange sort's, step for step,
  // as the plain algorithm over the whole records gives it
  std::mt19937 rng(3);
  const int32_t types[] = {1001, 2001, 3001, 6005};
  for (int i = 0; i < 300; ++i) {
    const int k = add(types[rng() % 4]);
    // Values from -1 to 2 with four types give at most 16 different keys for 300 items, so ties
    // are certain. The fixed seed repeats the same mission on every run.
    m_->items[k].wpnumber = static_cast<int32_t>(rng() % 4) - 1;
  }
  std::vector<MissionItem> want(m_->items, m_->items + m_->item_count);
  // This sort is not stable, so std::stable_sort would not give the same result. With keys A2, B2,
  // C1 the first pass swaps A and C, leaving C1, B2, A2: the equal A and B have changed places.
  for (size_t i = 0; i + 1 < want.size(); ++i)
    for (size_t j = i + 1; j < want.size(); ++j)
      if (want[j].type_id < want[i].type_id ||
          (want[j].type_id == want[i].type_id && want[j].wpnumber < want[i].wpnumber))
        std::swap(want[i], want[j]);
  const Bytes unsorted = build();
  mission_SortItemsForExport(*m_);
  for (int i = 0; i < m_->item_count; ++i) ASSERT_EQ(m_->items[i].id, want[static_cast<size_t>(i)].id) << i;
  EXPECT_EQ(build(), unsorted);
}

TEST_F(Export, EventsRunningIndicesAndTimes) {
  m_->event_count = 2;
  m_->events[0].trigger_count = 2;
  m_->events[0].reset_value = 3;
  m_->events[0].delay_value = 700;  // 35000 no longer fits a signed 16-bit field
  m_->events[1].trigger_count = 3;
  m_->events[1].action_count = 1;
  // The last of the action's eight 32-bit values, so it must be the final four bytes of the image.
  m_->events[1].actions[0].f[7] = 99;
  const Bytes b = build();
  const size_t counts = kEmptySize - 12;
  EXPECT_EQ(i32At(b, counts), 2);
  EXPECT_EQ(i32At(b, counts + 4), 5);
  EXPECT_EQ(i32At(b, counts + 8), 1);
  const size_t ev = kEmptySize;
  EXPECT_EQ(i32At(b, ev + 4), 0);
  // Each event stores the index of its first trigger in one shared list: event 0 has two, so event
  // 1 starts at 2.
  EXPECT_EQ(i32At(b, ev + 24 + 4), 2);
  // Both times are written times 50: 3 becomes 150, and 700 becomes 35000, which reads back as
  // -30536 from the signed field.
  EXPECT_EQ(i16At(b, ev + 14), 150);
  EXPECT_EQ(i16At(b, ev + 18), static_cast<int16_t>(35000));
  EXPECT_EQ(b[ev + 24 + 21], 3);
  EXPECT_EQ(b.size(), kEmptySize + 2 * 24 + 5 * 32 + 32);
  EXPECT_EQ(i32At(b, b.size() - 4), 99);
}

TEST_F(Export, SkyFieldsFromTheSunsetTable) {
  sunsets_.count = 2;
  sunsets_.entries[0] = SunsetDef{"Dusk", "dusk.tga", "dusk.pcx", 100, 65536, 4, 1, 2, 3, 4, 5};
  sunsets_.entries[1] = SunsetDef{"Noon", "noon.tga", "noon.pcx", 200, 0, 9, 6, 7, 8, 9, 10};
  // The sunset is looked up by the number stored in an entry, not by its position: 9 finds the
  // second entry.
  m_->general.sunset = 9;
  Bytes b = build();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[184])), "noon.pcx");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[200])), "noon.tga");
  EXPECT_EQ(i32At(b, 216), 200);
  EXPECT_EQ(b[224], 6);
  EXPECT_EQ(b[228], 10);
  // No entry has the number 77, so the export falls back to the first one.
  m_->general.sunset = 77;
  b = build();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[184])), "dusk.pcx");
  EXPECT_EQ(i32At(b, 220), 65536);
}

TEST_F(Export, FileOutput) {
  TempDir dir;
  add(6005);
  EXPECT_TRUE(mission_ExportBinary(*m_, sunsets_, dir.file("m.bms").c_str()));
  EXPECT_EQ(readFile(dir.file("m.bms")).size(), kEmptySize + 96);
  for (int i = 0; i < 1100; ++i) add(3001, i);
  ExportStatus status;
  EXPECT_FALSE(mission_ExportBinary(*m_, sunsets_, dir.file("no/dir/m.bms").c_str(), &status));
  EXPECT_EQ(status.code, kExportCannotWrite);
  EXPECT_TRUE(status.cuts.empty());  // no file: no warnings either
  // The same status is passed again after the failure, so the export must also overwrite the old
  // error code.
  EXPECT_TRUE(mission_ExportBinary(*m_, sunsets_, dir.file("m.bms").c_str(), &status));
  EXPECT_EQ(status.code, kExportOk);
  EXPECT_EQ(status.cuts.size(), 1u);
}

// Neither the export nor the text writer writes a path number that no path
// has; the page keeps what was typed.
TEST_F(Export, AMarkerOutsideThePathsIsWrittenWithPathZero) {
  // There are 128 paths, numbered 0 to 127; these are the nearest values outside on either side.
  for (int32_t stray : {128, -1}) {
    mission_Clear(*m_);
    const int w = add(6005);
    m_->items[w].waypoint_id = stray;
    const Bytes b = build();
    EXPECT_EQ(b[520 + 73], 0) << stray;  // the marker section's first record, its waypoint_id
    std::tm t{};
    // The text writer leaves the line out altogether, where the binary record has to hold a 0.
    EXPECT_EQ(mission_FormatText(*m_, t).find("waypoint_id"), std::string::npos) << stray;
    EXPECT_EQ(m_->items[w].waypoint_id, stray);
  }
}

TEST_F(Export, ListsOfACleanMission) {
  mission_Clear(*m_);  // groups 1 and 2 named from the table
  const std::tm t = localTime(2026, 1, 2, 3, 4);
  EXPECT_EQ(mission_GroupListText(*m_, "c:\\m.mis", t),
            "Groups of c:\\m.mis, 1/2/2026 3:04\n 1 - Bad Texttool String\n 2 - Bad Texttool String\n");
  // a header names at most 79 characters of the file name
  const std::string long_name = "c:\\" + std::string(100, 'x') + ".mis";
  // "Groups of " has 10 characters, then come 79 of the name's 107 and the two of ", ".
  EXPECT_EQ(mission_GroupListText(*m_, long_name.c_str(), t).substr(0, 10 + 79 + 2),
            "Groups of " + long_name.substr(0, 79) + ", ");
  str_Copy(m_->paths[3].description, "Road");
  const int w = add(6005);
  m_->items[w].waypoint_id = 5;
  // A path is listed if it has a description or a marker: path 3 has only the first, path 5 only
  // the second. The number in brackets counts the markers.
  EXPECT_EQ(mission_WaypointListText(*m_, "", t), "Waypoints\n  3 - Road (0)\n  5 -  (1)\n");
  str_Copy(m_->area_triggers[12].description, "Ford");
  m_->items[add(6013)].wpnumber = 20;  // a corner alone lists its area trigger
  EXPECT_EQ(mission_AreaTriggerListText(*m_, "", t), "Area triggers\n 12 - Ford\n 20 - \n");
  // Drops the corner added last, so area trigger 20 leaves the list again.
  m_->item_count -= 1;
  TempDir dir;
  // No time is passed here, but the header text above has no placeholders, so the bytes do not
  // depend on the clock. The file gets CR LF where the text has a bare LF.
  ASSERT_TRUE(mission_PrintAreaTriggerList(*m_, "", dir.file("a.txt").c_str()));
  EXPECT_EQ(readFile(dir.file("a.txt")), bytesOf("Area triggers\r\n 12 - Ford\r\n"));
}

}  // namespace
