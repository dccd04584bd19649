#pragma once
// The GLES 3 drawing of a scene: the lit world (instanced, batched by mesh and material,
// culled against the bent view), the sky, blended objects back to front, particles, blob
// shadows and the 2D layer. Needs a current GL context; knows nothing of the window.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Draw2D.h"

namespace engine {
class Scene;
class Mesh;
class Material;
}  // namespace engine

namespace engine::render {

struct FrameStats {
  int drawCalls = 0;
  int objects = 0;  // mesh instances drawn
  int culled = 0;
  int triangles = 0;  // of meshes
  int particles = 0;
  int quads2d = 0;
  int drawCalls2d = 0;     // of drawCalls, those of the 2D layer
  int textureUploads = 0;  // textures sent to the GPU (new or changed) in this frame
  float pixels2d = 0;      // screen area the 2D quads cover (bounding boxes, overlaps counted again)
  int meshUploads = 0;     // meshes sent to the GPU (new or changed) in this frame
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  // samples: multisampling of the frame (0 = none).
  bool Init(int samples, std::string& error);
  void Shutdown();
  // Draws one frame at this drawable size into the window's back buffer (through a
  // multisampled target when samples > 0). The caller swaps.
  void Render(Scene& scene, int width, int height);
  // The frame in the back buffer (before the swap), RGBA8 rows from the bottom.
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
  const FrameStats& stats() const { return stats_; }
  // The figures of the last frame any renderer drew (benchmarks that do not own the presenter).
  static const FrameStats& lastFrameStats();
  // The 3D layer is drawn at this fraction of the drawable's size and scaled up in one pass;
  // the 2D layer stays sharp at full size. 0 = automatic: full size up to kAutoPixels, fewer
  // pixels on larger screens (a phone's fill rate and battery).
  void SetRenderScale(float scale) { renderScale_ = scale; }
  float renderScale() const { return renderScale_; }
  // The scale used at this drawable size: a given one in [kMinRenderScale, 1]; the automatic one
  // down to kMinAutoScale, so a phone at three device pixels a CSS pixel keeps to the budget too.
  static float EffectiveRenderScale(float setting, int width, int height);
  static constexpr float kMinRenderScale = 0.5f;
  static constexpr float kMinAutoScale = 1.0f / 3.0f;
  static constexpr int kAutoPixels = 540 * 960;
  // Whether an object of this material and mesh is drawn with the opaque world. A blended
  // material that covers fully (colour, texture and vertex alpha all 1, not additive) looks the
  // same drawn opaque, and then writes depth: what lies behind it, the sky above all, is not
  // drawn under it. It goes back to blending as soon as it fades.
  static bool DrawnOpaque(const Material& mat, const Mesh& mesh);

 private:
  struct Instance {
    float model[16];
    float invScale2[3];
    float color[4];
    float emission[4];
  };
  struct Item {
    uint64_t key;
    float depth;
    float radius;
    const Mesh* mesh;
    TextureHandle texture;
    uint8_t flags;
    Instance inst;
  };
  struct Run {
    uint32_t begin, end;  // in the pass's order
    float radius;         // mean bounding radius of its objects
    float nearest;        // view depth of its nearest object
    int sizeClass;        // radius in powers of two
    uint32_t uploadAt;
  };
  struct GpuMesh {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    uint32_t revision = 0;
  };
  struct GpuTexture {
    uint32_t tex = 0;
    uint32_t revision = 0;
    int width = 0, height = 0;
  };
  struct ParticleVertex {
    float pos[3];
    float uv[2];
    uint32_t rgba;
  };
  struct ParticleRun {
    float depth;
    TextureHandle texture;
    bool additive;
    uint32_t firstQuad, quadCount;
  };

