#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Require.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

using namespace engine;

namespace {

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void Add(const Quad2D& q) {
    x0 = std::min(x0, q.v[0].pos.x), y0 = std::min(y0, q.v[0].pos.y);
    x1 = std::max(x1, q.v[2].pos.x), y1 = std::max(y1, q.v[2].pos.y);
  }
};

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    latin = Font::LoadAsset("DejaVuSans.ttf");
    cjk = Font::LoadAsset("wqy-microhei.ttc");
    arabic = Font::LoadAsset("NotoSansArabic-Regular.ttf");
    if (!latin || !cjk || !arabic)
      QV_SKIP_WITHOUT_FONTS("system fonts missing (fonts-dejavu-core, fonts-wqy-microhei, fonts-noto-core)");
    quads.resize(256);
  }
  TextLayoutResult Run(std::string_view text, Vec2 rect, TextStyle s = {}) {
    if (!s.font) s.font = latin;
    if (s.fontSize == 24) s.fontSize = 32;
    last = layout.Layout(text, s, rect, quads);
    return last;
  }
  Box Bounds() const {
    Box b;
    for (int i = 0; i < last.quadCount; ++i) b.Add(quads[i]);
    return b;
  }
  // Line index of a quad, counted from the top, by its centre.
  int LineOf(int i, Font* font = nullptr) const {
    auto centre = [&](int k) { return (quads[k].v[0].pos.y + quads[k].v[2].pos.y) / 2; };
    return static_cast<int>(std::lround((centre(0) - centre(i)) / (font ? font : latin)->AtSize(32)->lineSkip()));
  }
  bool Shows(int i, const AtlasRegion& r) const {
    return r.valid() && quads[i].page == r.page && quads[i].v[0].uv.x == r.u0 && quads[i].v[2].uv.y == r.v0;
  }
  float Width(std::string_view text) {
    TextStyle s;
    s.wrap = false;
    return Run(text, {10000, 1000}, s).extent.x;
  }

  Font *latin = nullptr, *cjk = nullptr, *arabic = nullptr;
  TextLayout layout;
  std::vector<Quad2D> quads;
  TextLayoutResult last;
};

TEST_F(TextLayoutTest, AlignsInEveryCornerOfTheRect) {
  const Vec2 rect(400, 200);
  FontSize& fs = *latin->AtSize(32);
  struct Case {
    HAlign h;
    VAlign v;
  } cases[] = {{HAlign::left, VAlign::top},
               {HAlign::center, VAlign::middle},
               {HAlign::right, VAlign::bottom},
               {HAlign::right, VAlign::top},
               {HAlign::left, VAlign::bottom}};
  for (const Case& c : cases) {
    TextStyle s;
    s.hAlign = c.h;
    s.vAlign = c.v;
    Run("Hxh", rect, s);
    ASSERT_EQ(last.quadCount, 3);
    Box b = Bounds();
    SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
    if (c.h == HAlign::left) {
      EXPECT_NEAR(b.x0, 0, 4);
    }
    if (c.h == HAlign::right) {
      EXPECT_NEAR(b.x1, rect.x, 4);
    }
    if (c.h == HAlign::center) {
      EXPECT_NEAR((b.x0 + b.x1) / 2, rect.x / 2, 3);
    }
    // The ink of "Hxh" lies between the baseline and the ascender line.
    const float baseline = b.y0;
    if (c.v == VAlign::top) {
      EXPECT_NEAR(baseline, rect.y - fs.ascent(), 1.5);
    }
    if (c.v == VAlign::bottom) {
      EXPECT_NEAR(baseline, -fs.descent(), 1.5);
    }
    if (c.v == VAlign::middle) {
      EXPECT_NEAR(baseline, rect.y / 2 + (fs.ascent() - fs.descent()) / 2.0f - fs.ascent(), 1.5);
    }
  }
}

TEST_F(TextLayoutTest, LineBreaksStackLinesByTheLineSkip) {
  TextStyle s;
  s.lineSpacing = 1.5f;
  Run("H\nH\n\nH", {400, 400}, s);
  ASSERT_EQ(last.lineCount, 4);
  ASSERT_EQ(last.quadCount, 3);
  const float skip = latin->AtSize(32)->lineSkip() * 1.5f;
  EXPECT_NEAR(quads[0].v[0].pos.y - quads[1].v[0].pos.y, skip, 1);
  EXPECT_NEAR(quads[1].v[0].pos.y - quads[2].v[0].pos.y, 2 * skip, 1);
  EXPECT_FLOAT_EQ(quads[0].v[0].pos.x, quads[1].v[0].pos.x);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndKeepsWordsWhole) {
  const float w = Width("aaa bbb");
  Run("aaa bbb ccc", {w + 1, 400});
  EXPECT_EQ(last.lineCount, 2);
  int onFirst = 0;
  for (int i = 0; i < last.quadCount; ++i) onFirst += LineOf(i) == 0;
  EXPECT_EQ(onFirst, 6);
  // The second line starts at the left edge: the space at the break is dropped.
  EXPECT_NEAR(quads[6].v[0].pos.x, quads[0].v[0].pos.x, 2);
  for (int i = 0; i < last.quadCount; ++i) EXPECT_LE(quads[i].v[2].pos.x, w + 1.5f);

  // Without wrapping the same text stays on one line, past the rect.
  TextStyle s;
  s.wrap = false;
  Run("aaa bbb ccc", {w + 1, 400}, s);
  EXPECT_EQ(last.lineCount, 1);
}

