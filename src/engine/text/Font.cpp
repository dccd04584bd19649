/*
 * Opens font files through SDL_ttf and turns characters and right-to-left runs into metrics and
 * atlas pictures. LoadAsset resolves a name to a file and registers the Font; AtSize hands out its
 * sizes, whose Glyph, Kerning and Shaped fill their caches on first use. All sizes of a font share
 * one open face per direction, so size-dependent calls fetch it through Ltr or Rtl, which switch
 * it to the right size first. Cached entries point to atlas regions and to other fonts' sizes, so
 * ClearAllCaches empties every registered font together with the atlas.
 */
#include "engine/text/Font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/os/System.h"
#include "engine/text/Markup.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The static initialiser runs once, so a failed start is remembered and not tried again. A library
// that is already initialised is used as it is.
bool EnsureTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error("text: TTF_Init failed: %s", TTF_GetError());
    return false;
  }();
  return ok;
}

// Keyed by the name asked for, alternatives included. Fonts are added and not removed, so raw Font
// and FontSize pointers held in caches and fallback lists stay valid.
std::map<std::string, std::unique_ptr<Font>>& Registry() {
  static std::map<std::string, std::unique_ptr<Font>> r;
  return r;
}

// A font with an entry in byFont uses that chain instead of others, not in addition to it. The
// version starts at 1 and a Font's own copy at 0, so the first FallbackCount builds its list.
struct FallbackChains {
  std::map<std::string, std::vector<std::string>> byFont;
  std::vector<std::string> others;
  uint64_t version = 1;
};
FallbackChains& Chains() {
  static FallbackChains c;
  return c;
}

// Alpha of a 32-bit surface as one byte per pixel, cropped to its ink. False when it has none.
bool CropCoverage(SDL_Surface* s, std::vector<uint8_t>& alpha, int& x0, int& y0, int& w, int& h) {
  SDL_Surface* conv = s;
  // In ARGB8888 the alpha is the top byte of each 32-bit value, which is what the shifts by 24
  // below rely on.
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!conv) return false;
  SDL_LockSurface(conv);
  // The bounds start inverted: if no pixel has alpha, maxX stays -1 and the surface counts as
  // having no ink.
  int minX = conv->w, minY = conv->h, maxX = -1, maxY = -1;
  for (int y = 0; y < conv->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
    for (int x = 0; x < conv->w; ++x)
      if (row[x] >> 24) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  }
  bool any = maxX >= 0;
  if (any) {
    // Both bounds are inclusive, hence the + 1: ink in columns 2 to 5 gives x0 = 2 and w = 4.
    x0 = minX, y0 = minY, w = maxX - minX + 1, h = maxY - minY + 1;
    alpha.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + (y0 + y) * conv->pitch);
      for (int x = 0; x < w; ++x) alpha[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(row[x0 + x] >> 24);
    }
  }
  SDL_UnlockSurface(conv);
  // Only a converted copy is freed here; the caller still owns and frees s.
  if (conv != s) SDL_FreeSurface(conv);
  return any;
}

constexpr SDL_Color kWhite{255, 255, 255, 255};

// A glyph's alpha on its way to the atlas. One for every size (glyphs are drawn one at a time),
// made big enough for the largest size when a size is made, so a first glyph mid-run does not
// allocate.
std::vector<uint8_t>& Coverage() {
  static std::vector<uint8_t> scratch;
  return scratch;
}

}  // namespace

FontSize::FontSize(Font* owner, int pixelSize)
    : owner_(owner),
      size_(pixelSize),
      denseGlyphs_(kDenseCount),
      denseKerning_(static_cast<size_t>(kDenseCount * kDenseCount), kUnknownKerning) {
  // Room for two squares of the pixel size: 48 px reserves 4608 bytes. The buffer only grows, and
  // a larger glyph still works through resize.
  const size_t need = static_cast<size_t>(pixelSize) * static_cast<size_t>(pixelSize) * 2;
  if (Coverage().capacity() < need) Coverage().reserve(need);
  TTF_Font* f = Ltr();
  // On failure ok_ stays false and the metrics stay zero; the other methods check ok_ before
  // asking the face for anything.
  if (!f) return;
  ok_ = true;
  ascent_ = TTF_FontAscent(f);
  descent_ = TTF_FontDescent(f);
  lineSkip_ = TTF_FontLineSkip(f);
}

