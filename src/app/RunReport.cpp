#include "app/RunReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ads/AdKit.h"
#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "hero/HeroController.h"
#include "hero/ToHero.h"
#include "online/ChallengeController.h"
#include "online/MissionsController.h"
#include "pages/PageAchievement.h"
#include "pages/PageHighScore.h"
#include "pages/RunEffectViewEnemy.h"

namespace qv {
namespace {
void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
}
}  // namespace

void RunReport::Awake() { Routine(kSample, &RunReport::Sample); }

void RunReport::Start() {
  InvokeRepeating(kSample, sampleEvery, sampleEvery);
  StartTask(WatchRun());
}

void RunReport::LateUpdate() {
  // Copied every frame: at teardown the runner may be gone before the report.
  const HeroController* hero =
      Modules::mainCharacter ? Modules::mainCharacter->GetComponent<HeroController>() : nullptr;
  if (!hero) return;
  heroLane_ = hero->numberLaneOld;
  heroState_ = StatusHeroName(hero->statusHero);
  heroEnd_ = hero->endName();
}

void RunReport::Sample() {
  ++samples_;
  float score = Modules::scorePlayer;
  int coins = Modules::coinPlayer;
  int status = static_cast<int>(Modules::statusGame);
  float speed = Modules::speedGame;
  uint64_t rnd = engine::Random::State();
  Mix(hash_, &score, sizeof score);
  Mix(hash_, &coins, sizeof coins);
  Mix(hash_, &status, sizeof status);
  Mix(hash_, &speed, sizeof speed);
  Mix(hash_, &rnd, sizeof rnd);
}

engine::Task RunReport::WatchRun() {
  // Counts runs and notes how the last one ended; waits frame by frame on the game state.
  for (;;) {
    co_await engine::WaitUntil{[] { return Modules::statusGame == StatusGame::play; }};
    ++runsStarted_;
    const double began = engine::Time::time;
    runBegan_ = began;
    co_await engine::WaitUntil{[] { return Modules::statusGame == StatusGame::over; }};
    runBegan_ = -1;
    const std::string cause = ToHero::DeathName();
    deathCause_ = cause == "none" ? "over" : cause;
    longestRun_ = std::max(longestRun_, engine::Time::time - began);
    // A revival plays on: the run is over only once the menu is back.
    co_await engine::WaitUntil{
        [] { return Modules::statusGame == StatusGame::menu || Modules::statusGame == StatusGame::play; }};
    if (Modules::statusGame == StatusGame::play) --runsStarted_;
  }
}

std::string RunReport::Line() const {
  // The online round: rivals taken, the day's offers as received ("-": none) and how often
  // each dialog was shown.
  auto offer = [](const std::string& s) { return s.empty() ? "-" : s.c_str(); };
  char online[256];
  std::snprintf(online, sizeof online, " rivals=%zu mission=%s challenge=%s missionShown=%d challengeShown=%d",
                Modules::fbNameEnemy.size(), offer(Modules::dataMissionsNew), offer(Modules::dataChallengeNew),
                MissionsController::timesShown, ChallengeController::timesShown);
  // The runner: its lane and its coarse state. How the last run ended is `end=`: the runner's
  // death (front, back, scenery, catch, fall, world) once it has one, else "over"/"none".
  char runner[64];
  std::snprintf(runner, sizeof runner, " lane=%d hero=%s", heroLane_, heroState_);
  const char* end = std::strcmp(heroEnd_, "none") != 0 ? heroEnd_ : deathCause_.c_str();
  // The longest run, the run state, and the saved totals as the game reads them back.
  static const char* kStates[] = {"menu", "start", "play", "pause", "flyScene", "over", "bonusEffect", "stop"};
  const int st = static_cast<int>(Modules::statusGame);
  // A run still going counts with the time it has lasted so far.
  const double longest = runBegan_ >= 0 ? std::max(longestRun_, engine::Time::time - runBegan_) : longestRun_;
  char run[192];
  std::snprintf(run, sizeof run, " survived=%.1f state=%s bank=%d keys=%d best=%ld", longest,
                st >= 0 && st < 8 ? kStates[st] : "-", Modules::totalCoin, Modules::totalKey,
                static_cast<long>(std::lround(Modules::totalScore)));
  // How often each page after a run opened in the session.
  char pages[96];
  std::snprintf(pages, sizeof pages, " pages=highscore:%d,box:%d,results:%d", PageHighScore::timesShown,
                Modules::openBoxShown, PageAchievement::timesShown);
  // The online race: how the last one ended and the wins counted; the advert cards shown.
  char race[96];
  std::snprintf(race, sizeof race, " race=%s raceWins=%d cards=%d", RunEffectViewEnemy::lastOutcome, Modules::totalWin,
                ads::AdKit::Get().cardsShown);
  char buf[1024];
  std::snprintf(buf, sizeof buf,
                "report frames=%lld time=%.2f scene=%s runs=%d score=%d coins=%d end=%s samples=%d hash=%016llx%s%s%s",
                static_cast<long long>(engine::Time::frameCount), engine::Time::time,
                engine::App::currentSceneName().empty() ? "-" : engine::App::currentSceneName().c_str(), runsStarted_,
                static_cast<int>(Modules::scorePlayer), Modules::coinPlayer, end, samples_,
                static_cast<unsigned long long>(hash_), online, runner, run);
  // The pickups since the start: coins taken in all runs and power-ups taken from the track.
  std::string line = buf;
  char pickups[96];
  std::snprintf(pickups, sizeof pickups, " coinsTaken=%d powerups=%d", HeroController::coinsTaken,
                HeroController::powerUpsTaken);
  // How often each power-up kind was taken from the track in the session.
  static const struct {
    const char* name;
    TypeItems kind;
  } kKinds[] = {{"sneaker", TypeItems::sneaker},     {"magnet", TypeItems::magnet},
                {"jetpack", TypeItems::jetpack},     {"trampoline", TypeItems::trampoline},
                {"xpoint", TypeItems::xpoint},       {"hoverboard", TypeItems::hoverboard},
                {"hoverbike", TypeItems::hoverbike}, {"balloon", TypeItems::balloon}};
  std::string kinds = " powerKinds=";
  for (const auto& k : kKinds) {
    if (&k != kKinds) kinds += ',';
    kinds += k.name;
    kinds += ':';
    kinds += std::to_string(HeroController::kindsTaken[static_cast<int>(k.kind)]);
  }
  return line + pickups + pages + race + kinds;
}

void RunReport::OnDestroy() {
  if (engine::App::options().headless) std::printf("%s\n", Line().c_str());
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::RunReport, "RunReport")