TEST_F(TextLayoutTest, ChineseAndJapaneseWrapBetweenAnyCharacters) {
  TextStyle s;
  s.font = cjk;
  const float one = Run("点", {1000, 100}, s).extent.x;
  Run("点击播放点击播放", {one * 3.5f, 400}, s);
  EXPECT_EQ(last.lineCount, 3);
  // A closing mark never starts a line: it goes down with the character before it.
  Run("点击播！放", {one * 3.5f, 400}, s);
  EXPECT_EQ(last.lineCount, 2);
  EXPECT_EQ(LineOf(2, cjk), 1) << "播 goes down with ！";
  EXPECT_EQ(LineOf(3, cjk), 1);
}

TEST_F(TextLayoutTest, ColourRunsColourTheirCharacters) {
  TextStyle s;
  s.color = Color32(10, 20, 30, 200);
  Run("a<color=green>b<color=#ff000080>c</color>d</color>e<color=lime>f</color><color=orange>g</color>", {800, 100}, s);
  ASSERT_TRUE(last.markupOk);
  ASSERT_EQ(last.quadCount, 7);
  const Color32 want[] = {{10, 20, 30, 200}, {0, 128, 0, 200}, {255, 0, 0, 100},  {0, 128, 0, 200},
                          {10, 20, 30, 200}, {0, 255, 0, 200}, {255, 165, 0, 200}};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    for (const QuadVertex& v : quads[i].v) EXPECT_EQ(v.color, want[i]);
  }
}

TEST_F(TextLayoutTest, MalformedMarkupIsShownAsPlainText) {
  const char* cases[] = {"<color=green>open",    "close</color>",  "<color=mauve>x</color>",
                         "<color=#12>x</color>", "<color=green>x", "<color=red"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Run(text, {4000, 100});
    EXPECT_FALSE(last.markupOk);
    int visible = 0;
    for (const char* p = text; *p; ++p) visible += *p != ' ';
    EXPECT_EQ(last.quadCount, visible);
    for (int i = 0; i < last.quadCount; ++i) EXPECT_EQ(quads[i].v[0].color, Color32());
  }
}

TEST_F(TextLayoutTest, SecondLayoutRasterisesNothing) {
  TextStyle s;
  s.font = cjk;
  Run("재생하려면 탭하세요 点击播放", {1000, 200}, s);
  const uint64_t writes = GlyphAtlas::Shared().writes();
  const int rasters = cjk->AtSize(32)->rasterisations();
  const uint64_t version = GlyphAtlas::Shared().page(quads[0].page).version;
  Run("点击播放 재생하려면 탭하세요", {1000, 200}, s);
  Run("재생하려면 탭하세요 点击播放", {500, 300}, s);
  EXPECT_EQ(GlyphAtlas::Shared().writes(), writes);
  EXPECT_EQ(cjk->AtSize(32)->rasterisations(), rasters);
  EXPECT_EQ(GlyphAtlas::Shared().page(quads[0].page).version, version) << "no page needs uploading again";
}

