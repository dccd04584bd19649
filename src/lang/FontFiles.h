#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Finds the system's font files by base name ("DejaVuSans.ttf", "wqy-microhei.ttc"), the names
// the language table stores. The font folders are scanned once; later look-ups only search
// the map, so text rendering resolves a font when it loads it, never per frame.
class FontFiles {
 public:
  FontFiles() = delete;

  // Full path of the font, or an empty string when this machine has none by that name.
  static const std::string& Path(std::string_view baseName);

  // Scans the font folders now if that has not happened yet (call it during loading).
  static void Load();

  // The folders scanned, user folders first: $XDG_DATA_HOME/fonts (or ~/.local/share/fonts),
  // ~/.fonts, then each of $XDG_DATA_DIRS (or /usr/local/share:/usr/share) with /fonts, and
  // the system font folders if those were missing. A font found in an earlier folder wins.
  static std::vector<std::string> SearchRoots();
};

}  // namespace qv
