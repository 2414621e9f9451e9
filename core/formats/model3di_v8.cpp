/*
 * Reads a model in one forward pass: the fixed header, the textures, then a header and data block
 * for each level of detail. Textures go into the caller's tables before any mesh is read, because
 * materials are bound by searching the model's own range there. The tables own textures and meshes
 * through unique_ptr, so raw pointers in materials and in the model record stay valid while the
 * tables grow, for as long as the entries are kept. A mesh that does not fit its counts is dropped
 * alone; an unreadable texture fails the whole model.
 */
#include "core/formats/model3di_v8.h"

#include <cstring>

#include "core/data/byte_reader.h"
#include "core/data/file_layer.h"
#include "core/data/item_defs.h"
#include "core/data/text_format.h"
#include "core/data/strings.h"
#include "core/data/text_table.h"
#include "core/data/tokenizer.h"

namespace {

constexpr uint8_t kMagic[3] = {0x33, 0x44, 0x49};  // "3DI", exactly
constexpr size_t kVertexSize = 8, kPointSize = 8, kFaceSize = 72, kGroupSize = 112, kTripletSize = 12,
                 kPartSize = 80, kMaterialSize = 120;

using Tables = ModelTables;

// The largest e below 16 with 2^e not above the size.
int16_t exponentOf(uint16_t size) {
  // Sizes 0 and 1 give 0, 300 gives 8 because 256 fits and 512 does not, and 65535 stops at the
  // limit of 15.
  int16_t e = 0;
  while (e < 15 && (1u << (e + 1)) <= size) ++e;
  return e;
}

// The base-2 exponents of the bound texture's size and their masks.
void setTextureSize(ModelMaterial& mat, const ModelTexture& tex) {
  mat.width_exp = exponentOf(tex.width);
  mat.height_exp = exponentOf(tex.height);
  mat.width_mask = static_cast<int16_t>((1 << mat.width_exp) - 1);
  mat.height_mask = static_cast<int16_t>((1 << mat.height_exp) - 1);
}

// Reads one 52-byte record with its pixels and palette, and appends it only when the table has
// room and the flags ask for it. Passing a texture over is no failure: the reader moves to the
// next record and no table index is used up.
bool readTexture(ByteReader& r, Tables& t) {
  ModelTexture rec{};
  r.bytes(rec.name, 12);
  r.bytes(rec.second_name, 16);
  rec.length = r.u32();
  rec.slot = r.u16();
  rec.flags = r.u8();
  r.u8();
  rec.width = r.u16();
  rec.height = r.u16();
  r.skip(12);
  if (!r.ok()) return false;
  const bool room = t.textures.size() < t.texture_limit;
  const bool wanted = (rec.flags & kTexAlwaysLoad) || (rec.flags & 0x01);  // the editor's scheme 0
  if (!room || !wanted) return r.skip(static_cast<size_t>(rec.length) + kTexturePaletteSize);
  if (rec.length > r.remaining()) return false;
  rec.pixels.assign(r.data() + r.pos(), r.data() + r.pos() + rec.length);
  r.skip(rec.length);
  r.bytes(rec.palette, kTexturePaletteSize);
  if (!r.ok()) return false;
  t.textures.push_back(std::make_unique<ModelTexture>(std::move(rec)));
  return true;
}

// Turns the materials' slot numbers into pointers and table indexes. Only the model's own textures
// are searched, so an equal slot number in another model cannot match; where two of them share a
// slot, the first wins. A lookup that finds nothing clears the flag it was made for.
void bindMaterials(ModelMesh& mesh, const ModelRecord& model, Tables& t) {
  const int first = model.first_texture, end = model.end_texture;
  auto find = [&](uint8_t slot) -> int {
    for (int i = first; i < end; ++i)
      if (t.textures[static_cast<size_t>(i)]->slot == slot) return i;
    return -1;
  };
  for (ModelMaterial& mat : mesh.materials) {
    // The cast drops the fraction: 101 * 0.62 is 62.62 and is stored as 62.
    if (mat.flags & kMatScaleSize) mat.size = static_cast<int16_t>(mat.size * 0.62);
    if (mat.flags & kMatTextured) {
      const int i = find(mat.scheme_slots[0]);
      if (i >= 0) {
        ModelTexture& tex = *t.textures[static_cast<size_t>(i)];
        mat.texture_index = static_cast<int16_t>(i);
        mat.pixels = tex.pixels.data();
        mat.palette = tex.palette;
        // The array may still be unfilled here; prepareDrawing writes it later in place, so the
        // pointer holds.
        mat.converted = tex.converted;
        if (tex.flags & kTexMarksMaterial) mat.flags |= kMatMarkedTexture;
        setTextureSize(mat, tex);
      } else {
        mat.flags &= ~kMatTextured;
      }
    } else if (mat.flags & kMatPaletteSlot) {
      const int i = end > first ? find(mat.palette_slot) : -1;
      if (i >= 0) {
        const ModelTexture& tex = *t.textures[static_cast<size_t>(i)];
        mat.palette_pixels = tex.pixels.data();
        setTextureSize(mat, tex);
      } else {
        mat.flags &= ~kMatPaletteSlot;
      }
    }
  }
}

// Runs after bindMaterials, since it copies the pixels and exponents and tests the flags settled
// there. The mode comes out as 9 for textured, 0x10020008 for palette slot only, 0x1000009 for
// both and 0 for neither.
void prepareDrawing(ModelMesh& mesh, Tables& t) {
  for (ModelMaterial& mat : mesh.materials) {
    MaterialDrawing& d = mat.drawing;
    d = MaterialDrawing{};
    d.pixels = mat.pixels;
    d.render_value = mat.render_value;
    d.width_exp = mat.width_exp;
    d.height_exp = mat.height_exp;
    d.mode = 0;
    if (mat.flags & kMatTextured) {
      d.mode = 9;
      if (mat.texture_index >= 0) {
        ModelTexture& tex = *t.textures[static_cast<size_t>(mat.texture_index)];
        // Reorders red, green, blue, unused into blue, green, red: an entry 10, 20, 30, 0 becomes
        // 30, 20, 10. Materials that share a texture repeat this with the same result.
        for (int e = 0; e < 256; ++e) {
          tex.converted[e * 3 + 0] = tex.palette[e * 4 + 2];
          tex.converted[e * 3 + 1] = tex.palette[e * 4 + 1];
          tex.converted[e * 3 + 2] = tex.palette[e * 4 + 0];
        }
      }
    }
    if (mat.flags & kMatPaletteSlot) {
      if (mat.flags & kMatTextured) {
        d.mode += 0x1000000;
      } else {
        d.mode += 0x10020008;
        d.pixels = mat.palette_pixels;
      }
    }
  }
}

// The mesh header: name, flags, data size and the record counts.
void readMeshHeader(const uint8_t* header, ModelMesh& mesh) {
  ByteReader h(header, kMeshHeaderSizeV8);
  h.bytes(mesh.name, 16);
  mesh.name[15] = '\0';
  mesh.flags = h.u8();
  h.seek(20);
  mesh.data_size = h.u32();
  for (int k = 0; k < kMeshCountKinds; ++k) {
    // Each count takes the first four bytes of an 8-byte field, so kMeshVertices is at 128 and
    // kMeshParts, number 7, at 184.
    h.seek(128 + 8 * static_cast<size_t>(k));
    mesh.counts[k] = h.u32();
  }
}

// The bytes that the counts ask of the data block.
uint64_t blockSizeNeeded(const ModelMesh& mesh) {
  const uint32_t* c = mesh.counts;
  // The products are taken in 64 bits: 60,000,000 faces of 72 bytes make 4,320,000,000, which 32
  // bits would wrap to 25,032,704 and so pass as a much smaller block.
  return uint64_t{c[kMeshVertices]} * kVertexSize + uint64_t{c[kMeshPoints]} * kPointSize +
         uint64_t{c[kMeshFaces]} * kFaceSize + uint64_t{c[kMeshGroups]} * kGroupSize +
         uint64_t{c[kMeshTriplets]} * kTripletSize + uint64_t{c[kMeshPartPoints]} * kPointSize +
         uint64_t{c[kMeshParts]} * kPartSize + uint64_t{c[kMeshMaterials]} * kMaterialSize;
}

void readVertices(ByteReader& r, ModelMesh& mesh) {
  mesh.vertices.resize(mesh.counts[kMeshVertices]);
  for (ModelVertex& v : mesh.vertices) {
    v.x = static_cast<int16_t>(r.u16());
    v.y = static_cast<int16_t>(r.u16());
    v.z = static_cast<int16_t>(r.u16());
    v.group = r.u16();
  }
}

// Faces; a material number that the mesh does not have becomes -1.
void readFaces(ByteReader& r, ModelMesh& mesh) {
  const uint64_t material_count = mesh.counts[kMeshMaterials];
  mesh.faces.resize(mesh.counts[kMeshFaces]);
  for (ModelFace& f : mesh.faces) {
    // The sub-reader keeps the seeks relative to this record, while the main reader moves on by
    // the full 72 bytes whichever fields are taken.
    ByteReader fr = r.sub(r.pos(), kFaceSize);
    r.skip(kFaceSize);
    f.flags = fr.u16();
    fr.seek(4);
    for (int k = 0; k < 3; ++k) f.u[k] = fr.i32();
    for (int k = 0; k < 3; ++k) f.v[k] = fr.i32();
    for (int k = 0; k < 3; ++k) f.index[k] = static_cast<int16_t>(fr.u16());
    fr.seek(68);
    const int32_t mat = fr.i32();
    f.material = (mat >= 0 && static_cast<uint64_t>(mat) < material_count) ? mat : -1;
  }
}

// Groups, each with the start of its runs; false when the groups claim more
// vertices or faces than the mesh holds.
bool readGroups(ByteReader& r, ModelMesh& mesh) {
  mesh.groups.resize(mesh.counts[kMeshGroups]);
  int64_t vsum = 0, fsum = 0, psum = 0, partsum = 0;
  for (ModelGroup& g : mesh.groups) {
    ByteReader gr = r.sub(r.pos(), kGroupSize);
    r.skip(kGroupSize);
    gr.seek(4);
    g.vertex_count = gr.i32();
    gr.seek(12);
    g.face_count = gr.i32();
    gr.seek(20);
    g.point_count = gr.i32();
    gr.seek(28);
    g.part_count = gr.i32();
    gr.seek(36);
    g.parent = gr.i32();
    gr.seek(52);
    for (int k = 0; k < 3; ++k) g.position[k] = gr.i32();
    // each group's records start where the previous groups' ones end
    g.first_vertex = static_cast<int32_t>(vsum);
    g.first_face = static_cast<int32_t>(fsum);
    g.first_point = static_cast<int32_t>(psum);
    g.first_part = static_cast<int32_t>(partsum);
    // A negative count adds nothing, so the runs never move backwards: vertex counts 10, -1 and 5
    // start their runs at 0, 10 and 10, with a sum of 15.
    vsum += g.vertex_count < 0 ? 0 : g.vertex_count;
    fsum += g.face_count < 0 ? 0 : g.face_count;
    psum += g.point_count < 0 ? 0 : g.point_count;
    partsum += g.part_count < 0 ? 0 : g.part_count;
    // This stays the final value for meshes without kMeshModelSpace; makeGroupRelative replaces it
    // for the others.
    for (int k = 0; k < 3; ++k) g.relative[k] = g.position[k];
  }
  return vsum <= int64_t{mesh.counts[kMeshVertices]} && fsum <= int64_t{mesh.counts[kMeshFaces]};
}

void readMaterials(ByteReader& r, ModelMesh& mesh) {
  mesh.materials.resize(mesh.counts[kMeshMaterials]);
  for (ModelMaterial& m : mesh.materials) {
    ByteReader mr = r.sub(r.pos(), kMaterialSize);
    r.skip(kMaterialSize);
    m = ModelMaterial{};
    // 0 is a valid table index, so an unbound material has to be marked with -1.
    m.texture_index = -1;
    mr.seek(16);
    m.flags = mr.u32();
    m.render_value = mr.i32();
    mr.seek(28);
    m.size = static_cast<int16_t>(mr.u16());
    m.factor = static_cast<int8_t>(mr.u8());
    m.kind = mr.u8();
    mr.seek(52);
    for (int k = 0; k < 3; ++k) m.scheme_slots[k] = mr.u8();
    m.palette_slot = mr.u8();
  }
}

// Vertices stored in model space become relative to their group, and each
// group's position relative to its parent's.
void makeGroupRelative(ModelMesh& mesh) {
  for (ModelVertex& v : mesh.vertices) {
    if (v.group >= mesh.groups.size()) continue;
    const ModelGroup& g = mesh.groups[v.group];
    // Positions are in 1/256 units and vertices in whole ones, hence the shift: a group at 2560
    // moves a vertex from 25 to 15.
    v.x = static_cast<int16_t>(v.x - (g.position[0] >> 8));
    v.y = static_cast<int16_t>(v.y - (g.position[1] >> 8));
    v.z = static_cast<int16_t>(v.z - (g.position[2] >> 8));
  }
  // Only relative is written and only position is read, so a child may come before its parent in
  // the list. Without a valid parent, relative equals position.
  for (ModelGroup& g : mesh.groups) {
    const bool has_parent = g.parent >= 0 && static_cast<size_t>(g.parent) < mesh.groups.size();
    for (int k = 0; k < 3; ++k)
      g.relative[k] = g.position[k] - (has_parent ? mesh.groups[static_cast<size_t>(g.parent)].position[k] : 0);
  }
}

// Reads one mesh: header, data block, block starts, bindings. Null when the
// data do not fit their counts.
std::unique_ptr<ModelMesh> readMeshData(const uint8_t* header, ByteReader block, const ModelRecord& model,
                                        Tables& t) {
  auto mesh = std::make_unique<ModelMesh>();
  readMeshHeader(header, *mesh);
  // Must come before the reads below, which size their vectors by the counts: past this point the
  // counts ask for no more than the block holds.
  if (blockSizeNeeded(*mesh) > block.size()) return nullptr;
  const uint32_t* c = mesh->counts;
  ByteReader& r = block;
  readVertices(r, *mesh);
  // Reads and skips follow the block order, where materials come last although their count stands
  // before that of the part points in the header. Leaving a skip out would shift the records after
  // it.
  r.skip(size_t{c[kMeshPoints]} * kPointSize);
  readFaces(r, *mesh);
  if (!readGroups(r, *mesh)) return nullptr;
  r.skip(size_t{c[kMeshTriplets]} * kTripletSize + size_t{c[kMeshPartPoints]} * kPointSize +
         size_t{c[kMeshParts]} * kPartSize);
  readMaterials(r, *mesh);
  if (!r.ok()) return nullptr;
  bindMaterials(*mesh, model, t);
  if (mesh->flags & kMeshModelSpace) makeGroupRelative(*mesh);
  prepareDrawing(*mesh, t);
  return mesh;
}

bool readModel(ByteReader r, ModelRecord& rec, Tables& t) {
  std::memset(&rec, 0, sizeof rec);
  if (!r.bytes(rec.header, kModelHeaderSize)) return false;
  if (std::memcmp(rec.header, kMagic, 3) != 0 || rec.header[3] < 8 || rec.header[3] > 127) return false;
  std::memcpy(rec.name, rec.header + 4, 16);
  rec.name[16] = '\0';
  ByteReader h(rec.header, kModelHeaderSize);
  h.seek(20);
  rec.lod_count = h.i32();
  h.seek(100);
  rec.radius = h.i32();

  // The table's size before and after the reading marks the model's range, end excluded, so
  // textures passed over do not count in it.
  rec.first_texture = static_cast<uint16_t>(t.textures.size());
  const uint32_t texture_count = r.u32();
  for (uint32_t i = 0; i < texture_count && r.ok(); ++i)
    if (!readTexture(r, t)) return false;
  rec.end_texture = static_cast<uint16_t>(t.textures.size());
  if (!r.ok()) return false;

  for (int32_t lod = 0; lod < rec.lod_count; ++lod) {
    uint8_t header[kMeshHeaderSizeV8];
    if (!r.bytes(header, sizeof header)) return false;
    ByteReader hr(header, sizeof header);
    hr.seek(20);
    const uint32_t size = hr.u32();
    if (size > r.remaining()) return false;
    ByteReader block = r.sub(r.pos(), size);
    // The main reader leaves the block behind before its contents are looked at, so a mesh passed
    // over or dropped does not disturb the place of the next header.
    r.skip(size);
    if (t.meshes.size() >= t.mesh_limit) continue;  // passed over; the model gets none here
    std::unique_ptr<ModelMesh> mesh = readMeshData(header, block, rec, t);
    // The level's pointer in rec.meshes stays null from the memset, and the remaining levels are
    // still read.
    if (!mesh) continue;
    t.meshes.push_back(std::move(mesh));
    // A fifth or later level goes into the table but gets no pointer in the record.
    if (lod < kModelLods) rec.meshes[lod] = t.meshes.back().get();
  }
  return true;
}

}  // namespace

bool model3di_ReadV8(const uint8_t* data, size_t size, ModelRecord& rec, ModelTables& tables) {
  return readModel(ByteReader(data, size), rec, tables);
}

// Clearing first ends the life of an earlier result's textures and meshes. The record points into
// out's own lists, so its mesh pointers are good only while those lists keep their entries.
bool model3di_Parse(const uint8_t* data, size_t size, ParsedModel& out) {
  out.textures.clear();
  out.meshes.clear();
  Tables t{out.textures, kMaxTextures, out.meshes, kMaxMeshes};
  return readModel(ByteReader(data, size), out.record, t);
}
