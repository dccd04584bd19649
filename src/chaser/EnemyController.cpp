/*
 * Drives the chaser from two loops. FixedUpdate writes the runner's position and state into a ring
 * and takes the oldest entry out as target and shown state. Update eases x and y towards that
 * target, while z changes on its own through the near and far move. ReStart has to come first: it
 * sizes the ring and stores the runner, and FixedUpdate does nothing without them. Once the run is
 * over, StepAside shifts the target's x and Update picks the end pose.
 */
#include "chaser/EnemyController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Modules.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/physics/Physics.h"
#include "hero/ToHero.h"

namespace qv {

void EnemyController::VisitFields(engine::FieldVisitor& v) {
  v.Field("aniEnemy", aniEnemy);
  v.Field("aniRun", aniRun);
  v.Field("aniJump", aniJump);
  v.Field("aniFall", aniFall);
  v.Field("aniStan", aniStan);
  v.Field("aniAttack", aniAttack);
  v.Field("aniIdleStart", aniIdleStart);
  v.Field("numEditSpeed", numEditSpeed);
  v.Field("timeDelayFollow", timeDelayFollow);
  v.Field("playAudio", playAudio);
  v.Field("speedMoveNearFar", speedMoveNearFar);
  v.Field("pointZNear", pointZNear);
  v.Field("pointZFar", pointZFar);
  v.Field("pointX", pointX);
  v.Field("besideCrash", besideCrash);
  v.Field("besideCrashTight", besideCrashTight);
  v.Field("bodyRadius", bodyRadius);
}

void EnemyController::Start() {
  if (!aniEnemy) aniEnemy = gameObject()->GetComponentInChildren<engine::Animation>();
  CallAniNew(aniIdleStart, idle, true, 1, 0, -1);
}

// Over and stop are not frozen, because the step aside and the end pose play out in those states.
bool EnemyController::Frozen() const {
  const StatusGame s = Modules::statusGame;
  return engine::Time::timeScale == 0 || s == StatusGame::menu || s == StatusGame::start || s == StatusGame::pause;
}

void EnemyController::CallAniNew(engine::AnimationClip* clip, int state, bool loop, float speedMore, float speedAdd,
                                 float maxSpeed) {
  if (!aniEnemy || !clip) return;
  engine::AnimationState* st = (*aniEnemy)[clip->name];
  if (!st) return;
  mesRunAniNow_ = state;
  // With numEditSpeed 0.75, a speedAdd of 0.4 gives 1.15, and one of 1.2 gives 1.95, cut to 1.75
  // if that is maxSpeed. A maxSpeed of -1 means no cap.
  float speed = numEditSpeed * speedMore + speedAdd;
  if (maxSpeed != -1 && speed > maxSpeed) speed = maxSpeed;
  st->speed = speed;
  st->time = 0;
  st->wrapMode = loop ? engine::WrapMode::loop : engine::WrapMode::once;
  aniEnemy->Play(clip->name);
  lastClip_ = clip;
}

// Looks up the animation itself, so it does not depend on Start, and leaves mesRunAniNow_ alone. A
// 2 s clip at speed 0.5 returns 4; speed 0 is refused because of the division.
float EnemyController::CallAniMenu(engine::AnimationClip* clip, float speedAni) {
  if (!aniEnemy) aniEnemy = gameObject()->GetComponentInChildren<engine::Animation>();
  if (!aniEnemy || !clip || speedAni == 0) return 0;
  engine::AnimationState* st = (*aniEnemy)[clip->name];
  if (!st) return 0;
  st->speed = speedAni;
  if (clip == aniIdleStart || clip == aniRun) st->wrapMode = engine::WrapMode::loop;
  aniEnemy->Play(clip->name);
  lastClip_ = clip;
  return clip->length / speedAni;
}

void EnemyController::PlayShown(int state) {
  switch (state) {
    case run: CallAniNew(aniRun, run, true, 1, Modules::moreSpeedAni, Modules::maxSpeedAni); break;
    case jump: CallAniNew(aniJump, jump, false, 1, 0, -1); break;
    case fall: CallAniNew(aniFall, fall, false, 1, 0, -1); break;
    // Down, left and right start no clip: the one playing goes on.
    default: break;
  }
}

void EnemyController::ReStart(bool firstStart) {
  overGame_ = false;
  crashSeen_ = false;
  crashSide_ = 0;
  transform()->SetRotation(engine::Quat(1, 0, 0, 0));
  const size_t n = static_cast<size_t>(std::max(1, timeDelayFollow));
  stepHero_.assign(n, engine::Vec3(0.0f));
  aniHero_.assign(n, run);
  head_ = count_ = 0;
  // Placed first, because detalPoint_ below is the runner's offset from this new position and is
  // later taken off each replayed point.
  SetNearFarPoint(true);
  myHero_ = Modules::mainCharacter;
  if (myHero_) detalPoint_ = myHero_->transform.position() - transform()->position();
  if (!firstStart) PlayShown(run);
}

void EnemyController::SetNearFarPoint(bool newPointX) {
  engine::Vec3 p = transform()->position();
  float x = newPointX ? pointX : p.x;
  float y = Modules::mainCharacter ? Modules::mainCharacter->transform.position().y : p.y;
  // Anything below 2 is near, so a distance of 0 also stands at pointZNear.
  float z = Modules::distanceEnemy < 2 ? pointZNear : pointZFar;
  pointNewEnemy_ = engine::Vec3(x, y, z);
  transform()->SetPosition(pointNewEnemy_);
  if (Modules::distanceEnemy < 2)
    ShowMesh();
  else
    HideMesh();
}

void EnemyController::ShowMesh() {
  if (Modules::useBonus) return;
  for (engine::Transform* c : transform()->children()) c->gameObject->SetActive(true);
}

void EnemyController::HideMesh() {
  // Only the children go inactive. This object is left as it is, so hiding the model does not stop
  // the updates.
  for (engine::Transform* c : transform()->children()) c->gameObject->SetActive(false);
}

bool EnemyController::meshShown() const {
  for (engine::Transform* c : gameObject()->transform.children())
    if (c->gameObject->activeSelf()) return true;
  return false;
}

void EnemyController::FixedUpdate() {
  if (Frozen() || !myHero_) return;
  if (stepHero_.empty()) return;
  const size_t n = stepHero_.size();
  const size_t tail = (head_ + count_) % n;
  stepHero_[tail] = myHero_->transform.position();
  aniHero_[tail] = ToHero::StatusHero();
  ++count_;
  // With n = 10 the tenth step fills the ring and frees one slot, so from then on each step writes
  // one entry and takes one out.
  if (count_ >= n) {
    // The oldest entry goes out as the chaser's target: the runner of n - 1 steps ago.
    engine::Vec3 p = stepHero_[head_] - detalPoint_;
    if (Modules::statusGame == StatusGame::over) p.x = ToHero::GetOldPoint().x - detalPoint_.x + crashSide_;
    // Keeps its own z: the distance behind the runner belongs to RunMoveNearFarFollow.
    pointNewEnemy_ = engine::Vec3(p.x, p.y, transform()->position().z);
    mesRunAniNow_ = aniHero_[head_];
    head_ = (head_ + 1) % n;
    --count_;
  }
}

void EnemyController::StepAside() {
  crashSeen_ = true;
  // The runner's lane, where it lies: from behind, straight on, the chaser would hide it.
  const float lane = ToHero::GetOldPoint().x;
  const engine::Vec3 at = transform()->position();
  const float laneWidth = 5;
  // An x of 4.6 gives 0.92 and rounds to lane 1.
  const int laneIndex = static_cast<int>(std::lround(lane / laneWidth));
  // Outside an outer lane there is only the walkway; in the middle, either side may hold a train.
  const float first = laneIndex > 0 ? 1.0f : -1.0f;
  const int barriers = 1 << engine::Layers::NameToLayer("QRX-Barrier");
  auto clear = [&](float x) {
    std::array<engine::Collider*, 4> hits{};
    // The sphere's lowest point is 0.2 above the chaser's own height.
    const engine::Vec3 spot(x, at.y + bodyRadius + 0.2f, at.z);
    return engine::Physics::OverlapSphere(spot, bodyRadius, barriers, hits, engine::QueryTriggers::ignore) == 0;
  };
  // Stays in force when no spot is free. For a lane at x = 5 the defaults try 7.4, then 6.9.
  crashSide_ = first * besideCrashTight;
  for (float offset : {besideCrash, besideCrashTight}) {
    if (clear(lane + first * offset)) {
      crashSide_ = first * offset;
      break;
    }
    if (laneIndex == 0 && clear(lane - first * offset)) {
      crashSide_ = -first * offset;
      break;
    }
  }
  // The same sum as in FixedUpdate, set here too so that Update heads for the side in this very
  // frame.
  pointNewEnemy_.x = lane - detalPoint_.x + crashSide_;
}

void EnemyController::MoveNearFarFollow() {
  speedMove_ = static_cast<float>(speedMoveNearFar) * Modules::speedGame;
  if (oldDistanceEnemy_ == 2) {
    if (playAudio) Modules::PlayAudioClipFree(Modules::audioPoFar, false);
    pointFinalMove_ = pointZFar;
    sightCheckMove_ = -1;
  } else {
    if (playAudio) Modules::PlayAudioClipFree(Modules::audioPoNear, false);
    pointFinalMove_ = pointZNear;
    sightCheckMove_ = 1;
    // Shown before it moves up, while a move to far hides it only on arrival, so both moves are
    // seen.
    ShowMesh();
  }
  mesMoveNearFar_ = true;
}

void EnemyController::RunMoveNearFarFollow() {
  if (!mesMoveNearFar_) return;
  engine::Vec3 p = transform()->position();
  const float step = speedMove_ * engine::Time::deltaTime;
  const float d = pointFinalMove_ - p.z;
  // The last step lands exactly on the goal, so it cannot overshoot and swing around it.
  p.z = std::abs(d) <= step ? pointFinalMove_ : p.z + (d > 0 ? step : -step);
  transform()->SetPosition(p);
  if ((pointFinalMove_ - p.z) * static_cast<float>(sightCheckMove_) <= 0) {
    mesMoveNearFar_ = false;
    if (oldDistanceEnemy_ == 2) HideMesh();
  }
}

void EnemyController::Update() {
  if (Frozen()) return;
  const StatusGame s = Modules::statusGame;
  if (s == StatusGame::over && !crashSeen_) StepAside();
  if (s == StatusGame::play && crashSeen_) {
    // Back in the run (a revival that did not restart the chaser): behind the runner again.
    crashSeen_ = false;
    crashSide_ = 0;
    transform()->SetRotation(engine::Quat(1, 0, 0, 0));
  }
  if ((s == StatusGame::over || s == StatusGame::stop) && !overGame_) {
    // Until the hero reports one of the three fallen states, overGame_ stays false and the
    // question is asked again next frame.
    const int hero = ToHero::StatusHero();
    if (hero == fallC) {
      CallAniNew(aniAttack, mesRunAniNow_, false, 1, 0, -1);
      overGame_ = true;
    } else if (hero == fallA || hero == fallB) {
      CallAniNew(aniStan, mesRunAniNow_, false, 1, 0, -1);
      overGame_ = true;
    }
  }
  // A distance of 0 is passed over, so being caught starts no move.
  if (Modules::distanceEnemy != oldDistanceEnemy_ && Modules::distanceEnemy != 0) {
    oldDistanceEnemy_ = Modules::distanceEnemy;
    MoveNearFarFollow();
  }
  RunMoveNearFarFollow();
  engine::Vec3 p = transform()->position();
  // At 60 frames per second t is about 0.33, a third of the gap each frame; a frame of 0.05 s or
  // longer closes it at once.
  const float t = std::min(1.0f, engine::Time::deltaTime * 20.0f);
  p.x += (pointNewEnemy_.x - p.x) * t;
  p.y += (pointNewEnemy_.y - p.y) * t;
  transform()->SetPosition(p);
  if (crashSeen_ && myHero_) {
    // Turned to the runner it caught up with, as it steps aside.
    const engine::Vec3 to = myHero_->transform.position() - p;
    // Closer than 0.1 the direction means little, so the last turn is kept. For an offset of x
    // -2.4 and z 6 the yaw is about -22 degrees.
    if (to.x * to.x + to.z * to.z > 0.01f) {
      const float yaw = std::atan2(to.x, to.z);
      transform()->SetRotation(engine::Quat(std::cos(yaw / 2), 0, std::sin(yaw / 2), 0));
    }
  }
  if (mesRunAniNow_ != mesRunAniOld_ && s == StatusGame::play) {
    PlayShown(mesRunAniNow_);
    mesRunAniOld_ = mesRunAniNow_;
  }
  // Jump and fall clips play once. A jump that ends while it is still the shown state is played
  // again; a finished fall is not.
  if (s != StatusGame::over && aniEnemy && !aniEnemy->isPlaying() && mesRunAniNow_ != fall) PlayShown(mesRunAniNow_);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::EnemyController, "EnemyController")
