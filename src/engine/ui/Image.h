#pragma once
// An image: a solid colour or a sprite, drawn whole, nine-sliced (corners kept, edges and
// centre stretched) or filled part way (horizontal, vertical or radial: countdown panels).
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class Image : public Graphic {
  QV_COMPONENT(Image)
 public:
  enum class Type { simple = 0, sliced = 1, filled = 2 };
  enum class FillMethod { horizontal = 0, vertical = 1, radial360 = 2 };

  Sprite* sprite = nullptr;
  Type type = Type::simple;
  Vec4 border{0.0f};  // left, bottom, right, top, in sprite pixels (= reference units)
  FillMethod fillMethod = FillMethod::radial360;
  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;  // simple images: the whole sprite, centred, at its own shape

  void VisitFields(FieldVisitor& v) override;
  void Draw(render::Canvas2D& out, float canvasScale) override;

  // Shown instead of sprite while set (a pressed or disabled button look).
  void SetOverrideSprite(Sprite* s) { override_ = s; }
  Sprite* activeSprite() const { return override_ ? override_ : sprite; }
  // Cached geometry in local units (tests look at it).
  const std::vector<Quad2D>& localQuads() {
    Rebuild();
    return quads_;
  }
  // Room for any fill's quads and the geometry built now, so its first draw allocates nothing.
  void Prewarm() {
    quads_.reserve(16);
    Rebuild();
  }

 private:
  void Rebuild();
  void AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1);
  void AddTriangle(Vec2 a, Vec2 b, Vec2 c, const Rect& r);
  void BuildRadial(const Rect& r);

  Sprite* override_ = nullptr;
  std::vector<Quad2D> quads_;
  struct Seen {
    uint32_t rectVersion = ~0u;
    Sprite* sprite = nullptr;
    Type type{};
    Vec4 border{-1};
    FillMethod method{};
    int origin = -1;
    float amount = -1;
    bool clockwise = false;
    bool aspect = false;
    bool operator==(const Seen&) const = default;
  } seen_;
};

}  // namespace engine::ui
