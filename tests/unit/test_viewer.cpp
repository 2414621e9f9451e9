// The model viewer's portable decisions: the item list file, the archive
// model index, the camera, the draw calls, the texture pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/unit/builders.h"
#include "tools/common/game_writers.h"
#include "tools/common/model_writer.h"
#include "viewer/archive_index.h"
#include "viewer/camera.h"
#include "viewer/item_list.h"
#include "viewer/texture_image.h"
#include "viewer/triangles.h"
#include "viewer/viewer_text.h"

namespace {

// Flattens one type's entries to "name=model" strings in list order, so a single vector comparison
// checks names, models, order and count together.
std::vector<std::string> names(const ItemLists& l, ItemType t) {
  std::vector<std::string> out;
  for (const ItemEntry& e : l.of(t)) out.push_back(e.name + "=" + e.model);
  return out;
}

// ---- item list ----

struct ItemListCase {
  // A label for whoever reads the table. The test names come from the case index instead, since
  // gtest accepts only letters, digits and underscores there.
  const char* what;
  const char* text;
  // False when the parse is expected to stop early; the lists below then hold what was read up to
  // that point.
  bool complete;
  std::vector<std::string> decorations, buildings, vehicles, objects;
};

class ItemListRead : public ::testing::TestWithParam<ItemListCase> {};

// The lists are compared even when the parse fails, because entries read before the stop must
// survive it. The error is looked at only in that case.
TEST_P(ItemListRead, ListsAndStop) {
  const ItemListCase& c = GetParam();
  ItemLists lists;
  ViewerError error;
  EXPECT_EQ(itemlist_Parse(c.text, lists, &error), c.complete);
  EXPECT_EQ(names(lists, ItemType::kDecoration), c.decorations);
  EXPECT_EQ(names(lists, ItemType::kBuilding), c.buildings);
  EXPECT_EQ(names(lists, ItemType::kVehicle), c.vehicles);
  EXPECT_EQ(names(lists, ItemType::kObject), c.objects);
  if (!c.complete) {
    EXPECT_EQ(error.number, 457);
    EXPECT_EQ(viewer_ErrorText("LoadItems", error),
              "Error in LoadItems\r\n\r\n457\r\nThis key is already associated with an element of this collection");
  }
}

// An entry is three lines: a name opened by a quote in the first column, a type word and a model.
// In the lone LF case the name line is "Rock\ndecoration", so "rock" lands in the type position,
// is no known type, and the entry is dropped. In the duplicate case JEEP clashes with Jeep among
// the vehicles, so the Oak after it is never reached. Uniqueness holds per type: Box may be both
// an object and a building. Test names follow the position, so inserting a case renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemListRead,
    ::testing::Values(
        ItemListCase{"each type", "\"Pine\r\ndecoration\r\npine\r\n\"House\r\nbuilding\r\nhouse\r\n\"Jeep\r\nvehicle\r\njeep\r\n"
                     "\"Crate\r\nobject\r\ncrate\r\n",
                     true, {"Pine=pine"}, {"House=house"}, {"Jeep=jeep"}, {"Crate=crate"}},
        ItemListCase{"quotes: a final one is dropped, inner ones stay",
                     "\"Big \"Red\" Barn\"\r\nbuilding\r\nbarn\r\n\"Shed\"\"\r\nbuilding\r\nshed", true, {},
                     {"Big \"Red\" Barn=barn", "Shed\"=shed"}, {}, {}},
        ItemListCase{"lines before a name and between entries are skipped",
                     "list of items\r\n\r\n\"Oak\r\ndecoration\r\noak\r\nstray\r\n \"Not a name\r\n\"Tank\r\nvehicle\r\ntank", true,
                     {"Oak=oak"}, {}, {"Tank=tank"}, {}},
        ItemListCase{"type words are case-sensitive; others drop the entry",
                     "\"A\r\nDecoration\r\na\r\n\"B\r\nvehicles\r\nb\r\n\"C\r\nobject \r\nc\r\n\"D\r\nobject\r\nd", true, {}, {},
                     {}, {"D=d"}},
        ItemListCase{"a dropped entry does not hold its name",
                     "\"Jeep\r\ntruck\r\nx\r\n\"Jeep\r\nvehicle\r\njeep", true, {}, {}, {"Jeep=jeep"}, {}},
        ItemListCase{"the same name in two types", "\"Box\r\nobject\r\nbox\r\n\"Box\r\nbuilding\r\nbox2", true, {},
                     {"Box=box2"}, {}, {"Box=box"}},
        ItemListCase{"a duplicate name (any case) stops the read; the entries before it stay",
                     "\"Jeep\r\nvehicle\r\njeep\r\n\"Pine\r\ndecoration\r\npine\r\n\"JEEP\r\nvehicle\r\njeep2\r\n"
                     "\"Oak\r\ndecoration\r\noak",
                     false, {"Pine=pine"}, {}, {"Jeep=jeep"}, {}},
        ItemListCase{"lines end at CR LF only: a lone LF stays in the line",
                     "\"Rock\ndecoration\r\nrock\r\ndecoration\r\nx", true, {}, {}, {}, {}},
        ItemListCase{"an entry cut short is dropped", "\"Sign\r\nobject", true, {}, {}, {}, {}},
        ItemListCase{"empty text", "", true, {}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<ItemListCase>& i) { return "case" + std::to_string(i.index); });

// The lookup ignores case but stays within one type, and gives null when nothing fits. The model
// file name is the model text in lower case plus ".3di". A null error pointer is accepted by the
// parse.
TEST(ItemList, FindAndModelFile) {
  ItemLists lists;
  ASSERT_TRUE(itemlist_Parse("\"Watch Tower\r\nbuilding\r\nTowers\\Watch_A\r\n", lists, nullptr));
  const ItemEntry* e = itemlist_Find(lists, ItemType::kBuilding, "watch TOWER");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(itemlist_ModelFile(*e), "towers\\watch_a.3di");
  EXPECT_EQ(itemlist_Find(lists, ItemType::kVehicle, "Watch Tower"), nullptr);
}

// ---- archive model index ----

Bytes withName(const std::string& name16) {  // an archive whose one entry name fills all 16 bytes
  Bytes b = pff_Build({{"x", bytesOf("data"), false}});
  // The directory offset is stored little-endian at byte 16 of the header, and the name field
  // starts 16 bytes into an entry. The caller must pass at least 16 characters, as the loop reads
  // that many without checking.
  const uint32_t dir = b[16] | b[17] << 8 | b[18] << 16 | static_cast<uint32_t>(b[19]) << 24;
  for (size_t i = 0; i < 16; ++i) b[dir + 16 + i] = static_cast<uint8_t>(name16[i]);
  return b;
}

// The index follows the archive order and, within an archive, the directory order. It keeps names
// as stored and keeps duplicates. Only names ending in .3di in any case get in, so readme.txt and
// boat.3dix are left out, and the missing kv.pff is passed over without ending the search.
TEST(ArchiveIndex, OrderCaseNamesAndForms) {
  TempDir dir(true);
  dir.write("kvbase.pff", pff_Build({{"Tank.3DI", bytesOf("base tank"), false},
                                     {"readme.txt", bytesOf("text"), false},
                                     {"tank.3di", bytesOf("second tank"), false},
                                     {"jeep.3di", bytesOf("base jeep"), true}}));
  // kv.pff is missing; kv1.pff has the longer entries
  dir.write("kv1.pff", pff_Build({{"tank.3di", bytesOf("kv1 tank"), false}, {"boat.3di", bytesOf("kv1 boat"), false},
                                  {"boat.3dix", bytesOf("no"), false}},
                                 20, 36));
  const std::vector<ArchiveModel> index = archive_SearchModels(archive_ViewerArchives());
  std::vector<std::string> got;
  for (const ArchiveModel& m : index) got.push_back(m.archive + ":" + m.name);
  EXPECT_EQ(got, (std::vector<std::string>{"kvbase.pff:Tank.3DI", "kvbase.pff:tank.3di", "kvbase.pff:jeep.3di",
                                           "kv1.pff:tank.3di", "kv1.pff:boat.3di"}));
  Bytes bytes;
  // Three entries match tank.3di. The first in index order wins, so the copy in kvbase.pff hides
  // the one in kv1.pff.
  ASSERT_EQ(viewer_ReadModel(index, "tank.3di", "", bytes), ModelOrigin::kPacked);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "base tank");  // the first entry, matched in lower case
  ASSERT_EQ(viewer_ReadModel(index, "boat.3di", "", bytes), ModelOrigin::kPacked);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "kv1 boat");
  EXPECT_EQ(viewer_ReadModel(index, "Boat.3di", "", bytes), ModelOrigin::kMissing);  // the file name comes lower-cased
}

