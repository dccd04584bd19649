#pragma once
// The models the runner wears while a power-up runs (sneakers, magnet, jetpack, hoverbike), handed
// to Modules when the catalogue object becomes active.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class ListItemModels : public engine::Behaviour {
  QV_COMPONENT(ListItemModels)
 public:
  const engine::Template *itemShoeLeft = nullptr, *itemShoeRight = nullptr, *itemMagnet = nullptr,
                         *itemRocket = nullptr, *itemCable = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  std::string DataProblem() const override;
  void OnEnable() override;
};

}  // namespace qv
