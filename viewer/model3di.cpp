/*
 * Turns the bytes of a version 5 model into textures, bounds, a flat list of drawing records and
 * one texture slot per material. Textures vary in length, so they are walked first to reach the
 * mesh header, whose counts give the places of the tables behind it. Those tables are checked as a
 * whole against the data size before storage is sized by the counts. Only a kOk result is
 * complete; the others can leave out partly filled.
 */
#include "viewer/model3di.h"

#include <cctype>
#include <cstring>

#include "editor/data/byte_reader.h"

namespace {
constexpr size_t kHeaderSize = 124;
constexpr size_t kPaletteSize = 1024;
constexpr size_t kMeshHeaderSize = 184;
constexpr size_t kFaceSize = 72;
constexpr size_t kMaterialSize = 76;

bool magicOk(const uint8_t* m) {
  return m[0] == '3' && std::tolower(m[1]) == 'd' && std::tolower(m[2]) == 'i';
}
}  // namespace

Load3diResult model5_Read(const uint8_t* data, size_t size, ColourScheme scheme, Model5& out) {
  out = Model5();
  ByteReader r(data, size);
  uint8_t head[4] = {};
  if (!r.bytes(head, 4) || !magicOk(head) || head[3] != 5) return Load3diResult::kNotModel;
  char name[17] = {};
  r.bytes(name, 16);
  out.name = name;
  out.lod_count = r.i32();
  r.seek(100);
  out.radius = r.i32();
  r.seek(kHeaderSize);
  const uint32_t texture_count = r.u32();
  if (!r.ok()) return Load3diResult::kError;
  // The count is not limited beforehand: one that is too large runs out of data and returns
  // kError.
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
    // This must precede the copy, which reads through a bare pointer.
    if (!r.ok() || t.pixel_size > r.remaining()) return Load3diResult::kError;
    t.pixels.assign(r.data() + r.pos(), r.data() + r.pos() + t.pixel_size);
    r.skip(t.pixel_size);
    if (!r.bytes(t.palette, kPaletteSize)) return Load3diResult::kError;
    out.textures.push_back(std::move(t));
  }
  const size_t mesh_at = r.pos();
  ByteReader h = r.sub(mesh_at, kMeshHeaderSize);
  h.seek(128);
  // The counts are widened to 64 bits so that the products below cannot wrap.
  const uint64_t vc = h.u32();
  h.seek(136);
  const uint64_t c8 = h.u32();
  h.seek(144);
  const uint64_t fc = h.u32();
  h.seek(152);
  const uint64_t c112 = h.u32();
  h.seek(160);
  const uint64_t c12 = h.u32();
  h.seek(168);
  const uint64_t mc = h.u32();
  h.seek(176);
  const uint64_t c72 = h.u32();
  if (!h.ok()) return Load3diResult::kError;
  const uint64_t m0 = mesh_at + kMeshHeaderSize;
  const uint64_t faces_at = m0 + 8 * vc + 8 * c8;
  // With 4 vertices, c8 at 2, 2 faces and the other counts 0, the faces start 48 bytes after m0
  // and the materials 192 bytes after it.
  const uint64_t materials_at = faces_at + kFaceSize * fc + 112 * c112 + 12 * c12 + 72 * c72;
  if (materials_at + kMaterialSize * mc > size) return Load3diResult::kError;
  out.vertex_count = static_cast<uint32_t>(vc);
  out.face_count = static_cast<uint32_t>(fc);
  out.material_count = static_cast<uint32_t>(mc);

  // axis change: X = -p1, Y = p2, Z = p0
  std::vector<float> vx(static_cast<size_t>(vc)), vy(vx.size()), vz(vx.size());
  r.seek(static_cast<size_t>(m0));
  for (size_t i = 0; i < vx.size(); ++i) {
    // Stored values 10, 20, 30 become X -20, Y 30, Z 10; the fourth value is passed over.
    const int16_t p0 = static_cast<int16_t>(r.u16()), p1 = static_cast<int16_t>(r.u16()),
                  p2 = static_cast<int16_t>(r.u16());
    r.u16();
    vx[i] = -static_cast<float>(p1);
    vy[i] = p2;
    vz[i] = p0;
    const float p[3] = {vx[i], vy[i], vz[i]};
    for (int k = 0; k < 3; ++k) {
      // The first vertex sets both bounds, so a model lying off the origin does not get 0 mixed
      // into them.
      if (i == 0 || p[k] < out.min[k]) out.min[k] = p[k];
      if (i == 0 || p[k] > out.max[k]) out.max[k] = p[k];
    }
  }
  r.seek(static_cast<size_t>(faces_at));
  // A face yields seven records: three textured corners, the same three plain, then the marker, so
  // a reader of the list meets the material after the corners it belongs to.
  out.records.reserve(static_cast<size_t>(fc) * 7);
  for (uint64_t f = 0; f < fc; ++f) {
    ByteReader fr = r.sub(r.pos(), kFaceSize);
    r.skip(kFaceSize);
    fr.seek(4);
    int32_t u[3], v[3];
    for (int32_t& x : u) x = fr.i32();
    for (int32_t& x : v) x = fr.i32();
    int16_t idx[3];
    // Read as signed, so stored values from 32768 up turn negative and are refused below.
    for (int16_t& x : idx) x = static_cast<int16_t>(fr.u16());
    fr.seek(68);
    const int32_t material = fr.i32();
    for (int k = 0; k < 3; ++k)
      if (idx[k] < 0 || static_cast<uint64_t>(idx[k]) >= vc) return Load3diResult::kBadIndex;
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k < 3; ++k) {
        Model5Record c{};
        c.kind = pass == 0 ? Model5Record::kTextured : Model5Record::kPlain;
        c.x = vx[static_cast<size_t>(idx[k])];
        c.y = vy[static_cast<size_t>(idx[k])];
        c.z = vz[static_cast<size_t>(idx[k])];
        if (pass == 0) {
          // A stored 65535 becomes 1 for tu and -1 for tv.
          c.tu = static_cast<float>(u[k]) / 65535.0f;
          c.tv = -static_cast<float>(v[k]) / 65535.0f;
        }
        out.records.push_back(c);
      }
    }
    Model5Record marker{};
    marker.kind = Model5Record::kMaterial;
    marker.material = material;
    out.records.push_back(marker);
  }
  // The scheme picks one of three neighbouring slot bytes in a material; anything but kGreen and
  // kBrown takes byte 54.
  const size_t scheme_byte = scheme == ColourScheme::kGreen ? 52 : scheme == ColourScheme::kBrown ? 53 : 54;
  r.seek(static_cast<size_t>(materials_at));
  for (uint64_t i = 0; i < mc; ++i) {
    ByteReader mr = r.sub(r.pos(), kMaterialSize);
    r.skip(kMaterialSize);
    mr.seek(scheme_byte);
    const int slot = mr.u8();
    // a slot above the texture count (and 255) falls back to slot 0
    out.material_slots.push_back(slot == 255 || slot > static_cast<int>(texture_count) ? 0 : slot);
  }
  return r.ok() ? Load3diResult::kOk : Load3diResult::kError;
}
