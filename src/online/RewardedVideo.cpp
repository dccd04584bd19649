/*
 * Keeps one unowned provider pointer that is never null, falling back to a default object.
 */
#include "online/RewardedVideo.h"

namespace qv {
namespace {
RewardedVideo none;
RewardedVideo* current = &none;
}  // namespace

RewardedVideo& RewardedVideo::Current() { return *current; }
void RewardedVideo::Set(RewardedVideo* provider) { current = provider ? provider : &none; }

}  // namespace qv