// The index is empty here, so only the loose file can answer. The folder is passed with its
// closing slash.
TEST(ArchiveIndex, LooseFileInTheProgramFolder) {
  TempDir dir(true);
  std::filesystem::create_directory(dir.path() / "prog");
  dir.write("prog/rock.3di", "loose rock");
  Bytes bytes;
  EXPECT_EQ(viewer_ReadModel({}, "rock.3di", dir.file("prog") + "/", bytes), ModelOrigin::kLoose);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "loose rock");
  EXPECT_EQ(viewer_ReadModel({}, "rock.3di", "", bytes), ModelOrigin::kMissing);  // not in the current folder
}

TEST(ArchiveIndex, EntryNamesAndDamagedDirectories) {
  const Bytes whole = withName("sixteen_chars.3d");
  std::vector<ArchiveModel> index;
  ArchiveDirectory d;
  ASSERT_TRUE(archive_ReadHeader(whole.data(), whole.size(), d));
  archive_AddModels(d, whole.data() + d.offset, whole.size() - d.offset, "a", index);
  // The name fills the field and ends in ".3d". It must not be read on into the bytes after the
  // field, nor be taken for a .3di name.
  EXPECT_TRUE(index.empty());
  const Bytes full = withName("sixteen_char.3di");  // 16 letters without NUL: taken whole
  ASSERT_TRUE(archive_ReadHeader(full.data(), full.size(), d));
  archive_AddModels(d, full.data() + d.offset, full.size() - d.offset, "a", index);
  // The explicit length of 16 is needed: without it the string would end at the NUL and withName
  // would read past it. Were the whole field used as the name, it would end in .txt and be left
  // out.
  const Bytes cut_at_nul = withName(std::string("tree.3di\0old.txt", 16));  // what follows the NUL is not read
  ASSERT_TRUE(archive_ReadHeader(cut_at_nul.data(), cut_at_nul.size(), d));
  // archive_AddModels appends, so index now holds the entry from the full-length name as well as
  // this one.
  archive_AddModels(d, cut_at_nul.data() + d.offset, cut_at_nul.size() - d.offset, "b", index);
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].name, "sixteen_char.3di");
  EXPECT_EQ(index[1].name, "tree.3di");

  // a directory cut short, and entry counts far beyond the file
  TempDir dir(true);
  Bytes cut = pff_Build({{"a.3di", bytesOf("A"), false}, {"b.3di", bytesOf("B"), false}});
  cut.resize(cut.size() - 20);  // the second entry's name is gone
  dir.write("kvbase.pff", cut);
  Bytes lying = pff_Build({{"c.3di", bytesOf("C"), false}});
  // Bytes 8 to 11 hold the entry count, which now reads 0xFFFFFFFF. The walk has to be bounded by
  // the bytes present, and the one real entry is still found.
  lying[8] = lying[9] = lying[10] = lying[11] = 0xFF;
  dir.write("kv.pff", lying);
  Bytes past = pff_Build({{"d.3di", bytesOf("D"), false}});
  past[16] = past[17] = past[18] = 0xFF;  // the directory lies past the end
  dir.write("kv1.pff", past);
  index = archive_SearchModels(archive_ViewerArchives());
  std::vector<std::string> got;
  for (const ArchiveModel& m : index) got.push_back(m.name);
  // Each archive is judged by itself: a.3di survives the cut, c.3di the false count, and the
  // archive whose directory can't be reached adds nothing.
  EXPECT_EQ(got, (std::vector<std::string>{"a.3di", "c.3di"}));
}

