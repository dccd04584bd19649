// Every label of every shipped scene, shown in each of the eleven languages, draws all of its
// characters: the font it ends up with provides each glyph (SDL_ttf's own check), so no language
// shows empty boxes where its captions should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "app/LoadDataGame.h"
#include "core/SaveLoadData.h"
#include "engine/App.h"
#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/SceneLoader.h"
#include "engine/text/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "pages/PageAchievement.h"

namespace fs = std::filesystem;
using qv::Modules;

namespace {

class LabelGlyphs : public qvtest::GameTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    const std::string bin = QUORVANE_BIN;
    engine::Assets::SetRoots(QUORVANE_ASSETS, bin.substr(0, bin.rfind('/')) + "/generated");
    engine::SceneLoader::ClearTemplates();
    engine::SceneLoader::LoadTemplates();
  }
  void TearDown() override {
    scene.reset();
    engine::App::LoadScene("");  // the loading scene asks for the next one
    qv::LoadDataGame::ForgetStart();
    engine::SceneLoader::ClearTemplates();
    engine::Assets::SetRoots(oldAssets_, oldGenerated_);
    GameTest::TearDown();
  }

  // The scene as a player with this language saved would see it: loaded, its timers run (the
  // loading label's first full stop), and every page or dialog asked to write its texts.
  void Show(const std::string& name, int lang) {
    scene.reset();
    engine::App::LoadScene("");
    qv::LoadDataGame::ForgetStart();
    scene = std::make_unique<engine::Scene>(name);
    engine::Scene::SetCurrent(scene.get());
    qv::SaveLoadData::SaveData("SaveCheckLanguage", "0", true);
    qv::SaveLoadData::SaveData("SaveSetLanguage", qv::AllLanguages::listLangShort[static_cast<size_t>(lang)], true);
    Modules::indexLanguage = lang;  // for scenes without the start-up loader
    engine::SceneLoader::LoadScene(*scene, name);
    Frames(90);
    ASSERT_EQ(Modules::indexLanguage, lang) << name;
    for (engine::GameObject* root : std::vector<engine::GameObject*>(scene->roots())) {
      std::vector<engine::Behaviour*> behaviours;
      root->GetComponentsInChildren<engine::Behaviour>(behaviours, true);
      for (engine::Behaviour* b : behaviours)
        for (const char* routine : {"ChangeAllLanguage", "UpdateLanguage"})
          if (b->HasRoutine(routine)) b->CallRoutine(routine);
    }
    if (Modules::panelTextEffectBonus) Modules::ShowMessageBonusRoad(0);
    Frames(2);
  }

  // "Scene/Path/To/Label: U+XXXX missing in Font" for each label that cannot draw its text.
  std::vector<std::string> MissingGlyphs() {
    std::vector<std::string> faults;
    for (engine::GameObject* root : scene->roots()) {
      std::vector<engine::ui::Text*> labels;
      root->GetComponentsInChildren<engine::ui::Text>(labels, true);
      for (engine::ui::Text* t : labels) {
        if (t->text.empty()) continue;
        const std::string where = Path(t->gameObject()) + " \"" + t->text + "\"";
        if (!t->font) {
          faults.push_back(where + ": no font");
          continue;
        }
        char32_t missing = 0;
        if (!t->font->ProvidesAll(t->text, &missing)) {
          char code[16];
          std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
          faults.push_back(where + ": " + code + " missing in " + t->font->name());
        }
      }
    }
    return faults;
  }

  static std::string Path(engine::GameObject* g) {
    std::string p = g->name;
    for (engine::Transform* t = g->transform.parent(); t; t = t->parent()) p = t->gameObject->name + "/" + p;
    return p;
  }

  std::string oldAssets_, oldGenerated_;
};

TEST_P(LabelGlyphs, EveryLabelDrawsInEveryLanguage) {
  for (int lang = 0; lang < qv::kLanguageCount; ++lang) {
    Show(GetParam(), lang);
    for (const std::string& fault : MissingGlyphs())
      ADD_FAILURE() << GetParam() << " in " << qv::AllLanguages::listLangShort[static_cast<size_t>(lang)] << ": "
                    << fault;
  }
}

