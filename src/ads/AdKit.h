#pragma once
// The game's own advert kit: a full-screen card promoting the game's features (a countdown, then a
// close button) and a banner strip. It answers loads and shows the way a phone's advert kit does,
// with callbacks a little later and failures (no fill) included, so callers' error paths run. It
// runs on the unscaled clock; headless runs and tests watch the card and close it.
//
// Settings: "ads-no-fill" (1, or the bare flag --ads-no-fill) makes every load fail;
// "ads-load-seconds" (default 0.5) is how long a load takes.
#include <functional>
#include <string>
#include <vector>

namespace qv::ads {

enum class AdEvent { loaded, failedToLoad, opened, started, rewarded, closed, leftApplication };
const char* AdEventName(AdEvent e);

enum class AdKind { banner, interstitial, native, rewarded };

// One advert of the kit (a banner view, an interstitial, the shared rewarded-video object).
class AdUnit {
 public:
  AdUnit(AdKind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {}
  ~AdUnit();
  AdUnit(const AdUnit&) = delete;
  AdUnit& operator=(const AdUnit&) = delete;
  AdKind kind() const { return kind_; }
  const std::string& unitId() const { return unitId_; }
  // Event handlers; called from the kit's tick, never from inside Load or Show.
  std::function<void(AdEvent)> onEvent;
  void Load();
  bool IsLoaded() const { return loaded_; }
  // Shows a loaded advert (the card, or the banner strip); false when nothing is loaded.
  bool Show();
  void Hide();
  void SetUnitId(std::string id) { unitId_ = std::move(id); }

 private:
  friend class AdKit;
  AdKind kind_;
  std::string unitId_;
  bool loaded_ = false;
  bool loading_ = false;
  float loadLeft_ = 0;
};

// The full-screen card as shown: what the screen and the autopilot read.
struct AdCard {
  bool showing = false;
  bool rewarded = false;  // a rewarded video: the reward comes only when the countdown ends
  float length = 0;       // seconds of the promotion
  float elapsed = 0;
  int page = 0;  // which feature the promotion is showing
  bool closeVisible() const { return !rewarded || elapsed >= length; }
  int secondsLeft() const;
};

class AdKit {
 public:
  static AdKit& Get();
  // Back to a fresh kit (tests); units stay valid but forget their loads.
  void Reset();
  // Steps loads and the card; the engine calls it once a frame with the unscaled frame time.
  void Tick(float dt);
  bool noFill() const;
  float loadSeconds() const;

  const AdCard& card() const { return card_; }
  // The card's close button (or the back key): only once it shows. A rewarded card closed before
  // its end grants nothing.
  bool CloseCard();
  // The back key: leaves the card at any moment; before the end of a rewarded one, without it.
  bool BackOut();
  bool bannerVisible() const { return bannerShown_ != nullptr; }
  const std::string& bannerUnit() const;

  // Seconds of the promotion cards.
  static constexpr float kInterstitialSeconds = 5.0f;
  static constexpr float kRewardedSeconds = 15.0f;
  static constexpr int kPages = 5;
  // Counts for reports and tests.
  int cardsShown = 0, rewardsGiven = 0;

 private:
  friend class AdUnit;
  void Queue(AdUnit* unit, AdEvent e);
  void Forget(AdUnit* unit);
  struct Pending {
    AdUnit* unit;
    AdEvent event;
  };
  std::vector<AdUnit*> loading_;
  std::vector<Pending> pending_;
  AdCard card_;
  AdUnit* cardUnit_ = nullptr;
  AdUnit* bannerShown_ = nullptr;
};

}  // namespace qv::ads
