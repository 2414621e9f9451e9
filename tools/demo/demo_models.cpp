/*
 * Turns a graphic name into mesh geometry, textures and scheme slots that the model writer's types
 * can hold. The name travels as a plain string: it picks the level count, then the solids for each
 * level, then the pixel pattern and palette. Each level starts from an empty Builder, whose solids
 * append vertices and faces to one mesh and widen its extent, and the largest extent becomes the
 * model's radius. The version 8 and version 5 entry points share this path and differ in level
 * count, textures and slot assignment.
 */
#include "tools/demo/demo_models.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kM = 256;  // model units per metre
constexpr double kPi = 3.14159265358979;

using Pt = std::pair<double, double>;  // metres

// Collects one mesh from solids given in metres. Every solid notes the vertex count before it adds
// its own points and builds its faces relative to that base, so solids can be added one after
// another in any number.
struct Builder {
  ModelMeshSpec mesh;
  double extent = 0;  // metres from the origin in plan

  // Returns the index of the new vertex, which callers use to form faces. Coordinates are rounded
  // to 16-bit model units, so each must stay just under 128 m from the origin: 36 m becomes 9216,
  // while 128 m would be 32768 and no longer fit. Only x and y widen extent; height does not
  // count.
  int16_t vertex(double x, double y, double z) {
    extent = std::max(extent, std::hypot(x, y));
    mesh.vertices.push_back({static_cast<int16_t>(std::lround(x * kM)), static_cast<int16_t>(std::lround(y * kM)),
                             static_cast<int16_t>(std::lround(z * kM)), 0});
    return static_cast<int16_t>(mesh.vertices.size() - 1);
  }
  // The three vertices must already exist, since their positions supply the texture coordinates.
  // Nothing is added to mesh.vertices here, so the pointers taken into it stay valid. In hide, the
  // bit 2 << k marks the edge that runs from corner k to the next corner.
  void tri(int16_t a, int16_t b, int16_t c, uint16_t hide = 0) {
    ModelFaceSpec f;
    f.index[0] = a;
    f.index[1] = b;
    f.index[2] = c;
    f.flags = hide;
    const ModelVertexSpec* v[3] = {&mesh.vertices[static_cast<size_t>(a)], &mesh.vertices[static_cast<size_t>(b)],
                                   &mesh.vertices[static_cast<size_t>(c)]};
    for (int k = 0; k < 3; ++k) {  // planar texture coordinates, 65535 = 1.0
      // The texture repeats every 1024 units, which is 4 m. Adding 1024 and taking the remainder
      // again brings negative positions into range: x + y = -256 gives 768, times 64 is 49152, or
      // 0.75 of the texture. The largest result is 1023 * 64 = 65472, so it never reaches 65536.
      f.u[k] = ((v[k]->x + v[k]->y) % 1024 + 1024) % 1024 * 64;
      f.v[k] = (v[k]->z % 1024 + 1024) % 1024 * 64;
    }
    mesh.faces.push_back(f);
  }
  // a quad as two triangles, the diagonal hidden in the map outline
  void quad(int16_t a, int16_t b, int16_t c, int16_t d) {
    // The diagonal a-c is the last edge of the first triangle (c back to a) and the first edge of
    // the second (a to c), hence the shifts 2 and 0. Changing the corner order of either triangle
    // means changing its flag too.
    tri(a, b, c, 2 << 2);
    tri(a, c, d, 2 << 0);
  }
  // a closed polygon extruded from z0 to z1, with a fan for its top
  void prism(const std::vector<Pt>& poly, double z0, double z1) {
    // The bottom ring takes indices base to base + n - 1 and the top ring the next n, so base + n
    // + i lies straight above base + i. Walls and a top are built, but no floor.
    const int16_t base = static_cast<int16_t>(mesh.vertices.size());
    const int n = static_cast<int>(poly.size());
    for (const Pt& p : poly) vertex(p.first, p.second, z0);
    for (const Pt& p : poly) vertex(p.first, p.second, z1);
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      quad(static_cast<int16_t>(base + i), static_cast<int16_t>(base + j), static_cast<int16_t>(base + n + j),
           static_cast<int16_t>(base + n + i));
    }
    for (int i = 1; i + 1 < n; ++i) {
      uint16_t hide = 0;
      // Each fan triangle shares its first edge with the triangle before it and its last edge with
      // the one after, so those inner edges are hidden and the outline stays visible. For a
      // rectangle, i = 1 hides its last edge and i = 2 its first, which together are the one
      // diagonal.
      if (i > 1) hide |= 2 << 0;
      if (i + 2 < n) hide |= 2 << 2;
      tri(static_cast<int16_t>(base + n), static_cast<int16_t>(base + n + i), static_cast<int16_t>(base + n + i + 1),
          hide);
    }
  }
  // a cone or frustum over a circle
  void frustum(double cx, double cy, double r0, double r1, double z0, double z1, int segments) {
    // The lower ring comes first in both forms. A top radius of zero or less closes the sides in a
    // single apex; otherwise a second ring follows and the sides are quads. Neither form adds a
    // disc at either end.
    const int16_t base = static_cast<int16_t>(mesh.vertices.size());
    for (int i = 0; i < segments; ++i) {
      const double a = 2 * kPi * i / segments;
      vertex(cx + r0 * std::cos(a), cy + r0 * std::sin(a), z0);
    }
    if (r1 <= 0) {
      const int16_t apex = vertex(cx, cy, z1);
      for (int i = 0; i < segments; ++i)
        tri(static_cast<int16_t>(base + i), static_cast<int16_t>(base + (i + 1) % segments), apex);
      return;
    }
    for (int i = 0; i < segments; ++i) {
      const double a = 2 * kPi * i / segments;
      vertex(cx + r1 * std::cos(a), cy + r1 * std::sin(a), z1);
    }
    for (int i = 0; i < segments; ++i) {
      const int j = (i + 1) % segments;
      quad(static_cast<int16_t>(base + i), static_cast<int16_t>(base + j),
           static_cast<int16_t>(base + segments + j), static_cast<int16_t>(base + segments + i));
    }
  }
};

