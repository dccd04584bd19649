#pragma once
// The online race around the run: the opponent search dialog (an opponent from the score
// server's multiplayer list, with the best score to beat), the result screen's backdrop and its
// dialog that returns to the menu or races the same opponent again.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "hero/GhostTrack.h"
#include "lang/AllLanguages.h"
#include "online/ScoreServer.h"

namespace qv {

struct RaceOpponent {
  std::string name, avatar;
  int score = 0;        // the best score to beat
  int wins = 0;         // races won, as the multiplayer list shows
  long long runId = 0;  // the checked run behind the best: raced as a ghost when it comes
};

// Texts of the race screens that the shared tables do not have.
struct RaceTexts {
  static const LangText searching, noOpponent, race, bestScore, wins;
};

// Starting a race, from the opponent search, a leaderboard row or the rematch. With the rival's
// ghost (a checked run of this build) the run is laid on the rival's track and the rival's
// runner races beside the player; without one it is the race against the score alone.
class RaceStart {
 public:
  // `ghost` may be null (or not offered: then the plain race). From the menu a plain race starts
  // with the menu's own tap; otherwise (and with a ghost) the main page is reset and the run
  // starts at once. False when there is no main page to race on.
  static bool Begin(const RaceOpponent& opponent, engine::ui::Sprite* avatar, const GhostTrack* ghost, bool fromMenu);
  // The same race again (the result dialog's rematch).
  static bool Again();
  // The race is over: its ghost and the rival's track go (a --ghost track stays).
  static void End();
  static bool withGhost() { return withGhost_; }
  static const RaceOpponent& last() { return last_; }

 private:
  static inline RaceOpponent last_;
  static inline engine::ui::Sprite* lastAvatar_ = nullptr;
  static inline GhostTrack lastGhost_;
  static inline bool withGhost_ = false;
};

class MessageFindOpponents : public engine::Behaviour {
  QV_COMPONENT(MessageFindOpponents)
 public:
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;

  // The opponent from the two lists: a random player of the multiplayer list (the best scores'
  // list when nobody has raced yet), the score to beat from that player's row of the best scores.
  // False when neither list has anyone.
  static bool PickOpponent(const std::vector<ScoreRow>& multiplayer, const std::vector<ScoreRow>& best,
                           RaceOpponent& out);
  void ButtonRaceClick();
  void ButtonCloseClick();
  bool searching() const { return searching_; }
  bool found() const { return found_; }
  bool hasGhost() const { return hasGhost_; }
  const RaceOpponent& opponent() const { return opponent_; }

  engine::GameObject *textTitle = nullptr, *textStatus = nullptr, *textName = nullptr, *textScore = nullptr,
                     *avatar = nullptr, *buttonRace = nullptr, *textButRace = nullptr, *loading = nullptr,
                     *raceView = nullptr;
  float requestTime = 1, maxTime = 8;

 private:
  engine::Task Search();
  void Show();
  bool searching_ = false, found_ = false, reopening_ = false, hasGhost_ = false;
  RaceOpponent opponent_;
  GhostTrack ghost_;
  engine::ui::Sprite* avatarSprite_ = nullptr;
};

// The pose's backdrop: win or lose colours on its images.
class ColorBGWinLose : public engine::Behaviour {
  QV_COMPONENT(ColorBGWinLose)
 public:
  void VisitFields(engine::FieldVisitor& v) override;
  void SetColor(bool winStatus);
  engine::GameObject *matBackground = nullptr, *matGlow = nullptr;
  engine::Vec4 winBackground{0.16f, 0.55f, 0.2f, 1}, loseBackground{0.55f, 0.12f, 0.12f, 1},
      winGlow{1, 0.9f, 0.35f, 0.8f}, loseGlow{0.3f, 0.3f, 0.45f, 0.8f};
};

class MessageResultOnline : public engine::Behaviour {
  QV_COMPONENT(MessageResultOnline)
 public:
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void ShowMessageBox();
  void UpdateLanguages();
  void ButtonOkayClick();
  void ButtonRematchClick();
  engine::GameObject *textButOkay = nullptr, *textButRematch = nullptr;

 private:
  void FinishRun();  // what both buttons do first: the run's score and coins kept, the dialog closed
};

}  // namespace qv
