/*
 * Feeds mission texts to the reader and checks the fields, the result code and the line reported
 * for an error. Most tests go through load(), which writes the text to a temporary file and reads
 * it into the fixture's mission; the test of the record lines reads from memory to get the
 * reader's notes. Messages to the user are collected in a string, so the error tests can show that
 * the reader reports through its status alone. A table of faulty texts runs on a derived fixture,
 * and one separate test calls the fix-up and the clearing directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data/item_defs.h"
#include "core/data/ui_message.h"
#include "core/mission/mission.h"
#include "core/mission/mission_reader.h"
#include "core/data/tokenizer.h"
#include "tests/unit/builders.h"

namespace {

class Reader : public ::testing::Test {
 protected:
  // The sink holds a pointer to this fixture, so the former one has to be put back in TearDown; a
  // message sent after the test would otherwise reach a destroyed object.
  void SetUp() override {
    old_ = ui_SetMessageSink([this](MessageKind, const char*, const char* t) { messages_ += t; });
  }
  void TearDown() override {
    ui_SetMessageSink(old_);
  }
  // No item definitions at the start: a test that depends on names or types has to install its
  // own.
  ItemTableOwner items_{ItemTableOwner::kEmpty};
  // Returns the parse code and leaves the line of an error in status_. Each call overwrites the
  // same file and reads into the same mission.
  int load(const std::string& text) {
    dir_.write("m.mis", text);
    return mission_LoadTextEx(*m_, dir_.file("m.mis").c_str(), &status_);
  }
  ParseStatus status_;
  TempDir dir_;
  ScopedMission m_;
  std::string messages_;
  MessageSink old_;
};

// Mixes quoted and bare text, single numbers and rows of numbers. Not every line has a check
// below: mapkey_circle only has to be accepted.
const char kGeneralOnly[] =
    "// mission metafile\n"
    "begin general_information\n"
    "  name \"Dawn Raid\"\n"
    "  designer \"J. Smith\"\n"
    "  terrain valley\n"
    "  terrain_color 2\n"
    "  attrib 1048577\n"
    "  sunset 3\n"
    "  default_equipment 1 2 3 4\n"
    "  wind 12 270\n"
    "  subgoals_win 1 -1 200 4\n"
    "  loadout 1 2 3 4 5 6\n"
    "  time_limit 600\n"
    "  mapkey_circle whatever 1 2\n"
    "end general_information\n";

TEST_F(Reader, GeneralInformationOnly) {
  ASSERT_EQ(load(kGeneralOnly), 0);
  const GeneralInfo& g = m_->general;
  EXPECT_STREQ(g.name, "Dawn Raid");
  EXPECT_STREQ(g.designer, "J. Smith");
  EXPECT_STREQ(g.terrain, "valley");
  EXPECT_EQ(g.terrain_color, 2);
  // 1048577 is 0x100000 + 1.
  EXPECT_EQ(g.attrib, 0x100001);
  EXPECT_EQ(g.sunset, 3);
  // The row gives primary, secondary, auxiliary and sidearm, in this order.
  EXPECT_EQ(g.primary, 1);
  EXPECT_EQ(g.secondary, 2);
  EXPECT_EQ(g.auxiliary, 3);
  EXPECT_EQ(g.sidearm, 4);
  EXPECT_EQ(g.wind_speed, 12);
  EXPECT_EQ(g.wind_direction, 270);
  EXPECT_EQ(m_->subgoals_win[1], -1);
  // 200 is beyond a signed byte and wraps to 200 - 256 = -56.
  EXPECT_EQ(m_->subgoals_win[2], static_cast<int8_t>(200));
  EXPECT_EQ(m_->loadout[5], 6);
  EXPECT_EQ(m_->time_limit, 600);
  EXPECT_EQ(m_->item_count, 0);
  // without a text table the default player names read "Bad Texttool String"
  EXPECT_STREQ(m_->groups[1].description, "Bad Texttool String");
  EXPECT_STREQ(m_->groups[2].description, "Bad Texttool String");
  // Group 3 has no default name, unlike groups 1 and 2.
  EXPECT_STREQ(m_->groups[3].description, "");
}

TEST_F(Reader, ItemsOutsideTheCountAreStoredButNotCounted) {
  ASSERT_EQ(load("begin general_information\nnum_items 3\nend\n"
                 "begin item 3\nid 9\nend item\n"
                 "begin item 1\nid 4\nposition 256 -512 1024\nfacing 90\nend item\n"),
            0);
  // The count comes from num_items, not from the blocks: index 3 is filled but lies past the three
  // counted items, and the blocks may come in any order.
  EXPECT_EQ(m_->item_count, 3);
  EXPECT_EQ(m_->items[3].id, 9);
  EXPECT_EQ(m_->items[1].x, 256);
  EXPECT_EQ(m_->items[1].y, -512);
  EXPECT_EQ(m_->items[1].z, 1024);
  EXPECT_EQ(m_->items[1].heading, 0);  // facing with one number is ignored
  // fix-up gives the items without id the next ids in table order
  EXPECT_EQ(m_->items[0].id, 5);
  EXPECT_EQ(m_->items[2].id, 6);
}

TEST_F(Reader, NameAndTypeIdOrder) {
  const ItemDef defs[] = {makeDef("Tree", 10, 2), makeDef("Jeep", 20, 1)};
  items_Replace(defs, 2);
  ASSERT_EQ(load("begin general_information\nnum_items 3\nend\n"
                 "begin item 0\nname jeep\ntype_id 30\nend\n"
                 "begin item 1\ntype_id 10\nname JEEP\nend\n"
                 "begin item 2\nname \"no such thing\"\nend\n"),
            0);
  // The number stands in both orders: item 0 ends with 30 after a name, item 1 with 10 though a
  // name follows it.
  EXPECT_EQ(m_->items[0].type_id, 30);
  EXPECT_EQ(m_->items[1].type_id, 10);
  EXPECT_EQ(m_->items[2].type_id, 10);  // unknown name: the first definition
  EXPECT_EQ(m_->items[1].item_class, 2);
  EXPECT_EQ(m_->items[0].def_index, 0);  // no definition: the first one
  EXPECT_EQ(m_->items[0].item_class, 2);
}

TEST_F(Reader, ItemFields) {
  // Block names, field names and begin and end are also taken in capitals. ai_name and value have
  // no check below; they only have to be accepted.
  ASSERT_EQ(load("BEGIN GENERAL_INFORMATION\nNUM_ITEMS 1\nEND\n"
                 "Begin Item 0\n"
                 "waccuracy 0.555\nperception2 55\nperfectionist 1.5\n"
                 "alignment 2\nedistances 10 20\nbumper ABCDEFG\nname_override XY\n"
                 "loadout 1 2 3 4 5\nai_name foo\nvalue 3\ncamo_type 7\nlayer 4\n"
                 "end\n"),
            0);
  const MissionItem& it = m_->items[0];
  // A fraction is stored as whole percent and cut, not rounded: 0.555 gives 55. perception2 is
  // taken as it stands, and perfectionist 1.5 gives 150, with no limit at 100.
  EXPECT_EQ(it.waccuracy, 55);
  EXPECT_EQ(it.perception, 55);
  EXPECT_EQ(it.perfectionist, 150);
  EXPECT_EQ(it.team, 2);
  EXPECT_EQ(it.edistance_min, 10);
  EXPECT_EQ(it.edistance_max, 20);
  // These two fields are four characters wide without a sure terminator, so they are compared by
  // length: a longer text is cut and a shorter one is filled up with zero bytes.
  EXPECT_EQ(std::string(it.bumper, 4), "ABCD");
  EXPECT_EQ(std::string(it.name_override, 4), std::string("XY\0\0", 4));
  EXPECT_EQ(it.loadout[4], 5);
  EXPECT_EQ(it.camo_type, 7);
  EXPECT_EQ(it.layer, 4);
}

TEST_F(Reader, EventRowsAndFieldOrder) {
  ASSERT_EQ(load("begin general_information\nnum_events 1\nend\n"
                 "begin event 0\nname \"Go\"\nattrib 3\nreset_value 10\ndelay_value 5\n"
                 "  begin triggers 2\n    1 2 3 4 5 6 7 8\n    9 9 9\n  end triggers\n"
                 "  begin actions 2\n    1 2 3 4 5 6 7 8\n    1 2 3 4 5 6 7\n  end actions\n"
                 "end event\n"),
            0);
  const MissionEvent& e = m_->events[0];
  EXPECT_STREQ(e.name, "Go");
  EXPECT_EQ(e.attrib, 3);
  EXPECT_EQ(e.trigger_count, 2);
  EXPECT_EQ(e.action_count, 2);
  const int32_t t0[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const int32_t t1[8] = {9, 9, 9, 0, 0, 0, 0, 0};
  // The record keeps an action's fields in another order than the text: the seventh number goes to
  // index 2, the third to sixth move to indexes 3 to 6, and the eighth stays last. Trigger rows
  // are stored as written.
  const int32_t a0[8] = {1, 2, 7, 3, 4, 5, 6, 8};
  const int32_t a1[8] = {1, 2, 7, 3, 4, 5, 6, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(e.triggers[0].f[i], t0[i]) << i;
    EXPECT_EQ(e.triggers[1].f[i], t1[i]) << i;
    EXPECT_EQ(e.actions[0].f[i], a0[i]) << i;
    EXPECT_EQ(e.actions[1].f[i], a1[i]) << i;
  }
}

TEST_F(Reader, ShortActionRowLeavesFieldsThreeAndEight) {
  ASSERT_EQ(load("begin event 0\n begin actions 2\n 1 2 3 4 5 6 7 8\n end\n"
                 " begin actions 1\n 11 12 13\n end\nend\n"),
            0);
  // A second actions block starts again at row 0. Its third number goes to index 3 and the missing
  // fourth to sixth become 0, but indexes 2 and 7 are written only when the seventh and eighth
  // numbers are there, so they keep 7 and 8 from the first block.
  const int32_t want[8] = {11, 12, 7, 13, 0, 0, 0, 8};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m_->events[0].actions[0].f[i], want[i]) << i;
}

TEST_F(Reader, RecordsAndLastValueWins) {
  ASSERT_EQ(load("begin waypoint 5\ndescription \"North road\"\nattrib 6\nnoloop 1\ncolor 3\n"
                 "speed 9\nend\n"
                 "begin group 7\ndescription Alpha\nattrib 1\ncolor 2\ncommander 5\nend\n"
                 "begin group 7\ncolor 4\nend\n"
                 "begin wav_list 2\ndescription Radio\nfile_name radio.lst\nend\n"
                 "begin layer 15\ndescription Fences\nend\n"
                 "begin areatrig 99\ndescription Town\ncolor 1\nattrib 2\nend\n"),
            0);
  // attrib and noloop write the same field, so the later line replaces the 6.
  EXPECT_EQ(m_->paths[5].attrib, 1);
  EXPECT_EQ(m_->paths[5].color, 3);
  EXPECT_STREQ(m_->paths[5].description, "North road");
  // The second block for group 7 changes the color alone; what the first one set stays.
  EXPECT_STREQ(m_->groups[7].description, "Alpha");
  EXPECT_EQ(m_->groups[7].color, 4);
  EXPECT_EQ(m_->groups[7].commander, 5);
  EXPECT_STREQ(m_->wav_lists[2].file_name, "radio.lst");
  EXPECT_STREQ(m_->layers[15], "Fences");
  EXPECT_STREQ(m_->area_triggers[99].description, "Town");
  EXPECT_EQ(m_->area_triggers[99].attrib, 2);
}

TEST_F(Reader, WpNamesKeepEightAndIgnoreEmptyLine) {
  ASSERT_EQ(load("begin general_information\nwp_names_blue 1 2 3 4 5 6 7 8 \n"
                 "wp_names_red 4 5\nwp_names_red\nend\n"),
            0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m_->general.wp_names_blue[i], i + 1);
  // The second wp_names_red line has no numbers and must not wipe the 4 and 5 read before it. The
  // blank at the end of the blue line adds no ninth value.
  EXPECT_EQ(m_->general.wp_names_red[0], 4);
  EXPECT_EQ(m_->general.wp_names_red[1], 5);
  EXPECT_EQ(m_->general.wp_names_red[2], 0);
}

TEST_F(Reader, WindZones) {
  ASSERT_EQ(load("begin wind 1\nname old\nend\n"
                 "begin wind 1\nname first\nstart 10\nstop 20\nheading 70000\nspeed 5\ncolour 9\nend\n"
                 "begin wind 2\nname second\nend\n"),
            0);
  // Zones count from 1 in the text and from 0 in the vector. The repeated block for zone 1
  // replaces the first one and adds no entry.
  ASSERT_EQ(m_->wind_zones.size(), 2u);
  EXPECT_STREQ(m_->wind_zones[0].name, "first");
  EXPECT_EQ(m_->wind_zones[0].start, 10);
  // The heading is kept in 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(m_->wind_zones[0].heading, static_cast<int16_t>(70000));
  EXPECT_STREQ(m_->wind_zones[1].name, "second");
}

TEST_F(Reader, BriefingPiecesNewlinesAndLimit) {
  std::string text = "begin briefing\n\n  brief \"Move out.|Take the hill\"\n  brief \", then hold\"\n";
  for (int i = 0; i < 4; ++i) text += "  brief \"" + std::string(100, 'x') + "\"\n";
  text += "endbriefing\n";
  ASSERT_EQ(load(text), 0);
  const std::string b = m_->briefing;
  // The first two pieces make 34 characters and the four long ones add 400, so the text is cut at
  // 255. Pieces are joined with nothing between them, and a bar becomes a line break.
  EXPECT_EQ(b.size(), 255u);
  EXPECT_EQ(b.substr(0, 35), "Move out.\nTake the hill, then holdx");
}

// A faulty text and the line, counted from 1, at which the reader has to stop.
struct BadCase {
  const char* text;
  int line;
};

// gtest finds this by its name and argument types and prints the text of a failing case instead of
// its raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << "line " << c.line << " of: " << c.text; }

// Joins the fixture's load() with the parameter, so each case gets a fresh mission and status.
class ReaderErrors : public Reader, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ReaderErrors, StopAtTheOffendingLine) {
  EXPECT_EQ(load(GetParam().text), kParseBadLine);
  EXPECT_EQ(status_.code, kParseBadLine);
  EXPECT_EQ(status_.line, GetParam().line);
  EXPECT_TRUE(messages_.empty());  // the caller reports it
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderErrors,
    ::testing::Values(
        BadCase{"name outside\n", 1},
        BadCase{"begin nothing\n", 1},
        BadCase{"begin item 5000\nend\n", 1},
        BadCase{"begin item -1\nend\n", 1},
        BadCase{"begin waypoint 128\nend\n", 1},
        BadCase{"begin group 64\nend\n", 1},
        BadCase{"begin event 256\nend\n", 1},
        BadCase{"begin wav_list 32\nend\n", 1},
        BadCase{"begin layer 16\nend\n", 1},
        BadCase{"begin areatrig 100\nend\n", 1},
        BadCase{"begin general_information\nnum_items 5001\nend\n", 2},
        BadCase{"begin general_information\nnum_events 257\nend\n", 2},
        BadCase{"begin general_information\nbogus 1\nend\n", 2},
        BadCase{"begin item 0\nspeeed 1\nend\n", 2},
        BadCase{"begin event 0\nbegin triggers 11\nend\nend\n", 2},
        BadCase{"begin event 0\nbegin other 1\nend\nend\n", 2},
        BadCase{"begin event 0\nbegin actions 1\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\nend\nend\n", 13},
        BadCase{"begin layer 1\nname x\nend\n", 2}));

TEST_F(Reader, ErrorKeepsWhatWasReadBefore) {
  EXPECT_EQ(load("begin general_information\nname Kept\nnum_items 1\nend\n"
                 "begin item 0\nid 3\nbad\nend\n"),
            kParseBadLine);
  // Nothing is rolled back: earlier blocks stay, and so does the id read in the very block that
  // failed.
  EXPECT_STREQ(m_->general.name, "Kept");
  EXPECT_EQ(m_->items[0].id, 3);
}

TEST_F(Reader, UnterminatedBlockFailsWithoutMessage) {
  // Text that ends inside a block has a code of its own, apart from a bad line.
  EXPECT_EQ(load("begin general_information\nname x\n"), kParseOpenBlock);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(load("begin briefing\nbrief x\n"), kParseOpenBlock);
}

TEST_F(Reader, MissingFileClearsThePage) {
  // The count is set first, so the 0 below shows that the mission is cleared even when the file
  // cannot be opened.
  m_->item_count = 3;
  EXPECT_EQ(mission_LoadTextEx(*m_, dir_.file("absent.mis").c_str()), kParseCannotOpen);
  EXPECT_EQ(m_->item_count, 0);
}

TEST_F(Reader, MalformedInputsNeverCrash) {
  // binary junk, NUL bytes, unbalanced quotes, a huge line
  std::string junk;
  // The factor is odd, so the low byte runs through all 256 values, quotes, line breaks and zero
  // included.
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
  load(junk);
  load(std::string("begin item 0\n\"\"\"\"\n") + std::string(5000, '"') + "\nend\n");
  load(std::string("begin event 0\nbegin triggers 10\n") + std::string(3000, '9') + "\n");
  load("begin general_information\nname " + std::string(5000, 'n') + "\nend\n");
  // The other results are ignored, since getting this far is the check. An overlong name must
  // still end within its field.
  EXPECT_LT(std::string(m_->general.name).size(), static_cast<size_t>(kNameSize));
}

TEST(MissionModel, ClearAndFixUp) {
  ItemTableOwner items;
  ScopedMission m;
  m->item_count = 3;
  m->items[0].id = 7;
  m->items[0].type_id = 2002;
  m->items[1].type_id = 9999;
  m->items[2].type_id = 6005;
  // The one id present is 7, so the others get 8 and 9 in table order.
  mission_FixUpAfterLoad(*m);
  EXPECT_EQ(m->items[1].id, 8);
  EXPECT_EQ(m->items[2].id, 9);
  EXPECT_EQ(m->items[0].def_index, 2);
  EXPECT_EQ(m->items[0].item_class, 3);
  // Type 9999 has no definition and falls back to the first one, from which it also takes its
  // class.
  EXPECT_EQ(m->items[1].def_index, 0);
  EXPECT_EQ(m->items[1].item_class, 1);  // the first definition's type
  EXPECT_EQ(m->items[2].item_class, 4);

  m->wind_zones.resize(2);
  mission_Clear(*m);
  EXPECT_EQ(m->item_count, 0);
  EXPECT_EQ(m->event_count, 0);
  EXPECT_TRUE(m->wind_zones.empty());
  // Groups 1 and 2 are left out because they can carry the default player names.
  for (int g = 3; g < kMaxGroups; ++g) EXPECT_STREQ(m->groups[g].description, "");
}

}  // namespace

// The reader keeps the line of each record's begin, for messages that point into the file.
TEST_F(Reader, KeepsTheLinesOfTheRecords) {
  const std::string text =
      "// mission metafile\n"
      "begin general_information\n  num_items 2\n  num_events 1\nend\n"  // lines 2-5
      "begin item 1\n  id 7\nend\n"                                      // 6
      "begin item 0\n  id 8\nend\n"                                      // 9
      "begin waypoint 5\nend\n"                                          // 12
      "begin event 0\nend\n";                                            // 14
  // The notes are optional for the reader and are filled while it parses.
  MissionReadNotes notes;
  ASSERT_EQ(mission_ReadText(*m_, text.data(), text.size(), &status_, &notes), kParseOk);
  EXPECT_EQ(notes.general_line, 2);
  // There is an entry for each slot of the item table, not just for the two counted items. Lines
  // count from 1, so 0 can stand for an item without a block.
  ASSERT_EQ(notes.item_lines.size(), static_cast<size_t>(kMaxItems));
  EXPECT_EQ(notes.item_lines[0], 9);
  EXPECT_EQ(notes.item_lines[1], 6);
  EXPECT_EQ(notes.item_lines[2], 0);  // no block
  EXPECT_EQ(notes.path_lines[5], 12);
  EXPECT_EQ(notes.event_lines[0], 14);
}
