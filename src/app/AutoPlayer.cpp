#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Selectable.h"
#include "hero/ToHero.h"
#include "pages/ButtonItemBuy.h"
#include "pages/PageAchievement.h"
#include "pages/PageHighScore.h"
#include "pages/PageMainGame.h"
#include "pages/PageOpenMysteryBox.h"
#include "pages/RunDialogs.h"

namespace qv {

namespace {
const bool kFlag = [] {
  engine::App::DeclareFlag({"autoplay", false, "the autopilot plays runs back to back"});
  return true;
}();

// The main page adds the autopilot when it starts.
const bool kPlugged = [] {
  PageMainGame::addAutoPlayer = [](engine::GameObject* page) {
    if (AutoPlayer::Requested() && !page->GetComponent<AutoPlayer>()) page->AddComponent<AutoPlayer>();
  };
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
  v.Field("resultsWait", resultsWait);
}

AutoPlayer::Ahead AutoPlayer::Look(int lane, float heroY) const {
  static const int mask = 1 << engine::Layers::NameToLayer("QRX-Barrier");
  Ahead a;
  const float x = static_cast<float>(lane - 1) * laneWidth;
  // From behind the runner, so that a train already alongside is seen too (a ray does not see
  // a collider it starts in); distances are from the runner's front, negative alongside.
  const float from = -behind;
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(engine::Vec3(x, heroY + lowHeight, from), engine::Vec3(0, 0, 1), lookAhead + behind,
                               mask, hit, engine::QueryTriggers::ignore))
    a.low = hit.distance - behind;
  if (engine::Physics::Raycast(engine::Vec3(x, heroY + highHeight, from), engine::Vec3(0, 0, 1), lookAhead + behind,
                               mask, hit, engine::QueryTriggers::ignore))
    a.high = hit.distance - behind;
  return a;
}

float AutoPlayer::Room(const Ahead& a) {
  // A barrier seen at both heights fills the lane; one seen only low or only high is jumped or
  // rolled under, so the lane stays open past it.
  const bool full = a.low < 1e8f && a.high < 1e8f && std::abs(a.low - a.high) < 3.0f;
  if (full) return std::min(a.low, a.high);
  return 1e9f;
}

void AutoPlayer::Decide() {
  if (!Modules::mainCharacter) return;
  const engine::Vec3 p = Modules::mainCharacter->transform.position();
  const int lane = ToHero::Lane();
  // Still on the way to a lane, or in the air: let the last move finish.
  if (std::abs(p.x - static_cast<float>(lane - 1) * laneWidth) > 0.3f) return;
  const float y = p.y;
  // The nearer the barrier, the sooner the answer; the speed shortens the time it leaves.
  const float react = 8.0f + 8.0f * Modules::speedGame;
  Ahead here = Look(lane, y);
  const float room = Room(here);
  if (room < react) {
    // The lane is shut ahead: the open neighbour with the most room, or the one barely better.
    int best = -1;
    float bestRoom = room + 2.0f;
    for (int l : {lane - 1, lane + 1}) {
      if (l < 0 || l > 2) continue;
      const Ahead a = Look(l, y);
      const float r = std::min(Room(a), std::min(a.low, a.high) < 1.5f ? -1.0f : 1e9f);
      if (r > bestRoom) {
        best = l;
        bestRoom = r;
      }
    }
    if (best < 0) return;
    if (best < lane)
      ToHero::MoveLeft(true);
    else
      ToHero::MoveRight(true);
    ++moves_;
    return;
  }
  if (y > 0.5f) return;
  // A low barrier to jump or a high one to roll under, when it is near.
  const float jumpAt = 3.0f + 9.0f * Modules::speedGame;
  if (here.low < jumpAt && here.high > here.low + 3.0f) {
    ToHero::MoveUp(true);
    ++moves_;
  } else if (here.high < jumpAt && here.low > here.high + 3.0f) {
    ToHero::MoveDown(true);
    ++moves_;
  }
}

bool AutoPlayer::PagesAfterRun(float dt) {
  auto shown = [](engine::GameObject* page) { return page && page->activeSelf(); };
  // (The box page has its own taps, below.)
  engine::GameObject* page = shown(Modules::containHighScore)     ? Modules::containHighScore
                             : shown(Modules::containAchievement) ? Modules::containAchievement
                                                                  : nullptr;
  if (page != lastPage_) pageTime_ = 0;
  lastPage_ = page;
  if (!page) return false;
  pageTime_ += dt;
  engine::GameObject* cam = Modules::GetChildGameObject(page, "MainCamera");
  if (page == Modules::containHighScore && pageTime_ >= 1.5f) {
    if (auto* p = cam ? cam->GetComponent<PageHighScore>() : nullptr) p->TapToContinue();
  } else if (page == Modules::containAchievement && pageTime_ >= resultsWait) {
    if (auto* p = cam ? cam->GetComponent<PageAchievement>() : nullptr) p->ButtonPlayClick();
  }
  return true;
}

void AutoPlayer::Update() {
  PageMainGame* page = PageMainGame::instance();
  if (!page || engine::Time::timeScale == 0) return;
  const float dt = engine::Time::deltaTime;
  switch (Modules::statusGame) {
    case StatusGame::menu:
      menuTime_ += dt;
      if (menuTime_ >= menuWait && page->CheckNoMessageShow()) {
        menuTime_ = 0;
        page->ClickPlayGame(true);
      } else if (menuTime_ >= menuWait) {
        // The day's offers at launch: read a moment, then their X tapped once each; the closing
        // clip plays out before the next one opens.
        for (engine::GameObject* box : {page->missionsBox, page->challengeBox}) {
          if (box && !box->activeSelf() && box == closingBox_) closingBox_ = nullptr;  // gone: may come again
          if (!box || !box->activeSelf() || box == closingBox_) continue;
          closingBox_ = box;
          menuTime_ = 0;
          engine::GameObject* close = Modules::GetChildGameObject(box, "ButtonClose");
          if (auto* b = close ? close->GetComponent<engine::ui::Button>() : nullptr)
            b->Click();
          else
            PageMainGame::CloseBox(box);
        }
      }
      break;
    case StatusGame::play:
      decideTime_ += dt;
      if (Modules::gameGuide == "YES") {
        // The first-run tutorial: do what it asks, one step at a time.
        if (decideTime_ < guideEvery) break;
        decideTime_ = 0;
        switch (Modules::stepGuide) {
          case 0: ToHero::MoveLeft(true); break;
          case 1: ToHero::MoveRight(true); break;
          case 2: ToHero::MoveUp(true); break;
          case 3: ToHero::MoveDown(true); break;
          case 4: ToHero::UseSkis(); break;
          case 5:
            if (Modules::containButtonBuy)
              for (engine::Transform* c : Modules::containButtonBuy->transform.children())
                if (auto* b = c->gameObject->GetComponent<ButtonItemBuy>(); b && b->codeItem == "headStart")
                  b->ClickButton();
            break;
          default: break;
        }
        ++moves_;
      } else if (decideTime_ >= decideEvery) {
        decideTime_ = 0;
        Decide();
      }
      break;
    case StatusGame::over: {
      // The pages after a run, looked at a moment each: the new best tapped on, the results
      // left for the next run once their lists had time to arrive.
      if (PagesAfterRun(dt)) break;
      // Each dialog after a crash is looked at a moment first: the save-me offer is let go, the
      // not-enough-keys dialog declined, the first-run gift read and closed.
      auto shown = [](engine::GameObject* box) { return box && box->activeSelf(); };
      // The boxes of the run: opened one by one, each prize looked at a moment.
      if (shown(Modules::containOpenBox)) {
        dialogTime_ += dt;
        if (dialogTime_ < 1.2f) break;
        dialogTime_ = 0;
        if (auto* b = Modules::containOpenBox->GetComponent<PageOpenMysteryBox>()) b->TapScene();
        break;
      }
      engine::GameObject* box = shown(Modules::bonusFirstBox)     ? Modules::bonusFirstBox
                                : shown(Modules::mesNotEnoughKey) ? Modules::mesNotEnoughKey
                                : shown(Modules::mesSaveMeBox)    ? Modules::mesSaveMeBox
                                                                  : nullptr;
      if (box != lastBox_) dialogTime_ = 0;
      lastBox_ = box;
      if (!box) break;
      dialogTime_ += dt;
      if (dialogTime_ < (box == Modules::bonusFirstBox ? 1.5f : 1.0f)) break;
      dialogTime_ = 0;
      if (box == Modules::bonusFirstBox) {
        if (auto* b = box->GetComponent<MessageBonusFirst>()) b->ButtonCloseBox();
      } else if (box == Modules::mesNotEnoughKey) {
        if (auto* k = box->GetComponent<MessageBuyKeys>()) k->ButtonCancel();
      } else if (auto* m = box->GetComponent<MessageSaveMe>(); m && m->counting()) {
        // Keys enough for this revival: pay, as a player would; otherwise let it go.
        if (Modules::totalKey >= (1 << std::min(Modules::timeSaveMe, 30))) {
          m->ButtonSaveMeClick();
          ++revivals_;
        } else {
          m->PanelOutsideClick();
        }
      }
      break;
    }
    default: break;
  }
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::AutoPlayer, "AutoPlayer")
