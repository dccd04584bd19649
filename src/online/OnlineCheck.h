#pragma once
// The online round of a run without the run: on start it does what a run's reset does online
// (post the best score, fetch the rivals, the mission and the challenge of the day), then prints
// one line of what arrived and quits. Lives in the "online-check" scene for headless checks.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Task.h"

namespace qv {

class OnlineCheck : public engine::Behaviour {
  QV_COMPONENT(OnlineCheck)
 public:
  float waitSeconds = 15;  // real seconds allowed for the replies

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Task Watch();
};

}  // namespace qv