// ASCII glyphs and kerning live in tables of their own, other characters in maps: both must
// cache, kern and be forgotten alike when the caches are cleared.
TEST_F(TextLayoutTest, AsciiAndOtherCharactersCacheAndClearAlike) {
  const char* text = "AVAWAY Ta 1,024 \xc3\xa9t\xc3\xa9 \xe2\x80\x94 To";
  Font::ClearAllCaches();
  Run(text, {2000, 200});
  std::vector<Quad2D> first(quads.begin(), quads.begin() + last.quadCount);
  FontSize* size = latin->AtSize(32);
  const int rasters = size->rasterisations();
  Run(text, {2000, 200});
  EXPECT_EQ(size->rasterisations(), rasters);
  EXPECT_LT(Width("AV"), Width("A") + Width("V")) << "kerned pair from the table";
  Font::ClearAllCaches();
  EXPECT_EQ(size->rasterisations(), 0);
  Run(text, {2000, 200});
  EXPECT_EQ(size->rasterisations(), rasters) << "every glyph rasterised again after a clear";
  ASSERT_EQ(last.quadCount, static_cast<int>(first.size()));
  for (int i = 0; i < last.quadCount; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(quads[i].v[k].pos, first[i].v[k].pos) << "quad " << i;
}

TEST_F(TextLayoutTest, BestFitShrinksUntilTheTextFits) {
  TextStyle s;
  s.bestFit = true;
  s.minSize = 8;
  s.fontSize = 40;
  const Vec2 rect(200, 60);
  Run("While running, you will see different items on your way.", rect, s);
  EXPECT_LT(last.fontSize, 40);
  EXPECT_GE(last.fontSize, 8);
  EXPECT_LE(last.extent.y, rect.y);
  Box b = Bounds();
  EXPECT_LE(b.x1, rect.x + 1);
  EXPECT_GE(b.y0, -1);
  // A short text keeps its size.
  Run("Hi", rect, s);
  EXPECT_EQ(last.fontSize, 40);
}

// Noto Sans Arabic's line box is 2.1 em (room for stacked marks): it is laid out in 1.4 em, so
// that a one-line label best-fits Arabic at the size of Latin and keeps it inside, and a
// paragraph's lines are 1.4 em apart. DejaVu's own 1.16 em stays.
TEST_F(TextLayoutTest, AFontWithATallLineBoxFitsAndStacksByAtMostOnePointFourEm) {
  TextStyle s;
  s.bestFit = true;
  s.fontSize = 28;
  s.vAlign = VAlign::middle;
  const Vec2 rect(400, 40);
  Run("Double coins", rect, s);
  EXPECT_EQ(last.fontSize, 28);
  s.font = arabic;
  Run("مضاعفة العملات", rect, s);
  EXPECT_EQ(last.fontSize, 28) << "40 units hold 1.4 em of 28";
  const Box b = Bounds();
  EXPECT_GE(b.y0, -1) << "the letters inside the label";
  EXPECT_LE(b.y1, rect.y + 1);
  EXPECT_GT(b.y1 - b.y0, 0.6f * 28) << "at their full size";

  s.bestFit = false;
  s.fontSize = 32;
  Run("انقر\nللعب", {1000, 400}, s);
  ASSERT_EQ(last.quadCount, 2);
  EXPECT_NEAR(quads[0].v[0].pos.y - quads[1].v[0].pos.y, std::round(1.4f * 32), 1.5) << "the lines' baselines";
  s.font = latin;
  Run("A\nB", {1000, 400}, s);
  EXPECT_NEAR(quads[0].v[0].pos.y - quads[1].v[0].pos.y, latin->AtSize(32)->lineSkip(), 1.5);
}

TEST_F(TextLayoutTest, VietnameseMarksSitAboveTheirLetters) {
  Run("e\xe1\xbb\x83", {400, 100});  // "eể"
  ASSERT_EQ(last.quadCount, 2);
  EXPECT_GT(quads[1].v[2].pos.y, quads[0].v[2].pos.y + 5) << "the hook and circumflex rise above a plain e";
  EXPECT_NEAR(quads[1].v[0].pos.y, quads[0].v[0].pos.y, 1.5) << "same baseline";
}

TEST_F(TextLayoutTest, ArabicIsShapedRightToLeftWordByWord) {
  TextStyle s;
  s.font = arabic;
  Run("انقر للعب", {1000, 200}, s);
  ASSERT_EQ(last.quadCount, 2) << "one shaped picture per word";
  // Quads come left to right; the first word of a right-to-left paragraph is the rightmost.
  FontSize& fs = *arabic->AtSize(32);
  EXPECT_TRUE(Shows(1, fs.Shaped("انقر", false).region));
  EXPECT_TRUE(Shows(0, fs.Shaped("للعب", false).region));
  EXPECT_GT(quads[1].v[0].pos.x, quads[0].v[2].pos.x - 1);
  // And the picture has ink: count covered pixels of the first word's region.
  const Bitmap& page = GlyphAtlas::Shared().page(quads[0].page);
  const int x0 = static_cast<int>(quads[0].v[0].uv.x * page.width + 0.5f),
            x1 = static_cast<int>(quads[0].v[2].uv.x * page.width + 0.5f);
  const int y0 = static_cast<int>(quads[0].v[2].uv.y * page.height + 0.5f),
            y1 = static_cast<int>(quads[0].v[0].uv.y * page.height + 0.5f);
  int ink = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ink += page.Row(y)[x * 4 + 3] > 128;
  EXPECT_GT(ink, 40);
}

TEST_F(TextLayoutTest, ArabicLettersRunFromTheRight) {
  // Alef then dal: neither joins, so alef (the tall stroke) must be drawn at the right end.
  TextStyle s;
  s.font = arabic;
  Run("اد", {1000, 200}, s);
  ASSERT_EQ(last.quadCount, 1);
  const Bitmap& page = GlyphAtlas::Shared().page(quads[0].page);
  const int x0 = static_cast<int>(quads[0].v[0].uv.x * page.width + 0.5f),
            x1 = static_cast<int>(quads[0].v[2].uv.x * page.width + 0.5f);
  const int y0 = static_cast<int>(quads[0].v[2].uv.y * page.height + 0.5f),
            y1 = static_cast<int>(quads[0].v[0].uv.y * page.height + 0.5f);
  int tallest = -1, tallestX = -1;
  for (int x = x0; x < x1; ++x) {
    int col = 0;
    for (int y = y0; y < y1; ++y) col += page.Row(y)[x * 4 + 3] > 100;
    if (col > tallest) tallest = col, tallestX = x;
  }
  EXPECT_GT(tallestX, (x0 + x1) / 2);
}

TEST_F(TextLayoutTest, NumbersInsideArabicKeepTheirOrder) {
  TextStyle s;
  s.font = arabic;
  Run("لا 123 عملة", {1000, 200}, s);
  ASSERT_EQ(last.quadCount, 5);
  // From the left: the last word, then 1 2 3 still left to right, then the first word.
  FontSize& fs = *arabic->AtSize(32);
  EXPECT_TRUE(Shows(0, fs.Shaped("عملة", false).region));
  EXPECT_TRUE(Shows(1, fs.Glyph(U'1', false).region));
  EXPECT_TRUE(Shows(2, fs.Glyph(U'2', false).region));
  EXPECT_TRUE(Shows(3, fs.Glyph(U'3', false).region));
  EXPECT_TRUE(Shows(4, fs.Shaped("لا", false).region));
  for (int i = 1; i < 5; ++i) EXPECT_GT(quads[i].v[0].pos.x, quads[i - 1].v[0].pos.x) << i;
}

TEST_F(TextLayoutTest, HebrewLettersRunFromTheRight) {
  // Lamed then vav: only lamed rises above the line, so the leftmost stroke must be vav's, with
  // no ink in the picture's top rows (drawn left to right, lamed's ascender would be there).
  Run("\xd7\x9c\xd7\x95", {1000, 200});  // לו
  ASSERT_EQ(last.quadCount, 1) << "one shaped picture for the word";
  const Bitmap& page = GlyphAtlas::Shared().page(quads[0].page);
  const int x0 = static_cast<int>(quads[0].v[0].uv.x * page.width + 0.5f),
            x1 = static_cast<int>(quads[0].v[2].uv.x * page.width + 0.5f);
  const int y0 = static_cast<int>(quads[0].v[2].uv.y * page.height + 0.5f),
            y1 = static_cast<int>(quads[0].v[0].uv.y * page.height + 0.5f);
  auto firstInkColumn = [&](int rows) {
    for (int x = x0; x < x1; ++x)
      for (int y = y0; y < y0 + rows; ++y)
        if (page.Row(y)[x * 4 + 3] > 100) return x;
    return x1;
  };
  EXPECT_GT(firstInkColumn(4), firstInkColumn(y1 - y0) + 3);
}

// A soft hyphen is invisible until a line breaks at it; then it is drawn as a hyphen that fits.
TEST_F(TextLayoutTest, SoftHyphensBreakLongWordsWithAHyphen) {
  const char* word = "MULTI\xc2\xadPLAYER";  // MULTI + U+00AD + PLAYER
  const float whole = Width("MULTIPLAYER"), head = Width("MULTI-"), tail = Width("PLAYER");
  FontSize& fs = *latin->AtSize(32);
  const AtlasRegion& dash = fs.Glyph(U'-', false).region;
  TextStyle s;
  EXPECT_FLOAT_EQ(Width(word), whole) << "unbroken, it takes no room";
  Run(word, {whole + 2, 200}, s);
  EXPECT_EQ(last.lineCount, 1);
  EXPECT_EQ(last.quadCount, 11) << "and draws nothing";

  Run(word, {std::max(head, tail) + 2, 200}, s);
  ASSERT_EQ(last.lineCount, 2);
  ASSERT_EQ(last.quadCount, 12);
  EXPECT_TRUE(Shows(5, dash)) << "the first line ends with the hyphen";
  EXPECT_EQ(LineOf(5), 0);
  EXPECT_EQ(LineOf(6), 1);
  EXPECT_FLOAT_EQ(last.extent.x, std::max(head, tail));

  // Best fit keeps the size when the hyphenated lines fit, and shrinks when even "MULTI-" is
  // too wide for the line rather than letting the hyphen stick out.
  s.bestFit = true;
  s.minSize = 8;
  Run(word, {std::max(head, tail) + 2, 200}, s);
  EXPECT_EQ(last.fontSize, 32);
  Run(word, {head - 3, 200}, s);
  EXPECT_LT(last.fontSize, 32);
  EXPECT_LE(last.extent.x, head - 3);
  // Nothing at the edges of a word to break at: a leading or trailing soft hyphen never shows.
  s.bestFit = false;
  Run("\xc2\xadAB\xc2\xad", {4, 200}, s);
  for (int i = 0; i < last.quadCount; ++i) EXPECT_FALSE(Shows(i, dash)) << i;
}

TEST_F(TextLayoutTest, FontsTellWhichCharactersTheyLack) {
  char32_t missing = 0;
  EXPECT_TRUE(cjk->ProvidesAll("<color=green>点击</color>播放\n재생", &missing));
  // The Arabic font has Arabic letters and digits but no Latin letters: a box would be drawn.
  EXPECT_TRUE(arabic->ProvidesAll("انقر 123"));
  EXPECT_FALSE(arabic->ProvidesAll("انقر x2", &missing));
  EXPECT_EQ(missing, U'x');
}

// Players' names come in any script, drawn in the interface's font: a character that font lacks
// comes from the first font of its chain that has it, and only a character no font has is a box.
class FontFallbackTest : public TextLayoutTest {
 protected:
  void SetUp() override {
    TextLayoutTest::SetUp();
    if (IsSkipped()) return;
    for (Font* f : {latin, cjk, arabic}) Font::SetFallbacks(f->name(), {latin->name(), arabic->name(), cjk->name()});
  }
  void TearDown() override {
    if (latin) Font::SetFallbacks(latin->name(), {});
    if (cjk) Font::SetFallbacks(cjk->name(), {});
    if (arabic) Font::SetFallbacks(arabic->name(), {});
  }
  // Lays out left-aligned on one line; every quad must sit at the pen position the advances of
  // the glyphs before it give, and the line's width must be where the pen ends.
  void ExpectDrawnWhereMeasured(Font* font, std::string_view text) {
    TextStyle s;
    s.font = font;
    s.wrap = false;
    Run(text, {4000, 200}, s);
    FontSize& fs = *font->AtSize(32);
    float pen = 0;
    int q = 0;
    char32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
      const char32_t cp = utf8::Next(text, i);
      if (prev) pen += static_cast<float>(fs.Kerning(prev, cp));
      prev = cp;
      const GlyphInfo& g = fs.Glyph(cp, false);
      if (cp != U' ') {
        ASSERT_LT(q, last.quadCount);
        EXPECT_TRUE(Shows(q, g.region)) << "U+" << std::hex << static_cast<unsigned>(cp);
        EXPECT_FLOAT_EQ(quads[q].v[0].pos.x - static_cast<float>(g.left), pen)
            << "U+" << std::hex << static_cast<unsigned>(cp);
        ++q;
      }
      pen += static_cast<float>(g.advance);
    }
    EXPECT_EQ(q, last.quadCount);
    EXPECT_FLOAT_EQ(last.extent.x, pen);
  }
};

