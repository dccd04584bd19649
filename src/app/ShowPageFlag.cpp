/*
 * Opens one page over the menu when the page flag holds a value. A hook set during static
 * initialisation lets the main page add the component, at most once per page object. Update then
 * waits until the menu is clear of the day's offers, opens the page a single time and, for
 * results, presses a tab button. The score and coins travel through the shared Modules values,
 * written before the page opens.
 */
#include "app/ShowPageFlag.h"

#include <cstdlib>
#include <string>

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/ui/Selectable.h"
#include "pages/PageAchievement.h"
#include "pages/PageHighScore.h"
#include "pages/PageMainGame.h"
#include "pages/PageNav.h"

namespace qv {
namespace {

const bool kDeclared = [] {
  engine::App::DeclareFlag(
      {"page", true,
       "open a page after the menu for a look (nothing is saved): results, results-run, highscore or hero", true});
  engine::App::DeclareFlag({"page-tab", true, "the results page's tab: friends, country, world or multiplayer"});
  engine::App::DeclareFlag({"page-score", true, "the run's score for --page results-run or highscore"});
  engine::App::DeclareFlag({"page-coins", true, "the run's coins for --page results-run"});
  return true;
}();

// The fallback stands in only for an absent flag; one given with an empty value comes back empty.
std::string Option(const char* name, const char* fallback) {
  const auto& v = engine::App::options().values;
  auto it = v.find(name);
  return it == v.end() ? fallback : it->second;
}

// The main page adds the opener when it starts.
const bool kPlugged = [] {
  PageMainGame::addPageOpener = [](engine::GameObject* page) {
    if (ShowPageFlag::Requested() && !page->GetComponent<ShowPageFlag>()) page->AddComponent<ShowPageFlag>();
  };
  return true;
}();

}  // namespace

bool ShowPageFlag::Requested() { return kDeclared && !Option("page", "").empty(); }

void ShowPageFlag::Update() {
  if (done_ || Modules::statusGame != StatusGame::menu) return;
  wait_ += engine::Time::unscaledDeltaTime;
  PageMainGame* main = PageMainGame::instance();
  if (main)
    for (engine::GameObject* box : {main->missionsBox, main->challengeBox})
      if (box && box->activeSelf()) {
        // An open offer restarts the count, so if the last one goes at 5 s, the page opens at
        // about 7 s.
        wait_ = 0;
        if (box == closing_) continue;  // one tap; its closing clip plays
        closing_ = box;
        // The day's offers at launch: closed first, as a player would.
        engine::GameObject* close = Modules::GetChildGameObject(box, "ButtonClose");
        auto* b = close ? close->GetComponent<engine::ui::Button>() : nullptr;
        if (b)
          b->Click();
        else
          PageMainGame::CloseBox(box);
      }
  if (wait_ < 2.0f) return;
  // The wait is kept here, so once the other message has gone the page opens without two more
  // seconds.
  if (main && !main->CheckNoMessageShow()) return;
  done_ = true;
  const std::string page = Option("page", "");
  const float score = static_cast<float>(std::atof(Option("page-score", "12480").c_str()));
  if (page == "hero") {
    if (main) main->ButtonHeroClick();
    return;
  }
  if (page == "highscore") {
    Modules::scorePlayer = score;
    // The best only rises: 9000 becomes 12480 with the default score, while 20000 stays.
    Modules::totalScore = std::max(Modules::totalScore, score);
    PageNav::Open(Modules::containHighScore, Modules::containMainGame);
    return;
  }
  // Any other name, "results" included, skips this block and opens the results page with the
  // values already held.
  if (page == "results-run") {
    Modules::scorePlayer = score;
    Modules::coinPlayer = std::atoi(Option("page-coins", "250").c_str());
    Modules::showScorePlay = true;
  }
  PageNav::Open(Modules::containAchievement, Modules::containMainGame);
  engine::GameObject* cam =
      Modules::containAchievement ? Modules::GetChildGameObject(Modules::containAchievement, "MainCamera") : nullptr;
  auto* results = cam ? cam->GetComponent<PageAchievement>() : nullptr;
  if (!results) return;
  // An unknown tab name ends at country too.
  const std::string tab = Option("page-tab", "country");
  if (tab == "friends")
    results->ButtonTopFacebookClick();
  else if (tab == "world")
    results->ButtonTopWorldClick();
  else if (tab == "multiplayer")
    results->ButtonTopMultiplayerClick();
  else
    results->ButtonTopCountryClick();
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ShowPageFlag, "ShowPageFlag")