std::string FontSize::FaceStyleName() const {
  const char* style = ok_ ? TTF_FontFaceStyleName(owner_->AnyFace()) : nullptr;
  return style ? style : "";
}

// Ask again before each use instead of keeping the pointer: another size of the same font may have
// switched the shared face meanwhile.
_TTF_Font* FontSize::Ltr() { return owner_->FaceAt(size_, false); }

// Without a right-to-left face, runs are measured and drawn with the left-to-right one.
_TTF_Font* FontSize::Rtl() {
  TTF_Font* f = owner_->FaceAt(size_, true);
  return f ? f : Ltr();
}

_TTF_Font* Font::FaceAt(int pixelSize, bool rtl) {
  OpenFace& face = rtl ? rtl_ : ltr_;
  if (!face.tried) {
    // Set before opening, so a file that fails is not opened again for every glyph.
    face.tried = true;
    if (!EnsureTtf()) return nullptr;
    face.font = TTF_OpenFontIndex(path_.c_str(), pixelSize, face_);
    if (!face.font) {
      // Only the left-to-right failure is logged, since Rtl has a face to fall back on.
      if (!rtl) Log::Error("text: cannot open %s at %d px: %s", path_.c_str(), pixelSize, TTF_GetError());
      return nullptr;
    }
    face.size = pixelSize;
    if (rtl) {
      TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
      if (TTF_SetFontDirection(face.font, TTF_DIRECTION_RTL) != 0 || TTF_SetFontScriptName(face.font, "Arab") != 0)
        Log::Warn("text: this SDL_ttf has no HarfBuzz; Arabic will not join");
    } else {
      TTF_SetFontKerning(face.font, 1);
      TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
    }
  }
  // Setting the size goes the same way as opening at it, so the pixels do not change.
  if (face.font && face.size != pixelSize && TTF_SetFontSize(face.font, pixelSize) == 0) face.size = pixelSize;
  // If the size switch failed, null is returned rather than a face at the wrong size, which would
  // put wrong metrics in the caches.
  return face.font && face.size == pixelSize ? face.font : nullptr;
}

Font::~Font() {
  if (rtl_.font) TTF_CloseFont(rtl_.font);
  if (ltr_.font) TTF_CloseFont(ltr_.font);
}

bool FontSize::Provides(char32_t cp) { return ok_ && TTF_GlyphIsProvided32(owner_->AnyFace(), cp) != 0; }

// The chain is asked at the size fonts are registered with (the character map does not depend
// on size), so a fallback opens at this size only when it has the character.
FontSize* FontSize::FallbackFor(char32_t cp) {
  if (!owner_) return nullptr;
  for (size_t i = 0, n = owner_->FallbackCount(); i < n; ++i)
    if (Font* f = owner_->Fallback(i); f && f->Provides(cp)) {
      // The font has the character, but its face may still refuse this size; then the next font in
      // the chain is tried.
      FontSize* s = f->AtSize(size_);
      if (s->ok()) return s;
    }
  return nullptr;
}

// Letters of a run join and change shape with their neighbours, so one font must have them all; a
// run is not split between fonts.
FontSize* FontSize::FallbackForAll(std::string_view text) {
  if (!owner_) return nullptr;
  for (size_t i = 0, n = owner_->FallbackCount(); i < n; ++i) {
    Font* f = owner_->Fallback(i);
    if (!f) continue;
    bool all = true;
    // Next moves k past the character it reads, so the loop has no step of its own and stops at
    // the first missing character.
    for (size_t k = 0; all && k < text.size();) all = f->Provides(utf8::Next(text, k));
    if (!all) continue;
    FontSize* s = f->AtSize(size_);
    if (s->ok()) return s;
  }
  return nullptr;
}

