#pragma once
// What the runner reads when it touches a barrier collider: the kind of obstacle, the fall it
// causes and whether the hoverboard may ride along it. The barrier reports nothing itself.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "track/TrackTypes.h"

namespace qv {

class BarrierInformation : public engine::Behaviour {
  QV_COMPONENT(BarrierInformation)
 public:
  bool supportSkis = false;
  TypeBarrier typeBarrier = TypeBarrier::normal;
  TypeFalling typeFalling = TypeFalling::back;
  bool isWallLeft = false;
  bool isWallRight = false;
  bool neverDestroy = false;
  // The object frozen and hidden when the barrier is cleared away; its own object when empty.
  engine::GameObject* parentBarrier = nullptr;

  void VisitFields(engine::FieldVisitor& v) override {
    v.Field("supportSkis", supportSkis);
    v.Field("typeBarrier", typeBarrier);
    v.Field("typeFalling", typeFalling);
    v.Field("isWallLeft", isWallLeft);
    v.Field("isWallRight", isWallRight);
    v.Field("neverDestroy", neverDestroy);
    v.Field("parentBarrier", parentBarrier);
  }
  void Awake() override {
    if (!parentBarrier) parentBarrier = gameObject();
  }
};

}  // namespace qv
