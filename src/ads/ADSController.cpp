/*
 * Loads and shows the game's ads through ad units whose events come back to handlers in one
 * component. Interstitial, rewarded and native ads each keep a state that goes from None to
 * Loading and then to Loaded or Error, and requests consult it before starting another load. Pages
 * reach the rewarded video through a RewardedVideo object that forwards to the enabled controller
 * and holds one pending answer. OnEnable must come before a rewarded request, because it attaches
 * the shared unit; the other units are built on request and owned by the controller.
 */
#include "ads/ADSController.h"

#include <functional>
#include <utility>

#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "online/RewardedVideo.h"
#include "pages/ShopRules.h"

namespace qv {

namespace {
// The controller enabled last, not owned. OnDisable and the destructor clear it only if it is
// still their own, so it does not outlive its object.
ADSController* gInstance = nullptr;

// The kit's single rewarded-video object, shared by every requester.
ads::AdUnit& SharedRewardedVideo() {
  static ads::AdUnit unit(ads::AdKind::rewarded, "quorvane-video");
  return unit;
}

// The pages' rewarded video (free keys and boards, doubled coins): one answer per request, true
// only for a video watched to the end; a newer request takes the answer from an older one.
std::function<void(bool)> gPending;
// The function is taken out and cleared before it runs, so it may call Show again without losing
// the new request, and a second Answer finds nothing to call.
void Answer(bool watched) {
  auto done = std::move(gPending);
  gPending = nullptr;
  if (done) done(watched);
}

class AdsRewardedVideo : public RewardedVideo {
 public:
  // Goes by the controller's state rather than the unit's, so it turns false again as soon as a
  // video has been shown.
  bool IsLoaded() const override {
    const ADSController* ads = ADSController::Instance();
    return ads && ads->rewardState == AdsState::Loaded;
  }
  void Show(std::function<void(bool watched)> done) override {
    ADSController* ads = ADSController::Instance();
    if (!ads) {
      if (done) done(false);
      return;
    }
    // Settles an older request with false before its function is overwritten; otherwise that
    // requester would never hear back.
    Answer(false);
    gPending = std::move(done);
    ads->rewardEndedWithout = [] { Answer(false); };
    // A false comes both when the video has loaded and when loading failed. Only the Error state
    // tells them apart, so after a plain load the request stays pending until the video is watched
    // or closed.
    ads->RequestRewardBasedVideo(true, [](bool watched) {
      if (watched)
        Answer(true);
      else if (ADSController* a = ADSController::Instance(); a && a->rewardState == AdsState::Error)
        Answer(false);
    });
  }
};
AdsRewardedVideo gVideo;
}  // namespace

ADSController* ADSController::Instance() { return gInstance; }

ADSController::~ADSController() {
  if (gInstance == this) {
    gInstance = nullptr;
    RewardedVideo::Set(nullptr);
  }
  if (rewardBasedVideo_) rewardBasedVideo_->onEvent = nullptr;
}

void ADSController::VisitFields(engine::FieldVisitor& v) {
  v.Field("bannerAndroid", bannerAndroid);
  v.Field("interstitialAndroid", interstitialAndroid);
  v.Field("nativeAndroid", nativeAndroid);
  v.Field("rewardAndroid", rewardAndroid);
}

void ADSController::Awake() {
  bannerAndroid = engine::Settings::Get("ads-unit-banner", bannerAndroid);
  interstitialAndroid = engine::Settings::Get("ads-unit-interstitial", interstitialAndroid);
  nativeAndroid = engine::Settings::Get("ads-unit-native", nativeAndroid);
  rewardAndroid = engine::Settings::Get("ads-unit-reward", rewardAndroid);
}

void ADSController::OnEnable() {
  gInstance = this;
  rewardBasedVideo_ = &SharedRewardedVideo();
  rewardBasedVideo_->onEvent = [this](ads::AdEvent e) { HandleRewardBasedVideo(e); };
  RewardedVideo::Set(&gVideo);
}

void ADSController::OnDisable() {
  // If another controller has been enabled since, the unit's handler and the pending answer are
  // that one's and stay untouched.
  if (gInstance != this) return;
  gInstance = nullptr;
  RewardedVideo::Set(nullptr);
  // Runs after gInstance is cleared, so a requester that calls Show from its answer gets false at
  // once instead of starting a video here.
  Answer(false);
  // The shared unit is static and outlives this controller, while its handler holds a pointer to
  // it.
  if (rewardBasedVideo_) rewardBasedVideo_->onEvent = nullptr;
}

// ---- interstitial ----

void ADSController::RequestInterstitial(bool autoShow) {
  if (interstitialState == AdsState::Loaded && autoShow) {
    if (interstitial_ && interstitial_->IsLoaded()) {
      interstitial_->Show();
      interstitialAutoShow = false;
      interstitialState = AdsState::None;
    }
    return;
  }
  // A load under way is kept and only the flag below changes: a request with false followed by one
  // with true, before loading ends, loads once and shows on arrival.
  if (interstitialState != AdsState::Loading && (!interstitial_ || !interstitial_->IsLoaded())) {
    interstitial_ = std::make_unique<ads::AdUnit>(ads::AdKind::interstitial, interstitialAndroid);
    interstitial_->onEvent = [this](ads::AdEvent e) { HandleInterstitial(e); };
    interstitial_->Load();
    interstitialState = AdsState::Loading;
  }
  interstitialAutoShow = autoShow;
}

void ADSController::HandleInterstitial(ads::AdEvent e) {
  switch (e) {
    case ads::AdEvent::loaded:
      engine::Log::Info("ads: interstitial loaded");
      interstitialState = AdsState::Loaded;
      if (interstitialAutoShow && interstitial_ && interstitial_->IsLoaded()) {
        interstitial_->Show();
        interstitialState = AdsState::None;
        interstitialAutoShow = false;
      }
      break;
    case ads::AdEvent::failedToLoad:
      engine::Log::Info("ads: interstitial failed to load");
      interstitialState = AdsState::Error;
      break;
    default: engine::Log::Info("ads: interstitial %s", ads::AdEventName(e)); break;
  }
}

// Clearing the flag also means that a load still under way will finish without showing itself.
void ADSController::ShowInterstitial() {
  if (interstitial_ && interstitial_->IsLoaded()) interstitial_->Show();
  interstitialAutoShow = false;
  interstitialState = AdsState::None;
}

void ADSController::DestroyInterstitial() {
  interstitial_.reset();
  interstitialState = AdsState::None;
}

// ---- rewarded video ----

void ADSController::RequestRewardBasedVideo(bool autoShow, std::function<void(bool)> callBack) {
  // Replaces the earlier callback even while a load is under way, so only the newest requester
  // hears the outcome.
  callBack_ = std::move(callBack);
  if (rewardState == AdsState::Loaded && autoShow) {
    if (rewardBasedVideo_->IsLoaded()) {
      // Cleared before Show, so a reward from an earlier video cannot count for this one.
      rewardedThisShow_ = false;
      rewardBasedVideo_->Show();
      rewardState = AdsState::None;
      rewardVideoAutoShow = false;
    }
    return;
  }
  if (rewardState != AdsState::Loading) {
    // The shared unit is created with a fixed id, so the configured one has to be set before each
    // load.
    rewardBasedVideo_->SetUnitId(rewardAndroid);
    rewardBasedVideo_->Load();
    rewardState = AdsState::Loading;
  }
  rewardVideoAutoShow = autoShow;
}

void ADSController::HandleRewardBasedVideo(ads::AdEvent e) {
  // callBack_ stays set after a call, so one request can hear false on loading and later true once
  // watched.
  auto call = [this](bool v) {
    if (callBack_) {
      auto cb = callBack_;  // the routine may ask again
      cb(v);
    }
  };
  switch (e) {
    case ads::AdEvent::loaded:
      engine::Log::Info("ads: rewarded video loaded");
      rewardState = AdsState::Loaded;
      call(false);
      if (rewardVideoAutoShow && rewardBasedVideo_->IsLoaded()) {
        rewardedThisShow_ = false;
        rewardBasedVideo_->Show();
        rewardState = AdsState::None;
        rewardVideoAutoShow = false;
      }
      break;
    case ads::AdEvent::failedToLoad:
      engine::Log::Info("ads: rewarded video failed to load");
      // Set before the callback runs, since the callback from Show reads this state to recognise a
      // failure.
      rewardState = AdsState::Error;
      call(false);
      break;
    case ads::AdEvent::rewarded:
      engine::Log::Info("ads: rewarded video watched");
      rewardedThisShow_ = true;
      call(true);
      break;
    case ads::AdEvent::closed:
      engine::Log::Info("ads: rewarded video closed");
      // A watched video was already answered at its rewarded event, so only a close without one is
      // reported here.
      if (!rewardedThisShow_ && rewardEndedWithout) rewardEndedWithout();
      break;
    default: engine::Log::Info("ads: rewarded video %s", ads::AdEventName(e)); break;
  }
}

void ADSController::ShowRewardBasedVideo() {
  if (rewardBasedVideo_ && rewardBasedVideo_->IsLoaded()) {
    rewardedThisShow_ = false;
    rewardBasedVideo_->Show();
  }
  rewardState = AdsState::None;
  rewardVideoAutoShow = false;
}

// ---- banner and native ----

void ADSController::RequestBanner() {
  // Keeps no state: each request replaces the previous banner, even one that is showing.
  bannerView_ = std::make_unique<ads::AdUnit>(ads::AdKind::banner, bannerAndroid);
  bannerView_->onEvent = [this](ads::AdEvent e) { HandleBanner(e); };
  bannerView_->Load();
}

void ADSController::HandleBanner(ads::AdEvent e) { engine::Log::Info("ads: banner %s", ads::AdEventName(e)); }

void ADSController::ShowBanner() {
  if (bannerView_) bannerView_->Show();
}
void ADSController::HideBanner() {
  if (bannerView_) bannerView_->Hide();
}
void ADSController::DestroyBanner() { bannerView_.reset(); }

void ADSController::RequestNativeExpressAdView() {
  // After an error, or once the ad was opened, the state lets a new request through, and the old
  // view is replaced.
  if (nativeState == AdsState::Loading || nativeState == AdsState::Loaded) return;
  nativeExpressAdView_ = std::make_unique<ads::AdUnit>(ads::AdKind::banner, nativeAndroid);
  nativeExpressAdView_->onEvent = [this](ads::AdEvent e) { HandleNative(e); };
  nativeExpressAdView_->Load();
  nativeState = AdsState::Loading;
}

void ADSController::HandleNative(ads::AdEvent e) {
  engine::Log::Info("ads: native %s", ads::AdEventName(e));
  if (e == ads::AdEvent::loaded)
    nativeState = AdsState::Loaded;
  else if (e == ads::AdEvent::failedToLoad)
    nativeState = AdsState::Error;
  else if (e == ads::AdEvent::opened)
    nativeState = AdsState::None;
}

void ADSController::ShowNativeExpress() {
  if (nativeExpressAdView_) nativeExpressAdView_->Show();
}
void ADSController::HideNativeExpress() {
  if (nativeExpressAdView_) nativeExpressAdView_->Hide();
}
void ADSController::DestroyNativeExpress() {
  nativeExpressAdView_.reset();
  // Without this reset, a state left at Loaded would make every later request return early with no
  // view.
  nativeState = AdsState::None;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ADSController, "ADSController")
