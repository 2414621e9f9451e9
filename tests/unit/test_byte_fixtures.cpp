// One file per binary format written out byte by byte from the formats'
// layout tables, not by our writers, so that a layout mistake shared by a
// reader and a writer of ours cannot pass.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/data/file_layer.h"
#include "core/formats/model3di_v8.h"
#include "core/data/sunsets.h"
#include "core/data/text_table.h"
#include "core/mission/mission.h"
#include "core/mission/mission_export.h"
#include "core/formats/bms_file.h"
#include "tests/unit/builders.h"
#include "core/formats/model3di_v5.h"

namespace {

// Appends little-endian values and fixed-width texts, so that each fixture
// reads as its layout table does.
class Hand {
 public:
  Hand& u8(uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Hand& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  Hand& u32(uint32_t v) { return u16(v).u16(v >> 16); }
  Hand& text(const char* s, size_t width) {
    const size_t n = std::strlen(s);
    for (size_t i = 0; i < width; ++i) b.push_back(i < n ? static_cast<uint8_t>(s[i]) : 0);
    return *this;
  }
  Hand& cstr(const char* s) { return text(s, std::strlen(s) + 1); }
  Hand& zero(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Hand& zeroTo(size_t at) { return zero(at - b.size()); }  // the fixture's next field starts at `at`
  size_t at() const { return b.size(); }
  Bytes b;
};

TEST(ByteFixture, TextTable) {
  Hand h;
  h.u32(0).u32(80).u32(0).u32(3);                   // 0: -, index offset 80, -, string count 3
  h.u32(0).zero(12).u32(5).zero(12).u32(10).zero(12);  // 16: three string records, offsets into the pool
  ASSERT_EQ(h.at(), 64u);
  h.cstr("Okay").cstr("Blue").cstr("Later");         // 64: the text pool
  ASSERT_EQ(h.at(), 80u);
  h.u32(3);                                          // 80: three sections
  h.u32(55).u32(1).u32(58).u32(1).u32(63).u32(1);    // key lists counted from 84, one key each
  ASSERT_EQ(h.at(), 108u);
  h.cstr("Dialog Message").cstr("Players").cstr("Players");  // 108: the section names
  ASSERT_EQ(h.at(), 139u);
  h.cstr("OK").cstr("BLUE").cstr("RED");              // 139, 142, 147: the key lists
  auto t = text_FromBytes(h.b);
  ASSERT_TRUE(t);
  EXPECT_STREQ(text_Find(t.get(), "dialog message", "ok"), "Okay");
  EXPECT_STREQ(text_Find(t.get(), "PLAYERS", "blue"), "Blue");
  // a later section of the same name is never consulted
  EXPECT_EQ(text_Find(t.get(), "Players", "RED"), nullptr);
  EXPECT_EQ(text_Find(t.get(), "Dialog Message", "BLUE"), nullptr);
  // the last byte is a key's terminator: every shorter file is rejected
  for (size_t n = 0; n < h.b.size(); ++n)
    EXPECT_FALSE(text_FromBytes(Bytes(h.b.begin(), h.b.begin() + static_cast<long>(n)))) << n;
}

TEST(ByteFixture, PffArchive) {
  TempDir dir(true);
  Hand h;
  h.u32(20).text("PFF3", 4).u32(2).u32(32).u32(40);  // header: size 20, signature, 2 entries of 32 at 40
  h.text("first", 10).text("second!", 10);             // 20: the packed bytes
  ASSERT_EQ(h.at(), 40u);
  h.u16(0).u8(0).u8(0).u32(30).u32(7).u32(0).text("B.TXT", 16);    // entry 0: "second!" at 30
  h.u16(0).u8(0).u8(0).u32(20).u32(5).u32(0).text("a.bin", 16);    // entry 1: "first" at 20
  dir.write("fixture.pff", h.b);
  file_Reset();
  pffmgr_SetArchives("fixture.pff", nullptr, nullptr);
  Bytes out;
  ASSERT_TRUE(file_LoadFileEx("b.txt", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "second!");
  ASSERT_TRUE(file_LoadFileEx("A.BIN", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "first");
  EXPECT_EQ(file_FileSizeEx("b.txt"), 7);
  EXPECT_FALSE(file_LoadFileEx("PFF3", out));
  file_Reset();
}

TEST(ByteFixture, Model3diVersion5) {
  Hand h;
  h.text("3Di", 3).u8(5).text("box", 16).u32(1).zeroTo(100).u32(999).zeroTo(124);
  h.u32(1);                                                       // 124: one texture
  h.text("wall", 16).u32(4).u8(2).zero(3).u16(2).u16(2).zero(8);  // 128: 36-byte texture header
  h.u8(1).u8(2).u8(3).u8(4).zero(1024);                           // pixels and palette
  const size_t mesh = h.at();
  ASSERT_EQ(mesh, 128u + 36 + 4 + 1024);
  // mesh header: counts at 128 (vertices), 136, 144 (faces), 152, 160, 168 (materials), 176
  h.zeroTo(mesh + 128).u32(3).u32(0).u32(1).u32(0).u32(1).u32(0).u32(1).u32(0).u32(1).u32(0).u32(1).u32(0);
  h.u32(1).u32(0);
  ASSERT_EQ(h.at(), mesh + 184);
  h.u16(100).u16(static_cast<uint16_t>(-20)).u16(7).u16(0);  // vertex 0
  h.u16(0).u16(10).u16(0).u16(0).u16(0).u16(0).u16(20).u16(0);  // vertices 1, 2
  h.zero(8);                                                    // one record of the second 8-byte block
  h.u32(0).u32(65535).u32(0).u32(0).u32(65535).u32(0).u32(0);   // face: -, u0..u2, v0..v2
  h.u16(0).u16(1).u16(2).zero(34).u32(0);                       // corner indices, material 0
  h.zero(112 + 12 + 72);                                        // the blocks the viewer passes over
  h.zero(52).u8(1).u8(9).u8(255).zero(21);                      // material: slots green 1, brown 9, white 255
  Model5 m;
  ASSERT_EQ(model5_Read(h.b.data(), h.b.size(), ColourScheme::kGreen, m), Load3diResult::kOk);
  EXPECT_EQ(m.lod_count, 1);
  EXPECT_EQ(m.radius, 999);
  ASSERT_EQ(m.textures.size(), 1u);
  EXPECT_EQ(m.textures[0].name, "wall");
  EXPECT_EQ(m.textures[0].slot, 2);
  EXPECT_EQ(m.textures[0].pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
  ASSERT_EQ(m.records.size(), 7u);
  EXPECT_FLOAT_EQ(m.records[0].x, 20);  // X = -p1, Y = p2, Z = p0
  EXPECT_FLOAT_EQ(m.records[0].y, 7);
  EXPECT_FLOAT_EQ(m.records[0].z, 100);
  EXPECT_FLOAT_EQ(m.records[0].tu, 1);  // u = v = 65535 at corner 0
  EXPECT_FLOAT_EQ(m.records[0].tv, -1);
  EXPECT_FLOAT_EQ(m.records[1].tu, 0);
  EXPECT_FLOAT_EQ(m.records[2].x, 0);
  EXPECT_FLOAT_EQ(m.records[2].y, 20);
  EXPECT_EQ(m.records[3].kind, Model5Record::kPlain);
  EXPECT_EQ(m.records[6].kind, Model5Record::kMaterial);
  EXPECT_EQ(m.material_slots, std::vector<int>{1});
  Model5 brown, white;
  ASSERT_EQ(model5_Read(h.b.data(), h.b.size(), ColourScheme::kBrown, brown), Load3diResult::kOk);
  ASSERT_EQ(model5_Read(h.b.data(), h.b.size(), ColourScheme::kWhite, white), Load3diResult::kOk);
  EXPECT_EQ(brown.material_slots, std::vector<int>{0});  // 9 is above the texture count
  EXPECT_EQ(white.material_slots, std::vector<int>{0});  // 255
  // one byte short of the material: the read fails
  EXPECT_EQ(model5_Read(h.b.data(), h.b.size() - 1, ColourScheme::kGreen, m), Load3diResult::kError);
}

TEST(ByteFixture, Model3diVersion8) {
  Hand h;
  h.u8(0x33).u8(0x44).u8(0x49).u8(8).text("hut", 16).u32(1).zeroTo(100).u32(25600).zeroTo(124);
  h.u32(1);                                           // 124: one texture
  h.text("roof", 12).text("roof_long", 16).u32(4);    // names, pixel length 4
  h.u16(3).u8(0x28).u8(0).u16(4).u16(2).zero(12);     // slot 3, always load + bit 5, 4 x 2
  h.u8(9).u8(8).u8(7).u8(6).zero(1024);
  const size_t mesh = h.at();
  // mesh header: name, bit 0 at 16, data size at 20, counts at 128..184
  const uint32_t size = 2 * 8 + 8 + 72 + 2 * 112 + 12 + 8 + 80 + 120;
  h.text("lod0", 16).u8(1).zero(3).u32(size).zeroTo(mesh + 128);
  for (uint32_t count : {2u, 1u, 1u, 2u, 1u, 1u, 1u, 1u}) h.u32(count).u32(0);
  ASSERT_EQ(h.at(), mesh + 192);
  const size_t block = h.at();
  h.u16(5).u16(6).u16(7).u16(0);                      // vertex 0, group 0, stored in model space
  h.u16(1000).u16(0).u16(0).u16(1);                   // vertex 1, group 1
  h.zero(8);                                          // a point
  h.u16(0x0002).zero(26).u16(0).u16(0).u16(0).zero(34).u32(0);  // face: flags, corners, material 0
  // group 0: 1 vertex, 1 face, 1 point, no parts, no parent, at (0, 512, 0)
  h.u32(0).u32(1).u32(0).u32(1).u32(0).u32(1).u32(0).u32(0).u32(0).u32(static_cast<uint32_t>(-1)).zero(12);
  h.u32(0).u32(512).u32(0).zero(112 - 64);
  // group 1: 1 vertex, 1 part, parent 0, at (256000, 768, 0)
  h.u32(0).u32(1).u32(0).u32(0).u32(0).u32(0).u32(0).u32(1).u32(0).u32(0).zero(12);
  h.u32(256000).u32(768).u32(0).zero(112 - 64);
  h.zero(12).zero(8);                                 // a triplet, a part point
  h.zero(72).u32(1).zero(4);                          // a part owning one part point
  ASSERT_EQ(h.at(), block + size - 120);
  // material: textured and scaled; render value 77, size 100, factor -2, kind 4, scheme slot 3
  h.zero(16).u32(0x4001).u32(77).zero(4).u16(100).u8(0xFE).u8(4).zeroTo(block + size - 120 + 52);
  h.u8(3).u8(0).u8(0).u8(0).zero(120 - 56);
  ASSERT_EQ(h.at(), block + size);

  ParsedModel p;
  ASSERT_TRUE(model3di_Parse(h.b.data(), h.b.size(), p));
  EXPECT_STREQ(p.record.name, "hut");
  EXPECT_EQ(p.record.radius, 25600);
  ASSERT_EQ(p.textures.size(), 1u);
  EXPECT_EQ(p.textures[0]->slot, 3);
  EXPECT_EQ(p.textures[0]->width, 4);
  EXPECT_EQ(p.textures[0]->pixels, (std::vector<uint8_t>{9, 8, 7, 6}));
  ASSERT_NE(p.record.meshes[0], nullptr);
  const ModelMesh& m = *p.record.meshes[0];
  EXPECT_STREQ(m.name, "lod0");
  EXPECT_EQ(m.counts[kMeshParts], 1u);
  ASSERT_EQ(m.vertices.size(), 2u);
  // model-space vertices become relative to their group: 1000 - 256000 / 256 = 0
  EXPECT_EQ(m.vertices[1].x, 0);
  EXPECT_EQ(m.vertices[1].y, -3);
  EXPECT_EQ(m.vertices[0].x, 5);
  EXPECT_EQ(m.vertices[0].y, 4);
  ASSERT_EQ(m.groups.size(), 2u);
  EXPECT_EQ(m.groups[1].first_vertex, 1);
  EXPECT_EQ(m.groups[1].part_count, 1);
  EXPECT_EQ(m.groups[1].relative[0], 256000);
  EXPECT_EQ(m.groups[1].relative[1], 256);
  ASSERT_EQ(m.faces.size(), 1u);
  EXPECT_EQ(m.faces[0].flags, 2);
  EXPECT_EQ(m.faces[0].material, 0);
  ASSERT_EQ(m.materials.size(), 1u);
  const ModelMaterial& mat = m.materials[0];
  EXPECT_EQ(mat.render_value, 77);
  EXPECT_EQ(mat.size, 62);  // 100 scaled by 0.62
  EXPECT_EQ(mat.factor, -2);
  EXPECT_EQ(mat.kind, 4);
  EXPECT_EQ(mat.texture_index, 0);
  EXPECT_EQ(mat.flags, 0x4001u | kMatMarkedTexture);
  EXPECT_EQ(mat.width_exp, 2);
  EXPECT_EQ(mat.height_exp, 1);
  EXPECT_EQ(mat.drawing.mode, 9u);
  // one byte short of the mesh block: the mesh is not read
  ParsedModel cut;
  EXPECT_FALSE(model3di_Parse(h.b.data(), h.b.size() - 1, cut));
}

// A first-edition binary mission: the header up to the three patched counts,
// padding to 268, then two item records.
Bytes firstEditionMission() {
  Hand h;
  h.text("BMS", 3).u8(14).text("Old ridge", 32).zeroTo(116).u32(1);  // camo brown
  h.zeroTo(152).u32(1).u32(0).u32(1).u32(0);                          // one item, one marker
  h.zeroTo(240).u32(9).u32(9).u32(9).zeroTo(268);
  h.u32(6002).zero(92).u32(6003).zero(92);
  return h.b;
}

TEST(ByteFixture, BinaryMissionPatchedByTheFixer) {
  Bytes b = firstEditionMission();
  BmsInfo info;
  ASSERT_TRUE(bms_ReadInfo(b, info));
  EXPECT_EQ(info.map_name, "Old ridge");
  EXPECT_EQ(info.camo, 1);
  EXPECT_EQ(info.items_offset, 268u);
  EXPECT_EQ(info.patched[0], 9);
  ASSERT_EQ(bms_Patch(b, "New", 2), BmsStatus::kOk);
  Hand want;
  want.text("BMS", 3).u8(14).text("New", 4).text("ridge", 28).zeroTo(116).u32(2);  // "New" and a NUL over "Old "
  want.zeroTo(152).u32(1).u32(0).u32(1).u32(0);
  want.zeroTo(240).u32(1).u32(0).u32(1).zeroTo(268);  // 6003, 6004, 6002
  want.u32(6002).zero(92).u32(6003).zero(92);
  EXPECT_EQ(b, want.b);
}

TEST(ByteFixture, BinaryMissionHeaderAsExported) {
  ScopedMission m;
  GeneralInfo& g = m->general;
  str_Copy(g.name, "Ashfall");
  str_Copy(g.designer, "Ana");
  str_Copy(g.terrain, "valley");
  str_Copy(g.cnv_file, "valley.cnv");
  str_Copy(g.tt_file, "valley.tt");
  g.terrain_color = 2;
  g.attrib = 0x11;
  g.visible_if = 3;
  g.notvisible_if = 4;
  g.arty = 5;
  g.water_level = 6;
  g.fog_level = 7;
  g.fog_color = 0x102030;
  g.sidearm = 1;
  g.primary = 2;
  g.secondary = 3;
  g.auxiliary = 4;
  g.weather_type = 2;
  g.wind_speed = 12;
  g.wind_direction = 270;
  m->subgoals_win[0] = 1;
  m->subgoals_lose[3] = 2;
  str_Copy(m->briefing, "Go.\nNow.");
  SunsetTable none;
  const Bytes b = mission_BuildBinary(*m, none);

  Hand h;
  h.text("BMS", 3).u8(15).text("Ashfall", 32).text("Ana", 32).text("valley", 16).text("valley.cnv", 16);
  h.text("valley.tt", 16);
  ASSERT_EQ(h.at(), 116u);
  h.u32(2).u32(0x11).u32(3).u32(4).u32(5).u32(6).u32(7).u32(0x102030);
  h.u8(1).u8(2).u8(3).u8(4);           // 148: sidearm, primary, secondary, auxiliary
  h.u32(0).u32(0).u32(0).u32(0);       // 152: no items, decorations, markers, organics
  h.u32(0).u32(2);                     // 168: no events, weather
  h.u8(1).zero(3).zero(3).u8(2);       // 176: win and lose sub-goals
  h.zero(48);                          // 184: no sunset entry: the sky fields stay zero
  ASSERT_EQ(h.at(), 232u);
  h.u32(12).u32(270).zero(12).zero(12);  // wind; the fixer's counts; zero
  ASSERT_EQ(h.at(), 264u);
  h.text("Go.\nNow.", 256);
  ASSERT_GE(b.size(), 520u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 520), h.b);
  EXPECT_EQ(b.size(), 520u + 128 * 136 + 64 * 32 + 32 * 20 + 12);
}

}  // namespace
