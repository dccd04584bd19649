/*
 * Takes a section of road through a dip, a rise, a random wait and a final drop, started by a
 * touch from the hero layer. OnCollisionEnter sets the first phase flag, Update moves the section
 * and passes from one flag to the next, and the delayed StartTrap opens the last phase. statusRun
 * stays set until the next OnEnable, so further touches don't restart the sequence.
 */
#include "track/BonusRoadDown.h"

#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"

namespace qv {

void BonusRoadDown::VisitFields(engine::FieldVisitor& v) {
  v.Field("parentTran", parentTran);
  v.Field("timeFall", timeFall);
  v.Field("timeDownStart", timeDownStart);
  v.Field("timeDownEnd", timeDownEnd);
  v.Field("timeDownTrap", timeDownTrap);
  v.Field("speedDownStart", speedDownStart);
  v.Field("speedDownEnd", speedDownEnd);
  v.Field("speedDownTrap", speedDownTrap);
  v.Field("percentPlay", percentPlay);
}

void BonusRoadDown::Awake() { Routine(kStartTrap, &BonusRoadDown::StartTrap); }

void BonusRoadDown::OnEnable() {
  statusRun = false;
  // A drop still pending from the last use would otherwise start on a section that hasn't been
  // touched again.
  CancelInvoke(kStartTrap);
  runStart = runEnd = runTrap = 0;
  startRunStart = startRunEnd = startRunTrap = false;
}

void BonusRoadDown::OnCollisionEnter(const engine::Collision& c) {
  if (statusRun) return;
  // The draw is made at every touch, the runner's or not.
  const int r = engine::Random::Range(0, 100);
  static const int heroLayer = engine::Layers::NameToLayer("QRX-Hero");
  // A lost draw leaves statusRun false, so a later touch draws again.
  if (r < percentPlay && c.gameObject && c.gameObject->layer == heroLayer) {
    statusRun = true;
    runStart = 0;
    startRunStart = true;
  }
}

void BonusRoadDown::StartTrap() {
  runTrap = 0;
  startRunTrap = true;
}

void BonusRoadDown::Lower(float dy) {
  engine::GameObject* target = parentTran ? parentTran : gameObject();
  engine::Vec3 p = target->transform.localPosition();
  p.y -= dy;
  target->transform.SetLocalPosition(p);
}

void BonusRoadDown::Update() {
  const float dt = engine::Time::deltaTime;
  // With the defaults the dip is about 16 * 0.2 = 3.2 units and the rise 8 * 0.4 = 3.2, which
  // cancel out; a change to one pair needs a matching change to the other.
  if (startRunStart) {
    if (runStart >= timeDownStart) {
      startRunStart = false;
      runEnd = 0;
      startRunEnd = true;
    } else {
      Lower(speedDownStart * dt);
      runStart += dt;
    }
  } else if (startRunEnd) {
    if (runEnd >= timeDownEnd) {
      startRunEnd = false;
      Invoke(kStartTrap, engine::Random::Range(timeFall.x, timeFall.y));
    } else {
      Lower(-speedDownEnd * dt);
      runEnd += dt;
    }
  } else if (startRunTrap) {
    if (runTrap >= timeDownTrap) {
      startRunTrap = false;
    } else {
      Lower(speedDownTrap * dt);
      runTrap += dt;
    }
  }
}

// Climbs from the touched object through its parents; the nearest section found decides.
int BonusRoadDown::TrapState(const engine::GameObject* hit) {
  for (const engine::Transform* t = hit ? &hit->transform : nullptr; t; t = t->parent())
    if (auto* s = t->gameObject->GetComponent<BonusRoadDown>()) return s->GetStatusTrap() ? 1 : 0;
  return -1;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::BonusRoadDown, "BonusRoadDown")
