#include "engine/render/Components.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Input.h"
#include "engine/Log.h"

namespace engine {

QV_REGISTER_COMPONENT(MeshRenderer)
QV_REGISTER_COMPONENT(Camera)
QV_REGISTER_COMPONENT(Light)
QV_REGISTER_COMPONENT(WorldLook)
QV_REGISTER_COMPONENT(CurvedWorld)
QV_REGISTER_COMPONENT(BlobShadow)

// ---------- MeshRenderer ----------

void MeshRenderer::VisitFields(FieldVisitor& v) {
  v.Field("mesh", mesh);
  v.Field("size", size);
  v.Field("center", center);
  v.Field("segments", segments);
  v.Field("meshAsset", meshAsset);
  v.Field("material", sharedMaterial);
  // The renderer's own material values go to the same visitor, beside the renderer's fields.
  own_.VisitFields(v);
  v.Field("castShadow", castShadow);
  v.Field("cullDistance", cullDistance);
  v.Field("hideFaces", hideFaces);
  v.Field("bendCell", bendCell);
}

void MeshRenderer::OnCreated() {
  own_.Refresh();
  Refresh();
}

void MeshRenderer::Refresh() {
  flatAxis_ = -1;
  far_[0] = far_[1] = nullptr;
  farCell_[0] = farCell_[1] = 0;
  if (meshAsset) {
    resolved_ = meshAsset;
    return;
  }
  Primitive p;
  if (!Mesh::ParsePrimitive(mesh, p)) {
    Log::Error(
        "%s: MeshRenderer mesh '%s' is not a primitive (box, cylinder, sphere, capsule, quad, plane, cone, wedge)",
        gameObject() ? gameObject()->transform.Path().c_str() : "?", mesh.c_str());
    resolved_ = nullptr;
    return;
  }
  if (p == Primitive::plane) flatAxis_ = 1;
  if (p == Primitive::quad) flatAxis_ = 2;
  float aspect = size.x > 0 ? size.y / size.x : 1;
  // Long boxes and planes are cut up by their world size, so their far end follows the bend.
  Vec3 world = size;
  if (const Transform* t = transform()) world *= t->lossyScale();
  uint8_t hidden = 0;
  if (!hideFaces.empty() && !Mesh::ParseFaces(hideFaces, hidden))
    Log::Error("%s: MeshRenderer hideFaces '%s' is not a list of +x -x +y -y +z -z",
               gameObject() ? gameObject()->transform.Path().c_str() : "?", hideFaces.c_str());
  const glm::ivec3 fullCells = Mesh::CellsFor(world, std::max(bendCell, 1.0f));
  resolved_ = Mesh::Get(p, segments, aspect, fullCells, hidden);
  if (p == Primitive::box || p == Primitive::plane) {
    // Flat faces are lit alike all over and the fog is near linear in depth: the cells are there
    // for the bend alone, and far off a longer chord strays from it by under a pixel.
    glm::ivec3 last = fullCells;
    for (int level = 0, div = 2; level < 2; ++level, div *= 2) {
      glm::ivec3 c((fullCells.x + div - 1) / div, 1, (fullCells.z + div - 1) / div);
      if (c == last) break;
      far_[level] = Mesh::Get(p, segments, aspect, c, hidden);
      farCell_[level] =
          std::max(std::abs(world.x) / static_cast<float>(c.x), std::abs(world.z) / static_cast<float>(c.z));
      last = c;
    }
  } else if (segments >= 10) {
    // A chord of n segments strays from its circle by r * (1 - cos(pi / n)). Half the segments
    // where that is under kFarMeshErrorPixels, a quarter (four at least) where that is too.
    const glm::ivec3 cells = Mesh::CellsFor(world, std::max(bendCell, 1.0f));
    for (int level = 0, n = segments / 2; level < 2 && n >= (level == 0 ? 5 : 4); ++level, n /= 2) {
      far_[level] = Mesh::Get(p, n, aspect, cells, hidden);
      farPixels_[level] = kFarMeshErrorPixels / (1.0f - std::cos(3.14159265f / static_cast<float>(n)));
    }
    roundY_ = p == Primitive::sphere;
  }
}

const Mesh* MeshRenderer::MeshAt(const Mat4& m, float depth, float pixelsPerUnit, float bend, float radius) const {
  if (!far_[0] || depth <= 0) return resolved_;
  if (farCell_[0] > 0) {
    // A chord of length c across y = b d^2 strays from it by b c^2 / 4 at its middle; judged at
    // the shape's nearest depth, where a stray shows the most.
    const float nearest = depth - radius;
    if (nearest <= 0) return resolved_;
    for (int level = 1; level >= 0; --level)
      if (far_[level] &&
          bend * farCell_[level] * farCell_[level] * 0.25f * pixelsPerUnit <= kFarMeshErrorPixels * nearest)
        return far_[level];
    return resolved_;
  }
  // The widest round section: x and z of a cylinder, cone or capsule; all three of a sphere.
  float r = std::max(glm::length(Vec3(m[0])), glm::length(Vec3(m[2])));
  if (roundY_) r = std::max(r, glm::length(Vec3(m[1])));
  const float px = r * 0.5f * pixelsPerUnit;
  if (far_[1] && px <= farPixels_[1] * depth) return far_[1];
  return px <= farPixels_[0] * depth ? far_[0] : resolved_;
}

Material& MeshRenderer::ownMaterial() {
  if (sharedMaterial) {
    // Replaces whatever own_ held; once the shared pointer is cleared, later calls copy nothing
    // and keep the edits.
    own_ = *sharedMaterial;
    sharedMaterial = nullptr;
  }
  return own_;
}

Mat4 MeshRenderer::ShapeMatrix() const {
  Mat4 m = transform()->localToWorld();
  // Applied before the size, so the offset is scaled by the object but not by size.
  if (center != Vec3(0.0f)) m = glm::translate(m, center);
  // A flat shape has no thickness to scale; a zero there would flatten its normal away.
  Vec3 s = size;
  if (flatAxis_ >= 0 && s[flatAxis_] == 0) s[flatAxis_] = 1;
  return glm::scale(m, s);
}

// ---------- Camera ----------

void Camera::VisitFields(FieldVisitor& v) {
  v.Field("fov", fov);
  v.Field("near", nearClip);
  v.Field("far", farClip);
  v.Field("clearColor", clearColor);
  v.Field("clearWithSky", clearWithSky);
  v.Field("isMain", isMain);
}

Camera* Camera::main() {
  auto& all = LiveSet<Camera>::all();
  for (Camera* c : all)
    if (c->isMain) return c;
  return all.empty() ? nullptr : all.front();
}

Mat4 Camera::ViewMatrix() const {
  // The camera looks down its local +z, as the objects' forward does.
  // The world is left-handed as a player sees it (+x to the right of +z): the view mirrors z,
  // and the presenter takes clockwise triangles as the front ones.
  const Transform* t = transform();
  // Built from position and rotation alone, so a scaled object does not distort the view.
  Mat4 world = glm::translate(Mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(std::clamp(fov, 1.0f, 170.0f)), std::max(aspect, 1e-3f),
                          std::max(nearClip, 1e-3f), std::max(farClip, nearClip + 1e-2f));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec2 screen = Input::screenSize();
  Vec4 v = ViewMatrix() * Vec4(world, 1);
  float depth = -v.z;
  if (CurvedWorld* cw = CurvedWorld::active()) {
    Vec2 off = cw->OffsetAt(depth);
    v.x += off.x;
    v.y += off.y;
  }
  Vec4 clip = ProjectionMatrix(screen.y > 0 ? screen.x / screen.y : 1) * v;
  // In the camera's own plane there is nothing to divide by. Behind it w is negative and x and y
  // come out mirrored, so callers check the sign of z first.
  if (std::abs(clip.w) < 1e-6f) return Vec3(0, 0, depth);
  Vec2 ndc = Vec2(clip) / clip.w;
  return Vec3((ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, depth);
}

// ---------- Light ----------

void Light::VisitFields(FieldVisitor& v) {
  v.Field("direction", direction);
  v.Field("color", color);
  v.Field("intensity", intensity);
  v.Field("ambient", ambient);
  v.Field("groundAmbient", groundAmbient);
}

Light* Light::main() {
  auto& all = LiveSet<Light>::all();
  return all.empty() ? nullptr : all.front();
}

Vec3 Light::worldDirection() const {
  Vec3 d = transform()->rotation() * direction;
  float len = glm::length(d);
  // A direction of no length falls back to straight down.
  return len > 1e-6f ? d / len : Vec3(0, -1, 0);
}

// ---------- world look ----------

void RenderSettings::Reset() {
  // These repeat the initial values in the header; change both together.
  fog = true;
  fogColor = Color(0.78f, 0.86f, 0.93f, 1);
  fogStartDistance = 70;
  fogEndDistance = 130;
  skyTop = Color(0.30f, 0.55f, 0.90f, 1);
  skyHorizon = Color(0.78f, 0.86f, 0.93f, 1);
  skyBottom = Color(0.60f, 0.66f, 0.72f, 1);
  skyRotation = 0;
  cloudAmount = 0.5f;
  skybox = nullptr;
}

void WorldLook::VisitFields(FieldVisitor& v) {
  v.Field("fog", fog);
  v.Field("fogColor", fogColor);
  v.Field("fogStart", fogStart);
  v.Field("fogEnd", fogEnd);
  v.Field("skyTop", skyTop);
  v.Field("skyHorizon", skyHorizon);
  v.Field("skyBottom", skyBottom);
  v.Field("skyRotation", skyRotation);
  v.Field("cloudAmount", cloudAmount);
  v.Field("skybox", skybox);
}

// A one-time copy: later edits to this component reach the settings only through another Apply,
// and nothing is restored when it leaves the live state.
void WorldLook::Apply() const {
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogStartDistance = fogStart;
  RenderSettings::fogEndDistance = fogEnd;
  RenderSettings::skyTop = skyTop;
  RenderSettings::skyHorizon = skyHorizon;
  RenderSettings::skyBottom = skyBottom;
  RenderSettings::skyRotation = skyRotation;
  RenderSettings::cloudAmount = cloudAmount;
  RenderSettings::skybox = skybox;
}

void CurvedWorld::VisitFields(FieldVisitor& v) {
  v.Field("bendX", bendX);
  v.Field("bendY", bendY);
  v.Field("biasX", biasX);
  v.Field("biasY", biasY);
}

CurvedWorld* CurvedWorld::active() {
  auto& all = LiveSet<CurvedWorld>::all();
  return all.empty() ? nullptr : all.back();
}

Vec2 CurvedWorld::OffsetAt(float d) const {
  // Nothing bends nearer than the bias. With bendY 0.002 and biasY 20, a point at depth 100 drops
  // by 0.002 * 80 * 80 = 12.8.
  float ex = std::max(0.0f, d - biasX), ey = std::max(0.0f, d - biasY);
  return Vec2(bendX * ex * ex, -bendY * ey * ey);
}

// ---------- BlobShadow ----------

void BlobShadow::VisitFields(FieldVisitor& v) {
  v.Field("size", size);
  v.Field("groundHeight", groundHeight);
  v.Field("opacity", opacity);
  v.Field("fadeHeight", fadeHeight);
  v.Field("minScale", minScale);
}

// With the default values and the object 2 above the ground, t is 0.5, the diameter 0.725 and
// alpha about 0.29. From fadeHeight up, both hold their smallest values, alpha at 0.3 of opacity.
void BlobShadow::Current(Vec3& centre, float& diameter, float& alpha) const {
  Vec3 p = transform()->position();
  float h = std::max(0.0f, p.y - groundHeight);
  float t = fadeHeight > 0 ? std::clamp(h / fadeHeight, 0.0f, 1.0f) : 0.0f;
  // Lifted a hair above the ground so it never fights the track for depth.
  centre = Vec3(p.x, groundHeight + 0.03f, p.z);
  diameter = size * (1 - t * (1 - minScale));
  alpha = opacity * (1 - 0.7f * t);
}

namespace {
bool gPrewarmRequested = false;
float gRenderScale = 0;
}  // namespace

void SetRenderScale(float scale) { gRenderScale = scale > 0 ? std::clamp(scale, 0.5f, 1.0f) : 0.0f; }
float RenderScale() { return gRenderScale; }
float ParseRenderScale(const std::string& text) {
  if (text.empty() || text == "auto") return 0;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || !(v > 0)) return 0;
  return std::clamp(v, 0.5f, 1.0f);
}

void RequestGpuPrewarm() { gPrewarmRequested = true; }
// Reading clears the flag, so several requests before one read count as one.
bool TakeGpuPrewarmRequest() {
  const bool r = gPrewarmRequested;
  gPrewarmRequested = false;
  return r;
}

}  // namespace engine
