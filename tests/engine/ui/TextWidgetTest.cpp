#include "Require.h"
#include "UiFixture.h"
#include "engine/Log.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

// The shape of the game's text gradient: blend by height from the bottom colour to the top one.
struct VerticalGradient : Behaviour, VertexColorHook {
  const char* TypeName() const override { return "VerticalGradient"; }
  Color32 top{255, 255, 255, 255}, bottom{0, 0, 0, 255};
  uint64_t version = 0;
  uint64_t settingsVersion() const override { return version; }
  void ModifyVertexColors(std::span<Quad2D> quads) override {
    float lo = 1e30f, hi = -1e30f;
    for (const Quad2D& q : quads)
      for (const QuadVertex& v : q.v) lo = std::min(lo, v.pos.y), hi = std::max(hi, v.pos.y);
    for (Quad2D& q : quads)
      for (QuadVertex& v : q.v) v.color = Color32::Lerp(bottom, top, hi > lo ? (v.pos.y - lo) / (hi - lo) : 0);
  }
};

class TextWidgetTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    latin = Font::LoadAsset("DejaVuSans.ttf");
    cjk = Font::LoadAsset("wqy-microhei.ttc");
    if (!latin || !cjk) QV_SKIP_WITHOUT_FONTS("system fonts missing");
    GameObject* g = Box(root, "Label", {240, 400}, {400, 100});
    label = g->AddComponent<Text>();
    label->font = latin;
    label->fontSize = 32;
    label->alignment = TextAnchor::middleCenter;
    label->text = "Tap to play";
  }
  void DrawFrame() {
    out.Begin({480, 800});
    UiSystem::Draw(out);
  }
  Font *latin = nullptr, *cjk = nullptr;
  Text* label = nullptr;
  render::Canvas2D out;
};

TEST_F(TextWidgetTest, LaysOutOnlyWhenSomethingChanged) {
  for (int i = 0; i < 5; ++i) DrawFrame();
  EXPECT_EQ(label->layoutCount(), 1);
  EXPECT_EQ(out.quadCount(), 9u) << "one quad per visible character";

  label->SetText("Tap to play");  // the same text again
  DrawFrame();
  EXPECT_EQ(label->layoutCount(), 1);

  // A fade changes only the vertex alpha.
  label->color.a = 0.5f;
  DrawFrame();
  EXPECT_EQ(label->layoutCount(), 1);
  EXPECT_EQ(out.vertices()[0].rgba >> 24, 128u);

  // A language change: new text and font, one layout, and the next frames reuse it.
  label->font = cjk;
  label->SetText("点击播放");
  DrawFrame();
  DrawFrame();
  EXPECT_EQ(label->layoutCount(), 2);
  EXPECT_EQ(out.quadCount(), 4u);

  // A bigger window re-rasterises at the new pixel size.
  Input::SetScreenSize({960, 1600});
  DrawFrame();
  EXPECT_EQ(label->layoutCount(), 3);
  EXPECT_EQ(label->layoutResult().fontSize, 64);
}

// A counter in a narrow box shrinks as it grows (best fit). Warmed with its digits, none of the
// values it goes through puts a glyph in the atlas when first drawn; an unwarmed twin does.
TEST_F(TextWidgetTest, APrewarmedCounterDrawsItsNextValuesWithoutNewGlyphs) {
  auto counter = [&](const char* name, float y, int size, Font* font) {
    Text* t = Box(root, name, {240, y}, {110, 60})->AddComponent<Text>();
    t->font = font;
    t->fontSize = size;  // sizes no other test draws at
    t->minSize = 9;
    t->bestFit = true;
    t->text = "0";
    return t;
  };
  Text* warmed = counter("Warmed", 200, 57, latin);
  Text* cold = counter("Cold", 600, 57, cjk);  // its own glyph cache
  DrawFrame();
  UiSystem::Prewarm(warmed->gameObject(), canvas->scale(), "0123456789");
  int coldWrites = 0;
  for (const char* value : {"7", "42", "815", "1234", "98765", "123456", "9876543"}) {
    uint64_t before = GlyphAtlas::Shared().writes();
    warmed->SetText(value);
    DrawFrame();
    EXPECT_EQ(GlyphAtlas::Shared().writes(), before) << value;
    before = GlyphAtlas::Shared().writes();
    cold->SetText(value);
    DrawFrame();
    coldWrites += static_cast<int>(GlyphAtlas::Shared().writes() - before);
  }
  EXPECT_GT(coldWrites, 0) << "the twin shows what the warm-up saved";
  EXPECT_EQ(warmed->text, "9876543");
}

