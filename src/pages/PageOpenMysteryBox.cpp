/*
 * Runs the opening of mystery boxes as a small cycle driven by taps and timers. CallStart clears
 * the last round and sets out a box; the first tap in TapScene settles the prize and starts the
 * burst; CreateItemBonus, run by a timer, swaps the box for the prize; the next tap starts over or
 * leaves. The flags openDone_ and allowTap_ decide what a tap means, and Update animates whichever
 * models exist. A prize bought in the shop waits in the static bought_, so it must be handed over
 * before the page opens.
 */
#include "pages/PageOpenMysteryBox.h"

#include <cmath>

#include "core/Modules.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "lang/LanguageFonts.h"
#include "pages/PageNav.h"
#include "pages/PageShopItems.h"

namespace qv {

namespace {
using L = AllLanguages;
constexpr float kBurstSeconds = 0.4f;  // the box swells and goes
constexpr float kSpinDegrees = 60;     // per second, box and prize alike

void Show(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
void Label(engine::ui::Text* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
}  // namespace

void PageOpenMysteryBox::VisitFields(engine::FieldVisitor& v) {
  v.Field("listItemBonus", listItemBonus);
  v.Field("mysteryBox", mysteryBox);
  v.Field("effectExplosion", effectExplosion);
  v.Field("effectAura", effectAura);
  v.Field("textKey", textKey);
  v.Field("textCoin", textCoin);
  v.Field("textBox", textBox);
  v.Field("textStatus", textStatus);
  v.Field("textTitleItem", textTitleItem);
  v.Field("textNoteItem", textNoteItem);
  v.Field("textHeading", textHeading);
  v.Field("burst", burst);
  v.Field("timeCreateItem", timeCreateItem);
  v.Field("distanceShow", distanceShow);
  v.Field("dropShow", dropShow);
}

void PageOpenMysteryBox::Awake() {
  instance_ = this;
  Routine(PageNav::kCallStart, &PageOpenMysteryBox::CallStart);
  Routine("TapScene", &PageOpenMysteryBox::TapScene);
  // CreateItemBonus and AllowClickTap are run by Invoke under these names, so the constants must
  // be the same in both places.
  Routine(kCreateItemBonus, &PageOpenMysteryBox::CreateItemBonus);
  Routine(kAllowClickTap, &PageOpenMysteryBox::AllowClickTap);
  Routine("ChangeAllLanguage", &PageOpenMysteryBox::ChangeAllLanguage);
  // The amounts and table rows come with the prize models.
  for (size_t k = 0; k < listItemBonus.size() && k < 5; ++k) {
    // A copy is made just to read its ItemBonusInformation and is removed again. A kind with no
    // template or no information keeps its default range and row, and the limit of five matches
    // ranges_ and indexInfo_.
    engine::GameObject* copy = engine::Instantiate(listItemBonus[k], nullptr);
    if (!copy) continue;
    if (auto* info = copy->GetComponentInChildren<ItemBonusInformation>(true)) {
      ranges_[k] = info->valueItem;
      indexInfo_[k] = info->indexInfo;
    }
    engine::Scene::Current()->DestroyImmediate(copy);
  }
}

void PageOpenMysteryBox::OnDestroy() {
  // The check keeps a newer page's pointer when an older one is destroyed after it.
  if (instance_ == this) instance_ = nullptr;
  ClearModels();
}

void PageOpenMysteryBox::OnDisable() {
  // Leaving mid-animation: the prize is already in the stock; only the models go.
  ClearModels();
  // Pending CreateItemBonus and AllowClickTap calls are dropped; otherwise a prize model could be
  // built after the page was left.
  CancelInvoke();
}

void PageOpenMysteryBox::ClearModels() {
  // Each reference is emptied after its model goes, so calling this again, as OnDisable and then
  // OnDestroy may do, finds nothing left to destroy.
  for (engine::ObjectRef* o : {&mysteryBoxUse_, &effectAuraUse_, &itemBonus_, &explosion_}) {
    if (engine::GameObject* g = o->get()) engine::Destroy(g);
    o->Reset();
  }
}

// Kept in a static, so it works before the page has ever been awake. It stays until a tap takes
// it, and a second call before that replaces the first prize.
void PageOpenMysteryBox::BoughtBox(ShopRules::Prize prize) { bought_ = prize; }

// The result points at the shared ranges_ array, indexed by prize kind. Before the page is awake
// its templates are read on each call; once there is an instance, the values from Awake are
// returned.
const engine::Vec2* PageOpenMysteryBox::PrizeRanges() {
  // The page wakes when first shown; before that its templates are read here.
  if (!instance_ && Modules::containOpenBox)
    if (auto* page = Modules::containOpenBox->GetComponentInChildren<PageOpenMysteryBox>(true))
      for (size_t k = 0; k < page->listItemBonus.size() && k < 5; ++k)
        if (engine::GameObject* copy = engine::Instantiate(page->listItemBonus[k], nullptr)) {
          if (auto* info = copy->GetComponentInChildren<ItemBonusInformation>(true)) ranges_[k] = info->valueItem;
          engine::Scene::Current()->DestroyImmediate(copy);
        }
  return ranges_;
}

void PageOpenMysteryBox::ShowCounts() {
  // Holding back the bought prize keeps the labels from giving it away: with 1500 coins in total
  // and a prize of 500 coins, 1000 is shown until the box is open. TapScene clears bought_ without
  // calling this, so the labels stay put until CreateItemBonus refreshes them.
  int coins = Modules::totalCoin, keys = Modules::totalKey;
  // A bought box's prize is in the totals already; it shows when the box opens.
  if (!openDone_ && bought_) {
    if (bought_->kind == 0) coins -= bought_->amount;
    if (bought_->kind == 1) keys -= bought_->amount;
  }
  PageNav::SetText(textKey, std::to_string(keys));
  PageNav::SetText(textCoin, std::to_string(coins));
  // A bought box is counted on top of the stored ones until it is opened.
  PageNav::SetText(textBox, std::to_string(Modules::totalMysteryBox + (bought_ && !openDone_ ? 1 : 0)));
}

// Runs when the page opens and again from TapScene for each further box, so everything from the
// previous round has to be reset here.
void PageOpenMysteryBox::CallStart() {
  openDone_ = false;
  allowTap_ = true;
  // A negative time means the box is idle; Update swells and shakes it from 0 upwards.
  openTime_ = -1;
  prize_.reset();
  ClearModels();
  ShowCounts();
  // The point and yaw are taken once per round, so the explosion and the prize appear where the
  // box stood even if the camera moves.
  point_ = PageNav::InFrontOfCamera(distanceShow, dropShow, 0, &yaw_);
  spin_ = 0;
  if (mysteryBox) {
    mysteryBoxUse_ = engine::ObjectRef(engine::Instantiate(mysteryBox, nullptr));
    if (engine::GameObject* b = mysteryBoxUse_.get()) b->transform.SetPosition(point_);
  }
  if (effectAura) {
    effectAuraUse_ = engine::ObjectRef(engine::Instantiate(effectAura, nullptr));
    if (engine::GameObject* a = effectAuraUse_.get()) a->transform.SetPosition(point_);
  }
  Show(burst, false);
  Label(textTitleItem, false);
  Label(textNoteItem, false);
  ChangeAllLanguage();
}

void PageOpenMysteryBox::ChangeAllLanguage() {
  SetLanguageLabel(textHeading, L::Text(L::shopChestBox), LangFont::title);
  SetLanguageLabel(textStatus, L::Text(openDone_ ? L::otherTapContinue : L::otherTapOpen), LangFont::title);
  if (prize_ && openDone_) {
    const int row = indexInfo_[prize_->kind];
    const std::string name = L::Text(L::otherNameItemBonus, row), amount = std::to_string(prize_->amount);
    // Counted goods read "2x NAME"; the Arabic title font has no Latin x, so there it is "2 NAME".
    const bool counted = prize_->kind > 1 && L::CurrentIndex() != 6;
    // Kinds 0 and 1 are coins and keys and read "500 NAME"; from kind 2 on, an amount of 2 reads
    // "2x NAME".
    SetLanguageLabel(textTitleItem, counted ? amount + "x " + name : amount + " " + name, LangFont::title);
    SetLanguageLabel(textNoteItem, L::Text(L::otherInfoItemBonus, row), LangFont::text);
  }
}

// The same tap has two meanings: before the reveal it opens the box, after it the page goes on to
// the next box or leaves. The back key comes through here too, so it cannot skip the locked second
// after an opening.
void PageOpenMysteryBox::TapScene() {
  if (!allowTap_) return;
  if (!openDone_) {
    allowTap_ = false;
    Modules::PlayAudioClipFree(Modules::audioOpenBox, false);
    // The prize is settled at the tap: a bought box's was paid and saved with it; a box from the
    // run is drawn and saved now, so neither the animation nor leaving the page can lose it.
    if (bought_) {
      prize_ = bought_;
      // Used up here, so the next tap goes on only if another box is stored.
      bought_.reset();
    } else if (Modules::totalMysteryBox > 0) {
      // With no bought or stored box prize_ stays empty; the burst still plays, but no prize or
      // description appears.
      prize_ = ShopRules::DrawPrize(PrizeRanges());
      Modules::totalMysteryBox = std::max(Modules::totalMysteryBox - 1, 0);
    }
    openTime_ = 0;
    // The model's lid opens with its light while the page swells and shakes the box.
    if (engine::GameObject* b = mysteryBoxUse_.get())
      if (auto* lid = b->GetComponentInChildren<engine::Animator>()) lid->SetTrigger(kTriggerLidOpen);
    if (effectExplosion) {
      explosion_ = engine::ObjectRef(engine::Instantiate(effectExplosion, nullptr));
      if (engine::GameObject* e = explosion_.get()) e->transform.SetPosition(point_);
    }
    // The reveal has to come before taps are accepted again. With the default 0.5 s against 1 s,
    // the next tap finds openDone_ set and moves on; a timeCreateItem above 1 would let a tap in
    // between count as another opening.
    Invoke(kCreateItemBonus, timeCreateItem);
    Invoke(kAllowClickTap, 1);
    return;
  }
  PageNav::Click();
  if (Modules::totalMysteryBox >= 1 || bought_)
    CallStart();
  else
    Leave();
}

void PageOpenMysteryBox::Leave() {
  engine::GameObject* self = Modules::containOpenBox ? Modules::containOpenBox : gameObject();
  if (Modules::nextPageOpenBox == "ShopItems") {
    if (!PageNav::Open(Modules::containShopItem, self)) PageNav::Home(self, false);
  } else {
    PageNav::Results(self);
  }
  // Open and Home normally hide this page already; this covers the paths where they did not.
  self->SetActive(false);
}

void PageOpenMysteryBox::CreateItemBonus() {
  if (engine::GameObject* b = mysteryBoxUse_.get()) engine::Destroy(b);
  mysteryBoxUse_.Reset();
  Show(burst, true);
  if (prize_) {
    const int kind = prize_->kind;
    // A kind outside the list or without a template gets no model, but its name and amount are
    // still shown.
    if (kind >= 0 && kind < static_cast<int>(listItemBonus.size()) && listItemBonus[kind]) {
      engine::GameObject* prize = engine::Instantiate(listItemBonus[kind], nullptr);
      itemBonus_ = engine::ObjectRef(prize);
      if (prize) {
        prize->transform.SetPosition(point_ + engine::Vec3(0, 0.4f, 0));
        // The scale is read before the model is shrunk, because Update uses it as the size to stop
        // at: a model of scale 1.5 starts at 0.3 and grows back to 1.5.
        prizeScale_ = prize->transform.localScale().x;  // the model's own size, grown into
        prize->transform.SetLocalScale(engine::Vec3(0.2f * prizeScale_));
      }
    }
    Label(textTitleItem, true);
    Label(textNoteItem, true);
  }
  // Set before the two calls below, since both read it: the counts now include the prize and the
  // prompt changes from opening to continuing.
  openDone_ = true;
  ShowCounts();
  ChangeAllLanguage();
}

void PageOpenMysteryBox::AllowClickTap() { allowTap_ = true; }

void PageOpenMysteryBox::Update() {
  if (engine::Input::backPressed()) TapScene();
  const float dt = engine::Time::deltaTime;
  // spin_ gains 60 degrees a second; the box turns at half that rate, 30, the prize at twice, 120,
  // and the rays at 60.
  spin_ += kSpinDegrees * dt;
  if (engine::GameObject* box = mysteryBoxUse_.get()) {
    float s = 1, shake = 0;
    if (openTime_ >= 0) {
      openTime_ += dt;
      // u runs from 0 to 1 over the burst and then holds. At 0.2 s it is 0.5, so the box is 1.25
      // times its size and shakes by up to 6 degrees; from 0.4 s it stands still at 1.5 until
      // CreateItemBonus removes it.
      const float u = std::min(openTime_ / kBurstSeconds, 1.0f);
      s = 1 + 0.5f * u;
      shake = std::sin(openTime_ * 60) * 12 * (1 - u);
    }
    box->transform.SetLocalScale(engine::Vec3(s));
    box->transform.SetEulerAngles(engine::Vec3(0, yaw_ + spin_ * 0.5f, shake));
  }
  if (engine::GameObject* prize = itemBonus_.get()) {
    engine::Vec3 sc = prize->transform.localScale();
    // Growth is in proportion to the model's own size, so each prize takes about 0.27 s from a
    // fifth to full size, and the minimum stops it there.
    const float grow = std::min(sc.x + dt * 3.0f * prizeScale_, prizeScale_);
    prize->transform.SetLocalScale(engine::Vec3(grow));
    prize->transform.SetEulerAngles(engine::Vec3(0, yaw_ + 180 + spin_ * 2, 0));
  }
  if (burst && burst->activeSelf()) {
    burst->transform.SetLocalEulerAngles(engine::Vec3(0, 0, spin_));
  }
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::PageOpenMysteryBox, "PageOpenMysteryBox")
