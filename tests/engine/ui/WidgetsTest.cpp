/*
 * Builds small widget trees on the fixture's canvas, plays pointer input through them and checks
 * what comes out: routine counts, tints, values, positions and generated quads. A button or touch
 * area finds its routine by name on a target object, so a Counter placed elsewhere in the scene
 * records which element won a touch. Most tests route a touch by hand, one input frame per step,
 * while the last lets the scene's own frame do it. Scrolling needs a second clock, because its
 * glide and spring advance only when the scroll rect itself is stepped. The image tests skip input
 * and read the local quads, whose coordinates run from the centre of the rect.
 */
#include <cmath>

#include "UiFixture.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TouchArea.h"

namespace uitest {
namespace {

class WidgetsTest : public UiTest {
 protected:
  // The image goes on the same object as the button because it is the graphic the button tints.
  // The target may be null, as in the tests that set another one later or look only at the tint.
  Button* MakeButton(GameObject* parent, const char* name, Vec2 centre, Vec2 size, Counter* target) {
    GameObject* g = Box(parent, name, centre, size);
    g->AddComponent<Image>();
    auto* b = g->AddComponent<Button>();
    b->target = target;
    b->routine = "OnPlay";
    return b;
  }
  Counter* MakeCounter(const char* name = "Logic") { return scene->CreateObject(name)->AddComponent<Counter>(); }
};

TEST_F(WidgetsTest, ButtonClickCallsTheRoutineByName) {
  Counter* logic = MakeCounter();
  Button* b = MakeButton(root, "Play", {240, 400}, {200, 80}, logic);
  int hooked = 0, listened = 0;
  // The hook raises its own count first and then compares, so it holds only if the routine has
  // already run: on the first click both are 1, while a hook called too early would see 0 against
  // 1.
  Button::SetClickHook([&](Button&) {
    ++hooked;
    EXPECT_EQ(logic->plays, hooked) << "the click sound follows the action";
  });
  b->AddListener([&] { ++listened; });

  Tap({240, 400});
  EXPECT_EQ(logic->plays, 1);
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(listened, 1);

  // Lifting the finger off the button is no click; nor is a press on a disabled button.
  Down({240, 400});
  EXPECT_TRUE(b->pressed());
  // The button covers x 140..340 and y 360..440, so (20, 20) is well outside when the finger
  // lifts.
  Move({20, 20});
  Up({20, 20});
  EXPECT_EQ(logic->plays, 1);
  b->SetInteractable(false);
  Tap({240, 400});
  EXPECT_EQ(logic->plays, 1);
  // A tap shorter than a frame (down and up before the routing runs) still clicks.
  b->SetInteractable(true);
  // Both events fall into one input frame and are routed by a single step, so the router has to
  // see the press and the release together rather than just the final state of the pointer.
  Input::BeginFrame();
  Input::PointerDown({240, 400});
  Input::PointerUp({240, 400});
  Step();
  EXPECT_EQ(logic->plays, 2);
  // The hook is shared by all buttons and captures locals of this test by reference, so it must be
  // cleared before they go out of scope.
  Button::SetClickHook(nullptr);
}

TEST_F(WidgetsTest, ButtonLooksPressedAndDisabled) {
  Button* b = MakeButton(root, "Play", {240, 400}, {200, 80}, nullptr);
  // With neither a target nor a routine name the click has nothing to call, which leaves the tint
  // as the only effect under test.
  b->routine.clear();
  Graphic* g = b->gameObject()->GetComponent<Image>();
  Down({240, 400});
  EXPECT_EQ(g->tint(), b->pressedColor);
  Up({240, 400});
  EXPECT_EQ(g->tint(), b->normalColor);
  b->SetInteractable(false);
  EXPECT_EQ(g->tint(), b->disabledColor);
}

TEST_F(WidgetsTest, ARoutineOnAnotherBehaviourOfTheTargetIsFound) {
  // The scene data names the object; its first behaviour need not be the one with the routine.
  GameObject* logicObj = scene->CreateObject("Logic");
  // The scroll rect is added first and is also what the button points at, so the click succeeds
  // only if the lookup goes on to the other behaviours of the same object.
  auto* other = logicObj->AddComponent<ScrollRect>();
  auto* counter = logicObj->AddComponent<Counter>();
  Button* b = MakeButton(root, "Play", {240, 400}, {200, 80}, nullptr);
  b->target = other;
  Tap({240, 400});
  EXPECT_EQ(counter->plays, 1);

  // An unknown routine is a loud error, not silence.
  const int errors = Log::ErrorCount();
  // Output is silenced for the expected error, yet the error count must still rise. The old level
  // is put back before the check so that a failure here doesn't mute later tests.
  const LogLevel level = Log::Level();
  Log::SetLevel(LogLevel::off);
  b->routine = "NoSuchRoutine";
  Tap({240, 400});
  Log::SetLevel(level);
  EXPECT_GT(Log::ErrorCount(), errors);
}

TEST_F(WidgetsTest, TouchesGoToTheTopmostElement) {
  Counter* a = MakeCounter("A");
  Counter* b = MakeCounter("B");
  MakeButton(root, "Below", {240, 400}, {200, 200}, a);
  MakeButton(root, "Above", {300, 400}, {200, 200}, b);  // drawn later: on top where they overlap
  // Below covers x 140..340 and Above x 200..400, so 320 lies in both and 160 only in Below.
  Tap({320, 400});
  EXPECT_EQ(b->plays, 1);
  EXPECT_EQ(a->plays, 0);
  Tap({160, 400});
  EXPECT_EQ(a->plays, 1);

  // A dialog's dimmer on top blocks both; once hidden, touches reach them again.
  GameObject* dim = Child(root, "Dimmer", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  dim->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
  Tap({160, 400});
  EXPECT_EQ(a->plays, 1);
  dim->SetActive(false);
  Tap({160, 400});
  EXPECT_EQ(a->plays, 2);

  // A label on a button (no handler of its own) passes the touch to the button.
  GameObject* label = Box(a->gameObject(), "Label", {0, 0}, {10, 10});
  (void)label;
  GameObject* below = root->transform.Find("Below")->gameObject;
  GameObject* caption = Child(below, "Caption", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  caption->AddComponent<Image>();
  Tap({160, 400});
  EXPECT_EQ(a->plays, 3);
}

TEST_F(WidgetsTest, AHigherCanvasTakesTouchesFirst) {
  Counter* a = MakeCounter("A");
  Counter* b = MakeCounter("B");
  MakeButton(root, "Low", {240, 400}, {200, 200}, a);
  GameObject* top = scene->CreateObject("Popup");
  // High covers x 190..290 inside Low's 140..340. The first tap hits both and goes to the higher
  // sorting order; the second, at 320, misses High and must fall through to the lower canvas.
  top->AddComponent<Canvas>()->sortingOrder = 10;
  MakeButton(top, "High", {240, 400}, {100, 100}, b);
  Tap({240, 400});
  EXPECT_EQ(b->plays, 1);
  EXPECT_EQ(a->plays, 0);
  Tap({320, 400});
  EXPECT_EQ(a->plays, 1);
}

TEST_F(WidgetsTest, TouchAreaReportsDownMoveUpUnderTheButtons) {
  // One target receives touches both ways: the inherited Counter has the routines called by name,
  // and the listener interface gets the event with its position.
  struct Swipes : Counter, TouchListener {
    void OnTouchDown(const PointerEvent& e) override { start = e.position; }
    void OnTouchUp(const PointerEvent& e) override { end = e.position; }
    Vec2 start{0.0f}, end{0.0f};
  };
  auto* logic = scene->CreateObject("Page")->AddComponent<Swipes>();
  GameObject* areaObj = Child(root, "Touch", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* area = areaObj->AddComponent<TouchArea>();
  area->target = logic;
  area->routineDown = "OnDown";
  area->routineMove = "OnMove";
  area->routineUp = "OnUp";
  Counter* pause = MakeCounter("Pause");
  MakeButton(root, "PauseButton", {440, 760}, {60, 60}, pause);

  Down({240, 300});
  EXPECT_TRUE(area->pressed());
  Move({240, 350});
  Move({240, 420});
  Up({240, 420});
  EXPECT_EQ(logic->downs, 1);
  EXPECT_EQ(logic->moves, 2);
  EXPECT_EQ(logic->ups, 1);
  EXPECT_EQ(logic->start, Vec2(240, 300));
  EXPECT_EQ(logic->end, Vec2(240, 420));
  // The press position stays where the finger went down, even after two moves and the release.
  EXPECT_EQ(area->lastEvent().pressPosition, Vec2(240, 300));

  Tap({440, 760});  // the pause button is drawn above the area
  EXPECT_EQ(pause->plays, 1);
  EXPECT_EQ(logic->downs, 1);
}

// The viewport covers y 200..600 on screen. The content hangs from its top edge by a top pivot, so
// an anchored y of 0 shows the start of the list and 1200 - 400 = 800 shows its end; larger values
// move the list up.
class ScrollTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    // A 300x400 viewport with a 300x1200 list anchored at its top.
    GameObject* view = Box(root, "View", {240, 400}, {300, 400});
    view->AddComponent<Image>();
    scroll = view->AddComponent<ScrollRect>();
    GameObject* list = Child(view, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 1200}, {0.5f, 1});
    content = list->GetComponent<RectTransform>();
    scroll->content = content;
    counter = MakeCounter();
    // A row button near the top, and one far down the list (hidden below the viewport).
    auto* row = MakeButton(list, "Row0", {0, 0}, {300, 60}, counter);
    // Box anchors to the parent's bottom-left corner, so each row is re-anchored to the list's top
    // centre before it is placed. At y -30 a row 60 high sits flush with the top, which puts Row0
    // at 540..600 on screen.
    row->gameObject()->GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
    row->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {0, -30};
    auto* far = MakeButton(list, "Row9", {0, 0}, {300, 60}, counter);
    far->gameObject()->GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
    far->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {0, -600};
  }
  // Advances only the scroll rect; the fixture's own Step routes touches and moves no time
  // forward.
  void Frame(float dt = 1 / 60.0f) { scroll->Step(dt); }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  Counter* counter = nullptr;
};

TEST_F(ScrollTest, InertiaGlidesOnAndDecays) {
  // Drag the list up 150 px over five frames, then let go.
  Down({240, 300});
  // Each move is followed by a frame so that the drag has a duration from which a speed can be
  // measured: 30 px per 1/60 s is about 1800 px/s, far above the 300 asked for below.
  for (int i = 1; i <= 5; ++i) {
    Move({240, 300.0f + 30 * i});
    Frame();
  }
  Up({240, 450});
  EXPECT_NEAR(content->anchoredPosition.y, 150, 1);
  float speed = scroll->velocity().y;
  EXPECT_GT(speed, 300);
  float pos = content->anchoredPosition.y;
  int frames = 0;
  // The frame limit turns a glide that never reaches zero speed into a failed check instead of an
  // endless loop.
  while (scroll->velocity().y > 0 && frames < 2000) {
    Frame();
    ++frames;
    EXPECT_LT(scroll->velocity().y, speed) << "slows every frame";
    EXPECT_GE(content->anchoredPosition.y, pos) << "and keeps going the same way";
    speed = scroll->velocity().y;
    pos = content->anchoredPosition.y;
  }
  EXPECT_LT(frames, 2000) << "comes to rest";
  EXPECT_GT(pos, 160);
  EXPECT_LE(pos, 800.5f) << "never past the end of the list";
}

TEST_F(ScrollTest, NormalizedPositionRunsFromTopToBottom) {
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4) << "opens at the top";
  // The normalized value runs against the offset: y = (1 - n) * 800, so 0 gives 800 and 0.5 gives
  // 400.
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->anchoredPosition.y, 800, 1e-3) << "the list's end at the view's bottom";
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition.y, 400, 1e-3);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4);
}

