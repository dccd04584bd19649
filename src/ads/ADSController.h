#pragma once
// The main scene's advert controller: one state per kind of advert over the game's advert kit.
// Reachable as ADSController::Instance() while its object is active.
#include <functional>
#include <memory>
#include <string>

#include "ads/AdKit.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace qv {

enum class AdsState { None = 0, Created = 1, Loading = 2, Loaded = 3, Error = 4 };

class ADSController : public engine::Behaviour {
  QV_COMPONENT(ADSController)
 public:
  ~ADSController() override;
  static ADSController* Instance();

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void RequestInterstitial(bool autoShow);
  void ShowInterstitial();
  void DestroyInterstitial();
  // True only when the video was watched to the end; only the latest request's routine is kept.
  void RequestRewardBasedVideo(bool autoShow, std::function<void(bool)> callBack);
  void ShowRewardBasedVideo();
  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void RequestNativeExpressAdView();
  void ShowNativeExpress();
  void HideNativeExpress();
  void DestroyNativeExpress();

  // Unit ids: settings of the platform layer ("ads-unit-banner" and so on), these as defaults.
  std::string bannerAndroid = "quorvane-banner", bannerIOS = "quorvane-banner", interstitialAndroid = "quorvane-card",
              interstitialIOS = "quorvane-card", nativeAndroid = "quorvane-native", nativeIOS = "quorvane-native",
              rewardAndroid = "quorvane-video", rewardIOS = "quorvane-video";
  bool interstitialAutoShow = false, rewardVideoAutoShow = false;
  AdsState interstitialState = AdsState::None, nativeState = AdsState::None, rewardState = AdsState::None;
  // Told when a rewarded video goes away without its reward (closed early); the shop's and the
  // results page's requests need to know the answer is final.
  std::function<void()> rewardEndedWithout;

 private:
  void HandleInterstitial(ads::AdEvent e);
  void HandleRewardBasedVideo(ads::AdEvent e);
  void HandleBanner(ads::AdEvent e);
  void HandleNative(ads::AdEvent e);
  std::unique_ptr<ads::AdUnit> bannerView_, interstitial_, nativeExpressAdView_;
  ads::AdUnit* rewardBasedVideo_ = nullptr;  // the kit's one shared object
  std::function<void(bool)> callBack_;
  bool rewardedThisShow_ = false;
};

}  // namespace qv
