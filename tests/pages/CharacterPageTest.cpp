// The characters and boards page over the generated catalogue: what the button says, buying with
// exactly the price, the one-second refusal that ignores taps, the preview riding the browsed
// board, and the selection kept across a relaunch.
#include "TestEnv.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Text.h"
#include "pages/PageConstructHero.h"

using qv::Modules;

namespace {

class CharacterPage : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    const std::string bin = QUORVANE_BIN;
    engine::Assets::SetRoots(QUORVANE_ASSETS, bin.substr(0, bin.rfind('/')) + "/generated");
    engine::SceneLoader::ClearTemplates();
    engine::SceneLoader::LoadTemplates();
    Modules::LoadDataSave();
    Catalogue();
    engine::GameObject* o = scene->CreateObject("PageHero");
    page = o->AddComponent<qv::PageConstructHero>();
    page->textValueHero = Label("ValueHero");
    page->textValueSkis = Label("ValueSkis");
    page->textCoin = Label("Coins");
    Frames(1);
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::SceneLoader::ClearTemplates();
    engine::Assets::SetRoots(oldAssets_, oldGenerated_);
  }
  void Catalogue() {
    Modules::listHeroUse.clear();
    Modules::listSkisUse.clear();
    for (int i = 1; i <= 6; ++i) {
      char hero[16], skis[16];
      std::snprintf(hero, sizeof hero, "Hero%03d", i);
      std::snprintf(skis, sizeof skis, "Skis%03d", i);
      Modules::listHeroUse.push_back(engine::SceneLoader::Get(hero));
      Modules::listSkisUse.push_back(engine::SceneLoader::Get(skis));
    }
  }
  engine::ui::Text* Label(const char* name) { return scene->CreateObject(name)->AddComponent<engine::ui::Text>(); }
  std::string Value() const { return page->textValueHero->text; }
  qv::PageConstructHero* page = nullptr;
  std::string oldAssets_, oldGenerated_;
};

TEST_F(CharacterPage, BuyingSellingStatesAndTheRefusal) {
  page->CallStart();
  ASSERT_EQ(page->heroes().size(), 6u);
  ASSERT_EQ(page->boards().size(), 6u);
  EXPECT_EQ(page->codeHeroChoose(), "001");
  EXPECT_EQ(Value(), "SELECTED");
  ASSERT_NE(page->preview(), nullptr);

  page->ButtonHeroClick("002");
  const int price = page->heroes()[1].cost;
  EXPECT_EQ(Value(), std::to_string(price));
  Modules::totalCoin = price - 1;
  page->ButtonCoinHeroClick();
  EXPECT_EQ(Value(), "NOT ENOUGH");
  Modules::totalCoin = price;  // enough now, but the message holds the button for a second
  page->ButtonCoinHeroClick();
  EXPECT_EQ(Modules::totalCoin, price);
  Frames(65);
  EXPECT_EQ(Value(), std::to_string(price));
  page->ButtonCoinHeroClick();
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(Value(), "SELECTED");
  EXPECT_EQ(Modules::codeHeroUse, "002");
  EXPECT_EQ(Modules::statusGame, qv::StatusGame::over) << "the menu rebuilds the runner";
  page->ButtonCoinHeroClick();  // again: selected, nothing paid
  EXPECT_EQ(Modules::totalCoin, 0);
  page->ButtonHeroClick("001");
  EXPECT_EQ(Value(), "UNLOCKED");
  page->ButtonHeroClick("999");  // not in the catalogue: nothing changes
  EXPECT_EQ(page->codeHeroChoose(), "001");

  // The board tab shows the browsed character riding the browsed board.
  page->ButtonBuySkisClick(false);
  page->ButtonSkisClick("003");
  ASSERT_NE(page->preview(), nullptr);
  EXPECT_NE(Modules::GetChildGameObject(page->preview(), "Skis"), nullptr);
  EXPECT_EQ(page->codeSkisChoose(), "003");

  Modules::SetDefaults();
  engine::KeyValueStore::Open(dataDir);
  qv::SaveLoadData::khoaBiMat = qv::SaveLoadData::kInitialKey;
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::codeHeroUse, "002");
  EXPECT_EQ(Modules::listHeroUnlock, (std::vector<std::string>{"001", "002"}));
  EXPECT_EQ(Modules::totalCoin, 0);
}

}  // namespace

TEST_F(CharacterPage, EachCharacterSpeaksItsOwnVoiceAndEveryEntryHasItsPicture) {
  engine::AudioClip voices[6];
  for (engine::AudioClip& v : voices) page->audioHero.push_back(&v);
  Modules::volumeAction = 1;
  page->CallStart();
  EXPECT_EQ(page->lastVoice(), &voices[0]);  // the page opens on the character in use
  // Browsed out of order: the voice follows the catalogue index, not the order of taps.
  for (int i : {4, 1, 5, 2}) {
    page->ButtonHeroClick(page->heroes()[static_cast<size_t>(i)].code);
    EXPECT_EQ(page->lastVoice(), &voices[i]) << i;
  }
  page->ButtonBuySkisClick(false);
  page->ButtonSkisClick("003");
  EXPECT_EQ(page->lastVoice(), &voices[2]);  // boards are silent
  for (const auto* list : {&page->heroes(), &page->boards()})
    for (const auto& g : *list) EXPECT_NE(g.picture, nullptr) << g.code;
}
