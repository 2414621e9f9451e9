// Writers of 3di models (version 5 for the viewer, version 8 for the editor),
// for the tests and the demo game folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ModelTextureSpec {
  std::string name;
  uint16_t slot = 0;
  uint8_t flags = 0x08;  // version 8: always load
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;  // 1024 bytes: red, green, blue, unused
};

struct ModelVertexSpec {
  int16_t x, y, z;
  uint16_t group;
};

struct ModelFaceSpec {
  uint16_t flags = 0;
  int32_t u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
  int16_t index[3] = {0, 0, 0};
  int32_t material = 0;
};

struct ModelGroupSpec {
  int32_t vertex_count = 0, face_count = 0;
  int32_t parent = -1;
  int32_t position[3] = {0, 0, 0};
};

struct ModelMaterialSpec {
  uint32_t flags = 0;
  int32_t render_value = 0;
  int16_t size = 0;
  uint8_t scheme_slots[3] = {0, 0, 0};
  uint8_t palette_slot = 0;
};

struct ModelMeshSpec {
  std::string name = "mesh";
  uint8_t flags = 0;
  std::vector<ModelVertexSpec> vertices;
  std::vector<ModelFaceSpec> faces;
  std::vector<ModelGroupSpec> groups;  // version 8; empty = one group holding everything
  std::vector<ModelMaterialSpec> materials;
};

struct ModelSpec {
  std::string name;
  int32_t radius = 0;  // 1/256 units
  bool lower_case_magic = false;
  std::vector<ModelTextureSpec> textures;
  std::vector<ModelMeshSpec> meshes;
};

std::vector<uint8_t> model_WriteV8(const ModelSpec& spec, uint8_t version = 8);
std::vector<uint8_t> model_WriteV5(const ModelSpec& spec);
// A grey-ramp palette of 1024 bytes tinted by the given colour.
std::vector<uint8_t> model_Palette(uint8_t r, uint8_t g, uint8_t b);
