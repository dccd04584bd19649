// The social dialogs in the game scene: the menu's buttons open them, their buttons give each
// reward once, and the friends' code pad types a code.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "core/Modules.h"
#include "engine/Assets.h"
#include "engine/Settings.h"
#include "engine/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "pages/PageMainGame.h"
#include "social/FacebookController.h"
#include "social/SocialDialogs.h"

using qv::Modules;

namespace {

class SocialDialogs : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    std::string bin = QUORVANE_BIN;
    engine::Assets::SetRoots(QUORVANE_ASSETS, bin.substr(0, bin.rfind('/')) + "/generated");
    engine::Settings::Set("store", "file:///dev/null");
    engine::Settings::Set("server", "http://127.0.0.1:1");
    Modules::LoadDataSave();
    engine::SceneLoader::ClearTemplates();
    engine::SceneLoader::LoadTemplates();
    engine::SceneLoader::LoadScene(*scene, "MainGame");
    Frames(2);
    page = qv::PageMainGame::instance();
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::SceneLoader::ClearTemplates();
    engine::Assets::SetRoots(oldAssets_, oldGenerated_);
    engine::Settings::Reload();
  }
  engine::ui::Button* ButtonAt(engine::GameObject* box, const char* path) {
    engine::Transform* t = box->transform.Find(path);
    return t ? t->gameObject->GetComponent<engine::ui::Button>() : nullptr;
  }
  qv::PageMainGame* page = nullptr;
  std::string oldAssets_, oldGenerated_;
};

TEST_F(SocialDialogs, ShareOpensItsDialogUntilTheCharacterIsGivenThenSharesAtOnce) {
  ASSERT_NE(page->shareFBBox, nullptr);
  page->ButtonShareFacebook();
  Frames(30);
  ASSERT_TRUE(page->shareFBBox->activeSelf());
  auto* share = ButtonAt(page->shareFBBox, "Box/ButtonMain");
  ASSERT_NE(share, nullptr);
  share->Click();
  share->Click();  // a repeated tap while the dialog closes
  Frames(60);
  EXPECT_FALSE(page->shareFBBox->activeSelf());
  EXPECT_TRUE(Modules::CheckReceivedFB());
  EXPECT_EQ(std::count(Modules::listHeroUnlock.begin(), Modules::listHeroUnlock.end(), "002"), 1);
  page->ButtonShareFacebook();  // now straight to the share: no dialog
  Frames(10);
  EXPECT_FALSE(page->shareFBBox->activeSelf());
  EXPECT_EQ(std::count(Modules::listHeroUnlock.begin(), Modules::listHeroUnlock.end(), "002"), 1);
}

TEST_F(SocialDialogs, RateIsSavedOnceAndTheCloseButtonOnlyCloses) {
  ASSERT_NE(page->rateBox, nullptr);
  page->ButtonRateClick();
  Frames(30);
  ASSERT_TRUE(page->rateBox->activeSelf());
  ButtonAt(page->rateBox, "Box/ButtonClose")->Click();
  Frames(60);
  EXPECT_FALSE(page->rateBox->activeSelf());
  EXPECT_EQ(Modules::clickRate, 0);
  page->ButtonRateClick();
  Frames(30);
  ButtonAt(page->rateBox, "Box/ButtonMain")->Click();
  Frames(60);
  EXPECT_EQ(Modules::clickRate, 1);
  Modules::SetDefaults();
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::clickRate, 1);
}

TEST_F(SocialDialogs, InviteAndFriendsOpenAndThePadTypesACode) {
  page->ButtonInviteFacebook();
  Frames(30);
  EXPECT_TRUE(page->inviteFBBox->activeSelf());
  ButtonAt(page->inviteFBBox, "Box/ButtonClose")->Click();
  Frames(60);
  page->ButtonFriendsClick();
  Frames(30);
  ASSERT_TRUE(page->friendsFBBox->activeSelf());
  auto* dialog = page->friendsFBBox->GetComponent<qv::MessageFriendsFB>();
  ASSERT_NE(dialog, nullptr);
  // K0 is "A", K31 is "9"; at most eight; the backspace takes the last one off.
  for (int k : {0, 31, 8, 1, 2, 3, 4, 5, 6})
    ButtonAt(page->friendsFBBox, ("Box/Keys/K" + std::to_string(k)).c_str())->Click();
  EXPECT_EQ(dialog->entry(), "A9JBCDEF");
  ButtonAt(page->friendsFBBox, "Box/ButtonBack")->Click();
  EXPECT_EQ(dialog->entry(), "A9JBCDE");
  // Every button of the social dialogs is big enough for a finger: 44 reference units or more.
  for (engine::GameObject* box : {page->shareFBBox, page->inviteFBBox, page->rateBox, page->friendsFBBox}) {
    std::vector<engine::ui::Button*> buttons;
    box->GetComponentsInChildren<engine::ui::Button>(buttons, true);
    for (auto* b : buttons) {
      auto* r = b->gameObject()->GetComponent<engine::ui::RectTransform>();
      ASSERT_NE(r, nullptr);
      if (r->anchorMin == r->anchorMax) {
        EXPECT_GE(r->sizeDelta.x, 44) << b->gameObject()->name;
        EXPECT_GE(r->sizeDelta.y, 44) << b->gameObject()->name;
      }
    }
  }
}

}  // namespace
