/*
 * Prepares a model for drawing in two steps. triangles_Build copies the model's records into
 * vertices and collects the material numbers apart; triangles_Plan turns that list into draw
 * calls, which refer to the vertices by index.
 */
#include "viewer/triangles.h"

namespace {
constexpr int kNoSlot = 255;
}

TriangleList triangles_Build(const Model5& model) {
  TriangleList list;
  list.records.reserve(model.records.size());
  for (const Model5Record& r : model.records) {
    ViewerVertex v = {};
    if (r.kind == Model5Record::kMaterial) {
      list.materials.push_back(r.material);
    } else {
      v.x = r.x;
      v.y = r.y;
      v.z = r.z;
      v.tu = r.tu;
      v.tv = r.tv;
    }
    // A marker also adds its zero vertex, which keeps the faces exactly seven records apart.
    list.records.push_back(v);
  }
  return list;
}

std::vector<DrawCall> triangles_Plan(const TriangleList& list, RenderMode mode, const std::vector<int>& material_slots) {
  std::vector<DrawCall> calls;
  // The smaller count wins, so neither list is read past its end: 20 records with 3 materials give
  // 2 faces.
  const size_t faces = list.records.size() / kRecordsPerFace < list.faceCount() ? list.records.size() / kRecordsPerFace
                                                                               : list.faceCount();
  calls.reserve(faces * (mode == RenderMode::kTextures ? 1 : 3));
  for (size_t f = 0; f < faces; ++f) {
    const size_t base = f * kRecordsPerFace;
    if (mode == RenderMode::kWireFrame) {
      for (size_t k = 0; k < 3; ++k) calls.push_back({true, base + k, -1});
      continue;
    }
    const int32_t material = list.materials[f];
    int slot = material >= 0 && static_cast<size_t>(material) < material_slots.size()
                   ? material_slots[static_cast<size_t>(material)]
                   : 0;
    if (slot == kNoSlot) slot = 0;
    calls.push_back({false, base, slot});
  }
  return calls;
}
