#pragma once
// The race against an online opponent: the race view on the main page, its result once per race,
// the counters and the win bonuses, then the pose, the banner and the result dialog.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::ui {
class Image;
}
namespace engine {
struct AudioClip;
class GameObject;
}  // namespace engine

namespace qv {

class RunEffectViewEnemy : public engine::Behaviour {
  QV_COMPONENT(RunEffectViewEnemy)
 public:
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  void ResetView();
  // Shows and counts the result; once per reset.
  void StartView(bool gameWin);
  // End of the result animation: a win stops the run; the result screen opens.
  void HideEffect();

  // The race in progress: the opponent's score to beat. A tie does not beat it; a run that ends
  // first is a loss. Checked every frame while a race runs.
  static inline int opponentScore = 0;
  static inline std::string opponentName;
  // A race run is under way (set by the opponent search, cleared by the result dialog): its game
  // over is the race's loss, whatever ended it.
  static inline bool raceOn = false;
  // How the last race ended: "none", "won" or "lost" (the report line).
  static inline const char* lastOutcome = "none";
  // The view of the scene's race panel, or null.
  static RunEffectViewEnemy* Current();
  // The outcome the race reaches at this score, or -1 while undecided: 1 win, 0 loss.
  static int Decide(int score, int toBeat, bool runEnded);

  // The bonus table: from the new win count and the stage already paid, the coins, the stage it
  // becomes and the count shown in the title (0 when none).
  struct Bonus {
    int coins = 0, stage = 0, count = 0;
  };
  static Bonus WinBonus(int newTotalWin, int bonusWin);

  engine::GameObject *textMessage = nullptr, *avatarEnemy = nullptr, *imageCheck = nullptr, *imageLoading = nullptr,
                     *textName = nullptr, *textToBeat = nullptr;
  engine::Vec4 colorWin{0.3f, 1, 0.3f, 1}, colorLose{1, 0.3f, 0.3f, 1};
  // The run's score against the one to beat, filled as it climbs; and the result screen's two
  // runs side by side ("Me" and "Rival": Avatar, Name, Score).
  engine::ui::Image* progressRace = nullptr;
  engine::GameObject* versusPanel = nullptr;
  // How far the run is toward the score to beat, 0 to 1 (1 when there is none to beat).
  static float Progress(float score, int toBeat);
  void FillVersus();
  engine::AudioClip* audioEffect = nullptr;

  bool statusRun() const { return statusRun_; }
  bool mesWin() const { return mesWin_; }
  const std::string& stringTitle() const { return stringTitle_; }
  int bonusCoins() const { return bonusCoins_; }

 private:
  bool statusRun_ = false;
  bool mesWin_ = false;
  std::string stringTitle_;
  int bonusCoins_ = 0;
  engine::GameObject* modelResultOnline_ = nullptr;
};

}  // namespace qv
