/*
 * Runs simulated adverts as a small state machine stepped by Tick. Load puts a unit on a waiting
 * list, Tick counts it down and marks it loaded or failed, and Show turns a loaded unit into the
 * single card or the banner strip. Changes are queued as events and handed to the units' handlers
 * at the end of Tick. The kit holds plain pointers to units it does not own, so a unit's
 * destructor calls Forget.
 */
#include "ads/AdKit.h"

#include <algorithm>
#include <cmath>

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace qv::ads {

namespace {
// The comma expression gives the call a bool to initialise, so the flag is declared during static
// initialisation.
const bool kFlags =
    (engine::App::DeclareFlag({"ads-no-fill", false, "adverts never load (tests the failure paths)"}), true);
// Stepped with the scene, on the unscaled clock: a card shown in a pause still counts down.
const bool kStepped =
    (engine::Scene::AddSystem([](engine::Scene&, float) { AdKit::Get().Tick(engine::Time::unscaledDeltaTime); }), true);
}  // namespace

const char* AdEventName(AdEvent e) {
  switch (e) {
    case AdEvent::loaded: return "loaded";
    case AdEvent::failedToLoad: return "failedToLoad";
    case AdEvent::opened: return "opened";
    case AdEvent::started: return "started";
    case AdEvent::rewarded: return "rewarded";
    case AdEvent::closed: return "closed";
    case AdEvent::leftApplication: return "leftApplication";
  }
  return "?";
}

// Rounds up, so 0.2 s into a 5 s card still reads 5, and 0 appears only at the end.
int AdCard::secondsLeft() const { return std::max(0, static_cast<int>(std::ceil(length - elapsed))); }

AdUnit::~AdUnit() { AdKit::Get().Forget(this); }

// A second call during a load is ignored. Loading again drops an advert already loaded, and the
// wait is read here, so a changed setting affects later loads only.
void AdUnit::Load() {
  if (loading_) return;
  AdKit& kit = AdKit::Get();
  loading_ = true;
  loaded_ = false;
  loadLeft_ = kit.loadSeconds();
  kit.loading_.push_back(this);
}

bool AdUnit::Show() {
  AdKit& kit = AdKit::Get();
  if (!loaded_) return false;
  // A banner stays loaded, replaces any other banner and queues no event. Native units go on to
  // the card below, with the interstitial's length.
  if (kind_ == AdKind::banner) {
    kit.bannerShown_ = this;
    return true;
  }
  // Refused before loaded_ is cleared, so the advert can still be shown later.
  if (kit.card_.showing) return false;  // one card at a time
  loaded_ = false;                      // an advert is shown once
  kit.card_ = AdCard{};
  kit.card_.showing = true;
  kit.card_.rewarded = kind_ == AdKind::rewarded;
  kit.card_.length = kit.card_.rewarded ? AdKit::kRewardedSeconds : AdKit::kInterstitialSeconds;
  kit.cardUnit_ = this;
  ++kit.cardsShown;
  kit.Queue(this, AdEvent::opened);
  if (kit.card_.rewarded) kit.Queue(this, AdEvent::started);
  return true;
}

void AdUnit::Hide() {
  AdKit& kit = AdKit::Get();
  if (kit.bannerShown_ == this) kit.bannerShown_ = nullptr;
}

AdKit& AdKit::Get() {
  static AdKit kit;
  return kit;
}

void AdKit::Reset() {
  // Without this a unit caught in mid-load would keep its flag, and Load would return early from
  // then on.
  for (AdUnit* u : loading_) u->loading_ = false;
  loading_.clear();
  pending_.clear();
  card_ = AdCard{};
  cardUnit_ = nullptr;
  bannerShown_ = nullptr;
  cardsShown = rewardsGiven = 0;
}

bool AdKit::noFill() const {
  const std::string v = engine::Settings::Get("ads-no-fill", "0");
  return v != "0" && v != "false";
}

float AdKit::loadSeconds() const {
  try {
    // A negative setting becomes 0; text that is no number makes stof throw and gives 0.5.
    return std::max(0.0f, std::stof(engine::Settings::Get("ads-load-seconds", "0.5")));
  } catch (...) {
    return 0.5f;
  }
}

const std::string& AdKit::bannerUnit() const {
  static const std::string none;
  return bannerShown_ ? bannerShown_->unitId() : none;
}

void AdKit::Queue(AdUnit* unit, AdEvent e) { pending_.push_back({unit, e}); }

void AdKit::Forget(AdUnit* unit) {
  loading_.erase(std::remove(loading_.begin(), loading_.end(), unit), loading_.end());
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [unit](const Pending& p) { return p.unit == unit; }),
                 pending_.end());
  // The card itself stays up without its unit; closing it then queues no event and counts no
  // reward.
  if (cardUnit_ == unit) cardUnit_ = nullptr;
  if (bannerShown_ == unit) bannerShown_ = nullptr;
}

bool AdKit::CloseCard() {
  if (!card_.closeVisible()) return false;
  return BackOut();
}

bool AdKit::BackOut() {
  if (!card_.showing) return false;
  // Tick clamps elapsed to length, so a card that ran out compares equal here.
  const bool complete = card_.elapsed >= card_.length;
  card_.showing = false;
  if (cardUnit_) {
    if (card_.rewarded && complete) {
      ++rewardsGiven;
      // Queued ahead of closed, so the handler knows of the reward when it hears of the close.
      Queue(cardUnit_, AdEvent::rewarded);
    }
    Queue(cardUnit_, AdEvent::closed);
  }
  cardUnit_ = nullptr;
  return true;
}

void AdKit::Tick(float dt) {
  // Loads finish after their time: filled, or failed when the kit has nothing to show.
  for (size_t i = 0; i < loading_.size();) {
    AdUnit* u = loading_[i];
    u->loadLeft_ -= dt;
    if (u->loadLeft_ > 0) {
      ++i;
      continue;
    }
    u->loading_ = false;
    u->loaded_ = !noFill();
    Queue(u, u->loaded_ ? AdEvent::loaded : AdEvent::failedToLoad);
    // The next unit moves into this index, so i is not advanced.
    loading_.erase(loading_.begin() + static_cast<long>(i));
  }
  // The back key leaves the card (before a rewarded card's end, without its reward).
  if (card_.showing && engine::Input::backPressed()) BackOut();
  if (card_.showing) {
    card_.elapsed = std::min(card_.length, card_.elapsed + dt);
    // Each page gets a fifth of the card: at 7 s of 15 this gives 2. At the very end the division
    // gives 5, which the min holds at 4. The card then waits to be closed.
    card_.page = std::min(kPages - 1, static_cast<int>(card_.elapsed / card_.length * kPages));
  }
  // Deliver after the step, so a handler that loads or shows again starts cleanly.
  std::vector<Pending> now;
  // Events queued by the handlers land in the emptied list and go out on the next Tick.
  now.swap(pending_);
  for (const Pending& p : now) {
    engine::Log::Info("ads: %s %s", p.unit->unitId().c_str(), AdEventName(p.event));
    if (p.unit->onEvent) p.unit->onEvent(p.event);
  }
}

}  // namespace qv::ads
