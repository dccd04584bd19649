#pragma once
// The rewarded video as the pages see it. The advert layer plugs its own in; until then the
// default has no video, so nothing is ever granted through it.
#include <functional>

namespace qv {

class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  virtual bool IsLoaded() const { return false; }
  // Shows a video (or asks for one and shows it once loaded). `done` gets true only when the
  // video was watched to the end; it may never be called when no video can be had.
  virtual void Show(std::function<void(bool watched)> done) { (void)done; }

  static RewardedVideo& Current();
  // Replaces the provider (the advert layer, tests); null puts the default back.
  static void Set(RewardedVideo* provider);
};

}  // namespace qv
