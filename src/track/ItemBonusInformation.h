#pragma once
// A mystery-box prize model: which prize it is and the bounds its amount is drawn between.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class ItemBonusInformation : public engine::Behaviour {
  QV_COMPONENT(ItemBonusInformation)
 public:
  int codeItem = 0;
  int indexInfo = 0;
  engine::Vec2 valueItem{0, 0};

  void VisitFields(engine::FieldVisitor& v) override {
    v.Field("codeItem", codeItem);
    v.Field("indexInfo", indexInfo);
    v.Field("valueItem", valueItem);
  }
};

}  // namespace qv
