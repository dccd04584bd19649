#include "app/AutoPlayer.h"

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "pages/HeroLink.h"
#include "pages/PageMainGame.h"
#include "pages/RunDialogs.h"

namespace qv {

namespace {
const bool kFlag = [] {
  engine::App::DeclareFlag({"autoplay", false, "the autopilot plays runs back to back"});
  return true;
}();
}  // namespace

bool AutoPlayer::Requested() { return engine::App::options().values.count("autoplay") > 0; }

void AutoPlayer::VisitFields(engine::FieldVisitor& v) {
  v.Field("lookAhead", lookAhead);
  v.Field("laneWidth", laneWidth);
  v.Field("lowHeight", lowHeight);
  v.Field("highHeight", highHeight);
  v.Field("menuWait", menuWait);
}

AutoPlayer::Ahead AutoPlayer::Look(int lane, float heroY) const {
  static const int mask = 1 << engine::Layers::NameToLayer("QRX-Barrier");
  Ahead a;
  const float x = static_cast<float>(lane - 1) * laneWidth;
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(engine::Vec3(x, heroY + lowHeight, 0.5f), engine::Vec3(0, 0, 1), lookAhead, mask, hit,
                               engine::QueryTriggers::ignore))
    a.low = hit.distance;
  if (engine::Physics::Raycast(engine::Vec3(x, heroY + highHeight, 0.5f), engine::Vec3(0, 0, 1), lookAhead, mask, hit,
                               engine::QueryTriggers::ignore))
    a.high = hit.distance;
  return a;
}

void AutoPlayer::Decide() {
  if (!Modules::mainCharacter) return;
  const float y = Modules::mainCharacter->transform.position().y;
  const int lane = HeroLink::Lane();
  // The nearer the barrier, the sooner the answer; the speed shortens the time it leaves.
  const float react = 9.0f + 6.0f * Modules::speedGame;
  Ahead here = Look(lane, y);
  if (!here.Blocked(react)) return;
  // A free lane next door first, the far one through the middle only when the middle is free.
  int best = -1;
  float bestRoom = here.low < here.high ? here.low : here.high;
  for (int l : {lane - 1, lane + 1}) {
    if (l < 0 || l > 2) continue;
    Ahead a = Look(l, y);
    float room = a.low < a.high ? a.low : a.high;
    if (room > bestRoom + 4) {
      best = l;
      bestRoom = room;
    }
  }
  if (best >= 0) {
    if (best < lane) HeroLink::MoveLeft(true);
    else HeroLink::MoveRight(true);
  } else if (here.low < react && here.high >= here.low + 3) {
    HeroLink::MoveUp(true);
  } else if (here.high < react && here.low > here.high + 3) {
    HeroLink::MoveDown(true);
  } else {
    HeroLink::MoveUp(true);  // nothing better: try to get over it
  }
  ++moves_;
}

void AutoPlayer::Update() {
  PageMainGame* page = PageMainGame::instance();
  if (!page || engine::Time::timeScale == 0) return;
  const float dt = engine::Time::deltaTime;
  switch (Modules::statusGame) {
    case StatusGame::menu:
      overTime_ = 0;
      menuTime_ += dt;
      if (menuTime_ >= menuWait && page->CheckNoMessageShow()) {
        menuTime_ = 0;
        page->ClickPlayGame(true);
      } else if (menuTime_ >= menuWait) {
        // The day's offers at launch: close them as a player would.
        for (engine::GameObject* box : {page->missionsBox, page->challengeBox})
          if (box && box->activeSelf()) PageMainGame::CloseBox(box);
      }
      break;
    case StatusGame::play:
      overTime_ = 0;
      decideTime_ += dt;
      if (decideTime_ >= decideEvery) {
        decideTime_ = 0;
        Decide();
      }
      break;
    case StatusGame::over:
      // Let the offer go after a short look; close the first-run gift.
      overTime_ += dt;
      if (overTime_ > 1.0f) {
        if (Modules::mesSaveMeBox && Modules::mesSaveMeBox->activeSelf())
          if (auto* m = Modules::mesSaveMeBox->GetComponent<MessageSaveMe>(); m && m->counting()) m->PanelOutsideClick();
        if (Modules::bonusFirstBox && Modules::bonusFirstBox->activeSelf())
          if (auto* b = Modules::bonusFirstBox->GetComponent<MessageBonusFirst>()) b->ButtonCloseBox();
        if (Modules::mesNotEnoughKey && Modules::mesNotEnoughKey->activeSelf())
          if (auto* k = Modules::mesNotEnoughKey->GetComponent<MessageBuyKeys>()) k->ButtonCancel();
      }
      break;
    default:
      break;
  }
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::AutoPlayer, "AutoPlayer")
