#pragma once
// How an item model (board, sneakers, magnet, jetpack...) sits on each character: one rule per body.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

struct SetupItemBody {
  std::string codeBody;
  std::string nameBoneAdd;
  engine::Vec3 localPoint{0.0f};
  engine::Vec3 localAngle{0.0f};
  engine::Vec3 localScale{1.0f};
  void VisitFields(engine::FieldVisitor& v) {
    v.Field("codeBody", codeBody);
    v.Field("nameBoneAdd", nameBoneAdd);
    v.Field("localPoint", localPoint);
    v.Field("localAngle", localAngle);
    v.Field("localScale", localScale);
  }
};

class ItemAddHero : public engine::Behaviour {
  QV_COMPONENT(ItemAddHero)
 public:
  std::vector<SetupItemBody> listSetupItemBody;
  void VisitFields(engine::FieldVisitor& v) override { v.Field("listSetupItemBody", listSetupItemBody); }
};

}  // namespace qv