TEST(ArchiveIndex, ModelBytesEndWithTheEntryOrTheFile) {
  TempDir dir(true);
  dir.write("a.pff", pff_Build({{"a.3di", bytesOf("first"), false}, {"b.3di", bytesOf("second"), false}}));
  ArchiveModel m;
  m.archive = "a.pff";
  // The data of the first entry starts at byte 20, right after the header. The size of 3 is below
  // the real 5, which shows that the size given in the model is obeyed.
  m.data_offset = 20;
  m.data_size = 3;
  Bytes b;
  ASSERT_TRUE(archive_ReadModel(m, b));
  EXPECT_EQ(std::string(b.begin(), b.end()), "fir");
  // A size beyond the file is cut to what remains. Added in 32 bits, 20 + 0xFFFFFFF0 would wrap to
  // 4, so a check of the end position must not rely on that sum.
  m.data_size = 0xFFFFFFF0u;
  ASSERT_TRUE(archive_ReadModel(m, b));
  EXPECT_EQ(b.size(), readFile(dir.file("a.pff")).size() - 20);
  // A start beyond the end of the file is a failure, unlike a size that is too large.
  m.data_offset = 0x7FFFFFF0u;
  EXPECT_FALSE(archive_ReadModel(m, b));
}

// ---- camera ----

