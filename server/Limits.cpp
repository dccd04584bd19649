#include "Limits.h"

#include <algorithm>

namespace scoresrv {

double RateLimiter::Level(const Bucket& b, Clock::time_point now) const {
  double waited = std::chrono::duration<double>(now - b.at).count();
  return std::min(capacity_, b.level + std::max(0.0, waited) * perSecond_);
}

bool RateLimiter::Take(const std::string& key, double amount, Clock::time_point now) {
  if (capacity_ <= 0) return true;
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(key);
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxKeys_) {
      std::erase_if(buckets_, [&](const auto& kv) { return Level(kv.second, now) >= capacity_; });
      // Still full of busy keys: a new key waits rather than one being forgotten early.
      if (buckets_.size() >= maxKeys_) return false;
    }
    it = buckets_.emplace(key, Bucket{capacity_, now}).first;
  }
  double level = Level(it->second, now);
  if (level < amount) return false;
  it->second = {level - amount, now};
  return true;
}

namespace {
constexpr double kFriendWindowS = 600;
// A race takes the better part of a minute: a long offline streak still fits in one post.
constexpr double kRacesPerSecond = 1.0 / 20;
}  // namespace

Limits::Limits(const LimitOptions& o)
    : friendLogin_(static_cast<double>(o.friendTries), static_cast<double>(o.friendTries) / kFriendWindowS),
      friendAddress_(static_cast<double>(o.friendTries) * 5, static_cast<double>(o.friendTries) * 5 / kFriendWindowS),
      posts_(static_cast<double>(o.postsPerMinute), static_cast<double>(o.postsPerMinute) / 60),
      races_(o.postsPerMinute > 0 ? static_cast<double>(kMaxRacesPerPost) : 0, kRacesPerSecond) {}

bool Limits::AllowFriendTry(const std::string& idUser, const std::string& address) {
  // The login's bucket first: a login over its limit does not use up its address's too.
  return friendLogin_.Take(idUser) && friendAddress_.Take(address);
}

bool Limits::AllowPost(const std::string& idUser, int64_t races, std::string& why) {
  if (!posts_.Take(idUser)) {
    why = "too many posts, wait a minute";
    return false;
  }
  if (races > 0 && !races_.Take(idUser, static_cast<double>(races))) {
    why = "more races than could have been played since the last post";
    return false;
  }
  return true;
}

}  // namespace scoresrv
