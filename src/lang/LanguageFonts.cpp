#include "lang/LanguageFonts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text/Font.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"

namespace qv {

engine::Font* LanguageFont(LangFont kind) {
  const auto& list = kind == LangFont::title ? AllLanguages::listFontLangA : AllLanguages::listFontLangB;
  const auto lang = static_cast<size_t>(AllLanguages::CurrentIndex());
  // Fonts are opened once and kept by name: this is a map look-up after the first call.
  return lang < list.size() ? engine::Font::LoadAsset(list[lang]) : nullptr;
}

namespace {

// Scripts players write their names in that no language of the game uses (fonts-noto-core).
// Cyrillic, Greek, Hebrew and Arabic come with DejaVu; Hangul, kana and Han with WenQuanYi.
constexpr const char* kScriptFonts[] = {
    "Thai",  "Devanagari", "Bengali", "Tamil",    "Telugu",   "Gujarati", "Gurmukhi", "Kannada", "Malayalam", "Sinhala",
    "Khmer", "Lao",        "Myanmar", "Georgian", "Armenian", "Ethiopic", "Hebrew",   "Syriac",  "Thaana",    "NKo",
};

void AddOnce(std::vector<std::string>& chain, const std::string& name) {
  if (!name.empty() && std::find(chain.begin(), chain.end(), name) == chain.end()) chain.push_back(name);
}

std::vector<std::string> Chain(const std::vector<std::string>& same, const std::vector<std::string>& other, bool bold) {
  std::vector<std::string> chain;
  for (const std::string& n : same) AddOnce(chain, n);
  for (const std::string& n : other) AddOnce(chain, n);
  // Some scripts (Syriac, N'Ko) have no bold face: the regular one stands in.
  for (const char* script : kScriptFonts) {
    if (bold) AddOnce(chain, std::string("NotoSans") + script + "-Bold.ttf");
    AddOnce(chain, std::string("NotoSans") + script + "-Regular.ttf");
  }
  return chain;
}

}  // namespace

void InstallFontFallbacks() {
  const auto& a = AllLanguages::listFontLangA;
  const auto& b = AllLanguages::listFontLangB;
  const std::vector<std::string> bold = Chain(a, b, true), regular = Chain(b, a, false);
  // A font leaves itself out of its own chain (Font::Fallback), so one chain serves each weight.
  for (const std::string& n : a) engine::Font::SetFallbacks(n, bold);
  for (const std::string& n : b)
    if (std::find(a.begin(), a.end(), n) == a.end()) engine::Font::SetFallbacks(n, regular);
  engine::Font::SetFallbacks("", regular);
}

void SetLanguageLabel(engine::ui::Text* label, std::string_view text, LangFont kind) {
  if (!label) return;
  if (engine::Font* f = LanguageFont(kind)) label->font = f;
  label->SetText(text);
}

}  // namespace qv