// The corners run counter-clockwise seen from above, starting at the low x, low y corner. The
// angle is in radians and turns the rectangle about its own centre, because the shift to cx, cy
// comes afterwards.
std::vector<Pt> rect(double cx, double cy, double w, double d, double angle = 0) {
  std::vector<Pt> p = {{-w / 2, -d / 2}, {w / 2, -d / 2}, {w / 2, d / 2}, {-w / 2, d / 2}};
  for (Pt& q : p) {
    const double x = q.first * std::cos(angle) - q.second * std::sin(angle);
    const double y = q.first * std::sin(angle) + q.second * std::cos(angle);
    q = {cx + x, cy + y};
  }
  return p;
}

std::vector<Pt> circle(double cx, double cy, double r, int n, double phase = 0) {
  std::vector<Pt> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n + phase;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

// The ridge runs along x above y = 0, halfway between the eaves at z0. Two quads form the slopes
// and two triangles close the gable ends; the corner orders differ so that all four faces wind
// outwards.
void gableRoof(Builder& b, double w, double d, double z0, double z1) {
  const int16_t a = b.vertex(-w / 2, -d / 2, z0), c = b.vertex(w / 2, -d / 2, z0);
  const int16_t e = b.vertex(w / 2, d / 2, z0), g = b.vertex(-w / 2, d / 2, z0);
  const int16_t r0 = b.vertex(-w / 2, 0, z1), r1 = b.vertex(w / 2, 0, z1);
  b.quad(a, c, r1, r0);
  b.quad(e, g, r0, r1);
  b.tri(a, r0, g);
  b.tri(c, e, r1);
}

// Builds one level of detail: lod 0 is the finest.
void shape(Builder& b, const std::string& n, int lod) {
  // Segments for round parts, indexed by lod, so lod must be 0 to 3. Small parts use half of this
  // but at least 4, which gives 8, 5, 4 and 4 over the four levels.
  const int seg[4] = {16, 10, 6, 4};
  const int s = seg[lod];
  if (n == "house" || n == "barn") {
    const double w = n == "house" ? 10 : 14, d = n == "house" ? 8 : 9, h = n == "house" ? 3 : 4.5;
    b.prism(rect(0, 0, w, d), 0, h);
    gableRoof(b, w + 0.6, d + 0.6, h, h + (n == "house" ? 2.5 : 3.5));
    if (lod < 2 && n == "house") b.prism(rect(3, 1.5, 0.8, 0.8), h, h + 3.2);  // chimney
  } else if (n == "bunker") {
    // Turning the octagon by half a segment puts flat sides, not corners, across the axes, so one
    // side faces the slit's box to the north.
    b.prism(circle(0, 0, 4, 8, kPi / 8), 0, 2);
    if (lod < 3) b.prism(rect(0, 4.4, 3, 1.2), 0.8, 1.4);  // firing slit
  } else if (n == "watchtower" || n == "radiotower") {
    const bool radio = n == "radiotower";
    const double half = radio ? 2.5 : 2, h = radio ? 36 : 8;
    // The two low bits of k choose the signs of x and y, so four passes reach four corners: k = 1
    // is east and south, k = 2 is west and north. The wheels below use the same scheme.
    for (int k = 0; k < 4; ++k) {
      const double x = (k & 1) ? half : -half, y = (k & 2) ? half : -half;
      b.prism(rect(x, y, 0.4, 0.4), 0, h);
    }
    if (radio) {
      for (int k = 1; lod < 3 && k < 4; ++k) b.prism(rect(0, 0, 2 * half + 0.4, 2 * half + 0.4), k * 9, k * 9 + 0.3);
      b.frustum(0, 0, 0.3, 0.1, h, h + 6, std::max(4, s / 2));
    } else {
      b.prism(rect(0, 0, 5, 5), h, h + 0.4);
      b.frustum(0, 0, 3.8, 0, h + 2.5, h + 4.5, 4);
    }
  } else if (n == "jeep" || n == "truck" || n == "tank") {
    const double len = n == "jeep" ? 4 : n == "truck" ? 8 : 7;
    const double wid = n == "jeep" ? 2 : n == "truck" ? 2.5 : 3.6;
    b.prism(rect(0, 0, wid, len), 0.5, n == "tank" ? 1.8 : 1.3);
    if (n == "jeep") b.prism(rect(0, -0.3, wid - 0.2, 1.6), 1.3, 2.0);
    if (n == "truck") {
      b.prism(rect(0, 2.8, wid, 2.2), 1.3, 3.0);
      b.prism(rect(0, -1.2, wid, 5.4), 1.3, 3.4);
    }
    if (n == "tank") {
      b.prism(circle(0, -0.4, 1.5, std::max(4, s / 2)), 1.8, 2.7);
      // Centred at y = 3.2 and 5 m long, the gun reaches from 0.7 to 5.7, past the hull's end at
      // 3.5. It therefore sets the tank's radius, and it is kept at every level so that the radius
      // and silhouette do not shrink.
      b.prism(rect(0, 3.2, 0.3, 5.0), 2.1, 2.4);  // the gun points north
    }
    if (lod < 2) {
      for (int k = 0; k < 4; ++k) {
        const double x = (k & 1) ? wid / 2 : -wid / 2, y = (k & 2) ? len * 0.35 : -len * 0.35;
        b.prism(rect(x, y, 0.4, 1.0), 0, 1.0);
      }
    }
  } else if (n == "boat") {
    b.prism({{0, 4}, {1.2, 1.5}, {1.2, -3}, {-1.2, -3}, {-1.2, 1.5}}, 0, 1.2);
    if (lod < 3) b.prism(rect(0, -1, 1.6, 1.6), 1.2, 2.2);
  } else if (n == "pine") {
    b.frustum(0, 0, 0.25, 0.2, 0, 2, std::max(4, s / 2));
    b.frustum(0, 0, 2.8, 0, 1.5, 9, s);
  } else if (n == "oak") {
    b.frustum(0, 0, 0.35, 0.3, 0, 3, std::max(4, s / 2));
    b.frustum(0, 0, 2.5, 4.0, 3, 5.5, s);
    b.frustum(0, 0, 4.0, 1.5, 5.5, 9, s);
  } else if (n == "bush") {
    b.frustum(0, 0, 1.2, 0.6, 0, 1.2, std::max(4, s / 2));
  } else if (n == "rock") {
    b.prism({{1.8, 0.2}, {0.9, 1.5}, {-0.8, 1.3}, {-1.7, 0}, {-0.9, -1.4}, {1.0, -1.2}}, 0, 1.5);
  } else if (n == "fence") {
    b.prism(rect(0, 0, 6, 0.15), 0, 1.2);
    for (int k = -1; lod < 2 && k <= 1; ++k) b.prism(rect(k * 2.8, 0, 0.2, 0.2), 0, 1.4);
  } else if (n == "sign") {
    b.prism(rect(0, 0, 0.15, 0.15), 0, 2.5);
    b.prism(rect(0, 0, 1.6, 0.1), 2.0, 3.0);
  } else if (n == "crate") {
    b.prism(rect(0, 0, 1.2, 1.2), 0, 1.2);
  } else if (n == "barrel") {
    b.frustum(0, 0, 0.4, 0.4, 0, 1.0, std::max(4, s / 2));
  } else if (n == "sandbags") {
    std::vector<Pt> arc;
    // The outer arc runs from east to west through north and the inner arc returns the other way,
    // so the 14 points form one closed half ring 0.8 m thick.
    for (int i = 0; i <= 6; ++i) arc.push_back({3.0 * std::cos(kPi * i / 6), 3.0 * std::sin(kPi * i / 6)});
    for (int i = 6; i >= 0; --i) arc.push_back({2.2 * std::cos(kPi * i / 6), 2.2 * std::sin(kPi * i / 6)});
    b.prism(arc, 0, 1.0);
  } else if (n == "smoke") {
    b.frustum(0, 0, 1.0, 3.0, 0, 6, s);
  } else {  // "flag" and anything else: a pole with a flag
    // An unknown or misspelt name ends here without an error, so a flag in place of the expected
    // model points to a name that shape does not list.
    b.prism(rect(0, 0, 0.1, 0.1), 0, 2.5);
    b.prism(rect(0.5, 0, 1.0, 0.05), 1.8, 2.5);
  }
}

// Shapes that ignore lod get a single level, as further ones would be identical. The result must
// not exceed 4, the size of the segment table in shape.
int lodsOf(const std::string& n) {
  if (n == "crate" || n == "rock" || n == "sign" || n == "flag" || n == "sandbags") return 1;
  if (n == "fence" || n == "bush" || n == "barrel") return 2;
  return 4;
}

ModelTextureSpec textureFor(const std::string& n, uint16_t slot, uint8_t flags) {
  ModelTextureSpec t;
  t.name = n.substr(0, 11);
  t.slot = slot;
  t.flags = flags;
  t.width = 64;
  t.height = 64;
  t.pixels.resize(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int v = 160 + ((x * 7 + y * 13) % 40);
      // Bricks: a dark joint on every eighth row and one every 16 pixels along each course. Each
      // course shifts its upright joints by 4 pixels, so they fall at x = 0 in the first course
      // and x = 12 in the second.
      if (n == "house" || n == "barn" || n == "bunker") v = (y % 8 == 0 || (x + (y / 8) * 4) % 16 == 0) ? 90 : 200;
      if (n == "pine" || n == "oak" || n == "bush") v = 120 + ((x * x + y * 3) % 90);
      t.pixels[static_cast<size_t>(y) * 64 + static_cast<size_t>(x)] = static_cast<uint8_t>(v);
    }
  uint8_t r = 170, g = 150, b = 120;
  // The commas keep all three assignments in one statement, so the condition governs each of them.
  if (n == "pine" || n == "oak" || n == "bush") r = 60, g = 150, b = 50;
  if (n == "jeep" || n == "truck" || n == "tank") r = 110, g = 130, b = 70;
  if (n == "house" || n == "barn") r = 200, g = 110, b = 80;
  t.palette = model_Palette(r, g, b);
  return t;
}

ModelSpec build(const std::string& name, int lods) {
  ModelSpec spec;
  spec.name = name;
  double extent = 0;
  for (int lod = 0; lod < lods; ++lod) {
    Builder b;
    b.mesh.name = name.substr(0, 11) + "_l" + std::to_string(lod);
    shape(b, name, lod);
    ModelMaterialSpec mat;
    mat.flags = 0x1;  // textured through the scheme slot
    // All three colour schemes start out on slot 1, so a caller must supply a texture with that
    // slot number. The version 5 builder replaces these values.
    mat.scheme_slots[0] = mat.scheme_slots[1] = mat.scheme_slots[2] = 1;
    b.mesh.materials.push_back(mat);
    extent = std::max(extent, b.extent);
    spec.meshes.push_back(std::move(b.mesh));
  }
  // The scale is applied twice, once for metres to units and once for the fraction: a crate's
  // corner is 0.8485 m out, which gives 55609.
  spec.radius = static_cast<int32_t>(std::lround(extent * kM * 256));  // 1/256 of model units
  return spec;
}

}  // namespace

