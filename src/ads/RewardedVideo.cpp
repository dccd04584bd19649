/*
 * Passes each video request to the one installed provider; without one, the callback hears false
 * before Request returns.
 */
#include "ads/RewardedVideo.h"

namespace qv {

namespace {
RewardedVideo::Provider gProvider = nullptr;
}

void RewardedVideo::Request(Callback done, void* user) {
  if (gProvider) gProvider(done, user);
  else if (done) done(false, user);
}

void RewardedVideo::SetProvider(Provider p) { gProvider = p; }
bool RewardedVideo::available() { return gProvider != nullptr; }

}  // namespace qv
