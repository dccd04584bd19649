/*
 * Sells boosts and upgrades for coins on two tabbed panels and keeps the rows in step with the
 * coin total. Row controllers work out what a row shows, while the button components make the
 * purchase through ShopRules and report failures in a note that a timer restores. The price
 * charged is read back from the row's cost label, so that label must hold the price before a
 * click. PageShopItems reloads the rows whenever Modules::totalCoin differs from the total it last
 * showed. Buying a mystery box settles its prize first and then opens the box page.
 */
#include "pages/PageShopItems.h"

#include <cmath>
#include <iterator>

#include "core/Modules.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "lang/LanguageFonts.h"
#include "pages/PageNav.h"
#include "pages/PageOpenMysteryBox.h"
#include "pages/ShopRules.h"

namespace qv {

namespace {
using L = AllLanguages;
const engine::Color kBuyOn{0.26f, 0.71f, 0.29f, 1}, kBuyOff{0.55f, 0.58f, 0.62f, 1};
const engine::Color kTabOn{1, 0.56f, 0.12f, 1}, kTabOff{0.14f, 0.34f, 0.77f, 1};
const engine::Color kPriceOn{1, 0.89f, 0.48f, 1}, kPriceOff{1, 0.45f, 0.45f, 1};

// Turns an upgrade row's code into the power-up whose duration is shown: code 2 gives the magnet.
// A code outside 0 to 5 falls back to the hoverboard, which keeps the index inside the array.
TypeItems UpgradeItem(int code) {
  const TypeItems items[] = {TypeItems::jetpack, TypeItems::sneaker,   TypeItems::magnet,
                             TypeItems::xpoint,  TypeItems::hoverbike, TypeItems::hoverboard};
  return items[code >= 0 && code < 6 ? code : 5];
}
void SetColor(engine::ui::Text* t, const engine::Color& c) {
  if (t) t->color = c, t->SetDirty();
}
void SetColor(engine::ui::Image* i, const engine::Color& c) {
  if (i) i->color = c, i->SetDirty();
}
std::string Total(int code) {
  // Code 3 is the mystery box, which is opened on purchase and so has no stock to show.
  if (code == 3) return L::Text(L::shopUseRight);
  int* count = ShopRules::BoostCount(code);
  // A code without a counter shows a total of 0.
  return L::Text(L::shopTotal) + " " + std::to_string(count ? *count : 0);
}
// The label is the source of the price, so its text must stay a plain number. For upgrades
// LoadDataNow writes it; boost rows keep the text they were given. A missing label counts as a
// price of 0.
int PriceOf(engine::ui::Text* t) { return t ? Modules::IntParseFast(t->text) : 0; }
}  // namespace

// ---------- the page ----------

void PageShopItems::VisitFields(engine::FieldVisitor& v) {
  v.Field("textKey", textKey);
  v.Field("textCoin", textCoin);
  v.Field("textHighScore", textHighScore);
  v.Field("panelBuyItem", panelBuyItem);
  v.Field("panelUpgrades", panelUpgrades);
  v.Field("tabBuyItem", tabBuyItem);
  v.Field("tabUpgrades", tabUpgrades);
  v.Field("textBuyItemA", textBuyItemA);
  v.Field("textBuyItemB", textBuyItemB);
  v.Field("textUpgradeA", textUpgradeA);
  v.Field("textUpgradeB", textUpgradeB);
  v.Field("textSingleUse", textSingleUse);
  v.Field("textPlay", textPlay);
  v.Field("textTitle", textTitle);
  v.Field("textBuy", textBuy);
  v.Field("textHoverboard", textHoverboard);
  v.Field("textHoverboardNote", textHoverboardNote);
  v.Field("textChestBox", textChestBox);
  v.Field("textChestBoxNote", textChestBoxNote);
  v.Field("textHeadStart", textHeadStart);
  v.Field("textHeadStartNote", textHeadStartNote);
  v.Field("textScoreBooster", textScoreBooster);
  v.Field("textScoreBoosterNote", textScoreBoosterNote);
  v.Field("textJetpack", textJetpack);
  v.Field("textJetpackNote", textJetpackNote);
  v.Field("textSuperSneaker", textSuperSneaker);
  v.Field("textSuperSneakerNote", textSuperSneakerNote);
  v.Field("textMagnet", textMagnet);
  v.Field("textMagnetNote", textMagnetNote);
  v.Field("textMultiplier", textMultiplier);
  v.Field("textMultiplierNote", textMultiplierNote);
  v.Field("textHoverbike", textHoverbike);
  v.Field("textHoverbikeNote", textHoverbikeNote);
  v.Field("textHoverboardU", textHoverboardU);
  v.Field("textHoverboardUNote", textHoverboardUNote);
  v.Field("listSingleItems", listSingleItems);
}

void PageShopItems::Awake() {
  instance_ = this;
  Routine(PageNav::kCallStart, &PageShopItems::CallStart);
  Routine("ButtonBuyItemClick", &PageShopItems::ButtonBuyItemClick);
  Routine("ButtonUpgradesClick", &PageShopItems::ButtonUpgradesClick);
  Routine("ButtonPlayClick", &PageShopItems::ButtonPlayClick);
  Routine("ButtonGoHomeClick", &PageShopItems::ButtonGoHomeClick);
  Routine("ButtonRankClick", &PageShopItems::ButtonRankClick);
}

void PageShopItems::OnDestroy() {
  // A page destroyed late must not clear the pointer of the one that replaced it.
  if (instance_ == this) instance_ = nullptr;
}

void PageShopItems::CallStart() {
  ChangeAllLanguage();
  UpdateCoins();
  UpdateKeys();
  // The score is rounded to a whole number, halves away from zero, so 1234.5 shows as 1235.
  PageNav::SetText(textHighScore, std::to_string(static_cast<long long>(std::lround(Modules::totalScore))));
  // Each entry starts on the boosts, as a shop's front shelf.
  if (panelBuyItem) panelBuyItem->SetActive(true);
  if (panelUpgrades) panelUpgrades->SetActive(false);
  SetColor(tabBuyItem, kTabOn);
  SetColor(tabUpgrades, kTabOff);
  // Comes last so the rows are built from the current language and coins, and it records the total
  // that Update compares with.
  RefreshRows();
}

// Sets all captions from tables of label, text key and font; a new label usually needs just an
// entry. It can run again while the page is open, as it leaves the chosen tab alone.
void PageShopItems::ChangeAllLanguage() {
  struct Caption {
    engine::ui::Text* text;
    const LangText* key;
    LangFont font;
  };
  const std::string upgrade = L::Text(L::shopDetailUpgrades) + " ";
  // The order matters: the loop below aligns from index 7, textHoverboard, onwards. The seven
  // entries before it are tab, heading and play captions that keep their own alignment, so a new
  // one of that sort means raising the 7.
  const Caption captions[] = {
      {textBuyItemA, &L::shopBuyItem, LangFont::title},
      {textBuyItemB, &L::shopBuyItem, LangFont::title},
      {textUpgradeA, &L::shopUpgrades, LangFont::title},
      {textUpgradeB, &L::shopUpgrades, LangFont::title},
      {textSingleUse, &L::shopSingleUse, LangFont::title},
      {textPlay, &L::menuPlay, LangFont::title},
      {textTitle, &L::menuShop, LangFont::title},
      {textHoverboard, &L::shopHoverboard, LangFont::title},
      {textHoverboardNote, &L::shopDetailHoverboard, LangFont::text},
      {textChestBox, &L::shopChestBox, LangFont::title},
      {textChestBoxNote, &L::shopDetailChestbox, LangFont::text},
      {textHeadStart, &L::shopHeadStart, LangFont::title},
      {textHeadStartNote, &L::shopDetailHeadstart, LangFont::text},
      {textScoreBooster, &L::shopScoreBooster, LangFont::title},
      {textScoreBoosterNote, &L::shopDetailScoreBooster, LangFont::text},
      {textJetpack, &L::shopJetpack, LangFont::title},
      {textSuperSneaker, &L::shopSneaker, LangFont::title},
      {textMagnet, &L::shopCoinMagnet, LangFont::title},
      {textMultiplier, &L::shop2xMultiplier, LangFont::title},
      {textHoverbike, &L::shopHoverbike, LangFont::title},
      {textHoverboardU, &L::shopHoverboard, LangFont::title},
  };
  for (const Caption& c : captions) SetLanguageLabel(c.text, L::Text(*c.key), c.font);
  // The rows' titles and notes start on the reading side.
  for (int i = 7; i < static_cast<int>(std::size(captions)); ++i) PageNav::AlignStart(captions[i].text);
  // These notes are put together from a shared prefix and the item's name, so they cannot come
  // straight from the table above.
  const std::pair<engine::ui::Text*, const LangText*> notes[] = {
      {textJetpackNote, &L::shopJetpack},     {textSuperSneakerNote, &L::shopSneaker},
      {textMagnetNote, &L::shopCoinMagnet},   {textMultiplierNote, &L::shop2xMultiplier},
      {textHoverbikeNote, &L::shopHoverbike}, {textHoverboardUNote, &L::shopHoverboard}};
  for (auto& [t, key] : notes) {
    SetLanguageLabel(t, upgrade + L::Text(*key), LangFont::text);
    PageNav::AlignStart(t);
  }
  for (engine::ui::Text* t : textBuy) SetLanguageLabel(t, L::Text(L::shopButtonBuy), LangFont::title);
  // The boost rows' totals contain translated words, so they are built again for the new language.
  for (engine::GameObject* row : listSingleItems)
    if (row)
      if (auto* b = row->GetComponent<BuyItemController>()) b->LoadDataNow();
}

void PageShopItems::UpdateCoins() { PageNav::SetText(textCoin, std::to_string(Modules::totalCoin)); }
void PageShopItems::UpdateKeys() { PageNav::SetText(textKey, std::to_string(Modules::totalKey)); }

void PageShopItems::RefreshRows() {
  // Noted before the rows load, so one change of coins causes one refresh in Update and not one
  // per frame.
  shownCoins_ = Modules::totalCoin;
  for (engine::GameObject* panel : {panelBuyItem, panelUpgrades}) {
    if (!panel) continue;
    std::vector<UpgradesController*> ups;
    // Passing true takes in inactive rows, so the hidden panel is already right when its tab is
    // chosen.
    panel->GetComponentsInChildren<UpgradesController>(ups, true);
    for (auto* u : ups) u->LoadDataNow();
    std::vector<BuyItemController*> boosts;
    panel->GetComponentsInChildren<BuyItemController>(boosts, true);
    for (auto* b : boosts) b->LoadDataNow();
  }
}

void PageShopItems::Update() {
  if (engine::Input::backPressed()) {
    ButtonGoHomeClick();
    // The page is on its way out, so refreshing its rows would be wasted work.
    return;
  }
  // The buy buttons grey out as soon as the coins no longer reach their price.
  if (shownCoins_ != Modules::totalCoin) RefreshRows();
}

// Switching tabs changes just visibility and tab colours; the rows load their data in OnEnable and
// in RefreshRows.
void PageShopItems::ButtonBuyItemClick() {
  PageNav::Click();
  if (panelBuyItem) panelBuyItem->SetActive(true);
  if (panelUpgrades) panelUpgrades->SetActive(false);
  SetColor(tabBuyItem, kTabOn);
  SetColor(tabUpgrades, kTabOff);
}

void PageShopItems::ButtonUpgradesClick() {
  PageNav::Click();
  if (panelBuyItem) panelBuyItem->SetActive(false);
  if (panelUpgrades) panelUpgrades->SetActive(true);
  SetColor(tabBuyItem, kTabOff);
  SetColor(tabUpgrades, kTabOn);
}

void PageShopItems::ButtonPlayClick() {
  Modules::PlayAudioClipFree(Modules::audioTapPlay, false);
  // The page's root is hidden as a whole; this object stands in when no root is set. Passing true
  // asks Home to start a run.
  PageNav::Home(Modules::containShopItem ? Modules::containShopItem : gameObject(), true);
}

void PageShopItems::ButtonGoHomeClick() {
  PageNav::Click();
  PageNav::Home(Modules::containShopItem ? Modules::containShopItem : gameObject(), false);
}

void PageShopItems::ButtonRankClick() {
  PageNav::Click();
  // Goes to the results page, or to the menu when that page cannot be opened.
  PageNav::Results(Modules::containShopItem ? Modules::containShopItem : gameObject());
}

// ---------- upgrade rows ----------

void UpgradesController::VisitFields(engine::FieldVisitor& v) {
  v.Field("codeItem", codeItem);
  v.Field("progressBox", progressBox);
  v.Field("textCost", textCost);
  v.Field("textNote", textNote);
  v.Field("textLevel", textLevel);
  v.Field("textTime", textTime);
  v.Field("buyButton", buyButton);
  v.Field("maxCost", maxCost);
}

// The note starts hidden because it is meant for passing messages; ShowError in ButtonUpgradesItem
// turns its note on when a purchase is refused.
void UpgradesController::OnEnable() {
  LoadDataNow();
  if (textNote) textNote->gameObject()->SetActive(false);
}

void UpgradesController::LoadDataNow() {
  int* level = ShopRules::UpgradeLevel(codeItem);
  // A code with no level leaves the row as it was.
  if (!level) return;
  const float price = ShopRules::UpgradePrice(*level, maxCost);
  // The fraction is cut off here and in the comparison below, so a price of 1499.9 is shown as
  // 1499 and 1499 coins light the button. ButtonClick later reads this same number back.
  PageNav::SetText(textCost, std::to_string(static_cast<long long>(price)));
  if (progressBox) {
    // The bar shows the share of levels bought: level 3 of 6 would fill half. A maximum of zero or
    // less shows a full bar and avoids the division.
    progressBox->fillAmount = Modules::maxLevelItem > 0 ? static_cast<float>(*level) / Modules::maxLevelItem : 1.0f;
    progressBox->SetDirty();
  }
  PageNav::SetText(textLevel, std::to_string(*level) + "/" + std::to_string(Modules::maxLevelItem));
  // What the level buys: the power-up's longest time now.
  const engine::Vec2 t = Modules::GetTimeItemUse(UpgradeItem(codeItem));
  PageNav::SetText(textTime, std::to_string(static_cast<int>(std::lround(t.y))) + " s");
  const bool full = *level >= Modules::maxLevelItem;
  const bool afford = Modules::totalCoin >= static_cast<int>(price);
  // A full row greys its button however many coins there are, while the price colour below depends
  // on the coins alone.
  SetColor(buyButton, afford && !full ? kBuyOn : kBuyOff);
  SetColor(textCost, afford ? kPriceOn : kPriceOff);
}

void ButtonUpgradesItem::VisitFields(engine::FieldVisitor& v) {
  v.Field("codeItem", codeItem);
  v.Field("progressBox", progressBox);
  v.Field("textCost", textCost);
  v.Field("textNote", textNote);
  v.Field("textCoin", textCoin);
  v.Field("colorError", colorError);
}

void ButtonUpgradesItem::Awake() {
  Routine("ButtonClick", &ButtonUpgradesItem::ButtonClick);
  Routine(kReturnValueTotal, &ButtonUpgradesItem::ReturnValueTotal);
}

void ButtonUpgradesItem::OnEnable() {
  // Remembered so that ReturnValueTotal can undo the error colour.
  if (textNote) originColorNote = textNote->color;
}

void ButtonUpgradesItem::ButtonClick() {
  if (textNote) SetLanguageLabel(textNote, textNote->text, LangFont::text);
  PageNav::Click();
  const int price = PriceOf(textCost);
  // The purchase is decided in ShopRules; the button just reacts. A refusal with a known reason
  // shows its message, any other result ends quietly, and only `done` goes on to update the
  // labels.
  switch (ShopRules::BuyUpgrade(codeItem, price)) {
    case ShopRules::Result::notEnough: ShowError(L::Text(L::shopNotEnough)); return;
    case ShopRules::Result::maxLevel: ShowError(L::Text(L::shopMaxLevel)); return;
    case ShopRules::Result::done: break;
    default: return;
  }
  PageNav::SetText(textCoin, std::to_string(Modules::totalCoin));
  // The button sits somewhere below its row, so the parents are searched upwards and the nearest
  // row reloads its level, price and bar. Without such a parent the search ends at the top. The
  // other rows follow when PageShopItems::Update notices the changed coins.
  for (engine::Transform* p = transform()->parent(); p; p = p->parent())
    if (auto* row = p->gameObject->GetComponent<UpgradesController>()) {
      row->LoadDataNow();
      break;
    }
}

void ButtonUpgradesItem::ShowError(const std::string& errorData) {
  // The bar gives way to the message, and ReturnValueTotal swaps them back.
  if (progressBox) progressBox->SetActive(false);
  if (textNote) {
    textNote->gameObject()->SetActive(true);
    SetLanguageLabel(textNote, errorData, LangFont::text);
    SetColor(textNote, colorError);
  }
  // The earlier timer is cancelled so a repeated error gets its full second: with clicks at 0 and
  // 0.8 s the bar returns at 1.8 s, not at 1.0 s.
  CancelInvoke(kReturnValueTotal);
  Invoke(kReturnValueTotal, 1);
}

// Ends what ShowError began: the bar returns, and the note is hidden, emptied and given back its
// colour.
void ButtonUpgradesItem::ReturnValueTotal() {
  if (progressBox) progressBox->SetActive(true);
  if (textNote) {
    textNote->gameObject()->SetActive(false);
    textNote->SetText("");
    SetColor(textNote, originColorNote);
  }
}

// ---------- boost rows ----------

void BuyItemController::VisitFields(engine::FieldVisitor& v) {
  v.Field("codeItem", codeItem);
  v.Field("textTotal", textTotal);
  v.Field("textCost", textCost);
  v.Field("buyButton", buyButton);
}

void BuyItemController::OnEnable() { LoadDataNow(); }

void BuyItemController::LoadDataNow() {
  SetLanguageLabel(textTotal, Total(codeItem), LangFont::text);
  PageNav::AlignStart(textTotal);
  int maximum = 0;
  // BoostCount also fills in the limit. A code without a counter gives null, and then the coins
  // alone decide the button's colour.
  int* count = ShopRules::BoostCount(codeItem, &maximum);
  const bool afford = Modules::totalCoin >= PriceOf(textCost);
  // At the limit the button is grey even when the price is within reach: with a maximum of 10, a
  // count of 10 greys it and 9 does not.
  SetColor(buyButton, afford && !(count && *count >= maximum) ? kBuyOn : kBuyOff);
  SetColor(textCost, afford ? kPriceOn : kPriceOff);
}

void ButtonBuyItem::VisitFields(engine::FieldVisitor& v) {
  v.Field("codeItem", codeItem);
  v.Field("textCost", textCost);
  v.Field("textNote", textNote);
  v.Field("textCoin", textCoin);
  v.Field("colorNotCoin", colorNotCoin);
}

void ButtonBuyItem::Awake() {
  Routine("ButtonClick", &ButtonBuyItem::ButtonClick);
  Routine(kReturnValueTotal, &ButtonBuyItem::ReturnValueTotal);
}

void ButtonBuyItem::OnEnable() {
  if (textNote) originColorNote = textNote->color;
}

void ButtonBuyItem::ButtonClick() {
  PageNav::Click();
  const int price = PriceOf(textCost);
  // The message takes the place of the total in the note for one second. Restarting the timer
  // keeps an earlier message's timer from cutting a new one short.
  auto message = [this](const std::string& s) {
    SetLanguageLabel(textNote, s, LangFont::text);
    SetColor(textNote, colorNotCoin);
    CancelInvoke(kReturnValueTotal);
    Invoke(kReturnValueTotal, 1);
  };
  switch (ShopRules::BuyBoost(codeItem, price)) {
    case ShopRules::Result::notEnough: message(L::Text(L::shopNotEnough)); return;
    case ShopRules::Result::maxNumber: message(L::Text(L::shopMaxNumber)); return;
    case ShopRules::Result::done: break;
    default: return;
  }
  PageNav::SetText(textCoin, std::to_string(Modules::totalCoin));
  // Ordinary boosts go into stock, so showing the new total finishes the purchase; code 3, the
  // box, carries on below.
  if (codeItem != 3) {
    SetLanguageLabel(textNote, Total(codeItem), LangFont::text);
    return;
  }
  // The box is opened at once; its prize is drawn and saved now, with the price, so that no
  // way off the box page (or out of the game) loses what was paid for.
  Modules::nextPageOpenBox = "ShopItems";
  // Must come before Open, because the box page's CallStart runs inside it and reads the bought
  // prize to hold it back from the counts. PrizeRanges works even if that page has not been awake
  // yet.
  PageOpenMysteryBox::BoughtBox(ShopRules::DrawPrize(PageOpenMysteryBox::PrizeRanges()));
  // The shop is hidden once the box page has started; nextPageOpenBox, set above, brings the
  // player back here afterwards.
  PageNav::Open(Modules::containOpenBox, Modules::containShopItem);
}

void ButtonBuyItem::ReturnValueTotal() {
  // The total is worked out afresh rather than remembered, so it is right even if the stock
  // changed while the message was up.
  SetLanguageLabel(textNote, Total(codeItem), LangFont::text);
  SetColor(textNote, originColorNote);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::PageShopItems, "PageShopItems")
QV_REGISTER_COMPONENT_AS(qv::UpgradesController, "UpgradesController")
QV_REGISTER_COMPONENT_AS(qv::ButtonUpgradesItem, "ButtonUpgradesItem")
QV_REGISTER_COMPONENT_AS(qv::BuyItemController, "BuyItemController")
QV_REGISTER_COMPONENT_AS(qv::ButtonBuyItem, "ButtonBuyItem")
