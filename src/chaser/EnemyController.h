#pragma once
// The chaser: replays the runner's path and coarse state a few physics steps late, stands near
// or far behind by Modules::distanceEnemy (2 far and hidden, 1 close, 0 caught), plays its near
// and far sounds, and ends a run in its catch or stunned pose. At a crash it steps beside the
// runner's lane and turns to it: behind and to one side, never between the camera and the runner.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Animation;
class AnimationClip;
}  // namespace engine

namespace qv {

class EnemyController : public engine::Behaviour {
  QV_COMPONENT(EnemyController)
 public:
  engine::Animation* aniEnemy = nullptr;
  engine::AnimationClip *aniRun = nullptr, *aniJump = nullptr, *aniFall = nullptr, *aniStan = nullptr,
                        *aniAttack = nullptr, *aniIdleStart = nullptr;
  float numEditSpeed = 0.75f;
  int timeDelayFollow = 10;
  bool playAudio = true;
  int speedMoveNearFar = 15;
  float pointZNear = -6;
  float pointZFar = -20;
  float pointX = 0;
  // At a crash: how far beside the runner's lane it stands (a free spot first, the tight one
  // between two trains), its body's half width for the check, and how fast it turns to the runner.
  float besideCrash = 2.4f, besideCrashTight = 1.9f, bodyRadius = 0.75f;

  // The runner's coarse states (the hero's StatusHero).
  enum Shown { idle = 0, run = 1, jump = 2, down = 3, left = 4, right = 5, fall = 6, fallA = 7, fallB = 8, fallC = 9 };

  void VisitFields(engine::FieldVisitor& v) override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  void ReStart(bool firstStart);
  void SetNearFarPoint(bool newPointX);
  void ShowMesh();
  void HideMesh();
  // Plays a clip from where it is at this speed; its length / speed, or 0 without it.
  float CallAniMenu(engine::AnimationClip* clip, float speedAni);

  // What the tests and the report look at.
  int shownState() const { return mesRunAniNow_; }
  bool moving() const { return mesMoveNearFar_; }
  bool endPosePlayed() const { return overGame_; }
  size_t bufferSize() const { return count_; }
  engine::AnimationClip* lastClip() const { return lastClip_; }
  bool meshShown() const;
  engine::Vec3 followTarget() const { return pointNewEnemy_; }
  // The side offset taken at the run's crash (0 while the run goes on).
  float crashSide() const { return crashSide_; }

 private:
  void CallAniNew(engine::AnimationClip* clip, int state, bool loop, float speedMore, float speedAdd, float maxSpeed);
  void PlayShown(int state);
  void MoveNearFarFollow();
  void RunMoveNearFarFollow();
  bool Frozen() const;
  // The first frame of a crash: which side of the runner's lane to stand on.
  void StepAside();

  int mesRunAniNow_ = run, mesRunAniOld_ = run;
  engine::Vec3 detalPoint_{0.0f};
  // The replay buffer: a ring of timeDelayFollow entries, oldest at head_, kept from run to run.
  std::vector<engine::Vec3> stepHero_;
  std::vector<int> aniHero_;
  size_t head_ = 0, count_ = 0;
  int oldDistanceEnemy_ = 1;
  bool mesMoveNearFar_ = false;
  bool overGame_ = false;
  engine::GameObject* myHero_ = nullptr;
  engine::Vec3 pointNewEnemy_{0.0f};
  float speedMove_ = 1;
  float pointFinalMove_ = 1;
  int sightCheckMove_ = 1;
  engine::AnimationClip* lastClip_ = nullptr;
  bool crashSeen_ = false;
  float crashSide_ = 0;
};

}  // namespace qv