TEST_F(ScrollTest, DraggingPastTheEndSpringsBack) {
  Down({240, 500});
  Move({240, 300});  // pulls the top of the list down into the view
  Frame();
  const float pulled = content->anchoredPosition.y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -200) << "rubber band: moves less than the finger";
  Up({240, 300});
  // 120 frames are two seconds, in which the spring must bring the list back to within half a unit
  // of its top.
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5);
}

TEST_F(ScrollTest, ADragThatStartsOnAButtonScrollsInsteadOfClicking) {
  Down({240, 570});  // on Row0
  Move({240, 590});
  // The row travels with the list under the finger, so leaving the button can't be relied on to
  // cancel the click; the drag has to take the touch over. The finger moves 70 px in all, and the
  // check for more than 40 leaves room for a drag threshold.
  Move({240, 640});
  Up({240, 640});
  EXPECT_EQ(counter->plays, 0);
  EXPECT_GT(content->anchoredPosition.y, 40);
  // A plain tap clicks; a row scrolled out of the viewport cannot be tapped through the mask.
  scroll->StopMovement();
  content->anchoredPosition = {0, 0};
  Tap({240, 570});
  EXPECT_EQ(counter->plays, 1);
  Tap({240, 170});  // below the viewport, where Row9 would be
  EXPECT_EQ(counter->plays, 1);
}

