/*
 * Builds triangle meshes, either in code for the basic shapes or from the text of an OBJ file, and
 * keeps the finished ones in maps that last as long as the program. Get first reduces its
 * arguments to what matters for the shape, looks that key up, and has Builder fill a new mesh only
 * on a miss. LoadAsset caches by name, but stores a mesh only once the whole text has parsed, so a
 * failed load is tried again on the next call. Both work out the bounds last, when the positions
 * are final. The maps own the meshes; callers share the pointers.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// Appends to a mesh it does not own. Indices count from the start of that mesh, so faces can be
// added one after another.
struct Builder {
  Mesh& m;
  // The shapes are wound as in a right-handed frame; the world is seen left-handed (+x to the
  // right of +z), so u runs the other way or every picture would show mirrored.
  uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back({p, n, {1 - uv.x, uv.y}, 0xffffffffu});
    return static_cast<uint32_t>(m.vertices.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  // A flat quad, corners counter-clockwise seen from the front.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    // Corner order decides which way the face points: with a to b along +x and a to d along +y the
    // normal is +z.
    Vec3 n = glm::normalize(glm::cross(b - a, d - a));
    uint32_t i = Vertex(a, n, {0, 1});
    Vertex(b, n, {1, 1});
    Vertex(c, n, {1, 0});
    Vertex(d, n, {0, 0});
    Tri(i, i + 1, i + 2);
    Tri(i, i + 2, i + 3);
  }
  // The same quad cut into nu x nv cells, so that the world's bend can curve long shapes.
  void QuadGrid(Vec3 a, Vec3 b, Vec3 d, int nu, int nv) {
    // The fourth corner is derived from the other three, so the face must be a parallelogram.
    if (nu <= 1 && nv <= 1) return Quad(a, b, b + (d - a), d);
    Vec3 n = glm::normalize(glm::cross(b - a, d - a));
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j <= nv; ++j)
      for (int i = 0; i <= nu; ++i) {
        float u = float(i) / nu, v = float(j) / nv;
        // u and v run over the whole face, not per cell, so the cell count does not change how the
        // picture lies on it.
        Vertex(a + (b - a) * u + (d - a) * v, n, {u, 1 - v});
      }
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) {
        // Rows hold nu + 1 vertices: with nu = 2 and base 0, cell i = 1, j = 1 has k = 4 and joins
        // vertices 4, 5, 8 and 7.
        uint32_t k = base + j * (nu + 1) + i;
        Tri(k, k + 1, k + nu + 2);
        Tri(k, k + nu + 2, k + nu + 1);
      }
  }
  void FlatTri(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    uint32_t i = Vertex(a, n, {0, 1});
    Vertex(b, n, {1, 1});
    Vertex(c, n, {0.5f, 0});
    Tri(i, i + 1, i + 2);
  }
};

// Each face is cut by the counts of the two axes it spans, so faces that meet are cut at the same
// points along their shared edge and stay joined when bent.
void Box(Builder& b, int nx, int ny, int nz, uint8_t hidden) {
  const float h = 0.5f;
  if (!(hidden & Mesh::posZ)) b.QuadGrid({-h, -h, h}, {h, -h, h}, {-h, h, h}, nx, ny);
  if (!(hidden & Mesh::negZ)) b.QuadGrid({h, -h, -h}, {-h, -h, -h}, {h, h, -h}, nx, ny);
  if (!(hidden & Mesh::posX)) b.QuadGrid({h, -h, h}, {h, -h, -h}, {h, h, h}, nz, ny);
  if (!(hidden & Mesh::negX)) b.QuadGrid({-h, -h, -h}, {-h, -h, h}, {-h, h, -h}, nz, ny);
  if (!(hidden & Mesh::posY)) b.QuadGrid({-h, h, h}, {h, h, h}, {-h, h, -h}, nx, nz);
  if (!(hidden & Mesh::negY)) b.QuadGrid({-h, -h, -h}, {h, -h, -h}, {-h, -h, h}, nx, nz);
}

void Wedge(Builder& b) {
  const float h = 0.5f;
  // Bottom, back wall (+z, full height), slope from the front bottom edge up to the back top edge.
  b.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});
  // The first edge of this wall and of the slope climbs, so u runs up them rather than across.
  b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});
  b.Quad({-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h});
  b.FlatTri({h, -h, -h}, {h, h, h}, {h, -h, h});
  b.FlatTri({-h, -h, -h}, {-h, -h, h}, {-h, h, h});
}

// A ring-swept solid along y: radius(t) and y(t) for t in [0, 1] from the bottom to the top.
void Cylinder(Builder& b, int seg, float rBottom, float rTop) {
  const float h = 0.5f;
  float slope = (rBottom - rTop);  // normal tilt for cones
  // Runs to seg inclusive: the last pair repeats the first position, because the seam needs both
  // ends of the u range.
  for (int i = 0; i <= seg; ++i) {
    float a = 2 * kPi * i / seg, c = std::cos(a), s = std::sin(a);
    // For the cone slope is 0.5, so at angle 0 the normal is (1, 0.5, 0) before scaling: square to
    // a side that moves in by 0.5 over a height of 1.
    Vec3 n = glm::normalize(Vec3(c, slope, s));
    b.Vertex({c * rBottom, -h, s * rBottom}, n, {float(i) / seg, 1});
    b.Vertex({c * rTop, h, s * rTop}, n, {float(i) / seg, 0});
  }
  for (int i = 0; i < seg; ++i) {
    uint32_t k = 2 * i;
    b.Tri(k, k + 1, k + 3);
    b.Tri(k, k + 3, k + 2);
  }
  for (int cap = 0; cap < 2; ++cap) {
    float r = cap ? rTop : rBottom;
    // The cone's tip has no radius and so gets no cap.
    if (r <= 0) continue;
    float y = cap ? h : -h;
    Vec3 n(0, cap ? 1 : -1, 0);
    uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= seg; ++i) {
      float a = 2 * kPi * i / seg, c = std::cos(a), s = std::sin(a);
      b.Vertex({c * r, y, s * r}, n, {0.5f + c * 0.5f, 0.5f + s * 0.5f});
    }
    for (int i = 0; i < seg; ++i) {
      // The two caps face opposite ways, so one must be wound in reverse.
      if (cap)
        b.Tri(centre, centre + 2 + i, centre + 1 + i);
      else
        b.Tri(centre, centre + 1 + i, centre + 2 + i);
    }
  }
}

// A sphere of radius 0.5, split at the equator by `stretch` (capsules: each half moves out).
void Sphere(Builder& b, int seg, float stretch) {
  int rings = std::max(4, seg / 2);
  // An even count puts a ring exactly on the equator, where a capsule is split: 10 segments give 5
  // rings, raised to 6.
  if (rings % 2) ++rings;
  uint32_t base = static_cast<uint32_t>(b.m.vertices.size());
  int rowLen = seg + 1;
  int rows = 0;
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * r / rings;  // 0 at the top
    float y = std::cos(phi) * 0.5f, ring = std::sin(phi) * 0.5f;
    // A capsule emits the equator twice, once moved up and once down; the band between the two
    // copies becomes its straight side.
    int copies = (stretch > 0 && r == rings / 2) ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
      float off = stretch > 0 ? (r < rings / 2 || (r == rings / 2 && c == 0) ? stretch : -stretch) : 0;
      for (int i = 0; i <= seg; ++i) {
        float a = 2 * kPi * i / seg;
        Vec3 n(std::cos(a) * std::sin(phi), std::cos(phi), std::sin(a) * std::sin(phi));
        b.Vertex({std::cos(a) * ring, y + off, std::sin(a) * ring}, n, {float(i) / seg, float(r) / rings});
      }
      ++rows;
    }
  }
  // Counts the rows really emitted, which is one more than rings + 1 when the equator was doubled.
  for (int r = 0; r + 1 < rows; ++r)
    for (int i = 0; i < seg; ++i) {
      uint32_t a = base + r * rowLen + i, d = a + rowLen;
      b.Tri(a, a + 1, d + 1);
      b.Tri(a, d + 1, d);
    }
}

}  // namespace

Mesh::Mesh() {
  // Ids start at 1 and are not reused when a mesh goes away. Copying a mesh copies its id too,
  // since this constructor does not run then.
  static uint32_t next = 1;
  id_ = next++;
}

bool Mesh::OpaqueColors() const {
  // opaqueAt_ starts at 0 and revision_ at 1, so the first call does the scan. Colours edited
  // without MarkChanged keep the old answer. A mesh without vertices counts as opaque.
  if (opaqueAt_ != revision_) {
    opaqueAt_ = revision_;
    opaque_ = std::all_of(vertices.begin(), vertices.end(), [](const MeshVertex& v) { return (v.color >> 24) == 255; });
  }
  return opaque_;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vec3(0.0f);
    return;
  }
  boundsMin = boundsMax = vertices[0].position;
  for (auto& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
}

glm::ivec3 Mesh::CellsFor(const Vec3& size, float cell) {
  // Clamped before the cast: a huge (or not-a-number) size must not overflow the conversion.
  auto n = [cell](float v) {
    // The 0.01 forgives sizes a hair over a multiple: with cell 8, a length of 8.05 stays one
    // cell, 8.2 takes two and 20 takes three. Not-a-number fails both comparisons below and gives
    // 1.
    const float cuts = std::ceil(std::abs(v) / cell - 0.01f);
    return cuts >= 64.0f ? 64 : cuts >= 1.0f ? static_cast<int>(cuts) : 1;
  };
  // The bend moves points by their depth, and upright edges keep one depth: height needs no cuts.
  return {n(size.x), 1, n(size.z)};
}

bool Mesh::ParsePrimitive(std::string_view n, Primitive& out) {
  // Must keep the order and length of Primitive, since the position found here is cast to the enum
  // value.
  static const char* names[] = {"box", "cylinder", "sphere", "capsule", "quad", "plane", "cone", "wedge"};
  for (int i = 0; i < static_cast<int>(Primitive::count); ++i)
    if (n == names[i]) {
      out = static_cast<Primitive>(i);
      return true;
    }
  return false;
}

bool Mesh::ParseFaces(std::string_view text, uint8_t& out) {
  // Cleared first, so empty text succeeds with no faces. After a false return the mask may hold
  // the faces read before the error.
  out = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ' || text[i] == ',') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size() || (text[i] != '+' && text[i] != '-')) return false;
    int axis = text[i + 1] == 'x' ? 0 : text[i + 1] == 'y' ? 1 : text[i + 1] == 'z' ? 2 : -1;
    if (axis < 0) return false;
    // Two bits per axis, plus before minus, to match Face: "-y" is 1 << (1 * 2 + 1) = 8, which is
    // negY.
    out |= static_cast<uint8_t>(1u << (axis * 2 + (text[i] == '-' ? 1 : 0)));
    i += 2;
  }
  return true;
}

const Mesh* Mesh::Get(Primitive p, int segments, float capsuleAspect, glm::ivec3 cells, uint8_t hiddenFaces) {
  static std::map<std::tuple<int, int, int, int, int, int, int>, std::unique_ptr<Mesh>> cache;
  // A box needs one face at least; the others have no faces to hide.
  hiddenFaces = p == Primitive::box && (hiddenFaces & allFaces) != allFaces ? (hiddenFaces & allFaces) : 0;
  bool flat = p == Primitive::box || p == Primitive::plane;
  cells = flat ? glm::clamp(cells, glm::ivec3(1), glm::ivec3(64)) : glm::ivec3(1);
  // Fewer than 3 segments would enclose no volume.
  segments = std::clamp(segments, 3, 128);
  bool round = p == Primitive::cylinder || p == Primitive::sphere || p == Primitive::capsule || p == Primitive::cone;
  int seg = round ? segments : 0;
  // Capsule proportions are baked in; bucket them to a few percent so similar ones share.
  int aspect = p == Primitive::capsule ? static_cast<int>(std::lround(std::max(1.0f, capsuleAspect) * 20)) : 0;
  // Built from the reduced values, so arguments a shape ignores, such as segments for a box, do
  // not create duplicates.
  auto key =
      std::make_tuple(static_cast<int>(p), seg, aspect, cells.x, cells.y, cells.z, static_cast<int>(hiddenFaces));
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  auto m = std::make_unique<Mesh>();
  Builder b{*m};
  switch (p) {
    case Primitive::box: Box(b, cells.x, cells.y, cells.z, hiddenFaces); break;
    case Primitive::wedge: Wedge(b); break;
    case Primitive::cylinder: Cylinder(b, seg, 0.5f, 0.5f); break;
    case Primitive::cone: Cylinder(b, seg, 0.5f, 0.0f); break;
    case Primitive::sphere: Sphere(b, seg, 0); break;
    case Primitive::capsule: {
      // Unit height overall: the sphere is shrunk to the diameter and its halves pushed apart.
      float a = aspect / 20.0f;
      // For a = 2 the halves move out by 0.5, making a height of 2 and a radius of 0.5. Dividing
      // by a gives height 1 and radius 0.25, and widening x and z by a brings the radius back to
      // 0.5. The caps look round once the object is scaled to its real proportions.
      Sphere(b, seg, (a - 1) * 0.5f);
      for (auto& v : m->vertices) v.position /= a;
      for (auto& v : m->vertices) v.position.x *= a, v.position.z *= a;
      break;
    }
    case Primitive::quad: b.Quad({0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}); break;
    case Primitive::plane: b.QuadGrid({-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, -0.5f}, cells.x, cells.z); break;
    case Primitive::count: break;
  }
  m->RecalculateBounds();
  Mesh* raw = m.get();
  cache[key] = std::move(m);
  return raw;
}

Mesh* Mesh::LoadAsset(const std::string& assetName) {
  static std::map<std::string, std::unique_ptr<Mesh>> cache;
  auto it = cache.find(assetName);
  if (it != cache.end()) return it->second.get();
  std::string text;
  if (!Assets::ReadText(assetName, text)) {
    Log::Error("mesh '%s' not found", assetName.c_str());
    return nullptr;
  }
  // OBJ: v x y z [r g b], vt u v, vn x y z, f with v, v/t, v//n or v/t/n corners (polygons fanned).
  std::vector<Vec3> pos, nor;
  std::vector<Vec2> tex;
  std::vector<uint32_t> col;
  auto m = std::make_unique<Mesh>();
  m->name = assetName;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const char* why) {
    Log::Error("mesh %s line %d: %s", assetName.c_str(), lineNo, why);
    return nullptr;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "v") {
      Vec3 p;
      float r = 1, g = 1, bl = 1;
      if (!(ls >> p.x >> p.y >> p.z)) return fail("bad vertex");
      // When the colour is absent the reads fail without touching r, g and bl, which stay 1:
      // white.
      if (ls >> r >> g >> bl) {
      }
      pos.push_back(p);
      auto b8 = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
      col.push_back(b8(r) | b8(g) << 8 | b8(bl) << 16 | 255u << 24);
    } else if (tag == "vt") {
      Vec2 t;
      if (!(ls >> t.x >> t.y)) return fail("bad texture coordinate");
      // OBJ counts v from the bottom; the meshes here have v = 1 at the bottom, as in Builder.
      tex.push_back({t.x, 1 - t.y});
    } else if (tag == "vn") {
      Vec3 n;
      if (!(ls >> n.x >> n.y >> n.z)) return fail("bad normal");
      nor.push_back(glm::normalize(n));
    } else if (tag == "f") {
      std::vector<uint32_t> face;
      std::string corner;
      while (ls >> corner) {
        long vi = 0, ti = 0, ni = 0;
        // Longest form first: "%ld/%ld" would also accept "5/3/2" and lose the normal.
        if (std::sscanf(corner.c_str(), "%ld/%ld/%ld", &vi, &ti, &ni) == 3) {
        } else if (std::sscanf(corner.c_str(), "%ld//%ld", &vi, &ni) == 2) {
        } else if (std::sscanf(corner.c_str(), "%ld/%ld", &vi, &ti) == 2) {
        } else if (std::sscanf(corner.c_str(), "%ld", &vi) != 1)
          return fail("bad face corner");
        // OBJ indices start at 1, and negative ones count back from the latest element: with 8
        // positions, 1 becomes 0 and -1 becomes 7. Only elements above the face in the text can be
        // used.
        auto fix = [](long i, size_t n) -> long { return i < 0 ? static_cast<long>(n) + i : i - 1; };
        vi = fix(vi, pos.size());
        ti = ti ? fix(ti, tex.size()) : -1;
        ni = ni ? fix(ni, nor.size()) : -1;
        if (vi < 0 || vi >= static_cast<long>(pos.size()) || ti >= static_cast<long>(tex.size()) ||
            ni >= static_cast<long>(nor.size()))
          return fail("face index out of range");
        MeshVertex v;
        v.position = pos[vi];
        v.color = col[vi];
        v.uv = ti >= 0 ? tex[ti] : Vec2(0.0f);
        v.normal = ni >= 0 ? nor[ni] : Vec3(0.0f);
        // Corners are not shared between faces, so each can carry its own uv and normal: a cube of
        // six quads gets 24 vertices.
        m->vertices.push_back(v);
        face.push_back(static_cast<uint32_t>(m->vertices.size() - 1));
      }
      if (face.size() < 3) return fail("face with fewer than 3 corners");
      // Corners 0 1 2 3 give triangles 0 1 2 and 0 2 3, which suits convex polygons.
      for (size_t i = 1; i + 1 < face.size(); ++i) m->indices.insert(m->indices.end(), {face[0], face[i], face[i + 1]});
      // Faces without normals get their flat normal.
      Vec3 fn = glm::cross(m->vertices[face[1]].position - m->vertices[face[0]].position,
                           m->vertices[face[2]].position - m->vertices[face[0]].position);
      // If the first three corners lie on a line the cross product is zero, and normalising it
      // would give not-a-number.
      if (glm::length(fn) > 0) fn = glm::normalize(fn);
      for (uint32_t i : face)
        if (m->vertices[i].normal == Vec3(0.0f)) m->vertices[i].normal = fn;
    }
  }
  if (m->indices.empty()) return fail("no faces");
  m->RecalculateBounds();
  // Taken before the move empties m; the mesh itself stays where it is on the heap.
  Mesh* raw = m.get();
  cache[assetName] = std::move(m);
  return raw;
}

}  // namespace engine
