#pragma once
// Decides at each placement whether a barrier shows or gives way to its stand-by object, drives
// vehicles down the track, sounds the horn and lights when one comes in the runner's lane, and
// hides barriers that have gone well past the runner.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
struct AudioClip;
}

namespace qv {

class BarrierController : public engine::Behaviour {
  QV_COMPONENT(BarrierController)
 public:
  float lengthBarrier = 0;
  int percentShow = 100;
  float speedMove = 0;  // per physics step, times the game speed; negative drives toward the runner
  engine::GameObject* objectOther = nullptr;
  float farMoreHide = 0;
  engine::GameObject* listLights = nullptr;
  engine::AudioClip* audioHorn = nullptr;
  int percentPlay = 100;
  float distancePlay = 70;
  bool statusPlay = false;
  bool startNow = false;

  void VisitFields(engine::FieldVisitor& v) override;

  // Called by the piece at each placement, after the barrier is back at its built position.
  void CallStart();
  // Freezes the barrier for the rest of this placement (cleared away after a revival).
  void ResetBarrier() { startNow = false; }
  void FixedUpdate() override;

  // Starts a stand-by object: a barrier, a pickup, or a group of pickups.
  static void StartStandBy(engine::GameObject* other);

 private:
  void Hide();
};

}  // namespace qv