TEST_F(FontFallbackTest, EveryCharacterOfAMixedNameComesFromSomeFont) {
  struct Case {
    Font* font;
    const char* text;
    Font* from;  // the font that must draw the non-Latin part
  } cases[] = {
      {latin, "Kenji \xe5\x81\xa5\xe4\xba\x8c\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89", cjk},  // Kenji 健二さくら
      {latin, "Li \xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e", cjk},                             // Li 王小明
      {arabic, "\xd8\xb9\xd9\x84\xd9\x8a Ali", arabic},  // علي Ali: Latin from DejaVu
      {latin, "Sora \xed\x95\x98\xeb\x8a\x98", cjk},     // Sora 하늘
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FontSize& fs = *c.font->AtSize(32);
    const std::string_view text(c.text);
    for (size_t i = 0; i < text.size();) {
      const char32_t cp = utf8::Next(text, i);
      if (cp == U' ' || utf8::IsArabic(cp)) continue;
      FontSize* src = fs.Source(cp);
      ASSERT_NE(src, nullptr) << "U+" << std::hex << static_cast<unsigned>(cp) << " would be a box";
      EXPECT_TRUE(fs.Glyph(cp, false).provided);
      if (cp >= 0x80) {
        EXPECT_EQ(src, c.from->AtSize(32)) << "U+" << std::hex << static_cast<unsigned>(cp);
      }
      if (cp < 0x80) {
        EXPECT_EQ(src, c.font->Provides(cp) ? &fs : latin->AtSize(32));
      }
    }
  }
  // The fallback's picture, at the same size, on the same baseline: 二 sits on the line like K.
  Run("K\xe4\xba\x8c", {1000, 200});  // K二
  ASSERT_EQ(last.quadCount, 2);
  EXPECT_TRUE(Shows(1, cjk->AtSize(32)->Glyph(U'\u4e8c', false).region));
  EXPECT_NEAR(quads[1].v[0].pos.y, quads[0].v[0].pos.y, 3) << "bottom strokes on the baseline";
  EXPECT_GT(quads[1].v[2].pos.x - quads[1].v[0].pos.x, 16) << "drawn at the line's size, not a thumbnail";
}

