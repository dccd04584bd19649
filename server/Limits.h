#pragma once
// Rates a single process allows: friend code tries per login and per address, posts and races
// per identity. Kept in memory: each server process counts its own requests (behind several
// processes a player gets the limit once per process), and a restart starts every count afresh.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scoresrv {

// Token buckets by key: `capacity` at most, refilled at `perSecond`. Bounded: past `maxKeys`
// buckets, the full ones (keys that have waited long enough to be back at capacity) are dropped.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  RateLimiter(double capacity, double perSecond, size_t maxKeys = 100000)
      : capacity_(capacity), perSecond_(perSecond), maxKeys_(maxKeys) {}
  // Takes `amount` from the key's bucket; false (and nothing taken) when it does not hold that much.
  // A capacity of 0 allows everything.
  bool Take(const std::string& key, double amount = 1, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double level;
    Clock::time_point at;
  };
  double Level(const Bucket& b, Clock::time_point now) const;
  double capacity_, perSecond_;
  size_t maxKeys_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

struct LimitOptions {
  int64_t friendTries = 20;     // friend code tries per login per 10 minutes (5 times that per address); 0: none
  int64_t postsPerMinute = 30;  // posts per identity; 0: none
};

// Races since the last post can be at most this many: more cannot be played between two posts.
inline constexpr int64_t kMaxRacesPerPost = 1000;

class Limits {
 public:
  explicit Limits(const LimitOptions& options);
  // A friend code try by this login from this address.
  bool AllowFriendTry(const std::string& idUser, const std::string& address);
  // A post of this identity with this many races (win + lose + fail).
  bool AllowPost(const std::string& idUser, int64_t races, std::string& why);

 private:
  RateLimiter friendLogin_, friendAddress_, posts_, races_;
};

}  // namespace scoresrv
