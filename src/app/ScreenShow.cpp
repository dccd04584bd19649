// --show NAME opens one of the screens around the run a moment after the menu is up, for
// screenshots and manual checks: settings, languages, opponents, friends, signout, invite, race,
// win, lose, advert, banner.
// --lang CODE (EN, SA, KR, ...) picks the language for that run without saving it.
#include <cstdlib>
#include <string>

#include "ads/ADSController.h"
#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Time.h"
#include "hero/HeroController.h"
#include "lang/AllLanguages.h"
#include "pages/MessageSetting.h"
#include "pages/OnlineRace.h"
#include "pages/PageMainGame.h"
#include "pages/RunEffectViewEnemy.h"

namespace qv {
namespace {

std::string Option(const char* name) {
  const auto& v = engine::App::options().values;
  auto it = v.find(name);
  return it == v.end() ? "" : it->second;
}

void Open(const std::string& what) {
  PageMainGame* page = PageMainGame::instance();
  if (!page) return;
  for (engine::GameObject* box : {page->missionsBox, page->challengeBox})
    if (box) box->SetActive(false);
  if (what == "settings" || what == "languages") {
    page->ButtonSettingClick();
    if (what == "languages")
      if (auto* s = page->mesSetting ? page->mesSetting->GetComponent<MessageSetting>() : nullptr)
        s->ButtonLanguageClick();
  } else if (what == "opponents") {
    page->ButtonOnlineClick();
  } else if (what == "friends" || what == "signout") {
    page->ButtonFriendsClick();
    if (what == "signout") PageMainGame::OpenBox(page->signOutBox);
  } else if (what == "invite") {
    page->ButtonInviteFacebook();
  } else if (what == "race" || what == "win" || what == "lose") {
    RunEffectViewEnemy::opponentScore = 250;
    const std::string rival = Option("rival");
    RunEffectViewEnemy::opponentName = rival.empty() ? "Mira" : rival;
    RunEffectViewEnemy::raceOn = true;
    Modules::startViewOnline = true;
    page->ClickPlayGame(false);
  } else if (what == "advert") {
    if (ADSController* ads = ADSController::Instance()) ads->RequestRewardBasedVideo(true, [](bool) {});
  } else if (what == "banner") {
    if (ADSController* ads = ADSController::Instance()) {
      ads->RequestBanner();
    }
  }
}

void Later(const std::string& what) {
  if (what == "win" || what == "lose") {
    if (RunEffectViewEnemy* v = RunEffectViewEnemy::Current()) {
      if (what == "win") Modules::totalWin = 2;  // this win is the third: its bonus shows
      // A race is lost only when its run ends: the runner stops here as it would have, so no
      // crash and save-me dialog come up under the result screen of this look.
      if (what == "lose" && Modules::mainCharacter)
        if (auto* hero = Modules::mainCharacter->GetComponent<HeroController>()) hero->SetStopGame();
      v->StartView(what == "win");
    }
  } else if (what == "banner") {
    if (ADSController* ads = ADSController::Instance()) ads->ShowBanner();
  }
}

const bool kFlags = [] {
  engine::App::DeclareFlag({"show", true,
                            "open a screen for a look (nothing is saved): settings, languages, opponents, friends, "
                            "signout, invite, race, win, lose, advert, banner",
                            true});
  engine::App::DeclareFlag({"race", false, "race an opponent from the score server at the first menu"});
  engine::App::DeclareFlag({"rematch", true, "with --race: answer the race's result with REMATCH N times, then OKAY"});
  engine::App::DeclareFlag({"rival", true, "the opponent's name for --show race, win or lose (any script)"});
  engine::App::DeclareFlag({"lang", true, "the interface language for this run (EN, RU, SA, KR, ...), not saved"});
  engine::App::AddPreFrameHook([] {
    static int stage = 0;
    static double since = -1;  // when the main page first showed
    if (!PageMainGame::instance()) return;
    if (since < 0) since = engine::Time::unscaledTime;
    const double t = engine::Time::unscaledTime - since;
    const std::string lang = Option("lang");
    int langIndex = -1;
    for (int i = 0; i < kLanguageCount && !lang.empty(); ++i)
      if (AllLanguages::listLangShort[static_cast<size_t>(i)] == lang) langIndex = i;
    // Set before the page's first frame too: the day's dialogs it opens then take their texts at
    // once and would stay in the saved language.
    if (stage == 0 && langIndex >= 0) Modules::indexLanguage = langIndex;
    if (stage == 0 && t > 0.1) {
      stage = 1;
      if (langIndex >= 0)
        if (PageMainGame* page = PageMainGame::instance()) page->ChangeAllLanguage();
    }
    // --race: at the first menu, the opponent search, the race when it finds someone, and the
    // result dialog's button a moment after it shows (the autopilot plays the run).
    if (engine::App::options().values.count("race")) {
      static int race = 0;
      static double shownAt = -1;
      PageMainGame* page = PageMainGame::instance();
      if (race == 0 && t > 0.5 && page->findOpponentsBox) {
        race = 1;
        page->ButtonOnlineClick();
      } else if (race == 1 && page->findOpponentsBox) {
        auto* find = page->findOpponentsBox->GetComponent<MessageFindOpponents>();
        if (find && !find->searching() && find->found()) {
          race = 2;
          for (engine::GameObject* box : {page->missionsBox, page->challengeBox})
            if (box) box->SetActive(false);
          find->ButtonRaceClick();
        }
      } else if (race == 2 && page->resultOnlineBox && page->resultOnlineBox->activeSelf()) {
        static int rematches = std::atoi(Option("rematch").c_str());
        if (shownAt < 0) shownAt = t;
        if (t - shownAt > 1.0) {
          shownAt = -1;
          auto* box = page->resultOnlineBox->GetComponent<MessageResultOnline>();
          if (rematches > 0) {
            --rematches;
            if (box) box->ButtonRematchClick();
          } else {
            race = 3;
            if (box) box->ButtonOkayClick();
          }
        }
      }
    }
    const std::string what = Option("show");
    if (what.empty()) return;
    if (stage == 1 && t > 0.5) {
      stage = 2;
      Open(what);
    } else if (stage == 2 && t > 1.5 && t < 1.6) {
      // The day's offers that open over the menu or a run's start: out of the picture.
      if (PageMainGame* p = PageMainGame::instance())
        for (engine::GameObject* box : {p->missionsBox, p->challengeBox})
          if (box) box->SetActive(false);
    } else if (stage == 2 && t > 3.0) {
      stage = 3;
      Later(what);
    }
  });
  return true;
}();

}  // namespace
}  // namespace qv
