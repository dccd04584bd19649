#pragma once
// Coin attractors. A MagnetController sits on a model attached to the runner (the magnet, the
// sneakers, the board); ten times a second it looks for coins around itself and sets their
// follower flying. The magnet pulls every coin in range toward itself; the sneakers and the board
// pull only the coins the runner has passed over in its lane, toward the runner. One kind works at
// a time: the magnet before the sneakers before the board.
//
// The follower (MoveToMagnet) is part of every coin and sleeps (disabled) until an attractor wakes
// it, so a pull makes nothing at run time. A coin "carries" a follower while it is enabled.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Collider;
}

namespace qv {

enum class TypeMagnet : int { magnet = 0, sneaker = 1, hoverboard = 2 };

class MoveToMagnet : public engine::Behaviour {
  QV_COMPONENT(MoveToMagnet)
 public:
  engine::GameObject* myMagnet = nullptr;
  float speedMove = 0.1f;
  float radiusEnd = 0.1f;
  engine::Transform* oldParent = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void FixedUpdate() override;
  // Pulled toward this object from now on.
  void Follow(engine::GameObject* magnet);
  // Back on its piece, hidden, the follower asleep again; counted only when it arrived.
  void Release();

  // Whether this coin is being pulled.
  static bool Pulled(const engine::GameObject* coin);

 private:
  engine::ObjectRef target_;
};

class MagnetController : public engine::Behaviour {
  QV_COMPONENT(MagnetController)
 public:
  float radiusMagnet = 10;
  float speedMove = 0.1f;
  float radiusEnd = 0.1f;
  TypeMagnet typeMagnet = TypeMagnet::magnet;
  float oldTime = 0;

  void VisitFields(engine::FieldVisitor& v) override;
  MagnetController();
  void FixedUpdate() override;
  // Wakes the coin's follower toward objectFollow; false when the coin has none.
  bool SetupCoins(engine::GameObject* coinSet, engine::GameObject* objectFollow);

 private:
  std::vector<engine::Collider*> hits_;
};

}  // namespace qv
