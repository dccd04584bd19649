#pragma once
// What the scene data puts on objects to be drawn: meshes, the camera, the sun, the world's look
// (fog, sky, the curved-world bend) and blob shadows. They hold state only; the presenter reads
// the live ones when it draws.
//
// The world as drawn: +y up, +z forward (where a camera with no rotation looks), +x to the
// right of it. Pitching down is a positive rotation about x.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Renderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Live components of one kind, in the order they went live (the presenter walks these).
template <class T>
class LiveSet {
 public:
  static const std::vector<T*>& all() { return items(); }
  static void Add(T* t, int& index) {
    if (index >= 0) return;
    index = static_cast<int>(items().size());
    items().push_back(t);
  }
  static void Remove(T* t, int& index) {
    if (index < 0) return;
    auto& v = items();
    T* last = v.back();
    v[static_cast<size_t>(index)] = last;
    last->liveIndex_ = index;
    v.pop_back();
    index = -1;
    (void)t;
  }

 private:
  static std::vector<T*>& items() {
    static std::vector<T*> v;
    return v;
  }
};

class MeshRenderer : public Renderer {
  QV_COMPONENT(MeshRenderer)
 public:
  // "box" | "cylinder" | "sphere" | "capsule" | "quad" | "plane" | "cone" | "wedge", or "" with meshAsset.
  std::string mesh = "box";
  Vec3 size{1.0f};    // the primitive's extent along x, y, z (a plane uses x and z)
  Vec3 center{0.0f};  // offset of the shape's centre from the object, in its local space
  int segments = 16;  // round shapes
  Mesh* meshAsset = nullptr;
  // A shared material asset wins over the renderer's own values below.
  Material* sharedMaterial = nullptr;
  // Scene data marks casters; the world has only blob shadows for now, so drawing ignores it.
  bool castShadow = true;
  // Small details need not be drawn far away, where the fog has nearly swallowed them:
  // beyond this view depth the object is skipped (0 = always drawn).
  float cullDistance = 0;
  // Box faces never seen, left out of the mesh: "-y" for what stands on the ground, "+y" for a
  // top under a roof ("+x -x +y -y +z -z", in the shape's own axes).
  std::string hideFaces;
  // Long boxes and planes are cut into cells no longer than this, so they follow the bend; a
  // world drawn at twice the size (with half the bend) bends as smoothly with cells twice as long.
  float bendCell = 8;

  void VisitFields(FieldVisitor& v) override;

  // The material in use: the shared one, or this renderer's own.
  Material& material() { return sharedMaterial ? *sharedMaterial : own_; }
  const Material& material() const { return sharedMaterial ? *sharedMaterial : own_; }
  // Own values from now on (a copy of the shared material, if there was one).
  Material& ownMaterial();
  void SetSharedMaterial(Material* m) { sharedMaterial = m; }
  // Re-reads mesh, size and segments after code changed them.
  void Refresh();
  const Mesh* resolvedMesh() const { return resolved_; }
  // The mesh to draw for this ShapeMatrix at this view depth, where a unit at depth 1 spans
  // pixelsPerUnit pixels. A round shape (cylinder, cone, sphere, capsule) of 10 or more segments
  // small on the screen draws with half its segments, and smaller still (16 or more) with a
  // quarter: its outline strays from the true one by under kFarMeshErrorPixels there. A box or
  // plane cut into cells for the bend (bend: the sum of the world's two bend factors) draws with
  // half or a quarter of the cells where the coarser cells follow the bend as closely, judged at
  // its nearest depth (depth less radius).
  const Mesh* MeshAt(const Mat4& shape, float depth, float pixelsPerUnit, float bend = 0, float radius = 0) const;
  // The meshes of fewer segments or cells: 0 half, 1 a quarter (null: none).
  const Mesh* farMesh(int level = 0) const { return far_[level]; }
  static constexpr float kFarMeshErrorPixels = 0.75f;
  // Object-to-world of the shape (the object's matrix times centre and size).
  Mat4 ShapeMatrix() const;

 protected:
  void OnCreated() override;
  void OnLive() override { LiveSet<MeshRenderer>::Add(this, liveIndex_); }
  void OnNotLive() override { LiveSet<MeshRenderer>::Remove(this, liveIndex_); }

 private:
  friend class LiveSet<MeshRenderer>;
  Material own_;
  const Mesh* resolved_ = nullptr;
  const Mesh* far_[2] = {nullptr, nullptr};
  float farPixels_[2] = {0, 0};
  float farCell_[2] = {0, 0};  // the longest cell of each coarser mesh of a flat-faced shape, world units
  bool roundY_ = false;        // a sphere is round along y too
  int flatAxis_ = -1;          // the axis a plane or quad has no extent along
  int liveIndex_ = -1;
};

class Camera : public Component {
  QV_COMPONENT(Camera)
 public:
  float fov = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 300;
  Color clearColor{0.5f, 0.7f, 0.9f, 1};
  bool clearWithSky = true;  // draw the sky gradient; false = flat clear colour
  bool isMain = true;

  void VisitFields(FieldVisitor& v) override;
  // The live main camera (the first live one when none says main); null when there is none.
  static Camera* main();
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  // Where a world point is drawn on the screen (Input's pixels, origin bottom-left, the
  // curved world's bend included); z = its depth in front of the camera (negative: behind).
  Vec3 WorldToScreenPoint(const Vec3& world) const;