TEST_F(FontFallbackTest, ACharacterNoFontHasIsStillTheBox) {
  FontSize& fs = *latin->AtSize(32);
  for (char32_t cp : {U'\U0010FFFD', U'\u0378'}) {
    EXPECT_EQ(fs.Source(cp), nullptr);
    EXPECT_FALSE(fs.Glyph(cp, false).provided);
  }
  Run("a\xf4\x8f\xbf\xbd", {1000, 200});  // a, U+10FFFD
  ASSERT_EQ(last.quadCount, 2) << "the box is drawn";
  EXPECT_TRUE(Shows(1, fs.Glyph(U'\U0010FFFD', false).region));
  // A changed chain takes effect on glyphs already looked up.
  ASSERT_EQ(fs.Source(U'\u4e8c'), cjk->AtSize(32));
  Font::SetFallbacks(latin->name(), {});
  EXPECT_EQ(fs.Source(U'\u4e8c'), nullptr);
}

TEST_F(FontFallbackTest, ALineIsAsWideAsWhatIsDrawn) {
  ExpectDrawnWhereMeasured(latin, "Kenji \xe5\x81\xa5\xe4\xba\x8c AV");  // Kenji 健二 AV
  ExpectDrawnWhereMeasured(arabic, "x2 Ali 99");
  // Wrapping and centring use the same widths: the name fits a box exactly its width, and
  // centred in a wider one its pen starts half the spare room in.
  const char* name = "Kenji \xe5\x81\xa5\xe4\xba\x8c";
  const float w = Width(name);
  FontSize& han = *cjk->AtSize(32);
  EXPECT_FLOAT_EQ(
      Width("Kenji\xe5\x81\xa5\xe4\xba\x8c"),
      Width("Kenji") + static_cast<float>(han.Glyph(U'\u5065', false).advance + han.Glyph(U'\u4e8c', false).advance))
      << "measured with the fallback's advances";
  TextStyle s;
  Run(name, {w, 200}, s);
  EXPECT_EQ(last.lineCount, 1);
  Run(name, {w - 2, 200}, s);
  EXPECT_EQ(last.lineCount, 2);
  s.hAlign = HAlign::center;
  Run(name, {w + 100, 200}, s);
  EXPECT_FLOAT_EQ(last.origin.x, std::round(50.0f));
}

