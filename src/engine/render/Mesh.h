#pragma once
// Triangle meshes: the primitives the world is built from (made once per shape and cached) and
// mesh assets (Wavefront OBJ files with optional vertex colours).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  uint32_t color = 0xffffffffu;  // r | g << 8 | b << 16 | a << 24
};

enum class Primitive { box, cylinder, sphere, capsule, quad, plane, cone, wedge, count };

class Mesh {
 public:
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  Vec3 boundsMin{0.0f}, boundsMax{0.0f};

  void RecalculateBounds();
  // Call after editing vertices or indices: the presenter uploads the mesh again.
  void MarkChanged() {
    ++revision_;
    RecalculateBounds();
  }
  uint32_t revision() const { return revision_; }
  uint32_t id() const { return id_; }
  // Every vertex colour fully opaque (alpha 255). Worked out once per revision.
  bool OpaqueColors() const;
  Mesh();

  // Unit shapes centred on the origin (1 x 1 x 1; cylinder and cone along y; quad in x/y facing
  // -z; plane in x/z facing up; wedge a ramp rising toward +z). Segments apply to round shapes;
  // capsule's aspect is height over diameter (its caps stay round). Boxes and planes are cut into
  // cells along x, y, z so the curved world can bend long ones.
  // A box may leave out faces that are never seen (the bottom of what stands on the ground, a
  // top under a roof): each costs its area on a software rasteriser even where hidden.
  static const Mesh* Get(Primitive p, int segments = 16, float capsuleAspect = 2, glm::ivec3 cells = glm::ivec3(1),
                         uint8_t hiddenFaces = 0);
  // Box faces by bit: +x, -x, +y, -y, +z, -z.
  enum Face : uint8_t { posX = 1, negX = 2, posY = 4, negY = 8, posZ = 16, negZ = 32, allFaces = 63 };
  // "-y +y" (any order, spaces optional) to a mask; false on anything else.
  static bool ParseFaces(std::string_view text, uint8_t& out);
  // Cells for a box or plane of this size: none longer than about `cell` units. A chord of the
  // bend's parabola strays from it by bend * cell^2 / 4: a few hundredths of a unit at 8.
  static glm::ivec3 CellsFor(const Vec3& size, float cell = 8);
  static bool ParsePrimitive(std::string_view name, Primitive& out);
  // "meshes/rock.obj"; loaded once; null when missing or broken (logged).
  static Mesh* LoadAsset(const std::string& name);

 private:
  uint32_t revision_ = 1;
  uint32_t id_;
  mutable uint32_t opaqueAt_ = 0;
  mutable bool opaque_ = false;
};

}  // namespace engine