 protected:
  void OnLive() override { LiveSet<Camera>::Add(this, liveIndex_); }
  void OnNotLive() override { LiveSet<Camera>::Remove(this, liveIndex_); }

 private:
  friend class LiveSet<Camera>;
  int liveIndex_ = -1;
};

// The sun: a directional light, with the sky and ground ambient it comes with.
class Light : public Component {
  QV_COMPONENT(Light)
 public:
  Vec3 direction{0.35f, -1.0f, 0.45f};  // where the light travels, in the object's space
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1;
  Color ambient{0.55f, 0.62f, 0.75f, 1};        // from the sky, on faces looking up
  Color groundAmbient{0.35f, 0.32f, 0.30f, 1};  // bounced, on faces looking down

  void VisitFields(FieldVisitor& v) override;
  static Light* main();
  Vec3 worldDirection() const;

 protected:
  void OnLive() override { LiveSet<Light>::Add(this, liveIndex_); }
  void OnNotLive() override { LiveSet<Light>::Remove(this, liveIndex_); }

 private:
  friend class LiveSet<Light>;
  int liveIndex_ = -1;
};

// The world's fog and sky, process-wide; a WorldLook in the scene data sets them at load and
// game code may change them at any time (the balloon ride thins the fog).
struct RenderSettings {
  static inline bool fog = true;
  static inline Color fogColor{0.78f, 0.86f, 0.93f, 1};
  static inline float fogStartDistance = 70;  // linear, by view depth
  static inline float fogEndDistance = 130;
  static inline Color skyTop{0.30f, 0.55f, 0.90f, 1};
  static inline Color skyHorizon{0.78f, 0.86f, 0.93f, 1};
  static inline Color skyBottom{0.60f, 0.66f, 0.72f, 1};
  static inline float skyRotation = 0;     // degrees about the vertical axis
  static inline float cloudAmount = 0.5f;  // 0 = clear sky
  // When set, the sky's rotation adds the material's "_Rotation" (a sky-turning effect sets that).
  static inline Material* skybox = nullptr;
  static void Reset();
};

class WorldLook : public Component {
  QV_COMPONENT(WorldLook)
 public:
  bool fog = true;
  Color fogColor = RenderSettings::fogColor;
  float fogStart = 70, fogEnd = 130;
  Color skyTop = RenderSettings::skyTop, skyHorizon = RenderSettings::skyHorizon, skyBottom = RenderSettings::skyBottom;
  float skyRotation = 0;
  float cloudAmount = 0.5f;
  Material* skybox = nullptr;

  void VisitFields(FieldVisitor& v) override;
  // Copies these values into RenderSettings (done when it goes live).
  void Apply() const;

 protected:
  void OnLive() override { Apply(); }
};

// The curved-world controller: bends everything drawn in view space by depth d,
//   x += bendX * max(0, d - biasX)^2,  y -= bendY * max(0, d - biasY)^2
// so positive bendY drops the far world away below the horizon and bendX swings it to the
// right. While no controller is live (switched off in the settings) the world is flat.
class CurvedWorld : public Component {
  QV_COMPONENT(CurvedWorld)
 public:
  float bendX = 0, bendY = 0.002f;
  float biasX = 0, biasY = 0;

  void VisitFields(FieldVisitor& v) override;
  static CurvedWorld* active();
  // The offset a view-space point at depth d gets (for culling and picking).
  Vec2 OffsetAt(float depth) const;

 protected:
  void OnLive() override { LiveSet<CurvedWorld>::Add(this, liveIndex_); }
  void OnNotLive() override { LiveSet<CurvedWorld>::Remove(this, liveIndex_); }

 private:
  friend class LiveSet<CurvedWorld>;
  int liveIndex_ = -1;
};

// A soft dark disc on the ground under its object: at the object's x/z and groundHeight,
// shrinking and fading as the object rises above the ground.
class BlobShadow : public Renderer {
  QV_COMPONENT(BlobShadow)
 public:
  float size = 1.0f;       // diameter on the ground
  float groundHeight = 0;  // world y of the ground under the object
  float opacity = 0.45f;
  float fadeHeight = 4;  // height at which the disc is smallest and faintest
  float minScale = 0.45f;

  void VisitFields(FieldVisitor& v) override;
  // The disc as drawn now: centre, diameter and opacity (all zero opacity when too high).
  void Current(Vec3& centre, float& diameter, float& alpha) const;

 protected:
  void OnLive() override { LiveSet<BlobShadow>::Add(this, liveIndex_); }
  void OnNotLive() override { LiveSet<BlobShadow>::Remove(this, liveIndex_); }

 private:
  friend class LiveSet<BlobShadow>;
  int liveIndex_ = -1;
};

// Asks the renderer to send, before it draws its next frame, every mesh of the scene (shown or
// not: pooled pieces, pickups, parked models) and every texture to the GPU, so that no later
// frame uploads or allocates for a first sight. Called at load; headless it does nothing.
void RequestGpuPrewarm();
// True once after a request (the renderer's side).
bool TakeGpuPrewarmRequest();

// The fraction of the window the 3D layer is drawn at: 0 = automatic (full size up to a budget of
// pixels), else 0.5 to 1. The renderer reads it each frame, so a change shows at once. It starts
// from the "render-scale" setting (flag or settings.ini); the settings dialog may change it.
void SetRenderScale(float scale);
float RenderScale();
// The setting's text as a scale ("auto" or a number: 0 = auto; clamped to 0.5 to 1).
float ParseRenderScale(const std::string& text);

}  // namespace engine
