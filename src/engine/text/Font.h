#pragma once
// Font assets. A Font is a font file (by name, from assets/ or the system's font folders); a
// FontSize is that file at one pixel size, with its glyphs and shaped runs cached in the shared
// GlyphAtlas; every size of a file shares the file's one open face (switched to the size asked). A character the font
// lacks is taken from the first font of its fallback chain that has it, at the same pixel size and on the same baseline
// (players' names come in any script); only when no font has it does the font's missing-glyph box show. Provides() asks
// the font itself, so a language's texts can still be checked against the language's own font.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/text/GlyphAtlas.h"

struct _TTF_Font;

namespace engine {

class Font;
class FontSize;

struct GlyphInfo {
  bool provided = false;  // false: no font of the chain has it, the box is drawn
  int advance = 0;
  bool rasterised = false;
  AtlasRegion region;       // invalid for glyphs without ink (spaces)
  int left = 0;             // bitmap's left edge from the pen position
  int top = 0;              // bitmap's top edge above the baseline
  FontSize* via = nullptr;  // in a font's own cache: the fallback size that draws it
};

// A right-to-left run (one word of one script) shaped as a whole and kept as one picture.
struct ShapedRun {
  int advance = 0;
  bool rasterised = false;
  AtlasRegion region;
  int left = 0;             // picture's left edge from the run's start
  int top = 0;              // above the baseline
  FontSize* via = nullptr;  // in a font's own cache: the fallback size that shaped it whole
};

class FontSize {
 public:
  FontSize(Font* owner, int pixelSize);
  FontSize(const FontSize&) = delete;
  FontSize& operator=(const FontSize&) = delete;

  bool ok() const { return ok_; }
  int pixelSize() const { return size_; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }  // negative: below the baseline
  int lineSkip() const { return lineSkip_; }
  // The face's own style name ("Bold", "Regular"); empty when the font did not open.
  std::string FaceStyleName() const;

  // Advance and coverage of one character, from this font or the fallback that has it;
  // rasterise puts it in the atlas (once). Which font draws a character is decided once.
  const GlyphInfo& Glyph(char32_t cp, bool rasterise);
  // Zero between characters drawn by different fonts.
  int Kerning(char32_t previous, char32_t cp);
  bool Provides(char32_t cp);  // this font alone
  // The size that draws cp: this, a fallback's, or null when every font lacks it (a box).
  FontSize* Source(char32_t cp);
  // A run of right-to-left text shaped by HarfBuzz; cached by its text. A run this font cannot
  // draw whole is shaped, whole, by the first fallback that can.
  const ShapedRun& Shaped(std::string_view utf8, bool rasterise);

  // Rasterisations done by this size (glyphs and runs), for cache tests.
  int rasterisations() const { return rasterisations_; }
  void ClearCache();

