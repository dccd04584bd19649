#pragma once
// The current language's fonts, for labels whose captions come from the language table: a label
// keeps the font its scene data gave it only while that font draws the language (Latin scripts),
// so every such label takes its font from here when it writes its text.
#include <string_view>

namespace engine {
class Font;
namespace ui {
class Text;
}
}  // namespace engine

namespace qv {

enum class LangFont { title, text };  // listFontLangA (titles, buttons, counters), listFontLangB (running text)

// The font of the current language, or null when the list is short or the font cannot be found.
engine::Font* LanguageFont(LangFont kind);
// Gives every font a fallback chain for characters it lacks (players' names come in any script):
// the languages' fonts of the same weight, then of the other, then a few script fonts no language
// uses. Call it when the font lists change; it clears the glyph caches only when a chain changed.
void InstallFontFallbacks();
// Writes a caption and gives the label the current language's font (its own when there is none).
void SetLanguageLabel(engine::ui::Text* label, std::string_view text, LangFont kind = LangFont::title);

}  // namespace qv