TEST_F(WidgetsTest, ToggleFlipsAndSliderFollowsTheFinger) {
  GameObject* t = Box(root, "Music", {100, 700}, {80, 40});
  t->AddComponent<Image>();
  auto* toggle = t->AddComponent<Toggle>();
  GameObject* check = Child(t, "Check", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  toggle->graphic = check->AddComponent<Image>();
  std::vector<bool> seen;
  toggle->AddListener([&](bool on) { seen.push_back(on); });
  Tap({100, 700});
  Tap({100, 700});
  // The toggle starts switched on, so the first tap reports false and the second true.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(toggle->graphic->enabled());

  GameObject* s = Box(root, "Sensitivity", {240, 400}, {400, 40});
  s->AddComponent<Image>();
  auto* slider = s->AddComponent<Slider>();
  GameObject* fill = Child(s, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->minValue = 0, slider->maxValue = 10, slider->wholeNumbers = true;
  // The slider covers x 40..440, so 140 gives 100 / 400 * 10 = 2.5. The half must round up;
  // rounding to even would give 2.
  Down({40 + 100, 400});
  EXPECT_EQ(slider->value, 3) << "a quarter of the way (2.5) rounds to 3";
  // This is 50 px beyond the right end: the slider keeps the touch it was pressed with and clamps
  // the value.
  Move({40 + 400 + 50, 400});
  EXPECT_EQ(slider->value, 10) << "clamped at the end";
  Up({490, 400});
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1);
  slider->SetValue(5);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.5f);
}

