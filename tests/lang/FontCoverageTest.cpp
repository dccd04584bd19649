// Each language's texts are drawn with its own fonts: the fallback chain is for players' names,
// and a borrowed glyph would not match the font's look. Check every drawn text against the
// character map of its fonts.
#include "engine/os/System.h"
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"
#include "lang/AllLanguages.h"
#include "lang/LanguageFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace qv {
namespace {

// The character map of one face of a TrueType/OpenType file (or collection):
// format 12 where present, else format 4.
class CharMap {
 public:
  explicit CharMap(const std::string& path, int faceIndex = 0) {
    std::ifstream in(path, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), {});
    size_t face = 0;
    if (Tag(0) == "ttcf") face = U32(12 + 4 * static_cast<size_t>(faceIndex));
    const size_t tables = U16(face + 4);
    for (size_t i = 0; i < tables; ++i) {
      const size_t rec = face + 12 + 16 * i;
      if (Tag(rec) == "cmap") cmap_ = U32(rec + 8);
    }
    if (cmap_ == 0) return;
    const size_t subtables = U16(cmap_ + 2);
    for (size_t i = 0; i < subtables; ++i) {
      const size_t rec = cmap_ + 4 + 8 * i;
      const size_t sub = cmap_ + U32(rec + 4);
      const unsigned platform = U16(rec), encoding = U16(rec + 2), format = U16(sub);
      const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
      if (!unicode) continue;
      if (format == 12) format12_ = sub;
      if (format == 4 && format4_ == 0) format4_ = sub;
    }
  }

  bool Loaded() const { return format12_ != 0 || format4_ != 0; }

  bool Has(uint32_t c) const {
    if (format12_ != 0) {
      const size_t groups = U32(format12_ + 12);
      for (size_t g = 0; g < groups; ++g) {
        const size_t at = format12_ + 16 + 12 * g;
        if (c >= U32(at) && c <= U32(at + 4)) return U32(at + 8) + (c - U32(at)) != 0;
      }
      return false;
    }
    if (format4_ == 0 || c > 0xFFFF) return false;
    const size_t segs = U16(format4_ + 6) / 2;
    const size_t ends = format4_ + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                 ranges = deltas + 2 * segs;
    for (size_t s = 0; s < segs; ++s) {
      if (c > U16(ends + 2 * s)) continue;
      const uint32_t start = U16(starts + 2 * s);
      if (c < start) return false;
      const uint32_t delta = U16(deltas + 2 * s), range = U16(ranges + 2 * s);
      if (range == 0) return ((c + delta) & 0xFFFF) != 0;
      const uint32_t glyph = U16(ranges + 2 * s + range + 2 * (c - start));
      return glyph != 0 && ((glyph + delta) & 0xFFFF) != 0;
    }
    return false;
  }

 private:
  uint32_t Byte(size_t at) const { return at < data_.size() ? static_cast<unsigned char>(data_[at]) : 0; }
  uint32_t U16(size_t at) const { return Byte(at) << 8 | Byte(at + 1); }
  uint32_t U32(size_t at) const { return U16(at) << 16 | U16(at + 2); }
  std::string Tag(size_t at) const { return at + 4 <= data_.size() ? data_.substr(at, 4) : ""; }

  std::string data_;
  size_t cmap_ = 0, format12_ = 0, format4_ = 0;
};

