/*
 * Arms a barrier for one placement, drives it and takes it away again. CallStart either sets
 * startNow or hides the object, handing over to objectOther when the random draw is lost. While
 * startNow is set and the game is in play, FixedUpdate moves the barrier, hides it once it is far
 * enough behind and makes the single horn test. CallStart doesn't activate its own object, so the
 * caller has to do that first, as StartStandBy does.
 */
#include "track/BarrierController.h"

#include <cmath>

#include "core/Modules.h"
#include "engine/Random.h"
#include "track/ItemInformation.h"
#include "track/TerrainInformation.h"

namespace qv {

void BarrierController::VisitFields(engine::FieldVisitor& v) {
  v.Field("lengthBarrier", lengthBarrier);
  v.Field("percentShow", percentShow);
  v.Field("speedMove", speedMove);
  v.Field("objectOther", objectOther);
  v.Field("farMoreHide", farMoreHide);
  v.Field("listLights", listLights);
  v.Field("audioHorn", audioHorn);
  v.Field("percentPlay", percentPlay);
  v.Field("distancePlay", distancePlay);
  v.Field("statusPlay", statusPlay);
  v.Field("startNow", startNow);
}

void BarrierController::Hide() {
  startNow = false;
  gameObject()->SetActive(false);
}

void BarrierController::StartStandBy(engine::GameObject* other) {
  if (!other) return;
  other->SetActive(true);
  // A stand-by barrier goes through its own state tests and draw, so it may hide as well and pass
  // on to its own objectOther.
  if (auto* b = other->GetComponent<BarrierController>()) {
    b->CallStart();
  } else if (auto* item = other->GetComponent<ItemInformation>()) {
    item->CallStart();
  } else {
    // A group of pickups: each child carries its own ItemInformation.
    for (engine::Transform* child : other->transform.children()) {
      child->gameObject->SetActive(true);
      if (auto* ci = child->gameObject->GetComponent<ItemInformation>()) ci->CallStart();
    }
  }
}

void BarrierController::CallStart() {
  if (Modules::gameGuide == "YES" && !TerrainInformation::showingGuide) return Hide();
  const StatusGame s = Modules::statusGame;
  // bonusEffect without useBonus isn't exempt: it goes on to the distance test below.
  const bool noDistanceTest = s == StatusGame::play || (s == StatusGame::bonusEffect && Modules::useBonus);
  if (!noDistanceTest) {
    const bool nearTest =
        s == StatusGame::menu || s == StatusGame::start || s == StatusGame::flyScene || s == StatusGame::bonusEffect;
    if (!nearTest) return Hide();
    // Keep the start of a run and the landing after a flight clear.
    const float nearEnd = transform()->position().z - 0.5f * lengthBarrier;
    if (nearEnd <= Modules::rangeTakeOff) return Hide();
  }
  if ((Modules::useRocket || Modules::useCable) && lengthBarrier <= 3) return Hide();

  // Only a lost draw starts objectOther; the hides above leave it alone. With percentShow 0 the
  // barrier can't win, as the draw is at least 0.
  if (engine::Random::Range(0, 100) < percentShow) {
    if (listLights) listLights->SetActive(false);
    statusPlay = false;
    startNow = true;
    return;
  }
  StartStandBy(objectOther);
  Hide();
}

void BarrierController::FixedUpdate() {
  if (!startNow || Modules::statusGame != StatusGame::play) return;
  engine::Transform* t = transform();
  const float z = t->position().z;
  const float nearEnd = z - 0.5f * lengthBarrier;
  if (nearEnd <= Modules::rangeRunObj && speedMove != 0) {
    // Pieces are never rotated or scaled, so a local step is a world step.
    engine::Vec3 p = t->localPosition();
    p.z += speedMove * Modules::speedGame;
    t->SetLocalPosition(p);
  }
  // This asks whether the far end lies rangeHireBack + farMoreHide behind z = 0: with length 10,
  // the barrier hides once z <= -5 - rangeHireBack - farMoreHide. z was read before this step's
  // move.
  if (nearEnd <= -lengthBarrier - Modules::rangeHireBack - farMoreHide) return Hide();

  if (!statusPlay) {
    const engine::Vec3 now = t->position();
    if (now.z > distancePlay) return;
    // Set before the lane test and the draw, so a barrier that fails either isn't tried again on
    // later steps.
    statusPlay = true;  // one horn test per placement
    // Without a hero yet, the runner stands at the origin.
    engine::Vec3 hero(0.0f);
    if (Modules::mainCharacter) hero = Modules::mainCharacter->transform.position();
    if (std::fabs(hero.y - now.y) < 7 && std::fabs(hero.x - now.x) < 5 && engine::Random::Range(0, 100) < percentPlay) {
      Modules::PlayAudioClipFree(audioHorn, false);
      if (listLights) listLights->SetActive(true);
    }
  }
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::BarrierController, "BarrierController")
