// The flag pictures the language table names are drawn at build time, one per language, and each
// is a flag of its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Assets.h"
#include "engine/render/Png.h"
#include "lang/AllLanguages.h"

namespace {

TEST(LanguageFlags, EveryLanguageHasItsOwnFlagPicture) {
  const std::string bin = QUORVANE_BIN;
  const std::string oldAssets = engine::Assets::assetsDir(), oldGenerated = engine::Assets::generatedDir();
  engine::Assets::SetRoots(QUORVANE_ASSETS, bin.substr(0, bin.rfind('/')) + "/generated");
  ASSERT_EQ(qv::AllLanguages::listIconLang.size(), static_cast<size_t>(qv::kLanguageCount));
  std::set<std::vector<uint8_t>> seen;
  for (int lang = 0; lang < qv::kLanguageCount; ++lang) {
    const std::string& name = qv::AllLanguages::listIconLang[static_cast<size_t>(lang)];
    EXPECT_EQ(name, "flags/" + qv::AllLanguages::listLangShort[static_cast<size_t>(lang)] + ".png");
    const std::string path = engine::Assets::Path(name);
    ASSERT_FALSE(path.empty()) << name << " not found";
    std::string bytes, error;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(engine::ReadFile(path, bytes) && engine::render::DecodePng(bytes, w, h, px, error)) << name << error;
    EXPECT_EQ(w * 2, h * 3) << name << " is not 3:2";
    // The cloth is opaque in the middle (a drawn flag, not an empty picture).
    EXPECT_EQ(px[(static_cast<size_t>(h / 2) * w + w / 2) * 4 + 3], 255) << name;
    EXPECT_TRUE(seen.insert(px).second) << name << " looks like another language's flag";
  }
  engine::Assets::SetRoots(oldAssets, oldGenerated);
}

}  // namespace
