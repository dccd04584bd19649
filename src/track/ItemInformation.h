#pragma once
// A pickup laid out on a track piece (coin holder, key, power-up, tunnel marker...). At each
// placement it decides whether it shows, stays hidden or gives way to its stand-by object; coin
// holders stay invisible until they come within range.
#include <string>
#include <vector>

#include "core/TypeItems.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Template;
}

namespace qv {

class ItemInformation : public engine::Behaviour {
  QV_COMPONENT(ItemInformation)
 public:
  TypeItems typeItem = TypeItems::coin;
  int percentShow = 100;
  engine::GameObject* objectOther = nullptr;
  engine::GameObject* meshShow = nullptr;
  engine::GameObject* pointFllow = nullptr;  // nextGate: what the camera follows for a moment
  float speedRotate = 50;
  bool heightItem = false;
  std::string valueText;
  int indexText = -1;
  bool checkShowItems = false;
  // Whether the magnet is pulling this coin: the runner's room fills it (null: never).
  static bool (*pulledByMagnet)(const engine::GameObject* coin);
  bool startNow = false;

  void VisitFields(engine::FieldVisitor& v) override;
  std::string DataProblem() const override;

  void CallStart();
  void ResetItem();
  void FixedUpdate() override;
  // A coin, or a pickup in the air: it carries the reveal effect while it shows.
  bool IsHolder() const { return typeItem == TypeItems::coin || heightItem; }
  // A coin of a line in the air (an arc over a low block, a line up a ramp and along a train's
  // roof) is decided whole, as the barrier it belongs to is: the z of the line's nearest coin.
  // Otherwise the pickup's own z. Deciding each coin by its own z left the far half of an arc
  // hanging over the track where its block had been cleared for the run's start.
  float NearZ() const;
  // The coins of this coin's line when the line is in the air (empty otherwise).
  void AirborneLine(std::vector<ItemInformation*>& out) const;
  // A coin higher than this over its piece is in the air (the generator's ground coins are lower).
  static constexpr float kGroundCoinTop = 2.0f;

 private:
  void Hide();
  void SetLook(const engine::Template* model);
  // Calls visit for every coin of this coin's line and says whether the line is in the air;
  // false, visiting nothing, for a pickup that is no loose coin of a line.
  template <class Visit>
  bool WalkLine(Visit visit) const;
};

}  // namespace qv