// A right-to-left word the font cannot draw whole is shaped, whole, by a fallback, so its letters
// still join; laid out again it costs no rasterisation.
TEST_F(FontFallbackTest, AnArabicWordTheFontLacksALetterOfIsShapedByAFallback) {
  const char* word = "\xd8\xb4\xd8\xa7\xdb\x81\xd8\xaf";  // شاہد: DejaVu has no U+06C1
  ASSERT_FALSE(latin->Provides(U'\u06c1'));
  FontSize& noto = *arabic->AtSize(32);
  Run(std::string("Shahid ") + word, {1000, 200});
  ASSERT_EQ(last.quadCount, 7);
  const ShapedRun& run = latin->AtSize(32)->Shaped(word, false);
  EXPECT_EQ(&run, &noto.Shaped(word, false));
  EXPECT_TRUE(Shows(6, run.region));
  const int rasters = noto.rasterisations(), ownRasters = latin->AtSize(32)->rasterisations();
  const uint64_t writes = GlyphAtlas::Shared().writes();
  Run(std::string("Shahid ") + word, {1000, 200});
  Run(std::string(word) + " Shahid", {1000, 200});
  EXPECT_EQ(noto.rasterisations(), rasters);
  EXPECT_EQ(latin->AtSize(32)->rasterisations(), ownRasters);
  EXPECT_EQ(GlyphAtlas::Shared().writes(), writes);
}

