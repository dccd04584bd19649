/*
 * Checks how UI rects are laid out from anchors, pivot and size, and how the canvas scale is
 * chosen for a given screen. Each test hangs objects under the fixture's root, drives the shared
 * canvas through Fit, and then reads rects, corners or version counters back. Layout values are in
 * canvas units with y pointing up, while screen sizes and corners are in pixels, so the two differ
 * by the canvas scale.
 */
#include "UiFixture.h"

namespace uitest {
namespace {

class RectTransformTest : public UiTest {};

TEST_F(RectTransformTest, PlacesRectsFromAnchorsPivotAndSize) {
  // Parent: a 400x200 panel centred on the canvas (480x800 units).
  GameObject* panel = Box(root, "Panel", {240, 400}, {400, 200});
  struct Case {
    // Where the anchors coincide, size is the full extent; where they spread, it is added to the
    // anchored span. The fifth row shrinks a 400x200 stretch by (-20, -40) to 380x160.
    Vec2 aMin, aMax, pos, size, pivot;
    Rect want;     // own rect, relative to the pivot
    // Measured from the panel's centre: in the second row the bottom-left anchor is (-200, -100),
    // and pos (10, 20) moves the pivot to (-190, -80).
    Vec2 pivotAt;  // the pivot in the panel's space (relative to the panel's pivot)
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f}, {-50, -25, 100, 50}, {0, 0}},
      {{0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0}, {0, 0, 100, 50}, {-190, -80}},
      {{1, 1}, {1, 1}, {-10, -10}, {40, 40}, {1, 1}, {-40, -40, 40, 40}, {190, 90}},
      {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {-200, -100, 400, 200}, {0, 0}},
      {{0, 0}, {1, 1}, {0, 0}, {-20, -40}, {0.5f, 0.5f}, {-190, -80, 380, 160}, {0, 0}},
      {{0, 1}, {1, 1}, {0, -5}, {0, 30}, {0.5f, 1}, {-200, -30, 400, 30}, {0, 95}},  // a top bar
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    GameObject* g = Child(panel, "C", c.aMin, c.aMax, c.pos, c.size, c.pivot);
    auto* rt = g->GetComponent<RectTransform>();
    const Rect& r = rt->rect();
    EXPECT_FLOAT_EQ(r.x, c.want.x);
    EXPECT_FLOAT_EQ(r.y, c.want.y);
    EXPECT_FLOAT_EQ(r.w, c.want.w);
    EXPECT_FLOAT_EQ(r.h, c.want.h);
    EXPECT_FLOAT_EQ(g->transform.localPosition().x, c.pivotAt.x);
    EXPECT_FLOAT_EQ(g->transform.localPosition().y, c.pivotAt.y);
  }
}

TEST_F(RectTransformTest, ScreenCornersFollowTheCanvasScale) {
  Input::SetScreenSize({960, 1600});
  canvas->Fit({960, 1600});
  EXPECT_FLOAT_EQ(canvas->scale(), 2.0f);
  GameObject* g = Child(root, "BottomLeft", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {0, 0});
  Vec2 c[4];
  g->GetComponent<RectTransform>()->GetScreenCorners(c);
  EXPECT_NEAR(c[0].x, 0, 1e-3);
  EXPECT_NEAR(c[0].y, 0, 1e-3);
  // Corner 2 is diagonally opposite corner 0: 100x50 units at scale 2 end at pixel (200, 100).
  EXPECT_NEAR(c[2].x, 200, 1e-3);
  EXPECT_NEAR(c[2].y, 100, 1e-3);
  EXPECT_TRUE(g->GetComponent<RectTransform>()->ContainsScreenPoint({199, 99}));
  EXPECT_FALSE(g->GetComponent<RectTransform>()->ContainsScreenPoint({201, 50}));
}

TEST_F(RectTransformTest, CanvasMatchesWidthHeightOrABlend) {
  struct Case {
    Vec2 screen;
    float match;
    // Width and height ratios against 480x800 blend geometrically: 960x800 gives 2 and 1, so a
    // match of 0.5 yields sqrt(2), not 1.5.
    float scale;
  } cases[] = {{{480, 800}, 0, 1},  {{960, 800}, 0, 2},     {{960, 800}, 1, 1},
               {{480, 1600}, 1, 2}, {{960, 1600}, 0.5f, 2}, {{960, 800}, 0.5f, std::sqrt(2.0f)}};
  for (const Case& c : cases) {
    canvas->matchWidthOrHeight = c.match;
    canvas->Fit({1, 1});  // forget the last size
    canvas->Fit(c.screen);
    EXPECT_NEAR(canvas->scale(), c.scale, 1e-4) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    const Rect& r = canvas->rectTransform()->rect();
    // Units times scale must give the screen back on both axes, so the canvas covers it whatever
    // the match.
    EXPECT_NEAR(r.w * canvas->scale(), c.screen.x, 1e-2);
    EXPECT_NEAR(r.h * canvas->scale(), c.screen.y, 1e-2);
  }
}

TEST_F(RectTransformTest, AFittedCanvasNeverOutgrowsTheWholeReference) {
  struct Case {
    Vec2 screen;
    float scale;
  } cases[] = {{{480, 800}, 1}, {{800, 480}, 0.6f}, {{1080, 1920}, 2.25f}, {{960, 1600}, 2}, {{480, 1600}, 1}};
  canvas->matchWidthOrHeight = 0.5f;
  // The smaller ratio now wins despite the 0.5 match: 800x480 gives 1.67 and 0.6, so the scale is
  // 0.6.
  canvas->fitReference = true;
  for (const Case& c : cases) {
    canvas->Fit({1, 1});
    canvas->Fit(c.screen);
    EXPECT_NEAR(canvas->scale(), c.scale, 1e-4) << c.screen.x << "x" << c.screen.y;
    const Rect& r = canvas->rectTransform()->rect();
    EXPECT_GE(r.w + 1e-3f, 480) << c.screen.x << "x" << c.screen.y;
    EXPECT_GE(r.h + 1e-3f, 800) << c.screen.x << "x" << c.screen.y;
  }
}

TEST_F(RectTransformTest, RecomputesOnlyWhenAFieldOrTheScreenChanges) {
  GameObject* panel = Child(root, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  GameObject* bar = Child(panel, "Bar", {0, 1}, {1, 1}, {0, 0}, {0, 40}, {0.5f, 1});
  auto* prt = panel->GetComponent<RectTransform>();
  auto* brt = bar->GetComponent<RectTransform>();
  const uint32_t v0 = brt->version();
  EXPECT_EQ(brt->version(), v0) << "nothing changed";
  EXPECT_FLOAT_EQ(brt->rect().w, 480);

  // A wider window (scaled by height, so the canvas gains width): the panel and its bar follow.
  canvas->matchWidthOrHeight = 1;
  Input::SetScreenSize({600, 800});
  canvas->Fit({600, 800});
  // None of the bar's own fields changed; the new version comes from its ancestors' resize.
  EXPECT_NE(brt->version(), v0);
  EXPECT_FLOAT_EQ(prt->rect().w, 600);
  EXPECT_FLOAT_EQ(brt->rect().w, 600);
  // The canvas is still 800 units high, so its top edge lies 400 above the centre pivot.
  EXPECT_FLOAT_EQ(bar->transform.localPosition().y, 400) << "still at the top";

  // Fields written directly (scene data, animations) are picked up too.
  const uint32_t v1 = brt->version();
  brt->sizeDelta.y = 60;
  EXPECT_NE(brt->version(), v1);
  EXPECT_FLOAT_EQ(brt->rect().h, 60);
}

}  // namespace
}  // namespace uitest
