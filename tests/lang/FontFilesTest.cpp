#include "lang/FontFiles.h"

#include "lang/AllLanguages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qv {
namespace {

TEST(FontFiles, EveryLanguageFontIsOnThisMachine) {
  FontFiles::Load();
  for (const auto* list : {&AllLanguages::listFontLangA, &AllLanguages::listFontLangB})
    for (const std::string& font : *list) {
      const std::string& path = FontFiles::Path(font);
      ASSERT_FALSE(path.empty()) << font << " not found; scripts/setup installs the font packages";
      EXPECT_EQ(std::filesystem::path(path).filename(), font);
      EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
}

TEST(FontFiles, UnknownNamesResolveToNothing) {
  EXPECT_EQ(FontFiles::Path("no-such-font.ttf"), "");
  EXPECT_EQ(FontFiles::Path(""), "");
  EXPECT_EQ(FontFiles::Path("dejavusans.ttf"), "");  // names are exact, as on disk
}

TEST(FontFiles, SystemFoldersAreAlwaysSearched) {
  const auto roots = FontFiles::SearchRoots();
  EXPECT_NE(std::find(roots.begin(), roots.end(), "/usr/share/fonts"), roots.end());
}

}  // namespace
}  // namespace qv
