#pragma once
// The root of an interface: scales the 480x800 reference resolution to the screen (matching
// width, height or a blend of both), draws its tree after the 3D scene and routes touches to
// its elements. Several canvases draw in sortingOrder; touches go to the highest first.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Graphic;
class PointerHandler;

class Canvas : public Behaviour {
  QV_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{480.0f, 800.0f};
  float matchWidthOrHeight = 0.0f;  // 0: scale by width, 1: by height, between: a blend
  // Never larger than the scale at which the whole reference resolution fits on the screen: a
  // layout made for a tall screen keeps its edges in view on a wide one.
  bool fitReference = false;
  int sortingOrder = 0;

  void VisitFields(FieldVisitor& v) override;
  void Awake() override;  // the canvas gets a RectTransform on first use if it has none
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Screen pixels per reference unit; the canvas's size in units is the screen / scale.
  float scale() const { return scale_; }
  RectTransform* rectTransform();
  // Fits the canvas to this screen size (called each frame with the input's screen size).
  void Fit(Vec2 screen);

  // The topmost element that takes touches at a screen point (null: none), and the graphic hit.
  PointerHandler* Raycast(Vec2 screen, Graphic** hit = nullptr);
  void Draw(render::Canvas2D& out);

 private:
  RectTransform* rect_ = nullptr;
  float scale_ = 1.0f;
  Vec2 screen_{-1.0f};
};

// All live canvases: drawing, touch routing and the glyph atlas textures.
class UiSystem {
 public:
  // Routes this frame's touches (engine::Input) to the canvases; once per frame.
  static void ProcessInput();
  // The same without the once-per-frame guard (tests feed several steps in one frame).
  static void RouteTouches();
  // Draws every live canvas into the 2D layer, lowest sortingOrder first.
  static void Draw(render::Canvas2D& out);
  // Lays out every text and image under root (inactive ones too) at this canvas scale, texts also
  // with the characters of `extra` when given (Text::Prewarm): done at load for what a run shows.
  static void Prewarm(GameObject* root, float canvasScale, std::string_view extra);
  // The texture of glyph atlas page i, uploaded again when the page changed.
  static render::TextureHandle AtlasTexture(int page);
  // Lets go of every finger (scene change, tests).
  static void ResetPointers();
  // An element going away lets go of the fingers it holds.
  static void Release(PointerHandler* h);

  // A scroll view's viewport clips its content while the scroll view is live.
  static void AddViewport(GameObject* viewport);
  static void RemoveViewport(GameObject* viewport);

  static void Add(Canvas* c);
  static void Remove(Canvas* c);
  static int canvasCount();

 private:
  static void SyncAtlas();
};

}  // namespace engine::ui