struct PlaceCase {
  float min[3], max[3];  // X, Y (up), Z
  CameraAxis axis;
  float distance, target, height;
};

class CameraPlace : public ::testing::TestWithParam<PlaceCase> {};

// An axis counts as |min| + |max|, and the largest of the three is the distance. The target height
// is half the vertical value and the camera height 1.25 times it: for Y from 0 to 40 that is 20
// and 50.
TEST_P(CameraPlace, DistanceAndHeights) {
  const PlaceCase& c = GetParam();
  Camera cam;
  EXPECT_EQ(camera_Place(c.min, c.max, cam), c.axis);
  EXPECT_FLOAT_EQ(cam.distance, c.distance);
  EXPECT_FLOAT_EQ(cam.target_height, c.target);
  EXPECT_FLOAT_EQ(cam.height, c.height);
}

// On a tie Y wins over X and X over Z, so the order of the comparisons matters. With Y from 10 to
// 50 the value is 60 although the span is 40, which gives a target of 30 and a height of 75. A
// model without any extent gives zeros and Y.
INSTANTIATE_TEST_SUITE_P(
    Ties, CameraPlace,
    ::testing::Values(PlaceCase{{-10, 0, -5}, {10, 40, 5}, CameraAxis::kY, 40, 20, 50},      // the vertical is largest
                      PlaceCase{{-30, -1, -5}, {30, 1, 5}, CameraAxis::kX, 60, 1, 2.5f},      // across is largest
                      PlaceCase{{-3, 0, -50}, {3, 8, 70}, CameraAxis::kZ, 120, 4, 10},        // |-50| + |70|
                      PlaceCase{{-20, 0, -20}, {20, 40, 20}, CameraAxis::kY, 40, 20, 50},     // a three-way tie
                      PlaceCase{{-20, 0, -20}, {20, 10, 20}, CameraAxis::kX, 40, 5, 12.5f},   // X and Z tie: X
                      PlaceCase{{-5, 0, -20}, {5, 40, 20}, CameraAxis::kY, 40, 20, 50},       // Y and Z tie: Y
                      PlaceCase{{-20, 10, -1}, {20, 50, 1}, CameraAxis::kY, 60, 30, 75},      // |10| + |50|, not the span
                      PlaceCase{{0, 0, 0}, {0, 0, 0}, CameraAxis::kY, 0, 0, 0}));

