#include "engine/os/System.h"

#include "lang/AllLanguages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qv {
namespace {

TEST(FontFiles, EveryLanguageFontIsOnThisMachine) {
  (void)engine::os::SystemFontPath("");  // indexes the folders now
  for (const auto* list : {&AllLanguages::listFontLangA, &AllLanguages::listFontLangB})
    for (const std::string& font : *list) {
      const std::string& path = engine::os::SystemFontPath(font);
      ASSERT_FALSE(path.empty()) << font << " not found; scripts/setup installs the font packages";
      EXPECT_EQ(std::filesystem::path(path).filename(), font);
      EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
}

TEST(FontFiles, UnknownNamesResolveToNothing) {
  EXPECT_EQ(engine::os::SystemFontPath("no-such-font.ttf"), "");
  EXPECT_EQ(engine::os::SystemFontPath(""), "");
  EXPECT_EQ(engine::os::SystemFontPath("dejavusans.ttf"), "");  // names are exact, as on disk
}

TEST(FontFiles, SystemFoldersAreAlwaysSearched) {
  const auto roots = engine::os::FontFolders();
  EXPECT_NE(std::find(roots.begin(), roots.end(), "/usr/share/fonts"), roots.end());
}

}  // namespace
}  // namespace qv
