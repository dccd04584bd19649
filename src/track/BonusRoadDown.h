#pragma once
// A sinking section of the bonus road: when the runner lands on it, it dips, springs back, waits
// a moment and drops away. The runner's ground check asks it whether its trap is on.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class BonusRoadDown : public engine::Behaviour {
  QV_COMPONENT(BonusRoadDown)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kStartTrap = "StartTrap";

  engine::GameObject* parentTran = nullptr;
  engine::Vec2 timeFall{0.1f, 0.5f};
  float timeDownStart = 0.2f, timeDownEnd = 0.4f, timeDownTrap = 2;
  float speedDownStart = 16, speedDownEnd = 8, speedDownTrap = 70;
  int percentPlay = 100;
  bool statusRun = false;
  float runStart = 0, runEnd = 0, runTrap = 0;
  bool startRunStart = false, startRunEnd = false, startRunTrap = false;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& c) override;

  bool GetStatusTrap() const { return startRunTrap; }
  void StartTrap();
  // For the runner's ground check: 1 when `hit` belongs to a section whose trap is on, 0 when it
  // belongs to one whose trap is off, -1 when it is no sinking section.
  static int TrapState(const engine::GameObject* hit);

 private:
  void Lower(float dy);
};

}  // namespace qv
