#pragma once
// The online race around the run: the opponent search dialog (an opponent from the score
// server's multiplayer list, with the best score to beat), the result screen's backdrop and its
// dialog that returns to the menu.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "lang/AllLanguages.h"
#include "online/ScoreServer.h"

namespace qv {

struct RaceOpponent {
  std::string name, avatar;
  int score = 0;  // the best score to beat
  int wins = 0;   // races won, as the multiplayer list shows
};

// Texts of the race screens that the shared tables do not have.
struct RaceTexts {
  static const LangText searching, noOpponent, race, bestScore, wins;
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
  const RaceOpponent& opponent() const { return opponent_; }

  engine::GameObject *textTitle = nullptr, *textStatus = nullptr, *textName = nullptr, *textScore = nullptr,
                     *avatar = nullptr, *buttonRace = nullptr, *textButRace = nullptr, *loading = nullptr,
                     *raceView = nullptr;
  float requestTime = 1, maxTime = 8;

 private:
  engine::Task Search();
  void Show();
  bool searching_ = false, found_ = false, reopening_ = false;
  RaceOpponent opponent_;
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
  engine::GameObject* textButOkay = nullptr;
};

}  // namespace qv