// Fills the slot once per character until ClearCache. The returned reference survives later
// insertions: the dense table keeps its size and unordered_map does not move its elements.
GlyphInfo& FontSize::Own(char32_t cp) {
  GlyphInfo* slot;
  bool fresh;
  if (Dense(cp)) {
    DenseGlyph& d = denseGlyphs_[cp - kDenseFirst];
    fresh = !d.known;
    d.known = true;
    slot = &d.info;
  } else {
    auto [it, added] = glyphs_.try_emplace(cp);
    slot = &it->second;
    fresh = added;
  }
  GlyphInfo& g = *slot;
  if (fresh && ok_) {
    g.provided = Provides(cp);
    if (!g.provided) g.via = FallbackFor(cp);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    // With no fallback, this also measures a character no font has, giving the advance of this
    // font's missing-glyph box. With a fallback, the advance lives in that font's slot.
    if (!g.via && TTF_GlyphMetrics32(Ltr(), cp, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = adv;
  }
  return g;
}

// A fallback wins if one was chosen; otherwise this size if it has the character, else null.
FontSize* FontSize::Source(char32_t cp) {
  const GlyphInfo& g = Own(cp);
  return g.via ? g.via : g.provided ? this : nullptr;
}

int FontSize::Kerning(char32_t previous, char32_t cp) {
  if (!ok_) return 0;
  auto ask = [&] {
    FontSize* a = Source(previous);
    if (!a || a != Source(cp)) return 0;
    // Both characters come from the same fallback, which has them itself, so this goes one step
    // and no further.
    if (a != this) return a->Kerning(previous, cp);
    const int k = TTF_GetFontKerningSizeGlyphs32(Ltr(), previous, cp);
    // A value as large as the font size or larger counts as no kerning. At 32 px only -31 to 31
    // pass, which also keeps results clear of the kUnknownKerning marker.
    return k > -size_ && k < size_ ? k : 0;
  };
  if (Dense(previous) && Dense(cp)) {
    // One row of 95 entries per previous character: 'A' (65) then 'V' (86) is 33 * 95 + 54 = 3189.
    int16_t& k = denseKerning_[static_cast<size_t>((previous - kDenseFirst) * kDenseCount + (cp - kDenseFirst))];
    // The marker is not 0 because 0 is a common real answer, and such pairs must not be asked
    // again.
    if (k == kUnknownKerning) k = static_cast<int16_t>(ask());
    return k;
  }
  // The previous character fills the upper 32 bits and cp the lower, so "AV" and "VA" are separate
  // entries.
  auto [it, fresh] = kerning_.try_emplace(static_cast<uint64_t>(previous) << 32 | cp, 0);
  if (fresh) it->second = ask();
  return it->second;
}

const GlyphInfo& FontSize::Glyph(char32_t cp, bool rasterise) {
  GlyphInfo& g = Own(cp);
  // The fallback's own slot holds the metrics and picture, so a character is rasterised once
  // however many fonts borrow it.
  if (g.via) return g.via->Glyph(cp, rasterise);
  if (!ok_) return g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (rasterise && !g.rasterised) {
    // Set before drawing, so glyphs without ink, failed renders and a full atlas are not retried
    // on every call; ClearCache resets it.
    g.rasterised = true;
    ++rasterisations_;
    TTF_Font* face = Ltr();
    TTF_GlyphMetrics32(face, cp, &minx, &maxx, &miny, &maxy, &adv);
    if (SDL_Surface* s = TTF_RenderGlyph32_Blended(face, cp, kWhite)) {
      std::vector<uint8_t>& alpha = Coverage();
      int x0, y0, w, h;
      if (CropCoverage(s, alpha, x0, y0, w, h)) {
        // The surface puts the pen at x = max(0, -minx) and the baseline at max(ascent, maxy).
        const int penX = std::max(0, -minx);
        // With ascent 20, maxy 15 and the first ink in row 5, the baseline is row 20 and top
        // becomes 15. With minx = -2 the pen is at column 2, so ink from column 0 gets left = -2.
        const int baseRow = std::max(ascent_, maxy);
        g.left = x0 - penX;
        g.top = baseRow - y0;
        g.region = GlyphAtlas::Shared().Allocate(w, h);
        GlyphAtlas::Shared().WriteCoverage(g.region, alpha.data(), w);
      }
      SDL_FreeSurface(s);
    }
  }
  return g;
}

namespace {
// The right-to-left font is shared by every run of its size: each run is shaped by its script.
void ShapeAs(_TTF_Font* f, std::string_view run) {
  size_t k = 0;
  const uint32_t tag = utf8::RtlScript(run.empty() ? U'\0' : utf8::Next(run, k));
  // The tag holds four letters, the first in the highest byte: 0x41726162 becomes "Arab". The
  // final 0 ends the C string.
  const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
  TTF_SetFontScriptName(f, name);
}
}  // namespace

const ShapedRun& FontSize::Shaped(std::string_view utf8, bool rasterise) {
  // The map key owns a terminated copy of the text, which the SDL_ttf calls below need; a
  // string_view promises no terminator.
  auto it = runs_.find(std::string(utf8));
  if (it == runs_.end()) {
    it = runs_.emplace(std::string(utf8), ShapedRun{}).first;
    bool all = true;
    for (size_t k = 0; all && k < utf8.size();) all = Provides(utf8::Next(utf8, k));
    // If no fallback has the whole run either, via stays null and this font shapes it, missing
    // characters included.
    if (!all) it->second.via = FallbackForAll(utf8);
    int w = 0, h = 0;
    if (!it->second.via && ok_) {
      ShapeAs(Rtl(), utf8);
      if (TTF_SizeUTF8(Rtl(), it->first.c_str(), &w, &h) == 0) it->second.advance = w;
    }
  }
  ShapedRun& r = it->second;
  if (r.via) return r.via->Shaped(utf8, rasterise);
  if (rasterise && !r.rasterised && ok_) {
    r.rasterised = true;
    ++rasterisations_;
    // Set again because other runs may have changed the shared face's script since this one was
    // measured.
    ShapeAs(Rtl(), utf8);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(Rtl(), it->first.c_str(), kWhite)) {
      std::vector<uint8_t> alpha;
      int x0, y0, w, h;
      if (CropCoverage(s, alpha, x0, y0, w, h)) {
        // Taller runs grow at the top, so the baseline sits |descent| above the bottom row.
        const int baseRow = s->h + descent_;
        r.top = baseRow - y0;
        // Keep the run's full advance: the crop only moves the picture's left edge.
        r.region = GlyphAtlas::Shared().Allocate(w, h);
        GlyphAtlas::Shared().WriteCoverage(r.region, alpha.data(), w);
        r.left = x0;
      }
      SDL_FreeSurface(s);
    }
  }
  return r;
}

// Forgets the chosen fallbacks along with the pictures. References returned earlier by Glyph for
// non-ASCII characters and by Shaped dangle after this. The dense tables are reset in place and
// keep their memory.
void FontSize::ClearCache() {
  glyphs_.clear();
  runs_.clear();
  kerning_.clear();
  std::fill(denseGlyphs_.begin(), denseGlyphs_.end(), DenseGlyph{});
  std::fill(denseKerning_.begin(), denseKerning_.end(), kUnknownKerning);
  rasterisations_ = 0;
}

std::string Font::ResolvePath(const std::string& fileName) {
  if (fileName.empty()) return {};
  std::string p = Assets::Path(fileName);
  if (!p.empty()) return p;
  std::error_code ec;
  // The error_code overload makes an unreadable path count as absent instead of throwing.
  if (fs::path(fileName).is_absolute() && fs::is_regular_file(fileName, ec)) return fileName;
  // Only the last path component is looked up here: "fonts/a.ttf" is searched as "a.ttf".
  return os::SystemFontPath(fs::path(fileName).filename().string());
}

std::pair<std::string, int> Font::SplitFace(const std::string& name) {
  const size_t hash = name.rfind('#');
  if (hash == std::string::npos) return {name, 0};
  // atoi yields 0 for a missing or non-numeric index, so "x.ttc#" means face 0.
  return {name.substr(0, hash), std::atoi(name.c_str() + hash + 1)};
}

std::string Font::ResolveName(const std::string& name) {
  // For "a.ttc#2|b.ttc" (13 characters) the pieces start at 0 and 8; after the last one start is
  // 14, which ends the loop. Empty pieces are skipped.
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('|', start);
    if (end == std::string::npos) end = name.size();
    std::string option = name.substr(start, end - start);
    if (!option.empty() && !ResolvePath(SplitFace(option).first).empty()) return option;
    start = end + 1;
  }
  return {};
}

