#pragma once
// On the shared pool object (it survives scene changes): while a flight power-up runs it streams
// a line of coins high ahead of the runner, changing lanes now and then, with the odd power-up
// beside it; and it owns the pools of coin-reveal and pickup effects. Nothing here is made during
// a run: every air pickup and effect is a child of the pool, made with the loading scene.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class ItemInformation;
class PlayParticle;

class HighItemsController : public engine::Behaviour {
  QV_COMPONENT(HighItemsController)
 public:
  float heighItems = 27;
  float farMaxItems = 50;
  engine::Vec2 rangeChange{15, 30};
  int percentItems = 5;
  std::vector<engine::GameObject*> listCoins, listItems, listParCoins, listParEatCoins, listParEatItems;
  bool lockAllItem = true;
  int oldIndexCoins = 0;
  int runCoinLane = 0;
  int totalCoinLane = 15;
  int indexLane = 0;
  int oldLane = 0;
  float distance = 5;

  void VisitFields(engine::FieldVisitor& v) override;
  std::string DataProblem() const override;
  void Awake() override;
  void FixedUpdate() override;

  void ResetAllItems();
  // Room on every track piece for all the air pickups, which ride on the last piece shown: placing
  // them then adds no child list mid-run.
  void ReserveOnPieces();
  void PlayEffectCoin(engine::GameObject* parent);
  void PlayEffectEatCoins(const engine::Vec3& position);
  void PlayEffectEatItems(const engine::Vec3& position);

  // The instance on Modules::poolOthers, or null.
  static HighItemsController* Shared();

 private:
  void Place(engine::GameObject* o, float x);
  void NewLaneRun();
  static PlayParticle* FreeEffect(const std::vector<PlayParticle*>& pool);

  std::vector<ItemInformation*> coinInfo_, itemInfo_;
  std::vector<PlayParticle*> parCoins_, parEatCoins_, parEatItems_;
  std::vector<int> candidates_;
};

}  // namespace qv