 private:
  _TTF_Font* Ltr();  // the file's face at this size
  _TTF_Font* Rtl();
  GlyphInfo& Own(char32_t cp);  // this font's cache slot, its source decided on first use
  FontSize* FallbackFor(char32_t cp);
  FontSize* FallbackForAll(std::string_view utf8);
  Font* owner_;
  int size_;
  bool ok_ = false;
  int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
  // Printable ASCII (the HUD's digits and most texts) sits in tables made with the size, so a
  // text seen for the first time mid-run costs no allocation; other characters go to the maps.
  static constexpr char32_t kDenseFirst = 32, kDenseEnd = 127;
  static constexpr int kDenseCount = static_cast<int>(kDenseEnd - kDenseFirst);
  static constexpr int16_t kUnknownKerning = INT16_MIN;
  static bool Dense(char32_t cp) { return cp >= kDenseFirst && cp < kDenseEnd; }
  struct DenseGlyph {
    bool known = false;
    GlyphInfo info;
  };
  std::vector<DenseGlyph> denseGlyphs_;
  std::unordered_map<char32_t, GlyphInfo> glyphs_;
  std::unordered_map<std::string, ShapedRun> runs_;
  // SDL_ttf loads both glyphs for every kerning query: ask once per pair.
  std::vector<int16_t> denseKerning_;
  std::unordered_map<uint64_t, int> kerning_;
  int rasterisations_ = 0;
};

class Font {
 public:
  // The font of this file name ("DejaVuSans.ttf", "wqy-microhei.ttc", "x.ttc#1" for face 1),
  // opened once and kept; null when no such file can be found or opened. "a.ttc#2|b.ttc" names
  // alternatives: the first whose file is here (a build that leaves a large font out still draws).
  static Font* LoadAsset(const std::string& name);
  // The alternative of such a name that LoadAsset would open ("a.ttc#2"), empty when none is here.
  static std::string ResolveName(const std::string& name);
  // The file and the face index of one alternative ("a.ttc#2" -> "a.ttc", 2).
  static std::pair<std::string, int> SplitFace(const std::string& name);
  // Full path of a font file name: assets/ and generated/ first, then the system font folders
  // (indexed once per process); empty when absent.
  static std::string ResolvePath(const std::string& fileName);
  // Drops every cached glyph and the atlas pages with them (tests).
  static void ClearAllCaches();
  // Fonts (names as LoadAsset takes them) asked in order for a character a font lacks: `chain`
  // for the font named `fontName`, or for every font without a chain of its own when fontName
  // is empty. The fonts are opened when first asked. A change clears the caches.
  static void SetFallbacks(const std::string& fontName, std::vector<std::string> chain);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int faceIndex() const { return face_; }
  // This font at a pixel size (clamped to 1..512), opened on first use.
  FontSize* AtSize(int pixelSize);
  bool Provides(char32_t cp) { return AtSize(16)->Provides(cp); }
  // This font's fallback chain; Fallback(i) opens the font on first use (null: cannot be opened).
  size_t FallbackCount();
  Font* Fallback(size_t i);
  // One line of text drawn whole by this font alone at a pixel size (the file's own hinting,
  // kerning and shaping; no fallbacks, no markup): white, its coverage as alpha, into a bitmap
  // of the line's size. False when nothing could be drawn. For pictures the game writes out
  // (the share card); the screen's text goes through the atlas.
  bool RenderLine(int pixelSize, std::string_view utf8, Bitmap& out) const;
  // Whether every character of a text (markup and spaces aside) is in this font; the first
  // missing one goes to *missing. For checking a language's texts against its font.
  bool ProvidesAll(std::string_view utf8, char32_t* missing = nullptr);

  Font(std::string name, std::string path, int faceIndex)
      : name_(std::move(name)), path_(std::move(path)), face_(faceIndex) {}
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  friend class FontSize;
  // The file's face set to a pixel size, opened on first use; null when it cannot be opened.
  // Left to right for glyphs, right to left (HarfBuzz, Arabic script) for shaped runs.
  _TTF_Font* FaceAt(int pixelSize, bool rtl);
  // The file's face whatever its size (the character map and names do not depend on it).
  _TTF_Font* AnyFace() { return ltr_.font ? ltr_.font : FaceAt(16, false); }

  std::string name_, path_;
  int face_;
  // One FreeType face (and HarfBuzz font) per file and direction instead of one per size: a
  // face of a large font costs hundreds of kilobytes and its opening is most of a size's cost.
  struct OpenFace {
    _TTF_Font* font = nullptr;
    int size = 0;
    bool tried = false;
  };
  OpenFace ltr_, rtl_;
  std::unordered_map<int, std::unique_ptr<FontSize>> sizes_;
  struct FallbackFont {
    std::string name;
    Font* font;
    bool tried;
  };
  std::vector<FallbackFont> fallbacks_;
  uint64_t fallbacksVersion_ = 0;  // of the chains fallbacks_ was resolved from
};

}  // namespace engine