Font* Font::LoadAsset(const std::string& name) {
  auto& reg = Registry();
  if (auto it = reg.find(name); it != reg.end()) return it->second.get();
  const std::string option = ResolveName(name);
  if (option.empty()) {
    Log::Error("text: no font file named '%s'", name.c_str());
    return nullptr;
  }
  const auto [file, face] = SplitFace(option);
  // Kept under the name asked for, so the fallback chains and every caller agree on it.
  auto font = std::make_unique<Font>(name, ResolvePath(file), face);
  // Opening at one size proves the file usable; 16 is also the size Provides asks, so it gets
  // reused. A font that fails is dropped unregistered, and a later call tries again.
  if (!font->AtSize(16)->ok()) return nullptr;
  // Moving the unique_ptr leaves the Font at its address, so the owner pointer in the size just
  // made stays right.
  return reg.emplace(name, std::move(font)).first->second.get();
}

FontSize* Font::AtSize(int pixelSize) {
  // Clamped before the lookup, so 0 shares the entry of 1 and 600 that of 512.
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto& slot = sizes_[pixelSize];
  if (!slot) slot = std::make_unique<FontSize>(this, pixelSize);
  return slot.get();
}

bool Font::RenderLine(int pixelSize, std::string_view utf8, Bitmap& out) const {
  if (utf8.empty() || !EnsureTtf()) return false;
  // Opens a face of its own, so the shared ones keep their size and script.
  TTF_Font* font = TTF_OpenFontIndex(path_.c_str(), pixelSize, face_);
  if (!font) return false;
  const std::string text(utf8);
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), kWhite);
  TTF_CloseFont(font);
  if (!s) return false;
  // Bytes in the bitmap's order, R G B A.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return false;
  out.Resize(rgba->w, rgba->h);
  // Copied row by row because the surface's pitch may include padding, while bitmap rows are
  // exactly width * 4 bytes.
  for (int y = 0; y < rgba->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4, out.Row(y));
  SDL_FreeSurface(rgba);
  return true;
}

