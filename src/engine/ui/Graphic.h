#pragma once
// The base of drawn interface elements (images, texts). A graphic keeps its geometry in its
// rect's local units and rebuilds it only when something it depends on changed; drawing each
// frame maps the cached geometry to the screen through the object's Transform.
#include "engine/Renderer.h"
#include "engine/text/TextTypes.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas;

class Graphic : public Renderer {
 public:
  Color color{1.0f};
  bool raycastTarget = true;

  void VisitFields(FieldVisitor& v) override;

  RectTransform* rectTransform();
  // A colour laid over `color` by a button's pressed or disabled look (white = none).
  void SetTint(const Color& tint) { tint_ = tint; }
  const Color& tint() const { return tint_; }
  // Forces a rebuild of the geometry at the next draw (a colour hook changed its settings).
  void SetDirty() { dirty_ = true; }

  // Draws into the 2D layer; `canvasScale` is screen pixels per reference unit.
  virtual void Draw(render::Canvas2D& out, float canvasScale) = 0;
  // Whether a screen point hits this element (its rect, by default).
  virtual bool HitTest(Vec2 screen);

 protected:
  void OnCreated() override { rect_ = nullptr; }
  Color tint_{1.0f};
  bool dirty_ = true;

 private:
  RectTransform* rect_ = nullptr;
};

// Drawn colour of a graphic: its colour times its tint, as packed vertex bytes.
uint32_t PackColor(const Color& c);

}  // namespace engine::ui