// The list is built on first use and lives until the program ends, so the reference stays valid. A
// name added here also needs a branch in shape.
const std::vector<std::string>& demo_ModelNames() {
  static const std::vector<std::string> names = {
      "house", "barn", "bunker", "watchtower", "radiotower", "jeep", "truck", "tank", "boat", "pine",
      "oak", "bush", "rock", "fence", "sign", "crate", "barrel", "sandbags", "smoke", "flag"};
  return names;
}

ModelSpec demo_ModelV8(const std::string& name) {
  ModelSpec spec = build(name, lodsOf(name));
  spec.textures.push_back(textureFor(name, 1, 0x08 | 0x01));
  ModelTextureSpec brown = textureFor(name, 2, 0x02);  // only for the brown scheme: not kept by the editor
  brown.name = "brown";
  spec.textures.push_back(brown);
  return spec;
}

ModelSpec demo_ModelV5(const std::string& name) {
  ModelSpec spec = build(name, 1);
  // one texture per colour scheme, so that the viewer's Item Color shows: the
  // model's own colours for green, snow for white, sand for brown
  spec.textures.push_back(textureFor(name, 1, 0));
  ModelTextureSpec white = textureFor(name, 2, 0);
  // Cutting the name to 9 letters leaves room for the suffix within the 11 that textureFor allows:
  // "radiotower" becomes "radiotowe_w". Only name and palette change; the pixels stay those of the
  // first texture.
  white.name = name.substr(0, 9) + "_w";
  white.palette = model_Palette(228, 230, 232);
  spec.textures.push_back(white);
  ModelTextureSpec brown = textureFor(name, 3, 0);
  brown.name = name.substr(0, 9) + "_b";
  brown.palette = model_Palette(168, 118, 62);
  spec.textures.push_back(brown);
  for (ModelMeshSpec& mesh : spec.meshes)
    for (ModelMaterialSpec& mat : mesh.materials) {
      // The values are texture slot numbers, not positions in the list. Schemes run green, brown,
      // white while the slots run green, white, brown, so the last two cross over.
      mat.scheme_slots[0] = 1;  // green
      mat.scheme_slots[1] = 3;  // brown
      mat.scheme_slots[2] = 2;  // white
    }
  return spec;
}
