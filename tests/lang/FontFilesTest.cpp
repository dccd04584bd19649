#include "engine/os/System.h"
#include "engine/text/Font.h"

#include "lang/AllLanguages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qv {
namespace {

TEST(FontFiles, EveryLanguageFontIsOnThisMachine) {
  (void)engine::os::SystemFontPath("");  // indexes the folders now
  for (const auto* list : {&AllLanguages::listFontLangA, &AllLanguages::listFontLangB})
    for (const std::string& slot : *list) {
      // The first choice of a slot; the others are for builds that leave it out.
      const std::string font = engine::Font::SplitFace(slot.substr(0, slot.find('|'))).first;
      const std::string& path = engine::os::SystemFontPath(font);
      ASSERT_FALSE(path.empty()) << font << " not found; scripts/setup installs the font packages";
      EXPECT_EQ(std::filesystem::path(path).filename(), font);
      EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
}

// Titles and buttons of the CJK languages are in a bold face of the collection, each language
// in its own regional face.
TEST(FontFiles, CjkTitleSlotsOpenABoldFace) {
  const struct {
    const char* lang;
    int face;
  } cases[] = {{"JP", 0}, {"KR", 1}, {"CN", 2}};
  for (const auto& c : cases) {
    const int lang = AllLanguages::IndexOfShort(c.lang);
    ASSERT_GE(lang, 0) << c.lang;
    engine::Font* font = engine::Font::LoadAsset(AllLanguages::listFontLangA[static_cast<size_t>(lang)]);
    ASSERT_NE(font, nullptr) << c.lang;
    EXPECT_EQ(std::filesystem::path(font->path()).filename(), "NotoSansCJK-Bold.ttc") << c.lang;
    EXPECT_EQ(font->faceIndex(), c.face) << c.lang;
    EXPECT_EQ(font->AtSize(24)->FaceStyleName(), "Bold") << c.lang;
    EXPECT_TRUE(font->ProvidesAll(AllLanguages::listLanguage[static_cast<size_t>(lang)])) << c.lang;
  }
}

// A build without a slot's first file (the web leaves the large CJK collection out) opens the
// next alternative instead of drawing nothing.
TEST(FontFiles, MissingFirstChoiceFallsBackToTheNext) {
  engine::Font* font = engine::Font::LoadAsset("NoSuchCJK-Bold.ttc#2|wqy-microhei.ttc");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(std::filesystem::path(font->path()).filename(), "wqy-microhei.ttc");
  EXPECT_EQ(font->faceIndex(), 0);
  EXPECT_EQ(font->AtSize(24)->FaceStyleName(), "Regular");
  EXPECT_TRUE(font->ProvidesAll("\xe5\xbc\x80\xe5\xa7\x8b"));                         // 开始
  EXPECT_EQ(engine::Font::LoadAsset("NoSuchCJK-Bold.ttc#2|wqy-microhei.ttc"), font);  // opened once

  EXPECT_EQ(engine::Font::ResolveName("NoSuchCJK-Bold.ttc#2|wqy-microhei.ttc#1"), "wqy-microhei.ttc#1");
  EXPECT_EQ(engine::Font::ResolveName("NoSuchA.ttf|NoSuchB.ttf"), "");
  EXPECT_EQ(engine::Font::LoadAsset("NoSuchA.ttf|NoSuchB.ttf"), nullptr);
  EXPECT_EQ(engine::Font::ResolveName("|DejaVuSans.ttf"), "DejaVuSans.ttf");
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
