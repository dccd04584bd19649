#pragma once
// The start-up loader: counts the start, stamps the free-reward cooldowns on the very first one,
// and loads the saved progress before anything else reads it. The loading scene and the game
// scene both carry one (the game scene can be started directly); the start is counted and the
// progress loaded only by the first to wake in a process, and each publishes its resource holder.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class LoadDataGame : public engine::Behaviour {
  QV_COMPONENT(LoadDataGame)
 public:
  engine::GameObject* listResources = nullptr;
  void VisitFields(engine::FieldVisitor& v) override { v.Field("listResources", listResources); }
  void Awake() override;

  // Whether this process has counted its start; tests clear it to play a new launch.
  static bool started() { return started_; }
  static void ForgetStart() { started_ = false; }

 private:
  static inline bool started_ = false;
};

}  // namespace qv
