#pragma once
// The start-up loader: counts the start, stamps the free-reward cooldowns on the very first one,
// and loads the saved progress before anything else reads it.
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
};

}  // namespace qv