TEST_F(TextWidgetTest, ColourHookRecoloursTopAndBottom) {
  auto* grad = label->gameObject()->AddComponent<VerticalGradient>();
  grad->top = {255, 255, 0, 255};
  grad->bottom = {255, 0, 0, 255};
  label->SetText("Hg");  // from the top of H to the tail of g
  DrawFrame();
  float lo = 1e30f, hi = -1e30f;
  for (const auto& v : out.vertices()) lo = std::min(lo, v.position.y), hi = std::max(hi, v.position.y);
  for (const auto& v : out.vertices()) {
    if (v.position.y == lo) {
      EXPECT_EQ(v.rgba, render::Canvas2D::Pack(Color(1, 0, 0, 1)));
    }
    if (v.position.y == hi) {
      EXPECT_EQ(v.rgba, render::Canvas2D::Pack(Color(1, 1, 0, 1)));
    }
  }
  // Changed settings show at the next frame, once the hook says so.
  grad->top = {0, 0, 255, 255};
  ++grad->version;
  DrawFrame();
  for (const auto& v : out.vertices()) {
    if (v.position.y == hi) {
      EXPECT_EQ(v.rgba, render::Canvas2D::Pack(Color(0, 0, 1, 1)));
    }
  }
  // Markup colours under a hook are the hook's to rewrite; switching it off restores them.
  label->SetText("<color=lime>Hg</color>");
  DrawFrame();
  const int layouts = label->layoutCount();
  grad->SetEnabled(false);
  DrawFrame();
  EXPECT_EQ(label->layoutCount(), layouts + 1);
  for (const auto& v : out.vertices()) EXPECT_EQ(v.rgba, render::Canvas2D::Pack(Color(0, 1, 0, 1)));
}

TEST_F(TextWidgetTest, AFullAtlasStartsOverWithWhatIsShown) {
  // One page holds either of two texts of big ideographs, not both.
  Font::ClearAllCaches();
  GlyphAtlas::Shared().SetPageLimit(1);
  auto ideographs = [](char32_t from) {
    std::string s;
    for (char32_t c = from; c < from + 70; ++c) utf8::Append(s, c);
    return s;
  };
  label->font = cjk;
  label->fontSize = 100;
  label->wrap = false;
  label->SetText(ideographs(0x4E00));
  DrawFrame();
  EXPECT_EQ(out.quadCount(), 70u);
  const LogLevel level = Log::Level();
  Log::SetLevel(LogLevel::error);
  label->SetText(ideographs(0x4F00));
  DrawFrame();  // runs out of room part way
  EXPECT_LT(out.quadCount(), 70u);
  DrawFrame();  // laid out again in a fresh page
  Log::SetLevel(level);
  EXPECT_EQ(out.quadCount(), 70u);
  EXPECT_EQ(GlyphAtlas::Shared().pageCount(), 1);
  EXPECT_FALSE(GlyphAtlas::Shared().overflowed());
  GlyphAtlas::Shared().SetPageLimit(GlyphAtlas::kMaxPages);
  Font::ClearAllCaches();
}

// A shadow is each glyph once more, drawn first, moved by the offset, in its colour and faded
// with the label; it needs no layout of its own.
TEST_F(TextWidgetTest, AShadowDrawsEveryGlyphBehindItOffsetAndFadedWithTheLabel) {
  label->shadowColor = Color(0, 0, 0, 0.5f);
  label->shadowOffset = Vec2(2, -2);
  for (float alpha : {1.0f, 0.5f}) {
    label->color.a = alpha;
    DrawFrame();
    ASSERT_EQ(out.quadCount(), 18u) << alpha;
    const auto& v = out.vertices();
    for (size_t i = 0; i < 9 * 4; ++i) {
      EXPECT_EQ(v[i].rgba, render::Canvas2D::Pack(Color(0, 0, 0, 0.5f * alpha))) << i;
      EXPECT_NEAR(v[i].position.x - v[i + 36].position.x, 2, 1e-3) << i;
      EXPECT_NEAR(v[i].position.y - v[i + 36].position.y, -2, 1e-3) << i;
      EXPECT_EQ(v[i].uv, v[i + 36].uv) << i;
    }
  }
  EXPECT_EQ(label->layoutCount(), 1);
  label->shadowColor.a = 0;
  DrawFrame();
  EXPECT_EQ(out.quadCount(), 9u) << "no shadow at alpha 0";
}

TEST_F(TextWidgetTest, QuadsSitInsideTheLabelOnScreen) {
  label->alignment = TextAnchor::lowerRight;
  label->text = "Score";
  DrawFrame();
  // The label spans x 40..440 and y 350..450 on a 480x800 screen.
  float x1 = -1, y0 = 1e9f;
  for (const auto& v : out.vertices()) x1 = std::max(x1, v.position.x), y0 = std::min(y0, v.position.y);
  EXPECT_NEAR(x1, 440, 3);
  EXPECT_GE(y0, 350 - 1);
  EXPECT_LT(y0, 360);
}

}  // namespace
}  // namespace uitest
