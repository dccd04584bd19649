/*
 * Keeps the program-wide list of enabled canvases, fits each to the screen, routes touches to
 * their elements and draws them with textures that mirror the shared glyph atlas. The first canvas
 * updated in a frame routes the touches for them all, while drawing runs from one Canvas2D layer
 * registered with the first canvas. Drawing walks the tree in order and hit testing walks it the
 * same way, keeping the last match, so the element seen on top is the one touched. The list,
 * finger slots and textures live in one shared System.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace engine::ui {

QV_REGISTER_COMPONENT(Canvas)
QV_REGISTER_COMPONENT(RectMask)

namespace {

struct System {
  std::vector<Canvas*> canvases;  // kept sorted by sortingOrder
  std::vector<render::TextureHandle> atlasTextures;
  std::vector<GameObject*> scrollViewports;  // clipped like a RectMask while their scroll view is live
  uint64_t atlasGeneration = 0;
  // Starts at -1 so that frame 0 is still processed.
  int64_t lastInputFrame = -1;
  int layerId = -1;
  // A press that hits nothing still holds a slot, with a null handler. Without it, the end of that
  // touch would look like a tap shorter than a frame and be delivered as a new press.
  struct Finger {
    bool down = false;
    int id = 0;
    PointerHandler* handler = nullptr;
    Vec2 press{0.0f}, last{0.0f};
  };
  static constexpr int kFingers = 10;
  Finger fingers[kFingers];
};
System& S() {
  static System s;
  return s;
}

// Screen-space bounds of a rect (clips are axis-aligned).
Rect ScreenBounds(RectTransform* rt) {
  // A rotated rect yields the larger upright box around its corners, so clipping and masked hit
  // tests let through more than the rect itself.
  Vec2 c[4];
  rt->GetScreenCorners(c);
  Vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
  Vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Components by index throughout: a graphic may add its missing RectTransform while drawn.
bool Masked(GameObject* go) {
  const auto& cs = go->components();
  for (size_t i = 0; i < cs.size(); ++i)
    if (auto* m = dynamic_cast<RectMask*>(cs[i].get()); m && m->enabled()) return true;
  for (GameObject* v : S().scrollViewports)
    if (v == go) return true;
  return false;
}

// An object's own graphics come before its children and siblings follow in order, so later ones
// cover earlier ones. RaycastNode has to keep the same order and the same skips. root exempts the
// starting object, which carries a Canvas itself, from the nested canvas test.
void DrawNode(GameObject* go, render::Canvas2D& out, float scale, bool root) {
  if (!go->activeInHierarchy()) return;
  if (!root && go->GetComponent<Canvas>()) return;  // a nested canvas draws itself
  bool clipped = false;
  if (Masked(go)) {
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (rt) {
      // Pushed before the object's own graphics, so a mask clips those as well as its children;
      // clipped keeps the push and pop paired.
      out.PushClip(ScreenBounds(rt));
      clipped = true;
    }
  }
  const auto& cs = go->components();
  for (size_t i = 0; i < cs.size(); ++i)
    if (auto* g = dynamic_cast<Graphic*>(cs[i].get()); g && g->enabled()) g->Draw(out, scale);
  for (Transform* child : go->transform.children()) DrawNode(child->gameObject, out, scale, false);
  if (clipped) out.PopClip();
}

// Last graphic (in drawing order) under the point, honouring masks.
void RaycastNode(GameObject* go, Vec2 p, bool root, Graphic*& hit) {
  if (!go->activeInHierarchy()) return;
  if (!root && go->GetComponent<Canvas>()) return;
  if (Masked(go)) {
    RectTransform* rt = go->GetComponent<RectTransform>();
    // A point outside the mask rules out the whole subtree, including children that extend beyond
    // it.
    if (rt && !ScreenBounds(rt).Contains(p)) return;
  }
  const auto& cs = go->components();
  for (size_t i = 0; i < cs.size(); ++i)
    if (auto* g = dynamic_cast<Graphic*>(cs[i].get()); g && g->enabled() && g->raycastTarget && g->HitTest(p)) hit = g;
  for (Transform* child : go->transform.children()) RaycastNode(child->gameObject, p, false, hit);
}

// Climbs from go towards the root and returns the nearest active handler that want accepts, so a
// touch on a label inside a button reaches the button. The canvas object itself is still examined
// before the climb stops.
PointerHandler* HandlerFrom(GameObject* go, bool (*want)(PointerHandler*)) {
  for (Transform* t = &go->transform; t; t = t->parent()) {
    const auto& cs = t->gameObject->components();
    for (size_t i = 0; i < cs.size(); ++i)
      if (auto* h = dynamic_cast<PointerHandler*>(cs[i].get()); h && cs[i]->isActiveAndEnabled() && want(h)) return h;
    if (t->gameObject->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

bool Accepts(PointerHandler* h) { return h->AcceptsPointer(); }
// A scroller that currently refuses pointers is passed over, letting the climb reach one further
// out.
bool TakesDrags(PointerHandler* h) { return h->TakesDragsFromChildren() && h->AcceptsPointer(); }

PointerHandler* RaycastAll(Vec2 p) {
  auto& cs = S().canvases;
  // Runs from the highest sortingOrder down, so the list must be sorted beforehand.
  for (size_t i = cs.size(); i-- > 0;) {
    Graphic* hit = nullptr;
    if (PointerHandler* h = cs[i]->Raycast(p, &hit)) return h;
    if (hit) return nullptr;  // something drawn on top takes no touches but hides what is below
  }
  return nullptr;
}

// An insertion sort, cheap on a list that is already in order. The strict comparison leaves
// canvases of equal sortingOrder in the order they were added. Callers sort again before use
// because sortingOrder can change at any time.
void SortCanvases() {
  auto& cs = S().canvases;
  for (size_t i = 1; i < cs.size(); ++i)
    for (size_t j = i; j > 0 && cs[j - 1]->sortingOrder > cs[j]->sortingOrder; --j) std::swap(cs[j - 1], cs[j]);
}

constexpr float kDragThreshold = 10.0f;  // pixels before a press on a button becomes a scroll

}  // namespace

void Canvas::VisitFields(FieldVisitor& v) {
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
  v.Field("fitReference", fitReference);
  v.Field("sortingOrder", sortingOrder);
}

RectTransform* Canvas::rectTransform() {
  if (!rect_) rect_ = gameObject()->GetComponent<RectTransform>();
  if (!rect_) rect_ = gameObject()->AddComponent<RectTransform>();
  return rect_;
}

void Canvas::Awake() {}
void Canvas::OnEnable() { UiSystem::Add(this); }
void Canvas::OnDisable() { UiSystem::Remove(this); }
void Canvas::OnDestroy() { UiSystem::Remove(this); }

void Canvas::Fit(Vec2 screen) {
  // With no usable screen size the reference stands in, which gives a scale of 1 and keeps zero
  // out of the logarithm.
  if (screen.x <= 0 || screen.y <= 0) screen = referenceResolution;
  if (screen == screen_) return;
  screen_ = screen;
  // Blending logarithms makes doubling one axis and halving the other cancel out. With a 1920x1080
  // reference, a 3840x1080 screen has ratios 2 and 1, and a match of 0.5 gives about 1.41.
  const float lw = std::log(screen.x / referenceResolution.x), lh = std::log(screen.y / referenceResolution.y);
  scale_ = std::exp(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
  // Capping at the smaller ratio keeps the whole reference area visible; in that same case the
  // scale drops to 1.
  if (fitReference)
    scale_ = std::min(scale_, std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y));
  RectTransform* rt = rectTransform();
  rt->pivot = Vec2(0.5f);
  // The rect is in canvas units and the transform scales it back to pixels: at scale 2 a 3840x2160
  // screen gets a 1920x1080 rect. The centred pivot and the position at half the screen make it
  // cover the screen exactly.
  rt->SetRootRect(screen / scale_);
  transform()->SetLocalPosition(Vec3(screen * 0.5f, 0));
  transform()->SetLocalRotation(Quat(1, 0, 0, 0));
  transform()->SetLocalScale(Vec3(scale_, scale_, 1));
}

void Canvas::Update() {
  Fit(Input::screenSize());
  UiSystem::ProcessInput();
}

PointerHandler* Canvas::Raycast(Vec2 screen, Graphic** hitOut) {
  // The first canvas to update routes touches for all, so this one may not have seen a new screen
  // size yet.
  Fit(Input::screenSize());
  Graphic* hit = nullptr;
  RaycastNode(gameObject(), screen, true, hit);
  // Lets the caller tell a graphic without a handler, which blocks the touch, from empty space.
  if (hitOut) *hitOut = hit;
  return hit ? HandlerFrom(hit->gameObject(), Accepts) : nullptr;
}

void Canvas::Draw(render::Canvas2D& out) {
  Fit(Input::screenSize());
  DrawNode(gameObject(), out, scale_, true);
}

void UiSystem::Add(Canvas* c) {
  auto& s = S();
  for (Canvas* x : s.canvases)
    if (x == c) return;
  s.canvases.push_back(c);
  SortCanvases();
  // The layer is registered once and stays when the last canvas goes; it then draws an empty list.
  if (s.layerId < 0)
    s.layerId = render::Canvas2D::AddLayer(1000, [](Scene&, render::Canvas2D& out) { UiSystem::Draw(out); });
}

// Runs on disable and again on destroy, so a canvas that is no longer listed must be accepted.
void UiSystem::Remove(Canvas* c) {
  auto& cs = S().canvases;
  for (size_t i = 0; i < cs.size(); ++i)
    if (cs[i] == c) {
      cs.erase(cs.begin() + static_cast<long>(i));
      break;
    }
  // Fingers held by elements of that canvas are let go.
  for (auto& f : S().fingers)
    if (f.down && f.handler) {
      // PointerHandler is a separate interface, so a cross-cast finds the component behind it.
      // Handlers that are still active, such as those on other canvases, keep their fingers.
      auto* comp = dynamic_cast<Component*>(f.handler);
      if (comp && comp->gameObject() && !comp->isActiveAndEnabled()) f = {};
    }
}

// Entries are not checked for duplicates and RemoveViewport erases one at a time, so each add
// needs its own remove.
void UiSystem::AddViewport(GameObject* viewport) {
  if (viewport) S().scrollViewports.push_back(viewport);
}

void UiSystem::RemoveViewport(GameObject* viewport) {
  auto& v = S().scrollViewports;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == viewport) {
      v.erase(v.begin() + static_cast<long>(i));
      return;
    }
}

int UiSystem::canvasCount() { return static_cast<int>(S().canvases.size()); }

void UiSystem::ResetPointers() {
  for (auto& f : S().fingers) f = {};
  S().lastInputFrame = -1;
}

// Finger slots hold raw pointers, so a handler has to be released before it is destroyed or later
// touch events would call into it.
void UiSystem::Release(PointerHandler* h) {
  for (auto& f : S().fingers)
    if (f.handler == h) f = {};
}

void UiSystem::ProcessInput() {
  auto& s = S();
  // Each enabled canvas calls this from Update; the frame check keeps touches from being delivered
  // once per canvas.
  if (s.lastInputFrame == Time::frameCount) return;
  s.lastInputFrame = Time::frameCount;
  RouteTouches();
}

void UiSystem::RouteTouches() {
  auto& s = S();
  SortCanvases();
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch& t = Input::GetTouch(i);
    System::Finger* f = nullptr;
    for (auto& x : s.fingers)
      if (x.down && x.id == t.fingerId) f = &x;
    PointerEvent e;
    e.fingerId = t.fingerId;
    e.position = t.position;
    e.tapCount = t.tapCount;
    // A tap shorter than a frame arrives as a touch that has already ended.
    const bool quickTap = !f && (t.phase == TouchPhase::ended);
    if (t.phase == TouchPhase::began || quickTap) {
      if (!f)
        for (auto& x : s.fingers)
          if (!x.down) {
            f = &x;
            break;
          }
      // With all the slots taken, a further finger is ignored.
      if (!f) continue;
      *f = {};
      f->down = true;
      f->id = t.fingerId;
      f->press = f->last = t.position;
      f->handler = RaycastAll(t.position);
      e.pressPosition = t.position;
      if (f->handler) f->handler->OnPointerDown(e);
      if (!quickTap) continue;
      // Read again after OnPointerDown: if that call released the handler, the slot is now empty
      // and no OnPointerUp follows.
      PointerHandler* h = f->handler;
      *f = {};
      if (h) h->OnPointerUp(e, RaycastAll(t.position) == h);
      continue;
    }
    if (!f) continue;
    e.pressPosition = f->press;
    e.delta = t.position - f->last;
    if (t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled) {
      PointerHandler* h = f->handler;
      *f = {};
      // The slot is cleared before the callback, so the handler already sees the finger as free.
      // The flag says whether the finger lifted over the same handler; a cancelled touch reports
      // false wherever it is.
      if (h) h->OnPointerUp(e, t.phase == TouchPhase::ended && RaycastAll(t.position) == h);
      continue;
    }
    if (e.delta == Vec2(0.0f) || !f->handler) continue;
    f->last = t.position;
    PointerHandler* h = f->handler;
    // Distance is measured from the press point, not from the last move, so a slow drag also
    // crosses the threshold.
    if (h->YieldsDrag() && glm::length(t.position - f->press) > kDragThreshold) {
      auto* comp = dynamic_cast<Component*>(h);
      // The search starts at the parent so that the handler cannot pick itself.
      Transform* up = comp ? comp->transform()->parent() : nullptr;
      if (PointerHandler* scroller = up ? HandlerFrom(up->gameObject, TakesDrags) : nullptr) {
        h->OnPointerCancel();
        f->handler = h = scroller;
        // The scroller receives a press at the original point, then a drag covering the whole
        // distance since. Pressed at y 100 and now at 112, it moves by 12 rather than by the last
        // step alone, so the content catches up with the finger.
        PointerEvent start = e;
        start.position = f->press;
        start.delta = Vec2(0.0f);
        scroller->OnPointerDown(start);
        e.delta = t.position - f->press;
      }
    }
    h->OnPointerDrag(e);
  }
}

void UiSystem::SyncAtlas() {
  auto& s = S();
  GlyphAtlas& atlas = GlyphAtlas::Shared();
  // A new generation makes the old textures invalid, so they are all dropped and the loop below
  // creates them again. Index i in atlasTextures matches atlas page i.
  if (atlas.generation() != s.atlasGeneration) {
    for (auto t : s.atlasTextures) render::Textures::Destroy(t);
    s.atlasTextures.clear();
    s.atlasGeneration = atlas.generation();
  }
  for (int i = 0; i < atlas.pageCount(); ++i) {
    Bitmap& b = atlas.page(i);
    if (i >= static_cast<int>(s.atlasTextures.size())) {
      // The page's own pixels, not a copy: a page is 4 MB and is never moved or resized.
      s.atlasTextures.push_back(b.pixels.empty() ? render::Textures::Create(b.width, b.height, nullptr)
                                                 : render::Textures::CreateView(b.width, b.height, b.pixels.data()));
      b.ClearDirty();
    } else if (b.dirty()) {
      // Uploads just the band of changed rows at full width. Both bounds are inclusive, so dirty
      // rows 5 to 9 make 5 rows.
      render::Textures::Update(s.atlasTextures[static_cast<size_t>(i)], 0, b.dirtyMin, b.width,
                               b.dirtyMax - b.dirtyMin + 1, b.Row(b.dirtyMin));
      b.ClearDirty();
    }
  }
}

void UiSystem::Prewarm(GameObject* root, float canvasScale, std::string_view extra) {
  if (!root) return;
  std::vector<Text*> texts;
  root->GetComponentsInChildren<Text>(texts, true);
  // Copies of one template share their fonts and glyphs: the sizes are probed once for them all.
  struct Kind {
    Font* font;
    int size, min;
    bool bestFit;
    float w, h;
    bool operator==(const Kind&) const = default;
  };
  std::vector<Kind> seen;
  for (Text* t : texts) {
    const Rect& r = t->rectTransform()->rect();
    // Rect sizes are compared exactly, so labels differing slightly in width are probed
    // separately.
    const Kind k{t->font, t->fontSize, t->minSize, t->bestFit, r.w, r.h};
    const bool known = std::find(seen.begin(), seen.end(), k) != seen.end();
    if (!known) seen.push_back(k);
    t->Prewarm(canvasScale, extra, known);
  }
  std::vector<Image*> images;
  root->GetComponentsInChildren<Image>(images, true);
  for (Image* i : images) i->Prewarm();
}

render::TextureHandle UiSystem::AtlasTexture(int page) {
  auto& s = S();
  // A page may have been added since the last sync, for instance by a label laid out during this
  // draw, so one sync is tried before an empty handle is returned.
  if (page < 0 || page >= static_cast<int>(s.atlasTextures.size())) SyncAtlas();
  if (page < 0 || page >= static_cast<int>(s.atlasTextures.size())) return {};
  return s.atlasTextures[static_cast<size_t>(page)];
}

void UiSystem::Draw(render::Canvas2D& out) {
  SyncAtlas();
  // Hit testing and drawing both depend on this order, and sortingOrder may have changed since
  // touches were routed.
  SortCanvases();
  for (Canvas* c : S().canvases) c->Draw(out);
  // Text drawn this frame may have put new glyphs in the atlas: upload them before the
  // presenter sends the batch to the GPU.
  SyncAtlas();
  // Many sizes over time (a window dragged through many scales) can fill every page. Start
  // over: the labels see the new atlas generation and lay out again next frame, rasterising
  // only what is shown then.
  if (GlyphAtlas::Shared().overflowed()) Font::ClearAllCaches();
}

}  // namespace engine::ui
