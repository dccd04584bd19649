// The advert controller over the game's own advert kit: the interstitial pacing, the rewarded
// video's answers (watched, closed early, no fill) and who gets the reward.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "ads/ADSController.h"
#include "ads/AdKit.h"
#include "ads/Toast.h"
#include "engine/Settings.h"
#include "online/RewardedVideo.h"
#include "pages/ShopRules.h"

using qv::ADSController;
using qv::AdsState;
using qv::Modules;
using qv::ads::AdKit;

namespace {

class Ads : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Settings::Reload();
    engine::Settings::Set("ads-load-seconds", "0.5");
    AdKit::Get().Reset();
    Modules::LoadDataSave();
    ads = scene->CreateObject("Ads")->AddComponent<ADSController>();
  }
  void TearDown() override {
    engine::Settings::Reload();
    AdKit::Get().Reset();
    GameTest::TearDown();
  }
  void NoFill() { engine::Settings::Set("ads-no-fill", "1"); }
  // Frames until the card shows, then either its whole length or `seconds` of it.
  void Watch(float seconds = 1e9f) {
    for (int i = 0; i < 120 && !AdKit::Get().card().showing; ++i) Frames(1);
    ASSERT_TRUE(AdKit::Get().card().showing);
    const float total = std::min(seconds, AdKit::Get().card().length + 0.1f);
    Frames(static_cast<int>(total * 60) + 1);
  }
  ADSController* ads = nullptr;
};

TEST_F(Ads, InterstitialEverySecondGameOverAndOnlyWhenLoaded) {
  // Game overs 1 to 4: the card after 2 and 4 only, each from a load the page asked for.
  std::vector<int> shownAfter;
  for (int over = 1; over <= 4; ++over) {
    ads->RequestInterstitial(false);
    Frames(60);
    const int before = AdKit::Get().cardsShown;
    Modules::CheckShowAds();
    Frames(1);
    if (AdKit::Get().cardsShown > before) shownAfter.push_back(over);
    if (AdKit::Get().card().showing) {
      Frames(static_cast<int>(AdKit::kInterstitialSeconds * 60) + 2);
      EXPECT_TRUE(AdKit::Get().CloseCard());
    }
  }
  EXPECT_EQ(shownAfter, (std::vector<int>{2, 4}));

  // A load still running at its turn: skipped, and the count starts again.
  AdKit::Get().Reset();
  ads->DestroyInterstitial();
  Modules::runTimeShowInterstitial = 1;
  ads->RequestInterstitial(false);
  Modules::CheckShowAds();
  Frames(60);
  EXPECT_EQ(AdKit::Get().cardsShown, 0);
  EXPECT_EQ(Modules::runTimeShowInterstitial, 0);
}

TEST_F(Ads, InterstitialCloseButtonAtOnceAndAutoShowWhenLoaded) {
  ads->RequestInterstitial(true);
  EXPECT_EQ(ads->interstitialState, AdsState::Loading);
  Frames(40);
  ASSERT_TRUE(AdKit::Get().card().showing);
  EXPECT_FALSE(AdKit::Get().card().rewarded);
  EXPECT_TRUE(AdKit::Get().card().closeVisible());
  EXPECT_EQ(ads->interstitialState, AdsState::None);
  EXPECT_TRUE(AdKit::Get().CloseCard());

  NoFill();
  ads->RequestInterstitial(false);
  Frames(40);
  EXPECT_EQ(ads->interstitialState, AdsState::Error);
  ads->ShowInterstitial();
  Frames(2);
  EXPECT_FALSE(AdKit::Get().card().showing);
}

struct VideoCase {
  const char* name;
  bool noFill;
  float watchSeconds;         // how long the player stays before closing
  std::vector<bool> answers;  // what the requester's routine hears, in order
};

