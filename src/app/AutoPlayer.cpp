#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "ads/AdKit.h"
#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Selectable.h"
#include "hero/ToHero.h"
#include "pages/ButtonItemBuy.h"
#include "pages/OnlineRace.h"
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
  v.Field("cardWait", cardWait);
  v.Field("dialogWait", dialogWait);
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

bool AutoPlayer::AnswerCard(float dt) {
  const ads::AdCard& card = ads::AdKit::Get().card();
  if (!card.showing) {
    cardTime_ = 0;
    return false;
  }
  // A rewarded video is watched to its end, an interstitial closed once it has been seen.
  cardTime_ += dt;
  if (cardTime_ >= cardWait && card.closeVisible() && ads::AdKit::Get().CloseCard())
    Modules::PlayAudioClipFree(Modules::audioButton, false);  // the card's close button
  return true;
}

namespace {
bool Shown(const engine::GameObject* box) { return box && box->activeSelf(); }

void TapClose(engine::GameObject* box) {
  engine::GameObject* close = Modules::GetChildGameObject(box, "ButtonClose");
  if (auto* b = close ? close->GetComponent<engine::ui::Button>() : nullptr)
    b->Click();
  else
    PageMainGame::CloseBox(box);
}
}  // namespace

bool AutoPlayer::CloseDialogs(PageMainGame* page, float dt) {
  // Top to bottom: the language list lies over the settings. The opponent search is left to
  // whoever started it: it ends on its own.
  engine::GameObject* boxes[] = {page->listLanguageBox, page->mesSetting, page->missionsBox,  page->challengeBox,
                                 page->rateBox,         page->getSkisBox, page->getKeysBox,   page->shareFBBox,
                                 page->inviteFBBox,     page->signOutBox, page->friendsFBBox, page->networkBox,
                                 page->roomBox};
  if (closingBox_ && !closingBox_->activeSelf()) closingBox_ = nullptr;  // gone: may come again
  engine::GameObject* open = nullptr;
  for (engine::GameObject* box : boxes)
    if (Shown(box)) {
      open = box;
      break;
    }
  if (!open) {
    closeTime_ = 0;
    return false;
  }
  closeTime_ += dt;
  // Read a moment, then tapped once; its closing clip plays out before the next one is tapped.
  if (open == closingBox_ || closeTime_ < dialogWait) return true;
  closeTime_ = 0;
  closingBox_ = open;
  TapClose(open);
  return true;
}

void AutoPlayer::AnswerPause(PageMainGame* page, float dt) {
  pauseTime_ += dt;
  if (pauseTime_ < dialogWait) return;
  if (CloseDialogs(page, dialogWait)) return;
  // The count-down to the run's restart plays on by itself.
  if (!Shown(page->mesPauseGame) || Shown(page->mesCountTime)) return;
  pauseTime_ = 0;
  if (auto* p = page->mesPauseGame->GetComponent<MessagePauseGame>()) p->ButtonCloseClick();
}

void AutoPlayer::Update() {
  PageMainGame* page = PageMainGame::instance();
  if (!page) return;
  // On the unscaled clock: a card and a pause stop the game's.
  const float unscaled = engine::Time::unscaledDeltaTime;
  if (AnswerCard(unscaled)) return;
  if (engine::Time::timeScale == 0) {
    AnswerPause(page, unscaled);
    return;
  }
  pauseTime_ = 0;
  // A race's result: read, then its button.
  if (Shown(page->resultOnlineBox)) {
    raceTime_ += unscaled;
    if (raceTime_ >= resultsWait) {
      raceTime_ = 0;
      if (auto* r = page->resultOnlineBox->GetComponent<MessageResultOnline>()) r->ButtonOkayClick();
    }
    return;
  }
  raceTime_ = 0;
  const float dt = engine::Time::deltaTime;
  switch (Modules::statusGame) {
    case StatusGame::menu:
      // Whatever lies over the menu first (the day's offers at launch, the rate prompt); the
      // tap a moment after the last one has gone.
      if (!page->CheckNoMessageShow()) {
        menuTime_ = 0;
        CloseDialogs(page, dt);
        break;
      }
      menuTime_ += dt;
      if (menuTime_ >= menuWait) {
        menuTime_ = 0;
        page->ClickPlayGame(true);
      }
      break;
    case StatusGame::play:
      decideTime_ += dt;
      if (Modules::gameGuide == "YES") {
        // The first-run tutorial: do what it asks, a moment after it asks (at once when the track
        // waits for it).
        if (Modules::guideTrack && Modules::stepGuide <= 4 && !Modules::guideShown) {
          decideTime_ = 0;
          break;
        }
        if (decideTime_ < guideEvery && !Modules::guideWaiting) break;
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
      if (!box) {
        CloseDialogs(page, dt);
        break;
      }
      dialogTime_ += dt;
      if (dialogTime_ < (box == Modules::bonusFirstBox ? 1.5f : 1.0f)) break;
      dialogTime_ = 0;
      if (box == Modules::bonusFirstBox) {
        if (auto* b = box->GetComponent<MessageBonusFirst>()) b->ButtonCloseBox();
      } else if (box == Modules::mesNotEnoughKey) {
        if (auto* k = box->GetComponent<MessageBuyKeys>()) k->ButtonCancel();
      } else if (auto* m = box->GetComponent<MessageSaveMe>(); m && m->counting()) {
        // Keys enough for this revival: pay, as a player would; otherwise let it go.
        if (Modules::totalKey >= Modules::RevivalPrice()) {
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
