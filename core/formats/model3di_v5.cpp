/*
 * Reads a version 5 "3di" model from memory into a Model5: its name and radius, the textures with
 * their palettes, one mesh as a flat list of corner records, and a texture slot for each material.
 * The stages share one reader and run in file order, because textures vary in length and the mesh
 * header is found only where the last one ends. The counts in that header then give the place of
 * each later block. After a failure the output can still hold the parts read before it.
 */
#include "core/formats/model3di_v5.h"

#include <cctype>
#include <cstring>

#include "core/data/byte_reader.h"

namespace {
// Sizes in bytes as stored in the data. They serve as strides, so a record is stepped over whole
// even where only a few of its fields are read.
constexpr size_t kHeaderSize = 124;
constexpr size_t kPaletteSize = 1024;
constexpr size_t kMeshHeaderSize = 184;
constexpr size_t kFaceSize = 72;
constexpr size_t kMaterialSize = 76;
constexpr size_t kVertexSize = 8, kGroupSize = 112, kTripletSize = 12;

bool magicOk(const uint8_t* m) {
  // The letters pass in either case; the digit must match. The version byte that follows is left
  // to readHeader.
  return m[0] == '3' && std::tolower(m[1]) == 'd' && std::tolower(m[2]) == 'i';
}

// Where the mesh's blocks lie, from the counts of its header.
struct MeshLayout {
  // The counts are 32-bit in the data but held in 64 bits, so that the products and sums in
  // readMeshLayout cannot wrap before they are compared with the size.
  uint64_t vertex_count = 0, face_count = 0, material_count = 0;
  // Byte offsets from the start of the data, not from the mesh header.
  uint64_t vertices_at = 0, faces_at = 0, materials_at = 0;
};

// Magic, version, name, level-of-detail count and radius.
bool readHeader(ByteReader& r, Model5& out) {
  uint8_t head[4] = {};
  // The version is the byte value 5, not the character '5'.
  if (!r.bytes(head, 4) || !magicOk(head) || head[3] != 5) return false;
  // The 17th byte stays zero, so a name that fills all 16 still ends.
  char name[17] = {};
  r.bytes(name, 16);
  out.name = name;
  out.lod_count = r.i32();
  r.seek(100);
  out.radius = r.i32();
  // Leaves the reader on the texture count, which model5_Read takes next.
  r.seek(kHeaderSize);
  return true;
}

// The texture entries: a 36-byte header, the pixels and the palette each.
bool readTextures(ByteReader& r, uint32_t texture_count, Model5& out) {
  for (uint32_t i = 0; i < texture_count; ++i) {
    Model5Texture t;
    char tname[17] = {};
    r.bytes(tname, 16);
    t.name = tname;
    t.pixel_size = r.u32();
    t.slot = r.u8();
    r.skip(3);
    t.width = r.u16();
    t.height = r.u16();
    r.skip(8);
    // This test must come before the copy, which works on raw pointers. The stored pixel_size
    // alone, not width times height, decides how many bytes are taken.
    if (!r.ok() || t.pixel_size > r.remaining()) return false;
    t.pixels.assign(r.data() + r.pos(), r.data() + r.pos() + t.pixel_size);
    r.skip(t.pixel_size);
    if (!r.bytes(t.palette, kPaletteSize)) return false;
    out.textures.push_back(std::move(t));
  }
  return true;
}

// Reads the mesh header at the reader's place; false when the materials would
// end beyond the data.
bool readMeshLayout(const ByteReader& r, size_t size, MeshLayout& m) {
  const size_t mesh_at = r.pos();
  // A reader of its own for the header: the offsets below count from the header's start, and r
  // does not move.
  ByteReader h = r.sub(mesh_at, kMeshHeaderSize);
  // The counts lie 8 bytes apart, and the low-addressed four bytes of each place are read.
  auto count = [&h](size_t at) -> uint64_t {
    h.seek(at);
    return h.u32();
  };
  m.vertex_count = count(128);
  const uint64_t points = count(136);
  m.face_count = count(144);
  const uint64_t groups = count(152), triplets = count(160);
  m.material_count = count(168);
  const uint64_t extra_faces = count(176);
  if (!h.ok()) return false;
  m.vertices_at = mesh_at + kMeshHeaderSize;
  // For a header at 1000 with 4 vertices and 2 points, the vertices start at 1184 and the faces at
  // 1184 + 32 + 16 = 1232.
  m.faces_at = m.vertices_at + kVertexSize * m.vertex_count + kVertexSize * points;
  m.materials_at = m.faces_at + kFaceSize * m.face_count + kGroupSize * groups + kTripletSize * triplets +
                   kFaceSize * extra_faces;
  // The materials come last, so this one comparison bounds every block before them, and with them
  // the memory that later steps reserve from the counts.
  return m.materials_at + kMaterialSize * m.material_count <= size;
}

// The vertices in viewer axes (X = -p1, Y = p2, Z = p0), tracking the bounds.
void readVertices(ByteReader& r, const MeshLayout& m, std::vector<float> (&axes)[3], Model5& out) {
  for (std::vector<float>& axis : axes) axis.resize(static_cast<size_t>(m.vertex_count));
  r.seek(static_cast<size_t>(m.vertices_at));
  for (size_t i = 0; i < axes[0].size(); ++i) {
    const int16_t p0 = static_cast<int16_t>(r.u16()), p1 = static_cast<int16_t>(r.u16()),
                  p2 = static_cast<int16_t>(r.u16());
    // The fourth value is unused but must be read, to reach the next 8-byte vertex.
    r.u16();
    // Stored values 10, 20, 30 become X = -20, Y = 30, Z = 10.
    const float p[3] = {-static_cast<float>(p1), static_cast<float>(p2), static_cast<float>(p0)};
    for (int k = 0; k < 3; ++k) {
      axes[k][i] = p[k];
      // The first vertex sets both bounds whatever they held; a mesh without vertices leaves them
      // as they were.
      if (i == 0 || p[k] < out.min[k]) out.min[k] = p[k];
      if (i == 0 || p[k] > out.max[k]) out.max[k] = p[k];
    }
  }
}

// Each face gives three textured corners, three plain corners and a material
// marker. False when a corner names a vertex the mesh does not have.
bool readFaces(ByteReader& r, const MeshLayout& m, const std::vector<float> (&axes)[3], Model5& out) {
  r.seek(static_cast<size_t>(m.faces_at));
  // Seven records a face: two passes of three corners, then the marker.
  out.records.reserve(static_cast<size_t>(m.face_count) * 7);
  for (uint64_t f = 0; f < m.face_count; ++f) {
    ByteReader fr = r.sub(r.pos(), kFaceSize);
    r.skip(kFaceSize);
    // The three u values lie at bytes 4 to 15, the three v values at 16 to 27 and the vertex
    // numbers at 28 to 33.
    fr.seek(4);
    int32_t u[3], v[3];
    for (int32_t& x : u) x = fr.i32();
    for (int32_t& x : v) x = fr.i32();
    int16_t idx[3];
    for (int16_t& x : idx) x = static_cast<int16_t>(fr.u16());
    fr.seek(68);
    const int32_t material = fr.i32();
    // Checked before the numbers index the axes. They are signed, so a stored 0xFFFF reads as -1
    // and is refused.
    for (int k = 0; k < 3; ++k)
      if (idx[k] < 0 || static_cast<uint64_t>(idx[k]) >= m.vertex_count) return false;
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k < 3; ++k) {
        Model5Record c{};
        c.kind = pass == 0 ? Model5Record::kTextured : Model5Record::kPlain;
        const size_t at = static_cast<size_t>(idx[k]);
        c.x = axes[0][at];
        c.y = axes[1][at];
        c.z = axes[2][at];
        if (pass == 0) {
          // A stored 65535 gives 1.0, and 131070 gives 2.0; v also changes sign, so 65535 there
          // gives -1.0.
          c.tu = static_cast<float>(u[k]) / 65535.0f;
          c.tv = -static_cast<float>(v[k]) / 65535.0f;
        }
        out.records.push_back(c);
      }
    }
    // The marker follows the six corners it applies to, so a consumer meets the material after the
    // geometry.
    Model5Record marker{};
    marker.kind = Model5Record::kMaterial;
    marker.material = material;
    out.records.push_back(marker);
  }
  return true;
}