  void EnsureTarget(int width, int height);
  // The reduced-size target of the 3D layer (and its multisampled twin when samples > 0).
  void EnsureSceneTarget(int width, int height);
  // Draws a triangle with every program, blend state and texture the frame can use, once at
  // load: a software rasteriser compiles each new combination on its first draw, mid-run.
  void WarmDrawStates();
  GpuMesh& Upload(const Mesh* mesh);
  uint32_t Texture(TextureHandle h);
  // Every mesh of the scene (active or not) and every live texture on the GPU (RequestGpuPrewarm).
  void Prewarm(Scene& scene);
  void EnsureQuadIndices(size_t quads);
  // pixelsPerUnit: screen pixels a unit spans at depth 1.
  void Gather(Scene& scene, const Mat4& view, float tanX, float tanY, float nearClip, float farClip,
              float pixelsPerUnit);
  void SetFrameUniforms(int program);
  void DrawItems(const std::vector<uint32_t>& order, bool transparent);
  void DrawSky(const Mat4& view, const Mat4& proj);
  // The first band (between rings) of the sky dome that is not all the cleared colour.
  size_t FirstSkyBand(float drop, const Vec3& sun, const Vec3& sunColor) const;
  void DrawParticles(Scene& scene, const Mat4& view);
  void Draw2D(int width, int height);  // the layers' quads, laid out before the frame began

  int samples_ = 0;
  int width_ = 0, height_ = 0;
  uint32_t msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
  uint32_t sceneMsFbo_ = 0, sceneMsColor_ = 0, sceneMsDepth_ = 0;
  uint32_t sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneW_ = 0, sceneH_ = 0;
  float renderScale_ = 0;
  uint32_t litProgram_[2] = {0, 0}, skyProgram_ = 0, particleProgram_ = 0, uiProgram_ = 0;
  uint32_t instanceVbo_[2] = {0, 0};  // opaque, blended
  size_t instanceCapacity_[2] = {0, 0};
  uint32_t skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0, cloudTex_ = 0;
  int skyIndexCount_ = 0;
  std::vector<float> skyRings_;  // elevation of each ring of the dome, radians, bottom first
  size_t skyRingIndices_ = 0;    // indices per band
  uint32_t particleVao_ = 0, particleVbo_ = 0;
  size_t particleCapacity_ = 0;
  uint32_t uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  size_t uiCapacity_ = 0, uiIndexCapacity_ = 0;
  // The 2D layer's draws: the canvas's runs joined by texture and clip (see Draw2D).
  struct UiGroup {
    uint32_t glTexture;
    Rect clip;
    Vec2 lo, hi;  // bounds of what the group draws
    uint32_t indexStart, indexCount;
  };
  static constexpr uint32_t kNoGroup = ~0u;
  // Small pictures kept for the whole run (the HUD's icons and panels, the white of solid fills)
  // share one GPU picture, so the quads that show them can go in one draw.
  struct AtlasSlot {
    uint32_t revision = 0;  // of the picture placed; 0 = not seen
    bool placed = false;    // false: no room, or not a picture for the atlas
    int x = 0, y = 0;       // of the picture's first texel (a one-texel copied border around it)
  };
  static constexpr int kAtlasSize = 1024, kAtlasLargest = 128;
  const AtlasSlot* AtlasPlace(TextureHandle t);
  std::vector<AtlasSlot> atlasSlots_;  // by texture id
  uint32_t atlasTex_ = 0;
  int atlasShelfX_ = 0, atlasShelfY_ = 0, atlasShelfH_ = 0;
  std::vector<uint8_t> atlasScratch_;
  std::vector<Vertex2D> uiVerts_;  // the canvas's vertices, pointed into the atlas where they can be
  std::vector<UiGroup> uiGroups_;
  std::vector<uint32_t> uiGroupOf_;  // per canvas run; kNoGroup when it draws nothing
  std::vector<uint32_t> uiIndices_;
  uint32_t quadIbo_ = 0;
  size_t quadIndexQuads_ = 0;
  std::unordered_map<uint32_t, GpuMesh> meshes_;
  std::vector<GpuTexture> textures_;
  std::vector<Item> items_;
  std::vector<uint32_t> opaque_, transparent_;
  std::vector<Instance> upload_;
  std::vector<Run> runs_;
  std::vector<ParticleVertex> particleVerts_;
  std::vector<ParticleRun> particleRuns_;
  Canvas2D canvas_;
  FrameStats stats_;
  Vec4 bend_{0.0f};
  struct {
    Vec3 dir, color, ambSky, ambGround;
  } light_;
  Mat4 proj_{1.0f}, view_{1.0f};
  int64_t frame_ = 0;
  bool ready_ = false;
};

}  // namespace engine::render
