/*
 * Decides at each placement whether a pickup shows, then runs it until it falls behind the runner.
 * CallStart applies its tests in order and either hides the object or prepares its look and sets
 * startNow, without which FixedUpdate does nothing. FixedUpdate turns the mesh, hides what has
 * passed and, for holders, switches the children on once they are in range. NearZ and AirborneLine
 * both rest on WalkLine, which treats sibling coins as one line.
 */
#include "track/ItemInformation.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "online/ListMissionsClass.h"
#include "track/BarrierController.h"
#include "track/HighItemsController.h"
#include "track/TerrainInformation.h"

namespace qv {

void ItemInformation::VisitFields(engine::FieldVisitor& v) {
  v.Field("typeItem", typeItem);
  v.Field("percentShow", percentShow);
  v.Field("objectOther", objectOther);
  v.Field("meshShow", meshShow);
  v.Field("pointFllow", pointFllow);
  v.Field("speedRotate", speedRotate);
  v.Field("heightItem", heightItem);
  v.Field("valueText", valueText);
  v.Field("indexText", indexText);
  v.Field("checkShowItems", checkShowItems);
  v.Field("startNow", startNow);
}

std::string ItemInformation::DataProblem() const {
  const int k = static_cast<int>(typeItem);
  // The kinds are checked as one range, so a kind added to TypeItems after endTunner is refused
  // until this bound moves with it.
  if (k < static_cast<int>(TypeItems::coin) || k > static_cast<int>(TypeItems::endTunner))
    return "field 'typeItem': unknown kind " + std::to_string(k);
  return {};
}

bool (*ItemInformation::pulledByMagnet)(const engine::GameObject*) = nullptr;

void ItemInformation::SetLook(const engine::Template* model) {
  // The old mesh goes first, as the pickup holds one look at a time; a null model leaves it
  // without a mesh, which the other methods test for.
  if (meshShow) engine::Destroy(meshShow);
  meshShow = model ? engine::Instantiate(model, transform()) : nullptr;
  if (meshShow) meshShow->transform.SetLocalPosition(engine::Vec3(0.0f));
}

void ItemInformation::Hide() {
  // With startNow cleared, reactivating the object does not set it going again; that takes a new
  // CallStart.
  startNow = false;
  gameObject()->SetActive(false);
}

void ItemInformation::ResetItem() {
  startNow = false;
  if (meshShow) meshShow->transform.SetLocalRotation(engine::Quat(1, 0, 0, 0));
}

template <class Visit>
bool ItemInformation::WalkLine(Visit visit) const {
  engine::Transform* line = transform()->parent();
  if (typeItem != TypeItems::coin || heightItem || !line || line->gameObject->GetComponent<ItemInformation>())
    return false;
  // At placement only (never per frame): a line holds a dozen coins at most.
  bool high = false;
  // One coin above the limit makes the whole line high: local heights 1, 2 and 3 count as
  // airborne, 1 and 2 do not.
  for (engine::Transform* c : line->children())
    if (auto* coin = c->gameObject->GetComponent<ItemInformation>(); coin && coin->typeItem == TypeItems::coin) {
      visit(coin);
      high = high || c->localPosition().y > kGroundCoinTop;
    }
  return high;
}

void ItemInformation::AirborneLine(std::vector<ItemInformation*>& out) const {
  out.clear();
  // Coins are collected before the walk knows whether the line is high, so a ground line has to be
  // emptied again.
  if (!WalkLine([&](ItemInformation* coin) { out.push_back(coin); })) out.clear();
}

// For an airborne line with coins at z 40, 45 and 50 each coin answers 40, so all of them pass or
// fail the take-off test together.
float ItemInformation::NearZ() const {
  const float z = transform()->position().z;
  float nearest = z;
  const bool high =
      WalkLine([&](ItemInformation* coin) { nearest = std::min(nearest, coin->transform()->position().z); });
  return high ? nearest : z;
}

void ItemInformation::CallStart() {
  if (Modules::gameGuide == "YES" && !TerrainInformation::showingGuide) return Hide();
  const StatusGame s = Modules::statusGame;
  const bool noDistanceTest = s == StatusGame::play || (s == StatusGame::bonusEffect && Modules::useBonus);
  if (!noDistanceTest) {
    // Outside a run the pickup must lie beyond rangeTakeOff, and in a state not listed here it
    // stays hidden.
    const bool nearTest =
        s == StatusGame::menu || s == StatusGame::start || s == StatusGame::flyScene || s == StatusGame::bonusEffect;
    if (!nearTest || NearZ() <= Modules::rangeTakeOff) return Hide();
  }
  // A jumper flight is not tested here, so ground pickups still show during one.
  if ((Modules::useRocket || Modules::useCable) && !heightItem) return Hide();
  // Mission items and letters only appear while a mission or a challenge runs.
  if (typeItem == TypeItems::missions && Modules::dataMissionsUse.empty()) return Hide();
  if (typeItem == TypeItems::challenge && Modules::dataChallengeUse.empty()) return Hide();

  // The draw is 0 to 99: percentShow 100 passes each time, 0 fails each time, 30 passes for 0 to
  // 29. Only this failure starts the stand-by object; the tests above just hide.
  if (engine::Random::Range(0, 100) >= percentShow) {
    BarrierController::StartStandBy(objectOther);
    return Hide();
  }
  if (IsHolder()) {
    // The holder itself stays active so that FixedUpdate can watch its distance; checkShowItems
    // arms the reveal.
    for (engine::Transform* child : transform()->children()) child->gameObject->SetActive(false);
    checkShowItems = true;
  } else if (typeItem == TypeItems::challenge) {
    // The next letter still to collect, in its own look.
    const size_t k = Modules::listTextColect.size();
    // The number collected is also the index of the next letter: with two collected, index 2 is
    // wanted. Once all are collected there is nothing to show.
    if (k >= Modules::listTextRequire.size()) return Hide();
    valueText = Modules::listTextRequire[k];
    indexText = static_cast<int>(k);
    const ListChallengeClass* look = nullptr;
    for (const ListChallengeClass* c : Modules::listChallenge)
      if (c && c->value == valueText) {
        look = c;
        break;
      }
    if (!look) return Hide();
    SetLook(look->model);
  } else if (typeItem == TypeItems::missions) {
    const int k = Modules::indexItemMissions;
    if (k >= 0 && k < static_cast<int>(Modules::listMissions.size()) && Modules::listMissions[static_cast<size_t>(k)])
      SetLook(Modules::listMissions[static_cast<size_t>(k)]->model);
  }
  startNow = true;
}

void ItemInformation::FixedUpdate() {
  if (!startNow) return;
  if (meshShow && meshShow->activeInHierarchy()) {
    engine::Transform& m = meshShow->transform;
    m.SetLocalRotation(engine::EulerDegrees(engine::Vec3(0, speedRotate * engine::Time::fixedDeltaTime, 0)) *
                       m.localRotation());
  }
  const float z = transform()->position().z;
  // Outside play nothing is hidden for lying behind.
  if (Modules::statusGame == StatusGame::play && z <= -Modules::rangeHireBack) return Hide();
  if (!IsHolder() || !checkShowItems) return;

  const bool flying = Modules::useRocket || Modules::useCable;
  // Ground coins wait during a rocket or cable flight, and air pickups wait for a flight. These
  // returns leave checkShowItems set, so the test repeats each tick.
  if (!heightItem && flying) return;
  if (heightItem && !(flying || Modules::useJumper)) return;
  const float heroZ = Modules::mainCharacter ? Modules::mainCharacter->transform.position().z : 0.0f;
  if (z > Modules::rangeShowCoin || z <= heroZ) return;
  // A coin on its way to the magnet is not revealed where it stood.
  if (pulledByMagnet && pulledByMagnet(gameObject())) return;
  if (Modules::reducedEffect < 2 && Modules::statusGame == StatusGame::play)
    if (HighItemsController* pool = HighItemsController::Shared()) pool->PlayEffectCoin(gameObject());
  for (engine::Transform* child : transform()->children()) child->gameObject->SetActive(true);
  // One reveal per placement; CallStart arms it again.
  checkShowItems = false;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ItemInformation, "ItemInformation")
