/*
 * Serialises a ModelSpec into one of two 3di layouts that share the file header and the face
 * record. Both write the header, then the textures, then mesh data, with unused fields as zeros so
 * that each record keeps its fixed size. Version 8 writes every mesh and precedes its body with
 * the body's length; version 5 writes a single mesh directly into the output and leaves groups
 * out.
 */
#include "tools/common/model_writer.h"

#include <cstring>

#include "core/data/byte_writer.h"

namespace {

// The fields add up to 128 bytes in both versions; a new field has to be taken out of one of the
// zero runs.
void header(ByteWriter& o, const ModelSpec& s, uint8_t version) {
  o.text(s.lower_case_magic ? "3di" : "3DI", 3);
  o.u8(version);
  o.text(s.name, 16);
  o.u32(static_cast<uint32_t>(s.meshes.size()));
  o.zero(76);
  o.u32(static_cast<uint32_t>(s.radius));
  o.zero(20);
  o.u32(static_cast<uint32_t>(s.textures.size()));
}

// One face takes 72 bytes, the same in both versions.
void face(ByteWriter& o, const ModelFaceSpec& f) {
  o.u16(f.flags);
  o.u16(0);
  for (int32_t u : f.u) o.u32(static_cast<uint32_t>(u));
  for (int32_t v : f.v) o.u32(static_cast<uint32_t>(v));
  for (int16_t i : f.index) o.u16(static_cast<uint16_t>(i));
  o.zero(34);
  o.u32(static_cast<uint32_t>(f.material));
}

}  // namespace

// Entry i is the tint scaled by i/255, rounded down: red 200 gives 40 at entry 51. The fourth byte
// stays zero from the vector's construction.
std::vector<uint8_t> model_Palette(uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> p(1024);
  for (int i = 0; i < 256; ++i) {
    p[static_cast<size_t>(i) * 4 + 0] = static_cast<uint8_t>(r * i / 255);
    p[static_cast<size_t>(i) * 4 + 1] = static_cast<uint8_t>(g * i / 255);
    p[static_cast<size_t>(i) * 4 + 2] = static_cast<uint8_t>(b * i / 255);
  }
  return p;
}

std::vector<uint8_t> model_WriteV8(const ModelSpec& s, uint8_t version) {
  ByteWriter o;
  header(o, s, version);
  for (const ModelTextureSpec& t : s.textures) {
    o.text(t.name, 12);
    o.text("", 16);
    // The length covers the pixels only, not the 1024 palette bytes that follow them.
    o.u32(static_cast<uint32_t>(t.pixels.size()));
    o.u16(t.slot);
    o.u8(t.flags);
    o.u8(0);
    o.u16(t.width);
    o.u16(t.height);
    o.zero(12);
    o.bytes(t.pixels, t.pixels.size());
    o.bytes(t.palette, 1024);
  }
  for (const ModelMeshSpec& m : s.meshes) {
    std::vector<ModelGroupSpec> groups = m.groups;
    if (groups.empty()) {
      ModelGroupSpec g;
      g.vertex_count = static_cast<int32_t>(m.vertices.size());
      g.face_count = static_cast<int32_t>(m.faces.size());
      groups.push_back(g);
    }
    // The body goes into a buffer of its own because its length stands in the mesh header before
    // it.
    ByteWriter data;
    for (const ModelVertexSpec& v : m.vertices) {
      data.u16(static_cast<uint16_t>(v.x));
      data.u16(static_cast<uint16_t>(v.y));
      data.u16(static_cast<uint16_t>(v.z));
      data.u16(v.group);
    }
    for (const ModelFaceSpec& f : m.faces) face(data, f);
    for (const ModelGroupSpec& g : groups) {
      data.u32(0);
      data.u32(static_cast<uint32_t>(g.vertex_count));
      data.u32(0);
      data.u32(static_cast<uint32_t>(g.face_count));
      data.zero(20);
      data.u32(static_cast<uint32_t>(g.parent));
      data.zero(12);
      for (int32_t p : g.position) data.u32(static_cast<uint32_t>(p));
      // The fields above fill 64 bytes of a 112-byte group record; materials are filled up from 56
      // to 120 in the same way.
      data.zero(112 - 64);
    }
    for (const ModelMaterialSpec& mat : m.materials) {
      data.zero(16);
      data.u32(mat.flags);
      data.u32(static_cast<uint32_t>(mat.render_value));
      data.zero(4);
      data.u16(static_cast<uint16_t>(mat.size));
      data.zero(22);
      for (uint8_t slot : mat.scheme_slots) data.u8(slot);
      data.u8(mat.palette_slot);
      data.zero(120 - 56);
    }
    o.text(m.name, 16);
    o.u8(m.flags);
    o.zero(3);
    o.u32(static_cast<uint32_t>(data.size()));
    o.zero(128 - 24);
    // The counts must follow the order of the body: vertices, faces, groups, materials. The group
    // count comes from the local list, so it includes the group added for a mesh without any.
    const uint32_t counts[8] = {static_cast<uint32_t>(m.vertices.size()), 0, static_cast<uint32_t>(m.faces.size()),
                                static_cast<uint32_t>(groups.size()), 0, static_cast<uint32_t>(m.materials.size()),
                                0, 0};
    for (uint32_t c : counts) {
      o.u32(c);
      o.u32(0);
    }
    o.bytes(data.data().data(), data.size());
  }
  return o.take();
}

std::vector<uint8_t> model_WriteV5(const ModelSpec& s) {
  ByteWriter o;
  header(o, s, 5);
  for (const ModelTextureSpec& t : s.textures) {
    o.text(t.name, 16);
    o.u32(static_cast<uint32_t>(t.pixels.size()));
    o.u8(static_cast<uint8_t>(t.slot));
    o.zero(3);
    o.u16(t.width);
    o.u16(t.height);
    o.zero(8);
    o.bytes(t.pixels, t.pixels.size());
    o.bytes(t.palette, 1024);
  }
  const ModelMeshSpec empty;
  // Without a mesh the default one is written: its name and zero counts, with no records after
  // them.
  const ModelMeshSpec& m = s.meshes.empty() ? empty : s.meshes[0];
  o.text(m.name, 20);
  o.zero(108);
  const uint32_t counts[7] = {static_cast<uint32_t>(m.vertices.size()), 0, static_cast<uint32_t>(m.faces.size()),
                              0, 0, static_cast<uint32_t>(m.materials.size()), 0};
  for (uint32_t c : counts) {
    o.u32(c);
    o.u32(0);
  }
  for (const ModelVertexSpec& v : m.vertices) {
    o.u16(static_cast<uint16_t>(v.x));
    o.u16(static_cast<uint16_t>(v.y));
    o.u16(static_cast<uint16_t>(v.z));
    // The vertex's group is dropped, since this layout gets no group records.
    o.u16(0);
  }
  for (const ModelFaceSpec& f : m.faces) face(o, f);
  for (const ModelMaterialSpec& mat : m.materials) {
    o.text("material", 16);
    o.zero(36);
    for (uint8_t slot : mat.scheme_slots) o.u8(slot);
    o.u8(0);
    o.zero(20);
  }
  return o.take();
}