// The sizes of a file share one open face: whatever order sizes are asked in, each size's
// metrics, kerning, glyph and shaped-run pictures are those of a face opened at that size alone.
TEST_F(TextLayoutTest, SizesSharingAFaceDrawAsIfEachHadItsOwn) {
  GlyphAtlas::Shared().SetKeepPixels(true);
  auto pixels = [](const AtlasRegion& r) {
    std::vector<uint8_t> out;
    if (!r.valid()) return out;
    const Bitmap& page = GlyphAtlas::Shared().page(r.page);
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) out.push_back(page.Row(r.y + y)[(r.x + x) * 4 + 3]);
    return out;
  };
  struct Seen {
    int ascent, descent, lineSkip, advance, left, top, kerning, runAdvance;
    std::vector<uint8_t> glyph, run;
    bool operator==(const Seen&) const = default;
  };
  const std::string arabicWord = "\xd8\xa7\xd9\x86\xd9\x82\xd8\xb1";  // انقر
  auto look = [&](Font& latinFont, Font& arabicFont, int size, char32_t cp) {
    FontSize& fs = *latinFont.AtSize(size);
    const GlyphInfo& g = fs.Glyph(cp, true);
    const ShapedRun& run = arabicFont.AtSize(size)->Shaped(arabicWord, true);
    return Seen{fs.ascent(), fs.descent(),           fs.lineSkip(), g.advance,        g.left,
                g.top,       fs.Kerning(U'A', U'V'), run.advance,   pixels(g.region), pixels(run.region)};
  };
  const int sizes[] = {13, 48, 20, 96, 13, 31};
  const char32_t chars[] = {U'W', U'g', U'W', U'@', U'Q', U'g'};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    // Fresh fonts that only ever see this size, against the shared ones that saw every size.
    Font aloneLatin("alone", latin->path(), latin->faceIndex());
    Font aloneArabic("alone", arabic->path(), arabic->faceIndex());
    const Seen shared = look(*latin, *arabic, sizes[i], chars[i]);
    const Seen alone = look(aloneLatin, aloneArabic, sizes[i], chars[i]);
    EXPECT_TRUE(shared == alone) << "size " << sizes[i] << " char " << static_cast<int>(chars[i]);
    EXPECT_FALSE(shared.glyph.empty());
    EXPECT_FALSE(shared.run.empty());
  }
}

// Right-to-left words of every script keep their reading order among numbers and Latin; the
// paragraph's direction comes from its first strong letter.
class RtlOrderTest : public FontFallbackTest {
 protected:
  void SetUp() override {
    FontFallbackTest::SetUp();
    if (IsSkipped()) return;
    syriac = Font::LoadAsset("NotoSansSyriac-Regular.ttf");
    thaana = Font::LoadAsset("NotoSansThaana-Regular.ttf");
    if (!syriac || !thaana) QV_SKIP_WITHOUT_FONTS("Syriac and Thaana fonts missing (fonts-noto-core)");
    Font::SetFallbacks(latin->name(), {arabic->name(), cjk->name(), syriac->name(), thaana->name()});
  }
  Font *syriac = nullptr, *thaana = nullptr;
};

TEST_F(RtlOrderTest, WordsNumbersAndLatinInReadingOrder) {
  // Each case: the text, then what is drawn from the left: a word of a right-to-left script is one
  // shaped picture, anything else one glyph.
  struct Case {
    const char* text;
    std::vector<const char*> fromLeft;
  } cases[] = {
      {"\xd7\x93\xd7\xa0\xd7\x99", {"\xd7\x93\xd7\xa0\xd7\x99"}},  // דני
      {"\xd7\x93\xd7\xa0\xd7\x99 \xd7\x9b\xd7\x94\xd7\x9f",        // דני כהן
       {"\xd7\x9b\xd7\x94\xd7\x9f", "\xd7\x93\xd7\xa0\xd7\x99"}},
      {"\xd7\x93\xd7\xa0\xd7\x99 23", {"2", "3", "\xd7\x93\xd7\xa0\xd7\x99"}},               // דני 23
      {"\xd7\x93\xd7\xa0\xd7\x99 Dan 7", {"D", "a", "n", "7", "\xd7\x93\xd7\xa0\xd7\x99"}},  // דני Dan 7
      {"Hi \xd7\x93\xd7\xa0\xd7\x99 \xd7\x9b\xd7\x94\xd7\x9f!",  // Hi דני כהן!: a Latin paragraph
       {"H", "i", "\xd7\x9b\xd7\x94\xd7\x9f", "\xd7\x93\xd7\xa0\xd7\x99", "!"}},
      {"7 \xd7\x93\xd7\xa0\xd7\x99", {"\xd7\x93\xd7\xa0\xd7\x99", "7"}},  // 7 דני: digits are not strong
      // Hebrew next to Arabic: two runs, each shaped by its own script, both read from the right.
      {"\xd8\xb9\xd9\x84\xd9\x8a \xd7\x93\xd7\xa0\xd7\x99",  // علي דני
       {"\xd7\x93\xd7\xa0\xd7\x99", "\xd8\xb9\xd9\x84\xd9\x8a"}},
      {"\xdc\xab\xdc\xa0\xdc\xa1\xdc\x90 5", {"5", "\xdc\xab\xdc\xa0\xdc\xa1\xdc\x90"}},  // Syriac ܫܠܡܐ 5
      {"\xde\x89\xde\xa6\xde\x87\xde\xaa \xde\x8b\xde\xa8",                               // Thaana: two words
       {"\xde\x8b\xde\xa8", "\xde\x89\xde\xa6\xde\x87\xde\xaa"}},
      {"\xdf\x92\xdf\x9e\xdf\x8f 42",  // N'Ko (DejaVu has it) then a number
       {"4", "2", "\xdf\x92\xdf\x9e\xdf\x8f"}},
  };
  FontSize& fs = *latin->AtSize(32);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextStyle s;
    s.wrap = false;
    Run(c.text, {4000, 200}, s);
    ASSERT_EQ(last.quadCount, static_cast<int>(c.fromLeft.size()));
    for (size_t i = 0; i < c.fromLeft.size(); ++i) {
      const std::string_view tok(c.fromLeft[i]);
      size_t k = 0;
      const char32_t first = utf8::Next(tok, k);
      const AtlasRegion& want = utf8::IsRtl(first) ? fs.Shaped(tok, false).region : fs.Glyph(first, false).region;
      EXPECT_TRUE(Shows(static_cast<int>(i), want)) << "position " << i << ": " << tok;
      if (i > 0) {
        EXPECT_GT(quads[i].v[0].pos.x, quads[i - 1].v[0].pos.x) << i;
      }
    }
  }
}

