#pragma once
// The rewarded video of the advert layer, as the free keys and boards (and the doubled coins)
// ask for it: a request with a callback that hears true only when the video was watched to the
// end. Until the advert layer installs its provider every request answers "not watched" at once,
// so nothing is granted.
namespace qv {

class RewardedVideo {
 public:
  using Callback = void (*)(bool watched, void* user);
  using Provider = void (*)(Callback done, void* user);
  // Shows a video (or loads one first) and calls `done` once; on the main thread.
  static void Request(Callback done, void* user);
  static void SetProvider(Provider p);  // null: the default, never watched
  static bool available();
};

}  // namespace qv