// Up and down move by 100 and the start distance is 50, so eleven steps up give 50 - 1100 = -1050;
// nothing stops the distance at zero. Left adds 10/180 to the angle and right takes it away, so
// one left and two rights end one step below the start.
TEST(Camera, KeysAndTheirConditions) {
  Camera cam;
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(camera_Key(cam, CameraKey::kUp, true, false));
  EXPECT_FLOAT_EQ(cam.distance, -1050);  // through the target to the other side
  EXPECT_TRUE(camera_Key(cam, CameraKey::kDown, true, false));
  EXPECT_FLOAT_EQ(cam.distance, -950);
  EXPECT_TRUE(camera_Key(cam, CameraKey::kLeft, true, false));
  EXPECT_FLOAT_EQ(cam.angle, kCameraStartAngle + 10.0f / 180);
  EXPECT_TRUE(camera_Key(cam, CameraKey::kRight, true, false));
  EXPECT_TRUE(camera_Key(cam, CameraKey::kRight, true, false));
  EXPECT_FLOAT_EQ(cam.angle, kCameraStartAngle - 10.0f / 180);
  // A refused key must leave the camera exactly as it was, hence the copy and the exact
  // comparisons below.
  const Camera before = cam;
  EXPECT_FALSE(camera_Key(cam, CameraKey::kUp, false, false));  // no model ready
  EXPECT_FALSE(camera_Key(cam, CameraKey::kLeft, true, true));  // a mouse button held
  EXPECT_EQ(cam.distance, before.distance);
  EXPECT_EQ(cam.angle, before.angle);
}