bool Font::ProvidesAll(std::string_view text, char32_t* missing) {
  std::vector<StyledChar> chars;
  ParseMarkup(text, Color32(), true, chars);
  for (const StyledChar& c : chars) {
    if (utf8::IsSpace(c.cp) || c.cp == U'\n' || c.cp == U'\r') continue;
    if (!Provides(c.cp)) {
      // Written only on failure; when everything is present the caller's value is left alone.
      if (missing) *missing = c.cp;
      return false;
    }
  }
  return true;
}

size_t Font::FallbackCount() {
  const FallbackChains& c = Chains();
  // Rebuilds the list after any SetFallbacks change. Fonts are not opened here, and this font's
  // own name is left out.
  if (fallbacksVersion_ != c.version) {
    fallbacksVersion_ = c.version;
    fallbacks_.clear();
    auto it = c.byFont.find(name_);
    for (const std::string& n : it != c.byFont.end() ? it->second : c.others)
      if (n != name_) fallbacks_.push_back({n, nullptr, false});
  }
  return fallbacks_.size();
}

Font* Font::Fallback(size_t i) {
  // FallbackCount also refreshes the list, so the index is checked against the current chain
  // before it is used.
  if (i >= FallbackCount()) return nullptr;
  FallbackFont& f = fallbacks_[i];
  if (!f.tried) {
    f.tried = true;
    // A chain may name fonts this machine lacks (a script's font package): skip them quietly.
    f.font = ResolveName(f.name).empty() ? nullptr : LoadAsset(f.name);
    if (f.font == this) f.font = nullptr;
  }
  return f.font;
}

void Font::SetFallbacks(const std::string& fontName, std::vector<std::string> chain) {
  FallbackChains& c = Chains();
  std::vector<std::string>& slot = fontName.empty() ? c.others : c.byFont[fontName];
  // Setting the same chain again costs nothing: no cache is dropped and no glyph redrawn.
  if (slot == chain) return;
  slot = std::move(chain);
  ++c.version;
  // Glyphs already looked up may now come from another font.
  ClearAllCaches();
}

void Font::ClearAllCaches() {
  for (auto& [name, font] : Registry())
    for (auto& [size, fs] : font->sizes_) fs->ClearCache();
  // Must go with the loop above: cached regions left behind would point into pages that are gone.
  GlyphAtlas::Shared().Clear();
}

}  // namespace engine