// The texture slot of each material for the colour scheme.
void readMaterials(ByteReader& r, const MeshLayout& m, ColourScheme scheme, uint32_t texture_count, Model5& out) {
  // Any scheme other than green and brown takes byte 54.
  const size_t scheme_byte = scheme == ColourScheme::kGreen ? 52 : scheme == ColourScheme::kBrown ? 53 : 54;
  r.seek(static_cast<size_t>(m.materials_at));
  for (uint64_t i = 0; i < m.material_count; ++i) {
    ByteReader mr = r.sub(r.pos(), kMaterialSize);
    r.skip(kMaterialSize);
    mr.seek(scheme_byte);
    const int slot = mr.u8();
    // a slot above the texture count (and 255) falls back to slot 0
    out.material_slots.push_back(slot == 255 || slot > static_cast<int>(texture_count) ? 0 : slot);
  }
}
}  // namespace

Load3diResult model5_Read(const uint8_t* data, size_t size, ColourScheme scheme, Model5& out) {
  // Clears what an earlier read left, since the steps below append to the lists.
  out = Model5();
  ByteReader r(data, size);
  if (!readHeader(r, out)) return Load3diResult::kNotModel;
  const uint32_t texture_count = r.u32();
  if (!r.ok() || !readTextures(r, texture_count, out)) return Load3diResult::kError;
  MeshLayout mesh;
  if (!readMeshLayout(r, size, mesh)) return Load3diResult::kError;
  out.vertex_count = static_cast<uint32_t>(mesh.vertex_count);
  out.face_count = static_cast<uint32_t>(mesh.face_count);
  out.material_count = static_cast<uint32_t>(mesh.material_count);
  // Needed only until readFaces has copied the positions into the records, so readVertices must
  // run first.
  std::vector<float> axes[3];
  readVertices(r, mesh, axes, out);
  if (!readFaces(r, mesh, axes, out)) return Load3diResult::kBadIndex;
  readMaterials(r, mesh, scheme, texture_count, out);
  return r.ok() ? Load3diResult::kOk : Load3diResult::kError;
}