TEST_F(WidgetsTest, RadialFillCoversItsShareOfTheRect) {
  GameObject* g = Box(root, "Countdown", {240, 400}, {100, 100});
  auto* img = g->AddComponent<Image>();
  img->type = Image::Type::filled;
  img->fillMethod = Image::FillMethod::radial360;
  // Counts only the triangle of corners 0, 1 and 2 in each quad, so it suits radial pieces, which
  // are triangles stored as quads. A full rectangle would come out at half its area.
  auto area = [&] {
    float a = 0;
    for (const Quad2D& q : img->localQuads()) {
      const Vec2 p = q.v[0].pos, b = q.v[1].pos, c = q.v[2].pos;
      a += std::abs((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / 2;
    }
    return a;
  };
  // The fill follows the angle; at each eighth of a turn it has reached a corner or an edge's middle.
  for (float amount : {0.0f, 0.125f, 0.25f, 0.5f, 0.625f, 1.0f}) {
    img->fillAmount = amount;
    EXPECT_NEAR(area(), amount * 100 * 100, 1) << amount;
  }
  // Clockwise from the bottom: a quarter covers the lower-left corner region.
  img->fillAmount = 0.25f;
  for (const Quad2D& q : img->localQuads())
    for (const QuadVertex& v : q.v) EXPECT_LE(v.pos.x, 0.01f);
  // Horizontal fill from the left.
  img->fillMethod = Image::FillMethod::horizontal;
  img->fillAmount = 0.3f;
  ASSERT_EQ(img->localQuads().size(), 1u);
  // The texture coordinate stops at 0.3 along with the edge at -20, so the picture is cropped and
  // not squeezed.
  EXPECT_NEAR(img->localQuads()[0].v[1].pos.x, -50 + 30, 1e-4);
  EXPECT_NEAR(img->localQuads()[0].v[1].uv.x, 0.3f, 1e-4);
}

TEST_F(WidgetsTest, PreserveAspectFitsTheWholePicture) {
  render::TextureHandle tex = render::Textures::Create(64, 32, nullptr);
  GameObject* g = Box(root, "Flag", {240, 400}, {100, 100});
  auto* img = g->AddComponent<Image>();
  img->sprite = Sprite::ForTexture(tex);
  img->preserveAspect = true;
  // A 64x32 picture in a 100x100 rect is limited by its width: scale 100 / 64 gives 100x50,
  // centred at y -25..25.
  const auto& q = img->localQuads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FLOAT_EQ(q[0].v[0].pos.x, -50);
  EXPECT_FLOAT_EQ(q[0].v[2].pos.x, 50);
  EXPECT_FLOAT_EQ(q[0].v[0].pos.y, -25);
  EXPECT_FLOAT_EQ(q[0].v[2].pos.y, 25);
  render::Textures::Destroy(tex);
}

TEST_F(WidgetsTest, NineSliceKeepsItsCorners) {
  render::TextureHandle tex = render::Textures::Create(32, 32, nullptr);
  GameObject* g = Box(root, "Panel", {240, 400}, {300, 100});
  auto* img = g->AddComponent<Image>();
  img->sprite = Sprite::ForTexture(tex);
  img->type = Image::Type::sliced;
  img->border = Vec4(8, 8, 8, 8);
  // The border of 8 out of 32 texels gives the corner's 0.25 in u, and v is 1 at the bottom
  // because it runs downwards. Pieces go row by row, so index 4 is the centre, 300 - 8 - 8 = 284
  // wide.
  const auto& q = img->localQuads();
  ASSERT_EQ(q.size(), 9u);
  // Bottom-left corner piece: 8x8 units showing the sprite's 8x8 corner.
  EXPECT_FLOAT_EQ(q[0].v[2].pos.x - q[0].v[0].pos.x, 8);
  EXPECT_FLOAT_EQ(q[0].v[2].pos.y - q[0].v[0].pos.y, 8);
  EXPECT_FLOAT_EQ(q[0].v[2].uv.x, 0.25f);
  EXPECT_FLOAT_EQ(q[0].v[0].uv.y, 1.0f);
  // The centre stretches.
  EXPECT_FLOAT_EQ(q[4].v[2].pos.x - q[4].v[0].pos.x, 284);
  render::Textures::Destroy(tex);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(WidgetsTest, TheCanvasRoutesTouchesDuringTheSceneFrame) {
  Counter* logic = MakeCounter();
  MakeButton(root, "Play", {240, 400}, {200, 80}, logic);
  // No routing step is called here, so the click depends on the canvas doing it inside the scene
  // frame. Press and release each get an input frame of their own.
  Input::BeginFrame();
  Input::PointerDown({240, 400});
  scene->Frame(1 / 60.0f);
  Input::BeginFrame();
  Input::PointerUp({240, 400});
  scene->Frame(1 / 60.0f);
  EXPECT_EQ(logic->plays, 1);
}

}  // namespace
}  // namespace uitest