// One font object shapes every right-to-left run of its size: each must be shaped by its own
// script's rules. Beth and beh join in their scripts, so a joined word is narrower than its
// letters drawn alone; shaped by Hebrew's rules (the run before) they would stay apart.
TEST_F(RtlOrderTest, EachRunIsShapedByItsOwnScript) {
  struct Case {
    Font* font;
    const char* word;
    char32_t letter;
  } cases[] = {
      {arabic, "\xd8\xa8\xd8\xa8\xd8\xa8\xd8\xa8", U'\u0628'},  // بببب
      {syriac, "\xdc\x92\xdc\x92\xdc\x92\xdc\x92", U'\u0712'},  // ܒܒܒܒ
  };
  const char* hebrew = "\xd7\x93\xd7\xa0\xd7\x99";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Font::SetFallbacks(c.font->name(), {});  // so that the Hebrew is shaped by this font too
    FontSize& fs = *c.font->AtSize(32);
    const float alone = 4.0f * static_cast<float>(fs.Glyph(c.letter, false).advance);
    Font::ClearAllCaches();
    fs.Shaped(hebrew, true);  // another script first, on the same font object
    const float after = fs.Shaped(c.word, true).advance;
    Font::ClearAllCaches();
    EXPECT_FLOAT_EQ(fs.Shaped(c.word, true).advance, after);
    EXPECT_LT(after, alone - 2.0f) << "the letters join";
  }
}

TEST_F(TextLayoutTest, CutsAtTheBufferButCountsWhatItNeeds) {
  std::vector<Quad2D> small(3);
  TextStyle s;
  s.font = latin;
  auto r = layout.Layout("abcdef", s, {1000, 100}, small);
  EXPECT_EQ(r.quadCount, 3);
  EXPECT_EQ(r.quadsNeeded, 6);
}

}  // namespace

// A game without a screen keeps no atlas pixels (nothing samples them), but must hand out the same
// regions, fill pages and overflow as a drawn game does, so its layout is the drawn game's.
TEST(GlyphAtlasPixels, WithoutPixelsRegionsAndOverflowAreTheSame) {
  GlyphAtlas drawn, blind;
  blind.SetKeepPixels(false);
  drawn.SetPageLimit(2);
  blind.SetPageLimit(2);
  const std::vector<uint8_t> coverage(300 * 300, 200);
  for (int i = 0; i < 120; ++i) {
    const int w = 20 + (i * 37) % 280, h = 16 + (i * 53) % 280;
    const AtlasRegion a = drawn.Allocate(w, h), b = blind.Allocate(w, h);
    SCOPED_TRACE(i);
    ASSERT_EQ(a.valid(), b.valid());
    EXPECT_EQ(a.page, b.page);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.u1, b.u1);
    drawn.WriteCoverage(a, coverage.data(), 300);
    blind.WriteCoverage(b, coverage.data(), 300);
  }
  EXPECT_TRUE(drawn.overflowed());
  EXPECT_TRUE(blind.overflowed());
  EXPECT_EQ(blind.writes(), drawn.writes());
  ASSERT_EQ(blind.pageCount(), drawn.pageCount());
  EXPECT_TRUE(blind.page(0).pixels.empty());
  EXPECT_EQ(drawn.page(0).pixels.size(), size_t{GlyphAtlas::kPageSize} * GlyphAtlas::kPageSize * 4);
}