TEST_F(Ads, RewardedVideoAnswersTrueOnlyWhenWatchedToTheEnd) {
  const VideoCase cases[] = {
      {"watched", false, 1e9f, {false, true}},  // loaded (false), then the reward
      {"closed early", false, 3.0f, {false}},   // the close button is not there yet
      {"no fill", true, 0, {false}},
  };
  for (const VideoCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdKit::Get().Reset();
    ads->rewardState = AdsState::None;
    engine::Settings::Set("ads-no-fill", c.noFill ? "1" : "0");
    std::vector<bool> heard;
    ads->RequestRewardBasedVideo(true, [&](bool v) { heard.push_back(v); });
    if (c.noFill) {
      Frames(60);
      EXPECT_EQ(ads->rewardState, AdsState::Error);
      EXPECT_FALSE(AdKit::Get().card().showing);
    } else {
      Watch(c.watchSeconds);
      EXPECT_EQ(AdKit::Get().card().closeVisible(), c.watchSeconds >= AdKit::kRewardedSeconds);
      if (!AdKit::Get().CloseCard()) {
        EXPECT_TRUE(AdKit::Get().BackOut());
      }
      Frames(2);
    }
    EXPECT_EQ(heard, c.answers);
  }
}

// The free keys' way: through the shop's seam, one answer per request, the reward granted once.
struct Grant {
  int calls = 0;
  int granted = 0;
};
void OnVideo(bool watched, Grant* g) {
  ++g->calls;
  if (watched) {
    ++g->granted;
    Modules::itemBonusViewAds = "Key";
    Modules::RewardKeysSkis();
  }
}

TEST_F(Ads, SeamGrantsOnceToTheLatestRequesterAndNeverOnFailure) {
  Modules::numberKeyBonus = engine::Vec2(3, 3);
  const int keys = Modules::totalKey;

  Grant first, second;
  qv::RewardedVideo::Current().Show([g = &first](bool watched) { OnVideo(watched, g); });
  qv::RewardedVideo::Current().Show(
      [g = &second](bool watched) { OnVideo(watched, g); });  // the first hears "not watched" at once
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(first.granted, 0);
  Watch();
  EXPECT_TRUE(AdKit::Get().CloseCard());
  Frames(5);
  AdKit::Get().CloseCard();  // a second tap changes nothing
  Frames(5);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.granted, 1);
  EXPECT_EQ(Modules::totalKey, keys + 3);

  // Closed early: one "not watched", no keys.
  Grant early;
  qv::RewardedVideo::Current().Show([g = &early](bool watched) { OnVideo(watched, g); });
  Frames(60);
  ASSERT_TRUE(AdKit::Get().card().showing);
  EXPECT_FALSE(AdKit::Get().CloseCard());  // no close button before the end
  EXPECT_TRUE(AdKit::Get().BackOut());
  Frames(2);
  EXPECT_EQ(early.calls, 1);
  EXPECT_EQ(early.granted, 0);

  // No fill: one "not watched", no keys.
  NoFill();
  Grant none;
  qv::RewardedVideo::Current().Show([g = &none](bool watched) { OnVideo(watched, g); });
  Frames(60);
  EXPECT_EQ(none.calls, 1);
  EXPECT_EQ(none.granted, 0);
  EXPECT_EQ(Modules::totalKey, keys + 3);
}

TEST_F(Ads, BannerShowsAfterItsLoadAndToastReplacesItsMessage) {
  ads->RequestBanner();
  ads->ShowBanner();
  EXPECT_FALSE(AdKit::Get().bannerVisible());  // not loaded yet
  Frames(40);
  ads->ShowBanner();
  EXPECT_TRUE(AdKit::Get().bannerVisible());
  ads->HideBanner();
  EXPECT_FALSE(AdKit::Get().bannerVisible());

  qv::Toast::ResetForTests();
  qv::Toast::showText("one");
  qv::Toast::showText("two", qv::Toast::LENGTH_LONG);
  EXPECT_EQ(qv::Toast::current(), "two");
  Frames(60 * 4);
  EXPECT_EQ(qv::Toast::current(), "");
}

}  // namespace
