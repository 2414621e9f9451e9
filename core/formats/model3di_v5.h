// Version 5 3di models as the model viewer reads them: textures, a triangle
// list of seven records per face, bounds and the material slots of the chosen
// colour scheme.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ColourScheme { kGreen, kBrown, kWhite };

struct Model5Texture {
  std::string name;
  uint32_t pixel_size = 0;
  uint8_t slot = 0;
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> pixels;   // palette indexes, in bitmap-file order
  uint8_t palette[1024] = {};    // red, green, blue, unused
};

// One record of the triangle list.
struct Model5Record {
  enum Kind : uint8_t { kTextured, kPlain, kMaterial } kind;
  float x = 0, y = 0, z = 0;
  float tu = 0, tv = 0;
  int32_t material = 0;  // for the material marker
};

struct Model5 {
  std::vector<Model5Texture> textures;
  std::vector<Model5Record> records;  // per face: 3 textured, 3 plain, 1 material marker
  uint32_t vertex_count = 0, face_count = 0, material_count = 0;
  float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
  std::vector<int> material_slots;  // texture slot per material for the scheme, with the fallback to 0
  int32_t lod_count = 0;
  int32_t radius = 0;
  std::string name;
};

enum class Load3diResult {
  kOk,
  kNotModel,  // wrong magic or not version 5: nothing read, no message
  kError,     // counts that do not fit the data: "Error in Load3di"
  kBadIndex,  // a face corner names a vertex that does not exist: "Error in Load3di"
};

constexpr char kLoad3diError[] = "Error in Load3di";

Load3diResult model5_Read(const uint8_t* data, size_t size, ColourScheme scheme, Model5& out);
