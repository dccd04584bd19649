/*
 * Streams pickups at the far end of the view while a flight runs, and hands out particle effects
 * from fixed pools. FixedUpdate watches the coin placed last; once it has come near enough, an
 * inactive coin goes out beyond it through Place, which attaches it to the last track piece and
 * lets ItemInformation decide whether it shows. Lane counters decide when power-ups join in and
 * when the lane changes. When the flight ends, ResetAllItems brings the pickups back under the
 * pool object once. The effect methods share FreeEffect and do nothing when their pool is busy.
 */
#include "track/HighItemsController.h"

#include <cmath>

#include "behaviours/PlayParticle.h"
#include "core/Modules.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "track/ItemInformation.h"
#include "track/TerrainController.h"
#include "track/TerrainInformation.h"

namespace qv {

namespace {
bool Flying() { return Modules::useJumper || Modules::useRocket || Modules::useCable; }
// Under the default rounding mode a half goes to the even neighbour: 7.5 gives 8, but 2.5 gives 2.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

void HighItemsController::VisitFields(engine::FieldVisitor& v) {
  v.Field("heighItems", heighItems);
  v.Field("farMaxItems", farMaxItems);
  v.Field("rangeChange", rangeChange);
  v.Field("percentItems", percentItems);
  v.Field("listCoins", listCoins);
  v.Field("listItems", listItems);
  v.Field("listParCoins", listParCoins);
  v.Field("listParEatCoins", listParEatCoins);
  v.Field("listParEatItems", listParEatItems);
  v.Field("distance", distance);
}

std::string HighItemsController::DataProblem() const {
  for (const auto* list : {&listCoins, &listItems})
    for (const engine::GameObject* o : *list)
      if (!o || !o->GetComponent<ItemInformation>())
        return std::string("field '") + (list == &listCoins ? "listCoins" : "listItems") +
               "': an air pickup without an ItemInformation";
  for (const auto* list : {&listParCoins, &listParEatCoins, &listParEatItems})
    for (const engine::GameObject* o : *list)
      if (!o || !o->GetComponent<PlayParticle>()) return "an effect of the pools without a PlayParticle";
  return {};
}

// coinInfo_ and itemInfo_ keep a slot for each list entry, null ones included, so itemInfo_[i]
// belongs to listItems[i]. The effect pools drop entries without a PlayParticle instead, which is
// why FreeEffect needs no null test.
void HighItemsController::Awake() {
  for (engine::GameObject* o : listCoins) coinInfo_.push_back(o ? o->GetComponent<ItemInformation>() : nullptr);
  for (engine::GameObject* o : listItems) itemInfo_.push_back(o ? o->GetComponent<ItemInformation>() : nullptr);
  auto fx = [](const std::vector<engine::GameObject*>& in, std::vector<PlayParticle*>& out) {
    for (engine::GameObject* o : in)
      if (auto* p = o ? o->GetComponent<PlayParticle>() : nullptr) out.push_back(p);
  };
  fx(listParCoins, parCoins_);
  fx(listParEatCoins, parEatCoins_);
  fx(listParEatItems, parEatItems_);
  candidates_.reserve(listItems.size());
}

HighItemsController* HighItemsController::Shared() {
  return Modules::poolOthers ? Modules::poolOthers->GetComponent<HighItemsController>() : nullptr;
}

void HighItemsController::ResetAllItems() {
  for (auto* list : {&listCoins, &listItems})
    for (engine::GameObject* o : *list) {
      if (!o) continue;
      if (auto* info = o->GetComponent<ItemInformation>()) info->ResetItem();
      o->transform.SetParent(&gameObject()->transform, true);
      o->SetActive(false);
    }
}

void HighItemsController::ReserveOnPieces() {
  if (!Modules::poolTerrains) return;
  // The pieces are the pool's own children.
  const size_t extra = listCoins.size() + listItems.size();
  // The worst case is reserved: all the air pickups riding on one and the same piece.
  for (engine::Transform* t : Modules::poolTerrains->transform.children())
    if (t->gameObject->GetComponent<TerrainInformation>()) t->ReserveChildren(t->children().size() + extra);
  // Each coin may carry the reveal effect while it shows (PlayEffectCoin): the pieces' own and
  // the air pickups.
  std::vector<ItemInformation*> held;
  Modules::poolTerrains->GetComponentsInChildren<ItemInformation>(held, true);
  for (auto* list : {&listCoins, &listItems})
    for (engine::GameObject* o : *list)
      if (o)
        if (auto* info = o->GetComponent<ItemInformation>()) held.push_back(info);
  for (ItemInformation* info : held)
    if (info->IsHolder()) info->transform()->ReserveChildren(info->transform()->children().size() + 1);
}

void HighItemsController::Place(engine::GameObject* o, float x) {
  // Activation comes before CallStart, because CallStart may hide the pickup again; the other way
  // round its decision would be undone.
  o->SetActive(true);
  // Air pickups ride on the last piece shown, so they move with the track.
  TerrainController* t = TerrainController::Find();
  engine::Transform* piece =
      t && !t->listShowTerrain.empty() && t->listShowTerrain.back() ? t->listShowTerrain.back()->transform() : nullptr;
  o->transform.SetPosition(engine::Vec3(x, heighItems, farMaxItems));
  if (auto* info = o->GetComponent<ItemInformation>()) info->CallStart();
  if (piece) o->transform.SetParent(piece, true);
}

// The count starts at 1, so a drawn total of 15 ends the lane after 14 more coins. With
// rangeChange 15 to 30 the total is 15 to 29, as the upper bound is left out.
void HighItemsController::NewLaneRun() {
  totalCoinLane = engine::Random::Range(RoundHalfEven(rangeChange.x), RoundHalfEven(rangeChange.y));
  runCoinLane = 1;
}

void HighItemsController::FixedUpdate() {
  if (Modules::statusGame != StatusGame::play) return;
  if (!Flying()) {
    // lockAllItem makes the clean-up run once per flight; it is released below as soon as a flight
    // is on.
    if (!lockAllItem) {
      ResetAllItems();
      lockAllItem = true;
    }
    return;
  }
  lockAllItem = false;
  if (listCoins.empty()) return;
  if (oldIndexCoins < 0 || oldIndexCoins >= static_cast<int>(listCoins.size())) oldIndexCoins = 0;
  engine::GameObject* last = listCoins[static_cast<size_t>(oldIndexCoins)];
  if (!last) return;
  // After a reset the last coin is inactive: it goes out again without a spacing test and opens a
  // new run. Lanes -1, 0 and 1 lie at x -5, 0 and 5.
  if (!last->activeSelf()) {
    Place(last, 5.0f * static_cast<float>(indexLane));
    NewLaneRun();
    return;
  }
  // With the defaults the next coin waits until the last one has come from z 50 to 45 or nearer.
  if (last->transform.position().z > farMaxItems - distance) return;

  int next = -1;
  for (size_t i = 0; i < listCoins.size(); ++i)
    if (listCoins[i] && !listCoins[i]->activeSelf()) {
      next = static_cast<int>(i);
      break;
    }
  if (next < 0) return;
  float x = 5.0f * static_cast<float>(indexLane);
  if (oldLane != indexLane) {
    // The first coin after a lane change sits halfway.
    x = indexLane == 0 ? 2.5f * static_cast<float>(oldLane) : 2.5f * static_cast<float>(indexLane);
    oldLane = indexLane;
  }
  Place(listCoins[static_cast<size_t>(next)], x);
  runCoinLane += 1;
  oldIndexCoins = next;

  // The equality lets this happen once in a run, at half the shortest length: 15 * 0.5 = 7.5
  // rounds to coin 8. A jumper flight gets its power-ups each time, other flights by percentItems.
  if (runCoinLane == RoundHalfEven(rangeChange.x * 0.5f) &&
      (engine::Random::Range(0, 100) < percentItems || Modules::useJumper)) {
    candidates_.clear();
    for (size_t i = 0; i < listItems.size(); ++i) {
      engine::GameObject* o = listItems[i];
      if (!o || o->activeSelf() || !itemInfo_[i]) continue;
      const TypeItems k = itemInfo_[i]->typeItem;
      // These two kinds are offered during a jumper flight only.
      if (!Modules::useJumper && (k == TypeItems::jetpack || k == TypeItems::hoverbike)) continue;
      candidates_.push_back(static_cast<int>(i));
    }
    const int count = Modules::useJumper ? 2 : engine::Random::Range(1, 3);
    int lanes[2] = {0, 0};
    int n = 0;
    // Power-ups take lanes the coins do not use: with coins in lane -1 a pair goes to 0 and 1. A
    // pair needs two candidates; with fewer, n stays 0 and nothing is placed.
    if (count == 2 && candidates_.size() >= 2) {
      if (indexLane == -1)
        lanes[0] = 0, lanes[1] = 1;
      else if (indexLane == 1)
        lanes[0] = 0, lanes[1] = -1;
      else
        lanes[0] = -1, lanes[1] = 1;
      n = 2;
    } else if (count == 1 && !candidates_.empty()) {
      lanes[0] = indexLane != 0 ? 0 : (engine::Random::Range(0, 2) == 0 ? -1 : 1);
      n = 1;
    }
    for (int k = 0; k < n; ++k) {
      const int pick = engine::Random::Range(0, static_cast<int>(candidates_.size()));
      Place(listItems[static_cast<size_t>(candidates_[static_cast<size_t>(pick)])],
            5.0f * static_cast<float>(lanes[k]));
      // Taking the pick out keeps a pair from being the same object twice.
      candidates_.erase(candidates_.begin() + pick);
    }
  }
  if (runCoinLane < totalCoinLane) return;
  // oldLane keeps the lane just left, so the next coin can sit between the two. A side lane leads
  // back to the middle, so a change spans one lane.
  oldLane = indexLane;
  indexLane = indexLane == 0 ? (engine::Random::Range(0, 2) == 0 ? -1 : 1) : 0;
  NewLaneRun();
}

PlayParticle* HighItemsController::FreeEffect(const std::vector<PlayParticle*>& pool) {
  for (PlayParticle* p : pool)
    if (!p->IsPlay()) return p;
  return nullptr;
}

void HighItemsController::PlayEffectCoin(engine::GameObject* parent) {
  PlayParticle* p = FreeEffect(parCoins_);
  if (!p || !parent) return;
  // As a child of the coin the effect travels with it; ReserveOnPieces has kept one child slot for
  // this.
  p->transform()->SetParent(&parent->transform, false);
  p->transform()->SetLocalPosition(engine::Vec3(0.0f));
  p->gameObject()->SetActive(true);
  p->Play(false);
}

void HighItemsController::PlayEffectEatCoins(const engine::Vec3& position) {
  PlayParticle* p = FreeEffect(parEatCoins_);
  if (!p) return;
  // The effect hangs on the pool object, not on the pickup, so it keeps playing if the pickup is
  // deactivated.
  p->transform()->SetParent(&gameObject()->transform, false);
  p->gameObject()->SetActive(true);
  p->transform()->SetPosition(position);
  p->Play(true);
}

void HighItemsController::PlayEffectEatItems(const engine::Vec3& position) {
  PlayParticle* p = FreeEffect(parEatItems_);
  if (!p) return;
  p->transform()->SetParent(&gameObject()->transform, false);
  p->gameObject()->SetActive(true);
  p->transform()->SetPosition(position);
  p->Play(false);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::HighItemsController, "HighItemsController")
