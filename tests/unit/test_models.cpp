/*
 * Checks how 3D model files are read, in two layers. The version 5 reader is called directly on
 * bytes built in memory, while the model cache is given version 8 files in a temporary directory
 * and asked for them by name. Both start from the same small model description, which each test
 * changes in the one respect it is about before turning it into bytes. The cache and the file
 * layer are state shared by the whole process, so the fixture clears both around each test. The
 * last test goes one level higher and loads the models that a mission's items need.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/data/file_layer.h"
#include "core/data/item_defs.h"
#include "core/mission/model_cache.h"
#include "core/mission/mission_models.h"
#include "core/mission/mission.h"
#include "tests/unit/builders.h"
#include "tools/common/model_writer.h"
#include "core/formats/model3di_v5.h"

namespace {

// Builds the common model: one 64 × 32 texture in slot 3 and, for each level of detail, a triangle
// mesh with one material. The material's three scheme slots are 3, 200 and 255, so just the first
// of them names a slot that holds a texture.
ModelSpec cube(const std::string& name, int lods = 1) {
  ModelSpec s;
  s.name = name;
  s.radius = 512 * 256;
  ModelTextureSpec tex;
  tex.name = "skin";
  tex.slot = 3;
  tex.flags = 0x01 | 0x20;
  tex.width = 64;
  tex.height = 32;
  tex.pixels.assign(64 * 32, 7);
  tex.palette = model_Palette(200, 100, 50);
  s.textures.push_back(tex);
  for (int l = 0; l < lods; ++l) {
    ModelMeshSpec m = triangleMesh();
    m.name = "lod" + std::to_string(l);
    ModelMaterialSpec mat;
    mat.flags = kMatTextured | kMatScaleSize;
    mat.size = 100;
    mat.scheme_slots[0] = 3;
    mat.scheme_slots[1] = 200;
    mat.scheme_slots[2] = 255;
    m.materials.push_back(mat);
    s.meshes.push_back(m);
  }
  return s;
}

TEST(Model5, ReadsTexturesFacesAndMaterials) {
  ModelSpec s = cube("box");
  // Both textures become 64 × 64, so pixels must be resized to 4096 with them. The second entry is
  // found only if the reader steps over the first by its true size.
  s.textures[0].width = 64;
  s.textures[0].height = 64;
  s.textures[0].pixels.assign(4096, 1);
  ModelTextureSpec second = s.textures[0];
  second.name = "second";
  second.slot = 1;
  s.textures.push_back(second);
  const Bytes b = model_WriteV5(s);
  Model5 m;
  ASSERT_EQ(model5_Read(b.data(), b.size(), ColourScheme::kGreen, m), Load3diResult::kOk);
  ASSERT_EQ(m.textures.size(), 2u);
  EXPECT_EQ(m.textures[1].name, "second");  // the entry after a 5156-byte one
  EXPECT_EQ(m.textures[0].pixels.size(), 4096u);
  ASSERT_EQ(m.records.size(), 7u);
  EXPECT_EQ(m.records[0].kind, Model5Record::kTextured);
  EXPECT_FLOAT_EQ(m.records[0].x, 20);
  EXPECT_FLOAT_EQ(m.records[0].y, 7);
  EXPECT_FLOAT_EQ(m.records[0].z, 100);
  EXPECT_FLOAT_EQ(m.records[0].tu, 1.0f);
  EXPECT_FLOAT_EQ(m.records[0].tv, -1.0f);
  EXPECT_EQ(m.records[3].kind, Model5Record::kPlain);
  EXPECT_EQ(m.records[6].kind, Model5Record::kMaterial);
  EXPECT_EQ(m.material_slots, std::vector<int>{0});  // slot 3 is above the texture count 2: slot 0
  // The other two schemes use slots 200 or 255, which also lie above the texture count and so fall
  // back to slot 0.
  Model5 brown, white;
  model5_Read(b.data(), b.size(), ColourScheme::kBrown, brown);
  model5_Read(b.data(), b.size(), ColourScheme::kWhite, white);
  EXPECT_EQ(brown.material_slots[0], 0);
  EXPECT_EQ(white.material_slots[0], 0);
  EXPECT_FLOAT_EQ(m.min[0], -50);
  EXPECT_FLOAT_EQ(m.max[2], 100);
}

TEST(Model5, MagicVersionAndDamage) {
  ModelSpec s = cube("box");
  s.lower_case_magic = true;
  s.textures.clear();
  s.meshes[0].materials.clear();
  Bytes b = model_WriteV5(s);
  Model5 m;
  ASSERT_EQ(model5_Read(b.data(), b.size(), ColourScheme::kGreen, m), Load3diResult::kOk);
  EXPECT_EQ(m.records.size(), 7u);  // markers without textures
  const Bytes v8 = model_WriteV8(cube("box"));
  EXPECT_EQ(model5_Read(v8.data(), v8.size(), ColourScheme::kGreen, m), Load3diResult::kNotModel);
  const Bytes good = model_WriteV5(cube("box"));
  // Each length from 4 up to one byte short of the whole file must give kError, not kNotModel and
  // not a partly read model.
  for (size_t n = 4; n < good.size(); ++n)
    EXPECT_EQ(model5_Read(good.data(), n, ColourScheme::kGreen, m), Load3diResult::kError) << n;
}

// SetUp runs after the members are built and TearDown before they are destroyed, so the file layer
// is reset while the temporary directory still exists.
class ModelCache : public ::testing::Test {
 protected:
  ModelCache() : dir_(true) {}
  void SetUp() override {
    file_Reset();
    models_Clear();
  }
  void TearDown() override {
    models_Clear();
    file_Reset();
  }
  ItemTableOwner items_{ItemTableOwner::kEmpty};
  TempDir dir_;
};

TEST_F(ModelCache, LoadsBindsAndShares) {
  dir_.write("tree.3di", model_WriteV8(cube("tree", 2)));
  ModelRecord* a = models_Get("tree.bmp");  // another extension: still tree.3di
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(models_Get("tree"), a);
  EXPECT_EQ(models_Count(), 1);
  EXPECT_EQ(a->radius, 512 * 256);
  ASSERT_NE(a->meshes[1], nullptr);
  // Two levels of detail fill entries 0 and 1; the next one stays null.
  EXPECT_EQ(a->meshes[2], nullptr);
  // The texture range is half open: end_texture is one past the last, so equal values mean a model
  // without textures.
  EXPECT_EQ(a->end_texture - a->first_texture, 1);
  const ModelMaterial& mat = a->meshes[0]->materials[0];
  EXPECT_TRUE(mat.flags & kMatTextured);
  EXPECT_TRUE(mat.flags & kMatMarkedTexture);
  // With kMatScaleSize set the size is converted on loading: 100 in the file becomes 62 here.
  EXPECT_EQ(mat.size, 62);
  // The texture is 64 = 2^6 wide and 32 = 2^5 high; the mask is the width less one, 63.
  EXPECT_EQ(mat.width_exp, 6);
  EXPECT_EQ(mat.height_exp, 5);
  EXPECT_EQ(mat.width_mask, 63);
  EXPECT_EQ(mat.drawing.mode, 9u);
  const ModelTexture* t = models_Texture(a->first_texture);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->converted[255 * 3 + 0], 50);  // blue, green, red
  EXPECT_EQ(t->converted[255 * 3 + 2], 200);
}

TEST_F(ModelCache, TexturesNotForSchemeZeroAndUnmatchedSlots) {
  ModelSpec s = cube("rock");
  s.textures[0].flags = 0x02;  // only for scheme 1: not kept
  // Slot 9 belongs to no texture. A reference without a match costs the material its flag, but the
  // model still loads.
  s.meshes[0].materials.push_back(ModelMaterialSpec{kMatPaletteSlot, 0, 0, {0, 0, 0}, 9});
  dir_.write("rock.3di", model_WriteV8(s));
  ModelRecord* m = models_Get("rock");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->end_texture, m->first_texture);
  EXPECT_FALSE(m->meshes[0]->materials[0].flags & kMatTextured);
  EXPECT_FALSE(m->meshes[0]->materials[1].flags & kMatPaletteSlot);
  EXPECT_EQ(m->meshes[0]->materials[0].drawing.mode, 0u);
}

// The fourth number of a vertex is its group, and positions count 256 to one vertex unit. Vertex 0
// is in group 1 at 256000 / 256 = 1000, so 1000 becomes 0; vertex 1 is in group 0 at 512 / 256 =
// 2, so 5 becomes 3. First vertices come from the counts instead: group 1 starts at 1 because
// group 0 has one vertex.
TEST_F(ModelCache, GroupRelativeVertices) {
  ModelSpec s = cube("hut");
  s.meshes[0].flags = 1;
  s.meshes[0].vertices = {{1000, 0, 0, 1}, {5, 5, 5, 0}, {0, 0, 0, 1}};
  ModelGroupSpec g0, g1;
  g0.vertex_count = 1;
  g0.position[0] = 512;
  g1.vertex_count = 2;
  g1.face_count = 1;
  g1.parent = 0;
  g1.position[0] = 256000;
  s.meshes[0].groups = {g0, g1};
  dir_.write("hut.3di", model_WriteV8(s));
  ModelRecord* m = models_Get("hut");
  ASSERT_NE(m, nullptr);
  const ModelMesh& mesh = *m->meshes[0];
  EXPECT_EQ(mesh.vertices[0].x, 0);
  EXPECT_EQ(mesh.vertices[1].x, 3);
  EXPECT_EQ(mesh.groups[1].relative[0], 256000 - 512);
  EXPECT_EQ(mesh.groups[1].first_vertex, 1);
}

TEST_F(ModelCache, RejectsAndLimits) {
  dir_.write("old.3di", model_WriteV5(cube("old")));
  ModelSpec lower = cube("low");
  lower.lower_case_magic = true;
  dir_.write("low.3di", model_WriteV8(lower));
  EXPECT_EQ(models_Get("old"), nullptr);
  EXPECT_EQ(models_Get("low"), nullptr);
  EXPECT_EQ(models_Get("absent"), nullptr);
  const Bytes good = model_WriteV8(cube("cut", 2));
  // The same name is written again and again, each time with a longer beginning of a good file,
  // and must fail each time.
  for (size_t n = 0; n < good.size(); n += 3) {
    dir_.write("cut.3di", Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    // never reads outside; a model that does not read is not cached
    EXPECT_EQ(models_Get("cut"), nullptr) << n;
  }
  EXPECT_EQ(models_Count(), 0);
  // the 501st distinct model is not loaded
  ModelSpec tiny;
  // Needs the empty cache confirmed just above: the first kMaxModels loads fill it and the last
  // pass, i == kMaxModels, must get null.
  for (int i = 0; i <= kMaxModels; ++i) {
    tiny.name = "m" + std::to_string(i);
    dir_.write(tiny.name + ".3di", model_WriteV8(tiny));
    ModelRecord* r = models_Get(tiny.name.c_str());
    if (i < kMaxModels) ASSERT_NE(r, nullptr) << i;
    else EXPECT_EQ(r, nullptr);
  }
}

// Copies each shown text into a string, so the checks do not rely on the caller's pointer staying
// valid after the call.
class RecordingStatus : public ModelLoadStatus {
 public:
  void open(const char*, const char*) override { ++opened; }
  void show(const char* t) override { shown.emplace_back(t); }
  void close() override { ++closed; }
  int opened = 0, closed = 0;
  std::vector<std::string> shown;
};

TEST_F(ModelCache, LoadForMissionSkipsPeopleAndShares) {
  dir_.write("tree.3di", model_WriteV8(cube("tree")));
  ItemDef defs[3] = {makeDef("Oak", 1, 2), makeDef("Birch", 2, 2), makeDef("Man", 3, 3)};
  std::strcpy(defs[0].graphic, "tree");
  std::strcpy(defs[1].graphic, "tree");
  std::strcpy(defs[2].graphic, "tree");
  // The items below refer to definitions by index, so the table must hold these three before the
  // mission is loaded.
  items_Replace(defs, 3);
  ScopedMission m;
  m->item_count = 3;
  for (int i = 0; i < 3; ++i) m->items[i].def_index = i;
  RecordingStatus status;
  models_LoadForMission(*m, &status);
  EXPECT_EQ(status.opened, 1);
  EXPECT_EQ(status.closed, 1);
  // Two texts are shown though one model is shared, as both tree definitions need it; the third
  // definition names the same file but gets no model.
  EXPECT_EQ(status.shown.size(), 2u);
  EXPECT_EQ(items_Get(0)->model, items_Get(1)->model);
  EXPECT_NE(items_Get(0)->model, nullptr);
  EXPECT_EQ(items_Get(2)->model, nullptr);
  // The definitions keep their models after the first load, so a second load has nothing to do and
  // does not open the status.
  RecordingStatus again;
  models_LoadForMission(*m, &again);
  EXPECT_EQ(again.opened, 0);
}

}  // namespace