std::vector<uint32_t> CodePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t j = 1; j < len && i + j < s.size(); ++j) cp = cp << 6 | (static_cast<unsigned char>(s[i + j]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

// What a label draws: the text without its colour tags and line breaks.
std::string Drawn(std::string s) {
  for (size_t open; (open = s.find("<color=")) != std::string::npos;) s.erase(open, s.find('>', open) - open + 1);
  for (size_t close; (close = s.find("</color>")) != std::string::npos;) s.erase(close, 8);
  std::erase(s, '\n');
  return s;
}

TEST(FontCoverage, EveryDrawnTextHasItsGlyphsInItsLanguageFonts) {
  // Texts that leave the game (Facebook posts and requests, system notifications) are drawn
  // by someone else.
  const std::set<std::string_view> sentOut = {"menuInforDetail", "menuInforStart", "menuInforEnd", "menuMessageInvite",
                                              "menuTitleInvite", "notifiTitle",    "notifiContent"};
  std::vector<std::pair<std::string, const LangText*>> rows;
  for (const auto& k : AllLanguages::Keys())
    if (!sentOut.count(k.name)) rows.emplace_back(std::string(k.name), k.text);
  for (const auto& t : AllLanguages::Tables())
    for (size_t i = 0; i < t.table->size(); ++i)
      rows.emplace_back(std::string(t.name) + "[" + std::to_string(i) + "]", &(*t.table)[i]);

  for (int lang = 0; lang < kLanguageCount; ++lang) {
    const auto li = static_cast<size_t>(lang);
    for (const std::string* slot : {&AllLanguages::listFontLangA[li], &AllLanguages::listFontLangB[li]}) {
      // Each alternative of a slot may be the one drawing (the web build ships only the last).
      std::vector<std::string> options;
      for (size_t start = 0, end; start <= slot->size(); start = end + 1) {
        end = std::min(slot->find('|', start), slot->size());
        options.push_back(slot->substr(start, end - start));
      }
      for (const std::string& font : options) {
        const auto [file, face] = engine::Font::SplitFace(font);
        const std::string& path = engine::os::SystemFontPath(file);
        ASSERT_FALSE(path.empty()) << font;
        const CharMap map(path, face);
        ASSERT_TRUE(map.Loaded()) << path;
        for (const auto& [label, text] : rows) {
          std::string s = Drawn((*text)[li]);
          if (label == "playWinXTimes") std::erase(s, '?');  // replaced by a number
          for (uint32_t c : CodePoints(s))
            EXPECT_TRUE(map.Has(c)) << label << " language " << lang << " U+" << std::hex << c << " missing in "
                                    << font;
        }
        // The language list draws each name in that language's own title font.
        if (slot == &AllLanguages::listFontLangA[li]) {
          for (uint32_t c : CodePoints(AllLanguages::listLanguage[li])) EXPECT_TRUE(map.Has(c)) << lang;
        }
      }
    }
  }
}

TEST(FontCoverage, CharMapReaderTellsPresentFromMissing) {
  const CharMap arabic(engine::os::SystemFontPath("NotoSansArabic-Regular.ttf"));
  ASSERT_TRUE(arabic.Loaded());
  EXPECT_TRUE(arabic.Has(0x0627));  // alef
  EXPECT_TRUE(arabic.Has('7'));
  EXPECT_FALSE(arabic.Has('A'));
  const CharMap cjk(engine::os::SystemFontPath("wqy-microhei.ttc"));  // a collection: first face
  ASSERT_TRUE(cjk.Loaded());
  EXPECT_TRUE(cjk.Has(0x4E2D));  // 中
  EXPECT_TRUE(cjk.Has(0xD55C));  // 한
  EXPECT_FALSE(cjk.Has(0x0627));
}

}  // namespace
// Players' names come from the score server and the social layer in any script, and are drawn in
// whatever language the interface is in: every character must come from some font of the chain.
TEST(FontCoverage, PlayersNamesInAnyScriptDrawInEveryInterfaceFont) {
  InstallFontFallbacks();
  const char* names[] = {
      "Kenji 健二", "王小明", "민준",  "Шахид",     "علي", "شاہد", "Ali (2)",
      "Ηλίας",      "Dũng",   "สมชาย", "Nino ნინო", "Անի", "אבי",  "दीपक",
  };
  std::set<std::string> fonts(AllLanguages::listFontLangA.begin(), AllLanguages::listFontLangA.end());
  fonts.insert(AllLanguages::listFontLangB.begin(), AllLanguages::listFontLangB.end());
  for (const std::string& name : fonts) {
    engine::Font* font = engine::Font::LoadAsset(name);
    ASSERT_NE(font, nullptr) << name;
    engine::FontSize& fs = *font->AtSize(24);
    for (std::string_view text : names) {
      for (size_t i = 0; i < text.size();) {
        const char32_t cp = engine::utf8::Next(text, i);
        if (cp != U' ')
          EXPECT_NE(fs.Source(cp), nullptr)
              << name << ": U+" << std::hex << static_cast<uint32_t>(cp) << " of " << text << " is a box";
      }
    }
    EXPECT_GT(fs.Shaped("شاہد", false).advance, 20) << name << ": the Urdu word is shaped by some font";
  }
}

}  // namespace qv