std::vector<std::string> ShippedScenes() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(QUORVANE_ASSETS) / "scenes"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Scenes, LabelGlyphs, ::testing::ValuesIn(ShippedScenes()), [](const auto& info) {
  std::string n = info.param;
  std::erase_if(n, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  return n;
});

// The loading label is the one the loading screen shows in every language: its caption and its
// font follow the language, whatever font the scene data gave it.
TEST_F(LabelGlyphs, LoadingLabelTakesTheLanguagesFont) {
  for (int lang : {0, 6, 7, 8, 9}) {
    Show("Loading", lang);
    engine::GameObject* label = scene->Find("Label");
    ASSERT_NE(label, nullptr);
    auto* text = label->GetComponent<engine::ui::Text>();
    const auto li = static_cast<size_t>(lang);
    EXPECT_EQ(text->text.rfind(qv::AllLanguages::topLoading[li], 0), 0u) << text->text;
    EXPECT_EQ(text->font, engine::Font::LoadAsset(qv::AllLanguages::listFontLangA[li])) << lang;
  }
}

// An object by name, active or not (the results page is hidden when the scene starts).
engine::GameObject* FindAny(const engine::Scene& scene, std::string_view name) {
  std::vector<const engine::Transform*> stack;
  for (engine::GameObject* r : scene.roots()) stack.push_back(&r->transform);
  while (!stack.empty()) {
    const engine::Transform* t = stack.back();
    stack.pop_back();
    if (t->gameObject->name == name) return t->gameObject;
    for (const engine::Transform* c : t->children()) stack.push_back(c);
  }
  return nullptr;
}

// The results page's tab row reads in the language's direction: friends first, at the left, or
// at the right in Arabic. Each caption fits its tab and reads as large as the English one of its
// tab: its size over the script's caption scale (Arabic letters sit small in their em) is no
// smaller than the English caption's size; English again gets back its own sizes.
TEST_F(LabelGlyphs, ResultsTabsFollowTheReadingDirection) {
  const std::vector<std::string> ltr = {"TabFriend", "TabCountry", "TabWorld", "TabMultiplayer"};
  const std::vector<std::string> rtl(ltr.rbegin(), ltr.rend());
  const struct {
    const char* lang;
    const std::vector<std::string>* leftToRight;
  } cases[] = {{"EN", &ltr}, {"SA", &rtl}, {"JP", &ltr}, {"CN", &ltr}, {"EN", &ltr}};  // and back
  std::map<std::string, int> english;  // each tab's caption size in English
  for (const auto& c : cases) {
    const int language = qv::AllLanguages::IndexOfShort(c.lang);
    Show("MainGame", language);
    // The page writes its texts when it is shown (hidden at the start: not yet awake).
    std::vector<qv::PageAchievement*> pages;
    for (engine::GameObject* root : scene->roots()) root->GetComponentsInChildren<qv::PageAchievement>(pages, true);
    ASSERT_EQ(pages.size(), 1u);
    pages[0]->ChangeAllLanguage();
    std::vector<std::pair<float, std::string>> row;
    for (const std::string& name : ltr) {
      engine::GameObject* tab = FindAny(*scene, name);
      ASSERT_NE(tab, nullptr) << name;
      row.emplace_back(tab->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x, name);
      auto* label = tab->transform.Find("Label");
      ASSERT_NE(label, nullptr) << name;
      auto* text = label->gameObject->GetComponent<engine::ui::Text>();
      text->Rebuild(1.0f);
      EXPECT_EQ(text->layoutResult().quadsNeeded, text->layoutResult().quadCount) << c.lang << " " << name;
      const int size = text->layoutResult().fontSize;
      EXPECT_GE(size, 12) << c.lang << " " << name << ": " << text->text;
      if (std::string_view(c.lang) == "EN") {
        if (english.count(name)) {
          EXPECT_EQ(size, english[name]) << name << " back in English";
        }
        english[name] = size;
      } else {
        EXPECT_GE(size / qv::AllLanguages::CaptionScale(language), english[name] - 0.01f)
            << c.lang << " " << name << ": " << text->text << " at " << size;
      }
    }
    std::sort(row.begin(), row.end());
    std::vector<std::string> order;
    for (const auto& [x, name] : row) order.push_back(name);
    EXPECT_EQ(order, *c.leftToRight) << c.lang;
  }
}

}  // namespace
