// 3di models of version 8 and later, with up to four levels of detail, as the
// editor's item model cache keeps them: records of our own rather than
// patched file bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>


constexpr int kMaxModels = 500;
constexpr int kMaxMeshes = 600;
constexpr int kMaxTextures = 2000;
constexpr int kModelHeaderSize = 124;
constexpr int kModelLods = 4;
constexpr int kTextureRecordSizeV8 = 52;
constexpr int kMeshHeaderSizeV8 = 192;
constexpr int kTexturePaletteSize = 1024;

// Texture flags.
constexpr uint8_t kTexAlwaysLoad = 0x08;
constexpr uint8_t kTexSchemeMask = 0x07;     // bits 0..2: load for colour scheme 0, 1, 2
constexpr uint8_t kTexMarksMaterial = 0x20;  // materials bound to the texture get kMatMarkedTexture
constexpr uint8_t kTexShared = 0x80;

// Material flags.
constexpr uint32_t kMatTextured = 0x1;          // textured through the colour scheme's slot
constexpr uint32_t kMatMarkedTexture = 0x200;   // the bound texture carries kTexMarksMaterial
constexpr uint32_t kMatScaleSize = 0x4000;      // the size value is scaled down on load
constexpr uint32_t kMatPaletteSlot = 0x8000;    // drawn with the texture named by palette_slot

// Mesh flags.
constexpr uint8_t kMeshModelSpace = 0x01;  // vertices stored in model space, made group-relative on load

struct ModelTexture {
  char name[12];
  char second_name[16];
  uint32_t length;
  uint16_t slot;
  uint8_t flags;
  uint16_t width, height;
  std::vector<uint8_t> pixels;
  uint8_t palette[kTexturePaletteSize];
  uint8_t converted[768];  // blue, green, red per entry, filled for textured materials
};

// What the map renderer takes of a material.
struct MaterialDrawing {
  const uint8_t* pixels;
  int32_t render_value;
  int16_t width_exp, height_exp;
  uint32_t mode;
};

struct ModelMaterial {
  uint32_t flags;
  int32_t render_value;   // passed on to the map renderer as it stands
  int16_t texture_index;  // the texture bound through the scheme slot; -1 when none
  int16_t size;           // scaled by 0.62 on load under kMatScaleSize
  int8_t factor;
  uint8_t kind;
  uint8_t scheme_slots[3];  // texture slot for colour scheme 0, 1, 2
  uint8_t palette_slot;     // texture slot for the palette-only drawing
  int16_t width_exp, height_exp;    // base-2 exponents of the bound texture's size
  int16_t width_mask, height_mask;  // 2^exponent - 1
  const uint8_t* pixels;          // of the texture bound through the scheme slot
  const uint8_t* palette;         // that texture's palette
  const uint8_t* converted;       // and its converted palette
  const uint8_t* palette_pixels;  // of the texture bound through palette_slot
  MaterialDrawing drawing;
};

struct ModelVertex {
  int16_t x, y, z;
  uint16_t group;
};

struct ModelFace {
  uint16_t flags;  // bits 1, 2, 3 hide the edges 0-1, 1-2, 2-0 in the map outline
  int32_t u[3], v[3];
  int16_t index[3];   // within the face's group
  int32_t material;   // index into the mesh's materials; -1 when out of range
};

// A group owns runs of the mesh's vertices, faces, points and parts; each run
// starts where the previous groups' runs end. Points (8-byte records) and parts
// (80-byte records, each owning a run of part points) are kept as counts only.
struct ModelGroup {
  int32_t vertex_count, face_count, point_count, part_count;
  int32_t parent;
  int32_t position[3];  // 1/256 units
  int32_t relative[3];  // position minus the parent's
  int32_t first_vertex, first_face, first_point, first_part;
};

// The record counts of a mesh header, in their order there; the data block holds
// the records in block order (vertices, points, faces, groups, triplets, part
// points, parts, materials).
enum MeshCount {
  kMeshVertices,
  kMeshPoints,
  kMeshFaces,
  kMeshGroups,
  kMeshTriplets,
  kMeshMaterials,
  kMeshPartPoints,
  kMeshParts,
  kMeshCountKinds
};

struct ModelMesh {
  char name[16];
  uint8_t flags;  // kMeshModelSpace
  uint32_t data_size;
  uint32_t counts[kMeshCountKinds];  // by MeshCount, in the header's order
  std::vector<ModelVertex> vertices;
  std::vector<ModelFace> faces;
  std::vector<ModelGroup> groups;
  std::vector<ModelMaterial> materials;
};

struct ModelRecord {
  uint8_t header[kModelHeaderSize];
  char name[17];
  int32_t lod_count;
  int32_t radius;  // 1/256 units
  ModelMesh* meshes[kModelLods];
  uint16_t first_texture, end_texture;
};

// The tables a model's textures and meshes go into, with their limits: the
// cache's for the editor, a parsed model's own for kvtool.
struct ModelTables {
  std::vector<std::unique_ptr<ModelTexture>>& textures;
  size_t texture_limit;
  std::vector<std::unique_ptr<ModelMesh>>& meshes;
  size_t mesh_limit;
};

// Reads one model of version 8 and later from its file's bytes: its textures
// and meshes are appended to the tables. False when the file does not read.
bool model3di_ReadV8(const uint8_t* data, size_t size, ModelRecord& rec, ModelTables& tables);

// Reads a version 8+ model from bytes into records outside the cache (kvtool).
struct ParsedModel {
  ModelRecord record;
  std::vector<std::unique_ptr<ModelTexture>> textures;
  std::vector<std::unique_ptr<ModelMesh>> meshes;
};
bool model3di_Parse(const uint8_t* data, size_t size, ParsedModel& out);
