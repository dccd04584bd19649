// "Tap to play" in the eleven languages, each in its own font, drawn through the widgets into the
// 2D layer and rasterised in software: every character must exist in its language's font (no
// missing-glyph boxes) and every label must leave ink on the picture.
#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "Require.h"
#include "UiFixture.h"
#include "engine/App.h"
#include "engine/render/Png.h"
#include "engine/render/SdlPresenter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

struct Lang {
  const char* code;
  const char* text;
  const char* font;
};
const Lang kLangs[] = {
    {"EN", "Tap to play", "DejaVuSans.ttf"},           {"RU", "Побежали!", "DejaVuSans.ttf"},
    {"FR", "Appuyez pour jouer", "DejaVuSans.ttf"},    {"DE", "Tippen sie spielen", "DejaVuSans.ttf"},
    {"ES", "Toque para jugar", "DejaVuSans.ttf"},      {"PT", "Toque para jogar", "DejaVuSans.ttf"},
    {"SA", "انقر للعب", "NotoSansArabic-Regular.ttf"}, {"JP", "タップして プレイ", "wqy-microhei.ttc"},
    {"KR", "재생하려면 탭하세요", "wqy-microhei.ttc"}, {"CN", "点击开始", "wqy-microhei.ttc"},
    {"VN", "Táp để chơi", "DejaVuSans.ttf"},
};

class TextScreenshotTest : public UiTest {
 protected:
  // One label per language down the screen; false (test skipped) when a font is missing.
  bool BuildLabels() {
    GameObject* backdrop = Child(root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    backdrop->AddComponent<Image>()->color = Color(0.1f, 0.12f, 0.2f, 1);
    for (size_t i = 0; i < std::size(kLangs); ++i) {
      Font* f = Font::LoadAsset(kLangs[i].font);
      if (!f) return false;
      // Every character of the text is in the language's own font: no missing-glyph boxes.
      char32_t missing = 0;
      EXPECT_TRUE(f->ProvidesAll(kLangs[i].text, &missing))
          << kLangs[i].code << " lacks U+" << std::hex << static_cast<uint32_t>(missing);
      GameObject* g = Child(root, kLangs[i].code, {0, 1}, {1, 1}, {0, -20.0f - 70.0f * i}, {-40, 64}, {0.5f, 1});
      auto* t = g->AddComponent<Text>();
      t->font = f;
      t->fontSize = 36;
      t->alignment = TextAnchor::middleCenter;
      t->color = Color(1, 0.85f, 0.2f, 1);
      t->text = kLangs[i].text;
      labels.push_back(t);
    }
    return true;
  }
  void Save(const Picture& pic, const char* name) {
    if (const char* dir = std::getenv("QUORVANE_SHOTS")) {
      std::string error;
      EXPECT_TRUE(render::WritePng(std::string(dir) + "/" + name, pic.w, pic.h, pic.px.data(), false, error)) << error;
    }
  }
  // Every label laid out on one line at its size, with ink centred in its band of the picture.
  void CheckPicture(Picture& pic) {
    for (size_t i = 0; i < labels.size(); ++i) {
      SCOPED_TRACE(kLangs[i].code);
      EXPECT_EQ(labels[i]->layoutResult().fontSize, 36) << "no shrinking";
      EXPECT_EQ(labels[i]->layoutResult().lineCount, 1);
      const int top = 20 + 70 * static_cast<int>(i), bottom = top + 64;
      int ink = 0, minX = pic.w, maxX = -1;
      for (int y = top; y < bottom; ++y)
        for (int x = 0; x < pic.w; ++x)
          if (pic.at(x, y)[0] > 150 && pic.at(x, y)[2] < 120) {  // the text's yellow
            ++ink;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
          }
      EXPECT_GT(ink, 150);
      EXPECT_NEAR((minX + maxX) / 2.0, pic.w / 2.0, 6) << "centred";
    }
  }
  std::vector<Text*> labels;
};

TEST_F(TextScreenshotTest, TapToPlayInElevenLanguages) {
  if (!BuildLabels()) QV_SKIP_WITHOUT_FONTS("a language's font is not installed");
  render::Canvas2D out;
  out.Begin({480, 800});
  UiSystem::Draw(out);
  Picture pic = Rasterise(out, 480, 800);
  Save(pic, "tap_to_play.png");
  CheckPicture(pic);
}

TEST_F(TextScreenshotTest, TapToPlayInElevenLanguagesOnTheGpu) {
  if (!BuildLabels()) QV_SKIP_WITHOUT_FONTS("a language's font is not installed");
#if defined(__SANITIZE_ADDRESS__)
  // Mesa's drivers keep a few allocations past unloading; they are not ours to report.
  __lsan::ScopedDisabler mesaLeaks;
#endif
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  render::SdlPresenter presenter;
  AppOptions options;
  options.width = 480;
  options.height = 800;
  std::string error;
  if (!presenter.Init(options, error)) QV_SKIP_WITHOUT_GPU("no GL context: " << error);
  presenter.PumpEvents();
  Input::SetScreenSize({480, 800});
  presenter.Render(*scene);
  Picture pic;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(presenter.ReadFrame(rgba, pic.w, pic.h));
  ASSERT_EQ(pic.w, 480);
  ASSERT_EQ(pic.h, 800);
  // GL rows come bottom first.
  pic.px.resize(rgba.size());
  const size_t row = static_cast<size_t>(pic.w) * 4;
  for (int y = 0; y < pic.h; ++y) std::copy_n(&rgba[(pic.h - 1 - y) * row], row, &pic.px[y * row]);
  Save(pic, "tap_to_play_gl.png");
  CheckPicture(pic);
}

}  // namespace
}  // namespace uitest
