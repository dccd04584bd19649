// "Tap to play" in the eleven languages, each in its own font, drawn through the widgets into the
// 2D layer and rasterised in software: every character must exist in its language's font (no
// missing-glyph boxes) and every label must leave ink on the picture.
#include <cstdlib>

#include "UiFixture.h"
#include "engine/render/Png.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

struct Lang {
  const char* code;
  const char* text;
  const char* font;
};
const Lang kLangs[] = {
    {"EN", "Tap to play", "DejaVuSans.ttf"},
    {"RU", "Побежали!", "DejaVuSans.ttf"},
    {"FR", "Appuyez pour jouer", "DejaVuSans.ttf"},
    {"DE", "Tippen sie spielen", "DejaVuSans.ttf"},
    {"ES", "Toque para jugar", "DejaVuSans.ttf"},
    {"PT", "Toque para jogar", "DejaVuSans.ttf"},
    {"SA", "انقر للعب", "NotoSansArabic-Regular.ttf"},
    {"JP", "タップして 再生する", "wqy-microhei.ttc"},
    {"KR", "재생하려면 탭하세요", "wqy-microhei.ttc"},
    {"CN", "点击播放", "wqy-microhei.ttc"},
    {"VN", "Táp để chơi", "DejaVuSans.ttf"},
};

class TextScreenshotTest : public UiTest {};

TEST_F(TextScreenshotTest, TapToPlayInElevenLanguages) {
  std::vector<Text*> labels;
  for (size_t i = 0; i < std::size(kLangs); ++i) {
    Font* f = Font::LoadAsset(kLangs[i].font);
    if (!f) GTEST_SKIP() << "font " << kLangs[i].font << " not installed";
    // Every character of the text is in the language's own font.
    std::string_view s = kLangs[i].text;
    for (size_t k = 0; k < s.size();) {
      char32_t cp = utf8::Next(s, k);
      if (!utf8::IsSpace(cp)) {
        EXPECT_TRUE(f->Provides(cp)) << kLangs[i].code << " lacks U+" << std::hex << static_cast<uint32_t>(cp);
      }
    }
    GameObject* g = Child(root, kLangs[i].code, {0, 1}, {1, 1}, {0, -20.0f - 70.0f * i}, {-40, 64}, {0.5f, 1});
    auto* t = g->AddComponent<Text>();
    t->font = f;
    t->fontSize = 36;
    t->alignment = TextAnchor::middleCenter;
    t->color = Color(1, 0.85f, 0.2f, 1);
    t->text = kLangs[i].text;
    labels.push_back(t);
  }
  render::Canvas2D out;
  out.Begin({480, 800});
  UiSystem::Draw(out);
  Picture pic = Rasterise(out, 480, 800);

  if (const char* dir = std::getenv("QUORVANE_SHOTS")) {
    std::string error;
    EXPECT_TRUE(render::WritePng(std::string(dir) + "/tap_to_play.png", 480, 800, pic.px.data(), false, error)) << error;
  }
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(kLangs[i].code);
    EXPECT_FALSE(labels[i]->layoutResult().fontSize < 36) << "no shrinking";
    EXPECT_EQ(labels[i]->layoutResult().lineCount, 1);
    // Ink: bright text pixels inside the label's band of the picture.
    const int top = 20 + 70 * static_cast<int>(i), bottom = top + 64;
    int ink = 0, minX = 480, maxX = -1;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 480; ++x)
        if (pic.at(x, y)[0] > 150) {
          ++ink;
          minX = std::min(minX, x), maxX = std::max(maxX, x);
        }
    EXPECT_GT(ink, 150);
    // Centred: the ink's middle is near the screen's middle.
    EXPECT_NEAR((minX + maxX) / 2.0, 240, 6);
  }
}

}  // namespace
}  // namespace uitest
