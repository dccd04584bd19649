#pragma once
// The 2D layer: textures made from RGBA8 pixels and an immediate batch of textured, coloured
// quads in pixel coordinates, drawn after the 3D scene. Interface widgets and text draw through it.
//
// Everything here works without a GL context (headless runs, tests): textures keep their pixels
// on the CPU and the presenter uploads what changed before it draws; a Canvas2D only records
// vertices, so a test can look at what a widget emitted.
//
//   Canvas2D::AddLayer(100, [](Scene& s, Canvas2D& c) {
//     c.DrawQuad({10, 10, 200, 40}, Color(0, 0, 0, 0.5f));            // solid fill (white texture)
//     c.PushClip({0, 0, 480, 300});                                  // a scroll view
//     c.DrawQuad({20, 20, 64, 64}, Color(1), icon, {0, 0, 1, 1}, 15);  // rotated 15 degrees
//     c.PopClip();
//   });
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Scene;
}

namespace engine::render {

// x, y = bottom-left corner; pixels of the drawable, origin bottom-left (as Input's touches).
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  float xMax() const { return x + w; }
  float yMax() const { return y + h; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  static Rect Intersect(const Rect& a, const Rect& b);
};

// A texture by handle; 0 = none. Handles stay valid until DestroyTexture.
struct TextureHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TextureHandle&) const = default;
};

enum class TextureFilter { linear, nearest };

class Textures {
 public:
  // Pixels are RGBA8, straight alpha, rows from the top of the picture down. Null pixels = clear.
  static TextureHandle Create(int width, int height, const uint8_t* rgba, TextureFilter filter = TextureFilter::linear);
  // A texture that reads the caller's pixels instead of copying them (a picture kept elsewhere,
  // the glyph atlas's pages): they must stay where they are until Destroy. Changes are announced
  // with Update, whose rgba then points at the changed rows in those same pixels.
  static TextureHandle CreateView(int width, int height, const uint8_t* rgba,
                                  TextureFilter filter = TextureFilter::linear);
  // Replaces a sub-rectangle (x, y from the top-left of the picture), e.g. a glyph in an atlas.
  static bool Update(TextureHandle t, int x, int y, int width, int height, const uint8_t* rgba);
  static void Destroy(TextureHandle t);
  static bool Valid(TextureHandle t);
  static int Width(TextureHandle t);
  static int Height(TextureHandle t);
  static TextureFilter Filter(TextureHandle t);
  // Every pixel fully opaque (alpha 255); false for an unknown handle. Worked out once per change.
  static bool Opaque(TextureHandle t);
  // The smallest box holding every texel that is not fully clear (x0..x1, y0..y1 inclusive,
  // y from the top); false when all are clear or the handle is unknown. Worked out once per change.
  static bool VisibleBounds(TextureHandle t, int& x0, int& y0, int& x1, int& y1);
  // Loaded by FromAsset, or White/SoftDisc: kept for the life of the process (the presenter may
  // share one GPU picture among them).
  static bool Kept(TextureHandle t);
  // The pixels as last set (CPU copy), or null for an unknown handle.
  static const uint8_t* Pixels(TextureHandle t);
  // A decoded PNG (file bytes, e.g. a downloaded avatar); none on a broken picture.
  static TextureHandle FromPng(const std::string& bytes, std::string* error = nullptr);
  // A PNG file by asset name ("textures/grass.png"), loaded once and kept; "@white" and
  // "@softdisc" name the built-in pictures below (a flat shadow blob in scene data).
  static TextureHandle FromAsset(const std::string& assetName);
  // 1x1 white: solid fills with the quad's colour.
  static TextureHandle White();
  // A soft round spot (white, alpha falling off to the rim): particles, blob shadows, glows.
  static TextureHandle SoftDisc();

  // For the presenter: a change counter per texture, bumped by Create/Update.
  static uint32_t Revision(TextureHandle t);
  // For the presenter: when every change since `sinceRevision` was an Update, the rows they
  // touched (y0..y1, from the top), so a GPU copy at that revision takes only those rows.
  // False: the whole picture must go again.
  static bool ChangedRows(TextureHandle t, uint32_t sinceRevision, int& y0, int& y1);
  // The presenter took the texture as it is now: start collecting changed rows afresh.
  static void ChangesTaken(TextureHandle t);
  // Visits every live texture (the presenter uploads and frees GPU copies through this).
  static void ForEach(const std::function<void(TextureHandle, uint32_t revision)>& f);
};

struct Vertex2D {
  Vec2 position;  // pixels
  Vec2 uv;        // 0..1, v = 0 at the top of the picture
  uint32_t rgba;  // packed r | g << 8 | b << 16 | a << 24
};

// A run of quads that share a texture and a clip rectangle.
struct Batch2D {
  TextureHandle texture;
  Rect clip;  // pixels; w < 0 = no clip
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;  // 4 per quad (indices 0 1 2, 0 2 3 per quad)
};

class Canvas2D {
 public:
  Canvas2D();
  // Starts a frame of this drawable size (pixels).
  void Begin(Vec2 size);
  Vec2 size() const { return size_; }

  // A quad with one colour. uv: {u0, v0, u1 - u0, v1 - v0} of the picture, v from the top.
  // rotation: degrees counter-clockwise about pivot (0..1 of the rectangle).
  void DrawQuad(const Rect& r, const Color& color, TextureHandle texture = {}, const Rect& uv = {0, 0, 1, 1},
                float rotation = 0, Vec2 pivot = Vec2(0.5f));
  // Corner colours in the order bottom-left, bottom-right, top-right, top-left (gradients).
  void DrawQuadColors(const Rect& r, const Color corners[4], TextureHandle texture = {}, const Rect& uv = {0, 0, 1, 1},
                      float rotation = 0, Vec2 pivot = Vec2(0.5f));
  // Four arbitrary corners in the same order (text already laid out, skewed shapes).
  void DrawQuadPoints(const Vec2 points[4], const Vec2 uvs[4], const uint32_t rgba[4], TextureHandle texture);

  // Clipping rectangles nest: each one is intersected with the one around it.
  void PushClip(const Rect& r);
  void PopClip();
  const Rect* currentClip() const { return clips_.empty() ? nullptr : &clips_.back(); }

  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<Batch2D>& batches() const { return batches_; }
  size_t quadCount() const { return vertices_.size() / 4; }

  static uint32_t Pack(const Color& c);

  // Layers drawn after the 3D scene each frame, low order first (same order: registration order).
  // A layer may add or remove layers while it draws; the change takes effect after this frame's.
  using LayerFn = std::function<void(Scene&, Canvas2D&)>;
  static int AddLayer(int order, LayerFn draw);  // returns an id for RemoveLayer
  static void RemoveLayer(int id);
  // Begin(size) and every layer, in order: what the presenter calls; tests call it too.
  void RunLayers(Scene& scene, Vec2 size);

 private:
  void Emit(const Vec2 p[4], const Vec2 uv[4], const uint32_t c[4], TextureHandle t);
  void DrawQuadTrimmed(const Rect& r, const Color corners[4], TextureHandle texture, const Rect& uv, float rotation,
                       Vec2 pivot);
  Vec2 size_{0.0f};
  std::vector<Vertex2D> vertices_;
  std::vector<Batch2D> batches_;
  std::vector<Rect> clips_;
};

}  // namespace engine::render
