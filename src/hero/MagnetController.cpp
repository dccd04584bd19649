/*
 * Pulls coins towards the magnet or the runner and credits them on arrival. An attractor scans a
 * sphere around itself, picks the coins its type allows and enables their follower with a target
 * and speeds. The follower detaches its coin and moves it each physics step until it is close
 * enough to count; if the target goes or the run ends first, the coin is put away uncounted. An
 * enabled follower marks a coin as already claimed, so later scans pass it by.
 */
#include "hero/MagnetController.h"

#include "behaviours/RunFeedback.h"
#include "core/Modules.h"
#include "core/ReusePool.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "hero/HeroController.h"
#include "track/HighItemsController.h"
#include "track/ItemInformation.h"

namespace qv {

namespace {
bool FirstChildShown(const engine::GameObject* o) {
  const auto& kids = o->transform.children();
  return !kids.empty() && kids.front()->gameObject->activeSelf();
}

void ShowCoins() {
  if (Modules::textCoinPlay) Modules::textCoinPlay->SetText(std::to_string(Modules::coinPlayer));
}
}  // namespace

// ---- follower ----

void MoveToMagnet::VisitFields(engine::FieldVisitor& v) {
  v.Field("myMagnet", myMagnet);
  v.Field("speedMove", speedMove);
  v.Field("radiusEnd", radiusEnd);
}

bool MoveToMagnet::Pulled(const engine::GameObject* coin) {
  const auto* m = coin ? coin->GetComponent<MoveToMagnet>() : nullptr;
  return m && m->enabled();
}

void MoveToMagnet::Follow(engine::GameObject* magnet) {
  myMagnet = magnet;
  target_ = magnet;
}

void MoveToMagnet::OnEnable() {
  // The target is held by reference: a coin woken again after its magnet went (a model destroyed
  // with its runner) must not read the pointer it was given then.
  if (target_.id() == 0) target_ = myMagnet;
  // Remembered so that Release can hang the coin back where it was; the collider stays off until
  // then too.
  oldParent = transform()->parent();
  transform()->SetParent(nullptr, true);
  if (auto* c = gameObject()->GetComponent<engine::Collider>()) c->SetEnabled(false);
}

// Ends counted and abandoned pulls alike. With the target forgotten and the follower disabled,
// reactivating the coin does not resume the old chase.
void MoveToMagnet::Release() {
  if (oldParent) transform()->SetParent(oldParent, true);
  oldParent = nullptr;
  myMagnet = nullptr;
  target_.Reset();
  SetEnabled(false);
  if (auto* c = gameObject()->GetComponent<engine::Collider>()) c->SetEnabled(true);
  if (auto* info = gameObject()->GetComponent<ItemInformation>()) info->ResetItem();
  gameObject()->SetActive(false);
}

void MoveToMagnet::FixedUpdate() {
  engine::GameObject* to = target_.get();
  // A model given back to the pool (its power-up ended) is as gone as a destroyed one.
  ReusePool* pool = to ? ReusePool::Of(to->scene()) : nullptr;
  const bool parked = pool && to->transform.IsChildOf(pool->parked());
  if (!to || parked || Modules::statusGame == StatusGame::over) return Release();
  const engine::Vec3 here = transform()->position();
  const engine::Vec3 there = to->transform.position();
  // speedMove is a distance per physics step, with no delta time applied. With radiusEnd 1 and
  // speedMove 0.5, a coin 2 away from a still target moves to 1.5, then 1, and is counted on the
  // third step.
  if (glm::length(there - here) > radiusEnd) {
    transform()->LookAt(there);
    transform()->SetPosition(engine::MoveTowards(here, there, speedMove));
    RunFeedback::MagnetPull(here);  // the pull seen as a trail behind the coin
    return;
  }
  if (HighItemsController* h = HighItemsController::Shared()) h->PlayEffectEatCoins(here);
  RunFeedback::CoinTaken(here);
  Modules::coinPlayer += 1;
  ++HeroController::coinsTaken;
  ShowCoins();
  Release();
}

// ---- attractor ----

void MagnetController::VisitFields(engine::FieldVisitor& v) {
  v.Field("radiusMagnet", radiusMagnet);
  v.Field("speedMove", speedMove);
  v.Field("radiusEnd", radiusEnd);
  v.Field("typeMagnet", typeMagnet);
}

// Made with the component: a pooled magnet model is built at load and first woken at a pickup.
MagnetController::MagnetController() { hits_.reserve(256); }

bool MagnetController::SetupCoins(engine::GameObject* coinSet, engine::GameObject* objectFollow) {
  auto* m = coinSet->GetComponent<MoveToMagnet>();
  if (!m) return false;
  // The target must be set before SetEnabled, because OnEnable falls back to myMagnet when it
  // finds none.
  m->Follow(objectFollow);
  m->speedMove = speedMove;
  m->radiusEnd = radiusEnd;
  m->SetEnabled(true);
  return true;
}

void MagnetController::FixedUpdate() {
  const float now = static_cast<float>(engine::Time::time);
  // Limits scans to one per 0.1 s: after a scan at 5.00, a step at 5.08 is skipped and one at 5.12
  // scans.
  if (now - oldTime < 0.1f) return;
  oldTime = now;
  // The sneaker and hoverboard pulls give way to a running magnet, so a coin gets one kind of
  // target at a time.
  if (typeMagnet == TypeMagnet::sneaker && Modules::useMagnet) return;
  if (typeMagnet == TypeMagnet::hoverboard && (Modules::useMagnet || Modules::usePower)) return;
  engine::GameObject* hero = Modules::mainCharacter;
  if (typeMagnet != TypeMagnet::magnet && !hero) return;
  const engine::Vec3 centre = transform()->position();
  const int n = engine::Physics::OverlapSphere(centre, radiusMagnet, engine::LayerMask::everything, hits_,
                                               engine::QueryTriggers::collide);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* g = hits_[static_cast<size_t>(i)]->gameObject();
    auto* info = g->GetComponent<ItemInformation>();
    if (!info || info->typeItem != TypeItems::coin || MoveToMagnet::Pulled(g) || !FirstChildShown(g)) continue;
    if (typeMagnet == TypeMagnet::magnet) {
      SetupCoins(g, gameObject());
      continue;
    }
    const engine::Vec3 h = hero->transform.position();
    const engine::Vec3 c = g->transform.position();
    // Only coins below and behind the runner in nearly the same line qualify. With the runner at
    // (0, 1, 10), a coin at (0.4, 0.2, 9) is pulled, while one at z 11 is still ahead and left
    // alone.
    if (std::abs(h.x - c.x) <= 0.5f && h.y > c.y && h.z > c.z) SetupCoins(g, hero);
  }
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::MoveToMagnet, "MoveToMagnet")
QV_REGISTER_COMPONENT_AS(qv::MagnetController, "MagnetController")
