#include "lang/LanguageFonts.h"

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

void SetLanguageLabel(engine::ui::Text* label, std::string_view text, LangFont kind) {
  if (!label) return;
  if (engine::Font* f = LanguageFont(kind)) label->font = f;
  label->SetText(text);
}

}  // namespace qv
