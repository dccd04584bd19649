#pragma once
// What the rival list asks of the social-network behaviour (the Facebook controller) when the
// player has chosen friends as rivals. That behaviour fills Modules' three rival lists itself.
namespace qv {

class FriendScores {
 public:
  virtual ~FriendScores() = default;
  virtual bool IsLoggedIn() const = 0;
  // Posts the best score to the network; sets isPostDone when done. `check`: only when higher.
  virtual void PostScore(bool check) = 0;
  // Fetches the friends' scores; with getEnemy set they become this run's rivals.
  virtual void GetScores() = 0;

  bool isPostDone = false;
  bool isGetDone = false;
  bool getEnemy = false;
};

}  // namespace qv