// Multiplies the point as a row vector, with the translation in row 3, then divides by the fourth
// component. For a view matrix that divisor is 1; for the projection it carries the perspective.
// It must not be zero, so points at the eye's own depth can't be used with the projection.
Vec3 apply(const Matrix4& m, Vec3 p) {
  float out[4];
  for (int c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

TEST(Camera, EyeViewAndProjection) {
  Camera cam;
  cam.distance = 100;
  cam.angle = 0;
  cam.height = 30;
  cam.target_height = 10;
  // At angle 0 the eye lies on +X at the full distance. Its height is taken as it is, not added to
  // the target height: y is 30, not 40.
  const Vec3 eye = camera_Eye(cam);
  EXPECT_FLOAT_EQ(eye.x, 100);
  EXPECT_FLOAT_EQ(eye.y, 30);
  EXPECT_NEAR(eye.z, 0, 1e-4);
  const Matrix4 view = camera_ViewMatrix(eye, camera_Target(cam), {0, 1, 0});
  const Vec3 t = apply(view, camera_Target(cam));  // the target lies straight ahead
  EXPECT_NEAR(t.x, 0, 1e-3);
  EXPECT_NEAR(t.y, 0, 1e-3);
  // The eye is 100 away across and 30 - 10 = 20 above the target, so the depth is the length of
  // that slanted line, about 101.98.
  EXPECT_NEAR(t.z, std::sqrt(100.0f * 100 + 20 * 20), 1e-3);
  const Vec3 above = apply(view, {0, 1000, 0});
  EXPECT_GT(above.y, 0);  // up stays up
  const Vec3 right = apply(view, {0, 10, 50});  // left-handed: +Z is on the right seen from +X
  EXPECT_GT(right.x, 0);
  // straight down onto the target: still a proper matrix
  const Matrix4 down = camera_ViewMatrix({0, 100, 0}, {0, 0, 0}, {0, 1, 0});
  // Here the up vector is parallel to the line of sight, so their cross product is zero and can't
  // supply the sideways axis. Normalising it would spoil the matrix; the depth of 100 shows that
  // it stays usable.
  EXPECT_NEAR(apply(down, {0, 0, 0}).z, 100, 1e-3);
  const Matrix4 proj = camera_ProjectionMatrix(kProjectionFov, kProjectionNear, kProjectionFar);
  // Depth runs from 0 at the near plane to 1 at the far plane, not from -1 to 1.
  EXPECT_NEAR(apply(proj, {0, 0, kProjectionNear}).z, 0, 1e-5);
  EXPECT_NEAR(apply(proj, {0, 0, kProjectionFar}).z, 1, 1e-5);
  EXPECT_NEAR(apply(proj, {50, -50, 50}).x, 1, 1e-5);  // 45 degrees to each side
  EXPECT_NEAR(apply(proj, {50, -50, 50}).y, -1, 1e-5);
}

// ---- triangle list and drawing ----

ModelSpec twoFaces() {
  // Builds one mesh whose three faces use materials 0, 1 and 7, while only 0 and 1 exist. Material
  // 0 leads to slot 2 and material 1 to 255, so one model covers a normal slot, the special value
  // and an index out of range.
  ModelSpec s;
  s.name = "two";
  ModelMeshSpec m = triangleMesh();
  ModelFaceSpec f = m.faces[0];
  f.material = 1;
  m.faces.push_back(f);
  f.material = 7;  // no such material
  m.faces.push_back(f);
  ModelMaterialSpec mat;
  mat.scheme_slots[0] = 2;
  m.materials.push_back(mat);
  mat.scheme_slots[0] = 255;
  m.materials.push_back(mat);
  s.meshes.push_back(m);
  ModelTextureSpec t;
  t.name = "skin";
  t.slot = 2;
  t.width = t.height = 4;
  t.pixels.assign(16, 1);
  t.palette = model_Palette(255, 255, 255);
  s.textures = {t, t};
  return s;
}

// Each face takes seven records, so three faces make 21 and face n starts at 7 * n. Record 0 is
// the first textured corner, record 3 repeats its position without texture coordinates, and record
// 6 is the marker. The draw plans below depend on this layout.
TEST(Triangles, RecordsAndDrawCalls) {
  const Bytes b = model_WriteV5(twoFaces());
  Model5 model;
  ASSERT_EQ(model5_Read(b.data(), b.size(), ColourScheme::kGreen, model), Load3diResult::kOk);
  const TriangleList list = triangles_Build(model);
  ASSERT_EQ(list.records.size(), 21u);
  EXPECT_EQ(list.materials, (std::vector<int32_t>{0, 1, 7}));
  EXPECT_FLOAT_EQ(list.records[0].x, 20);  // (100, -20, 7) at X 20, Y 7, Z 100
  EXPECT_FLOAT_EQ(list.records[0].y, 7);
  EXPECT_FLOAT_EQ(list.records[0].z, 100);
  EXPECT_FLOAT_EQ(list.records[0].tu, 1);
  EXPECT_FLOAT_EQ(list.records[0].tv, -1);
  EXPECT_FLOAT_EQ(list.records[3].x, 20);  // the plain copy: same place, no texture coordinates
  EXPECT_FLOAT_EQ(list.records[3].tu, 0);
  EXPECT_FLOAT_EQ(list.records[6].x, 0);  // the marker

  // One call per face. The material's entry in material_slots picks the texture, and both 255 and
  // a material beyond the list fall back to slot 0.
  const std::vector<DrawCall> tex = triangles_Plan(list, RenderMode::kTextures, model.material_slots);
  ASSERT_EQ(tex.size(), 3u);
  EXPECT_FALSE(tex[0].lines);
  EXPECT_EQ(tex[0].first, 0u);
  EXPECT_EQ(tex[0].texture_slot, 2);
  EXPECT_EQ(tex[1].first, 7u);
  EXPECT_EQ(tex[1].texture_slot, 0);  // slot 255 counts as 0
  EXPECT_EQ(tex[2].texture_slot, 0);  // a material out of range too
  EXPECT_EQ(triangles_Plan(list, RenderMode::kTextures, {255, 255}).at(0).texture_slot, 0);

  const std::vector<DrawCall> wire = triangles_Plan(list, RenderMode::kWireFrame, model.material_slots);
  ASSERT_EQ(wire.size(), 9u);
  for (size_t i = 0; i < wire.size(); ++i) {
    EXPECT_TRUE(wire[i].lines);
    EXPECT_EQ(wire[i].texture_slot, -1);
    // Every face gives three lines, each from its first record to the next one. For i = 5 that is
    // 1 * 7 + 2 = 9, the line from record 9 to record 10, which closes the second triangle because
    // record 10 lies where record 7 does.
    EXPECT_EQ(wire[i].first, i / 3 * 7 + i % 3);  // 0-1, 1-2, 2 to the plain copy of 0
  }
}

// ---- texture pictures ----

Model5Texture texture(uint16_t w, uint16_t h) {
  // The pixels count upwards and palette entry i holds red i and green 255 - i, so a colour in the
  // output tells which pixel byte it came from.
  Model5Texture t;
  t.name = "camo";
  t.width = w;
  t.height = h;
  // Rows are padded to a multiple of 4 bytes: a width of 3 takes 4 bytes, so 3 by 2 needs 8. A
  // width of 0 gives no pixels at all.
  t.pixel_size = static_cast<uint32_t>(((w + 3) / 4 * 4) * h);
  t.pixels.resize(t.pixel_size);
  for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 256; ++i) {
    t.palette[i * 4] = static_cast<uint8_t>(i);        // red
    t.palette[i * 4 + 1] = static_cast<uint8_t>(255 - i);
    t.palette[i * 4 + 2] = 0x40;
    t.palette[i * 4 + 3] = 0x99;  // not interpreted
  }
  return t;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened to unsigned before the shift, since a value of 0x80 or more moved up
  // by 24 would not fit a signed int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The size is 14 + 40 bytes of headers, 256 * 4 of palette and 64 * 64 of pixels: 5174. The pixels
// therefore start at 1078.
TEST(TextureImage, BitmapBytes) {
  const Model5Texture t = texture(64, 64);
  const std::vector<uint8_t> b = bmp_FromTexture(t);
  ASSERT_EQ(b.size(), 5174u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  const uint32_t header[] = {5174, 0, 1078, 40, 64, 64};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(le32(b, 2 + 4 * i), header[i]) << i;
  EXPECT_EQ(b[26] | b[27] << 8, 1);  // planes
  EXPECT_EQ(b[28] | b[29] << 8, 8);  // bits per pixel
  const uint32_t info[] = {0, 4096, 0, 0, 256, 256};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(le32(b, 30 + 4 * i), info[i]) << i;
  // palette as blue, green, red, 0
  EXPECT_EQ(b[54 + 4 * 10 + 0], 0x40);
  // Entry 10 of the source palette is red 10, green 245, blue 0x40 and 0x99. The bitmap wants blue
  // first and a zero in the fourth byte, so the entry is reordered and the 0x99 must not come
  // through.
  EXPECT_EQ(b[54 + 4 * 10 + 1], 245);
  EXPECT_EQ(b[54 + 4 * 10 + 2], 10);
  EXPECT_EQ(b[54 + 4 * 10 + 3], 0);
  // The pixels are copied without turning the rows round: a bitmap with a positive height is
  // stored bottom-up, as the texture is.
  EXPECT_TRUE(std::equal(t.pixels.begin(), t.pixels.end(), b.begin() + 1078));
}

// Slashes, backslashes and colons become underscores while dots stay, so "..\\..\\x" turns into
// one plain file name. A name that is empty or just ".." falls back to the slot number.
TEST(TextureImage, FileNamesStayInTheirFolder) {
  Model5Texture t;
  t.slot = 3;
  const std::pair<const char*, const char*> cases[] = {
      {"camo", "camo.bmp"}, {"..\\..\\x", ".._.._x.bmp"}, {"a/b:c", "a_b_c.bmp"}, {"..", "slot3.bmp"}, {"", "slot3.bmp"}};
  for (const auto& c : cases) {
    t.name = c.first;
    EXPECT_EQ(bmp_FileName(t), c.second) << c.first;
  }
}

TEST(TextureImage, SixteenBitPixels) {
  const PixelFormat16 rgb565 = {0xF800, 0x07E0, 0x001F};
  const PixelFormat16 rgb555 = {0x7C00, 0x03E0, 0x001F};
  EXPECT_EQ(texture_Pack16(255, 255, 255, rgb565), 0xFFFF);
  EXPECT_EQ(texture_Pack16(255, 0, 0, rgb565), 0xF800);
  EXPECT_EQ(texture_Pack16(0, 255, 0, rgb555), 0x03E0);
  // Each channel keeps only its top bits: 0x80 is 128, and 128 >> 3 = 16 in five bits.
  EXPECT_EQ(texture_Pack16(0x80, 0x80, 0x80, rgb555), (16 << 10) | (16 << 5) | 16);
  // rows come bottom-up from the pixels, each padded to 4 bytes
  const Model5Texture t = texture(3, 2);  // 4 bytes per row
  std::vector<uint16_t> img;
  ASSERT_TRUE(texture_Image16(t, rgb565, img));
  ASSERT_EQ(img.size(), 6u);
  // The second row starts at byte 4, because byte 3 is padding. The output has no padding, so 3 by
  // 2 gives 6 values and the lower row starts at index 3.
  EXPECT_EQ(img[0], texture_Pack16(4, 251, 0x40, rgb565));  // top-left: the second row's first pixel
  EXPECT_EQ(img[3], texture_Pack16(0, 255, 0x40, rgb565));  // bottom-left: the first pixel
  EXPECT_EQ(img[5], texture_Pack16(2, 253, 0x40, rgb565));
  Model5Texture short_pixels = t;
  // Seven bytes hold all six visible pixels and lack just the last padding byte, yet the picture
  // is refused: the full padded size is required. A width of zero is refused too.
  short_pixels.pixels.resize(7);
  EXPECT_FALSE(texture_Image16(short_pixels, rgb565, img));
  EXPECT_FALSE(texture_Image16(texture(0, 4), rgb565, img));
}

// The text is built from the place, the error number and the message, parted by CR LF with an
// empty line after the first.
TEST(ViewerText, Load3diErrors) {
  EXPECT_EQ(viewer_ErrorText("Load3di", viewer_Load3diError(Load3diResult::kError)),
            "Error in Load3di\r\n\r\n62\r\nInput past end of file");
  EXPECT_EQ(viewer_Load3diError(Load3diResult::kBadIndex).number, 9);
}

}  // namespace

namespace {

TEST(TextureImage, SlotsTheMaterialsName) {
  Model5 m;
  m.textures.resize(4);
  const uint8_t slots[] = {1, 2, 1, 0};
  for (size_t i = 0; i < 4; ++i) {
    m.textures[i].slot = slots[i];
    m.textures[i].name = "t" + std::to_string(i);
  }
  // The result follows the order in which the materials first name a slot, not the texture order:
  // 1, then 0, then 2. Repeats are skipped.
  m.material_slots = {1, 3, 1, 0, 2};
  std::vector<std::string> got;
  for (const SlotTexture& s : texture_SlotsToLoad(m)) got.push_back(std::to_string(s.slot) + ":" + s.texture->name);
  // slot 1 once, from its last entry; slot 3 has no texture
  EXPECT_EQ(got, (std::vector<std::string>{"1:t2", "0:t3", "2:t1"}));
}

}  // namespace

namespace {

// The files must match bmp_FromTexture byte for byte, and their names go through the same
// replacement as in bmp_FileName: "..\\escape" is written as ".._escape.bmp" inside the folder.
TEST(TextureImage, ExportWritesEachTextureAsItsBitmap) {
  TempDir dir;
  Model5 m;
  m.textures.push_back(texture(64, 64));
  Model5Texture odd = texture(3, 2);
  odd.name = "..\\escape";
  m.textures.push_back(odd);
  std::vector<std::string> written;
  std::string failed;
  ASSERT_TRUE(texture_ExportBitmaps(m, dir.path().string(), &written, &failed));
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(readFile(dir.file("camo.bmp")), bmp_FromTexture(m.textures[0]));
  EXPECT_EQ(readFile(dir.file(".._escape.bmp")), bmp_FromTexture(odd));
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.bmp"));
  // a folder that is not there: nothing written, the path named
  EXPECT_FALSE(texture_ExportBitmaps(m, dir.file("missing"), nullptr, &failed));
  // The export does not create the folder. It reports the path of the first texture it could not
  // write, and the list of written files may be null.
  EXPECT_EQ(failed, dir.file("missing") + "/camo.bmp");
}

}  // namespace
