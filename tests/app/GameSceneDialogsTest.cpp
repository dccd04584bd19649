// The game scene as shipped: its resource holder publishes mission items, letters and reward
// icons that agree with the score server's own data, and its two dialogs open and close as the
// main page's dialogs do.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "TestEnv.h"
#include "core/Modules.h"
#include "engine/Assets.h"
#include "engine/SceneLoader.h"
#include "engine/anim/Animator.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "online/ChallengeController.h"
#include "online/DailyData.h"
#include "online/ListMissionsClass.h"
#include "online/LoadListEnemy.h"
#include "online/MissionsController.h"
#include "pages/PageMainGame.h"

using qv::Modules;

namespace {

class GameSceneDialogs : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    std::string bin = QUORVANE_BIN;
    engine::Assets::SetRoots(QUORVANE_ASSETS, bin.substr(0, bin.rfind('/')) + "/generated");
    engine::SceneLoader::ClearTemplates();
    engine::SceneLoader::LoadTemplates();
    engine::SceneLoader::LoadScene(*scene, "MainGame");
    Frames(1);
    missions = Find<qv::MissionsController>("Missions");
    challenge = Find<qv::ChallengeController>("Challenge");
    ASSERT_NE(missions, nullptr);
    ASSERT_NE(challenge, nullptr);
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::SceneLoader::ClearTemplates();
    engine::Assets::SetRoots(oldAssets_, oldGenerated_);
  }
  template <class C>
  C* Find(const std::string& name) {
    engine::GameObject* o = scene->Find(name);
    return o ? o->GetComponent<C>() : nullptr;
  }
  engine::Transform* Child(engine::GameObject* o, const char* name) { return o->transform.Find(name); }
  qv::MissionsController* missions = nullptr;
  qv::ChallengeController* challenge = nullptr;
  std::string oldAssets_, oldGenerated_;
};

TEST_F(GameSceneDialogs, ResourceHolderAgreesWithTheServersDailyData) {
  ASSERT_NE(Modules::listResources, nullptr);
  EXPECT_NE(Modules::listResources->GetComponent<qv::LoadListEnemy>(), nullptr);

  std::ifstream in(QUORVANE_ASSETS "/../server/data/daily.json");
  nlohmann::json daily = nlohmann::json::parse(in);
  // One mission item per kind the server may name, each with its icon.
  ASSERT_EQ(Modules::listMissions.size(), daily["itemKinds"].get<size_t>());
  for (auto* m : Modules::listMissions) EXPECT_NE(m->icon, nullptr);
  ASSERT_EQ(Modules::listIconBonus.size(), static_cast<size_t>(qv::DailyData::kRewardKinds));
  for (auto* i : Modules::listIconBonus) EXPECT_NE(i, nullptr);
  // Every mission the server hands out can be offered and shows both icons.
  for (const auto& m : daily["missions"]) {
    std::string data = m["id"].get<std::string>() + ";20261224;" + std::to_string(m["item"].get<int>()) + ";" +
                       std::to_string(m["count"].get<int>()) + ";" + std::to_string(m["reward"].get<int>()) + ";" +
                       std::to_string(m["amount"].get<int>());
    EXPECT_TRUE(qv::DailyData::IsOfferableMission(data, Modules::listMissions.size())) << data;
    missions->SetValueContent(data);
    EXPECT_NE(missions->iconRequire->sprite, nullptr) << data;
    EXPECT_NE(missions->iconResult->sprite, nullptr) << data;
  }
  // Every letter of every word has its entry.
  for (const auto& c : daily["challenges"]) {
    EXPECT_LT(c["reward"].get<int>(), qv::DailyData::kRewardKinds);
    for (const std::string& letter : qv::DailyData::Letters(c["word"].get<std::string>())) {
      bool found = false;
      for (auto* l : Modules::listChallenge) found = found || l->value == letter;
      EXPECT_TRUE(found) << letter << " of " << c["word"];
    }
  }
}

TEST_F(GameSceneDialogs, DialogsOpenWithTriOpenAndCloseWithTriCloseByButtonOrBackKey) {
  for (qv::DailyOfferController* d :
       {static_cast<qv::DailyOfferController*>(missions), static_cast<qv::DailyOfferController*>(challenge)}) {
    engine::GameObject* box = d->messageBox;
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->activeSelf()) << "a dialog waits for its offer";
    auto* anim = box->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);

    d->OpenDialog();
    EXPECT_TRUE(box->activeSelf());
    Frames(30);
    EXPECT_TRUE(anim->IsInState("Open"));
    EXPECT_TRUE(d->dialogOpen());
    EXPECT_NEAR(Child(box, "Box")->localScale().x, 1.0f, 1e-3f);
    EXPECT_GT(Child(box, "Dim")->gameObject->GetComponent<engine::ui::Image>()->color.w, 0.5f);

    // Close: the closing clip runs, then its end hides the dialog.
    d->ButtonCloseClick();
    EXPECT_FALSE(d->dialogOpen());
    Frames(2);
    EXPECT_TRUE(box->activeSelf()) << "hidden only when the closing clip ends";
    Frames(30);
    EXPECT_FALSE(box->activeSelf());

    // Asked to close again while the clip plays (a second tap on the X, a caller asking every
    // frame): the clip is not started over, the dialog still goes.
    d->OpenDialog();
    Frames(30);
    auto* x = box->transform.Find("Box/ButtonClose")->gameObject->GetComponent<engine::ui::Button>();
    for (int i = 0; i < 60 && box->activeSelf(); ++i) {
      x->Click();
      qv::PageMainGame::CloseBox(box);
      Frames(1);
    }
    EXPECT_FALSE(box->activeSelf()) << "a closing dialog restarted by each request never hides";

    // The scene's own buttons reach their controller: Close, and Apply in the empty state.
    for (const char* button : {"Box/ButtonClose", "Box/ButtonApply"}) {
      d->HandleFailLoad();
      d->OpenDialog();
      Frames(30);
      ASSERT_NE(box->transform.Find(button), nullptr) << button;
      box->transform.Find(button)->gameObject->GetComponent<engine::ui::Button>()->Click();
      EXPECT_FALSE(d->dialogOpen()) << button;
      Frames(30);
      EXPECT_FALSE(box->activeSelf()) << button;
    }

    // The back key closes it too, and only while it is open.
    d->OpenDialog();
    Frames(30);
    engine::Input::KeyEvent(engine::Key::escape, true);
    Frames(1);
    engine::Input::BeginFrame();
    engine::Input::KeyEvent(engine::Key::escape, false);
    EXPECT_FALSE(d->dialogOpen());
    Frames(30);
    EXPECT_FALSE(box->activeSelf());
  }
}

TEST_F(GameSceneDialogs, TextsComeInTheCurrentLanguageWithItsFonts) {
  for (int lang : {0, 6, 7}) {
    Modules::indexLanguage = lang;
    missions->UpdateLanguage();
    const size_t i = static_cast<size_t>(lang);
    EXPECT_EQ(missions->textTitle->text, qv::AllLanguages::menuMissions[i]);
    EXPECT_EQ(missions->textNote->text, qv::AllLanguages::menuNoteMissions[i]);
    EXPECT_EQ(missions->textApplyCancel->text, qv::AllLanguages::menuApply[i]);
    EXPECT_EQ(missions->textTitle->font, engine::Font::LoadAsset(qv::AllLanguages::listFontLangA[i])) << lang;
    EXPECT_EQ(missions->textNote->font, engine::Font::LoadAsset(qv::AllLanguages::listFontLangB[i])) << lang;
  }
}

}  // namespace
