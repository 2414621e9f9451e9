// The loaded model as the viewer draws it: per face seven vertex records
// (three textured corners, three plain corners, a material marker), and the
// draw calls for textured or wire-frame rendering.
#pragma once

#include <cstdint>
#include <vector>

#include "core/formats/model3di_v5.h"

// The vertex layout the device draws: position, normal, one texture
// coordinate pair (flexible vertex format 274).
struct ViewerVertex {
  float x, y, z;
  float nx, ny, nz;  // left zero
  float tu, tv;
};
constexpr uint32_t kViewerVertexFormat = 274;
constexpr int kRecordsPerFace = 7;

struct TriangleList {
  std::vector<ViewerVertex> records;  // kRecordsPerFace per face; the marker record is all zero
  std::vector<int32_t> materials;     // per face: the material number its marker holds
  size_t faceCount() const { return materials.size(); }
};

TriangleList triangles_Build(const Model5& model);

enum class RenderMode { kTextures, kWireFrame };

struct DrawCall {
  bool lines;         // a line list of 2 vertices, else a triangle list of 3
  size_t first;       // index of the first vertex record
  int texture_slot;   // the slot whose texture to set; -1 for no texture
};

// The calls that draw a model: per face one triangle with the texture of its
// material's slot (a material number out of range and the slot 255 count as
// slot 0), or three lines without texture: corner 0 to 1, 1 to 2, and 2 to
// the plain copy of corner 0.
std::vector<DrawCall> triangles_Plan(const TriangleList& list, RenderMode mode, const std::vector<int>& material_slots);
