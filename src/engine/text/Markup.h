#pragma once
// The colour markup of interface texts: <color=green>...</color>, <color=#rrggbb[aa]>...</color>,
// nested. A text whose tags do not balance (or name an unknown colour) is shown as it stands,
// tags included, so a broken translation is visible rather than half-coloured.
#include <string_view>
#include <vector>

#include "engine/text/TextTypes.h"

namespace engine {

struct StyledChar {
  char32_t cp;
  Color32 color;
};

// Decodes text into characters with their colours; base is the colour outside any run.
// Returns false when the markup was malformed and the text was taken literally.
bool ParseMarkup(std::string_view text, Color32 base, bool richText, std::vector<StyledChar>& out);

// A named colour of the markup (red, green, blue, yellow, orange, lime, white, black, cyan,
// magenta, grey...) or #rrggbb / #rrggbbaa.
bool ParseColorName(std::string_view name, Color32& out);

}  // namespace engine
