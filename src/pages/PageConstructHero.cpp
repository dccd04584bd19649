/*
 * Runs the shop page where characters and hoverboards are browsed, bought and selected. CallStart
 * reads the catalogue from the templates in Modules, starts browsing at the pair in use and opens
 * the character tab. A tab rebuilds its list of entries. A click on an entry climbs to the page,
 * which swaps the turning preview and repaints the entries. The browsed codes live in the page,
 * while coins, owned lists and codes in use live in Modules and are read again after a purchase.
 * The board goes on the previewed character, so LoadHeroChoose has to run before LoadSkisChoose.
 */
#include "pages/PageConstructHero.h"

#include <cmath>

#include "core/Modules.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "hero/HeroController.h"
#include "hero/HoverboardLook.h"
#include "lang/AllLanguages.h"
#include "lang/LanguageFonts.h"
#include "pages/EffectUpScore.h"
#include "pages/PageNav.h"
#include "pages/ShopRules.h"

namespace qv {

namespace {
using L = AllLanguages;
// The buy button takes kBuyOn for an affordable price or an owned item that can be selected,
// kBuyOff for a price out of reach, and kOwned for the item in use. The entries use kOwned for the
// state label of anything owned.
const engine::Color kBuyOn{0.26f, 0.71f, 0.29f, 1}, kBuyOff{0.55f, 0.58f, 0.62f, 1}, kOwned{1, 0.62f, 0.1f, 1};
const engine::Color kTabOn{1, 0.56f, 0.12f, 1}, kTabOff{0.14f, 0.34f, 0.77f, 1};

// A null graphic is accepted, so callers can pass an optional field or a failed child lookup
// straight in.
void Tint(engine::ui::Graphic* g, const engine::Color& c) {
  if (g) g->color = c, g->SetDirty();
}
engine::ui::Text* ChildText(engine::GameObject* o, const char* name) {
  engine::GameObject* c = Modules::GetChildGameObject(o, name);
  return c ? c->GetComponent<engine::ui::Text>() : nullptr;
}
engine::ui::Image* ChildImage(engine::GameObject* o, const char* name) {
  engine::GameObject* c = Modules::GetChildGameObject(o, name);
  return c ? c->GetComponent<engine::ui::Image>() : nullptr;
}
// The name on an entry: the description's first line, without its "Name:" lead.
std::string ShortName(const std::string& note) {
  // Without a line break find returns npos and substr takes the whole note. "Name: Ann\nFast"
  // gives "Name: Ann", the last colon is at 4, the rest is " Ann", and trimming leaves "Ann".
  std::string first = note.substr(0, note.find('\n'));
  size_t cut = first.rfind(':');
  const size_t wide = first.rfind("\xEF\xBC\x9A");  // the full-width colon
  // The full-width colon takes three bytes in UTF-8, so wide + 2 is its last byte and the cut + 1
  // below starts on a whole character. Whichever kind of colon stands later wins.
  if (wide != std::string::npos && (cut == std::string::npos || wide > cut)) cut = wide + 2;
  if (cut != std::string::npos) first = first.substr(cut + 1);
  while (!first.empty() && first.front() == ' ') first.erase(first.begin());
  return first;
}
// With no sale sprite the image is made transparent instead of being switched off, as an image
// without a sprite could still draw as a plain block of its colour.
void SetSale(engine::ui::Image* icon, engine::ui::Sprite* sale) {
  if (!icon) return;
  icon->sprite = sale;
  icon->color.a = sale ? 1.0f : 0.0f;
  icon->SetDirty();
}
}  // namespace

// ---------- list entries ----------

void ChangeImageClick::VisitFields(engine::FieldVisitor& v) {
  v.Field("codeObject", codeObject);
  v.Field("nameFunction", nameFunction);
  v.Field("colorFontButton", colorFontButton);
  v.Field("colorOriginButton", colorOriginButton);
}

void ChangeImageClick::Awake() { Routine("ButtonClick", &ChangeImageClick::ButtonClick); }

// Finds the page by climbing the parents, so an entry needs no reference to it but must stay
// somewhere beneath it. Any nameFunction other than "ButtonSkisClick" is treated as a character.
void ChangeImageClick::ButtonClick() {
  engine::Transform* p = transform()->parent();
  PageConstructHero* page = nullptr;
  for (; p && !page; p = p->parent()) page = p->gameObject->GetComponent<PageConstructHero>();
  if (!page) return;
  if (nameFunction == "ButtonSkisClick")
    page->ButtonSkisClick(codeObject);
  else
    page->ButtonHeroClick(codeObject);
  // The page's handlers repaint the entries but do not rebuild the list, so this entry still
  // exists here. Calling LoadList from those handlers would destroy it in the middle of its own
  // click.
  OpenImageFront();
}

// Marks the entry as the browsed one; RefreshEntries calls this or CloseImageFront on every entry
// it recognises, so the previous mark goes when another is chosen.
void ChangeImageClick::OpenImageFront() {
  Tint(gameObject()->GetComponent<engine::ui::Image>(), colorFontButton);
  if (engine::GameObject* ring = Modules::GetChildGameObject(gameObject(), "Ring")) ring->SetActive(true);
}

void ChangeImageClick::CloseImageFront() {
  Tint(gameObject()->GetComponent<engine::ui::Image>(), colorOriginButton);
  if (engine::GameObject* ring = Modules::GetChildGameObject(gameObject(), "Ring")) ring->SetActive(false);
}

// ---------- the page ----------

void PageConstructHero::VisitFields(engine::FieldVisitor& v) {
  v.Field("textKey", textKey);
  v.Field("textCoin", textCoin);
  v.Field("textHighScore", textHighScore);
  v.Field("panelBuyHero", panelBuyHero);
  v.Field("panelBuySkis", panelBuySkis);
  v.Field("tabHero", tabHero);
  v.Field("tabSkis", tabSkis);
  v.Field("textValueHero", textValueHero);
  v.Field("textValueSkis", textValueSkis);
  v.Field("textNoteHero", textNoteHero);
  v.Field("textNoteSkis", textNoteSkis);
  v.Field("textCharactersA", textCharactersA);
  v.Field("textCharactersB", textCharactersB);
  v.Field("textHoverboardA", textHoverboardA);
  v.Field("textHoverboardB", textHoverboardB);
  v.Field("textPlay", textPlay);
  v.Field("coinHero", coinHero);
  v.Field("coinSkis", coinSkis);
  v.Field("buttonBuyHero", buttonBuyHero);
  v.Field("buttonBuySkis", buttonBuySkis);
  v.Field("contentHero", contentHero);
  v.Field("contentSkis", contentSkis);
  v.Field("itemTempHero", itemTempHero);
  v.Field("itemTempSkis", itemTempSkis);
  v.Field("entryStep", entryStep);
  v.Field("pointShowHero", pointShowHero);
  v.Field("pointShowSkis", pointShowSkis);
  v.Field("scaleShowHero", scaleShowHero);
  v.Field("scaleShowSkis", scaleShowSkis);
  v.Field("speedTurn", speedTurn);
  v.Field("colorError", colorError);
  v.Field("iconHeroSale", iconHeroSale);
  v.Field("iconSkisSale", iconSkisSale);
  v.Field("audioHero", audioHero);
}

// The two tab routines are wrapped in lambdas because their methods take playAudio, which is true
// for a press. The two reset routines must be registered under these same constants, since Invoke
// and CancelInvoke refer to them by name.
void PageConstructHero::Awake() {
  instance_ = this;
  Routine(PageNav::kCallStart, &PageConstructHero::CallStart);
  Routine("ButtonBuyHeroClick", [this] { ButtonBuyHeroClick(true); });
  Routine("ButtonBuySkisClick", [this] { ButtonBuySkisClick(true); });
  Routine("ButtonCoinHeroClick", &PageConstructHero::ButtonCoinHeroClick);
  Routine("ButtonCoinSkisClick", &PageConstructHero::ButtonCoinSkisClick);
  Routine(kResetValueOriginHero, &PageConstructHero::ResetValueOriginHero);
  Routine(kResetValueOriginSkis, &PageConstructHero::ResetValueOriginSkis);
  Routine("ButtonPlayClick", &PageConstructHero::ButtonPlayClick);
  Routine("ButtonGoHomeClick", &PageConstructHero::ButtonGoHomeClick);
  Routine("ButtonRankClick", &PageConstructHero::ButtonRankClick);
}

void PageConstructHero::OnDestroy() {
  // Cleared only while it still points here, so a page that woke later keeps its place as the
  // instance.
  if (instance_ == this) instance_ = nullptr;
  if (Show()) engine::Destroy(Show());
  heroChooseShow_.Reset();
}

void PageConstructHero::OnDisable() {
  // The preview stands in the world, not under the page: it goes with the page.
  if (Show()) engine::Destroy(Show());
  heroChooseShow_.Reset();
  // This drops the timers that would have ended an error message, so a message still showing is
  // undone by hand below. Otherwise the page would reopen with the buy button blocked, and
  // CallStart would take the error colour for the label's own.
  CancelInvoke();
  if (showErrorHero_) ResetValueOriginHero();
  if (showErrorSkis_) ResetValueOriginSkis();
}

// Fills heroes_ and boards_, and does nothing while both template lists equal those read last
// time. Clearing the vectors invalidates every Good pointer obtained from Find, so none may be
// kept across this call.
void PageConstructHero::ReadCatalogue() {
  if (readHeroes_ == Modules::listHeroUse && readBoards_ == Modules::listSkisUse) return;
  readHeroes_ = Modules::listHeroUse;
  readBoards_ = Modules::listSkisUse;
  heroes_.clear();
  boards_.clear();
  engine::Scene* scene = engine::Scene::Current();
  // A copy of each template tells its code, price, description row and badge; it goes at once.
  for (const engine::Template* t : Modules::listHeroUse) {
    engine::GameObject* o = t ? engine::Instantiate(t, nullptr) : nullptr;
    if (!o) continue;
    // A template without the component is skipped, so heroes_ can be shorter than listHeroUse and
    // positions in the two need not match. Costs are rounded to whole coins: 499.6 becomes 500.
    if (auto* h = o->GetComponent<HeroController>())
      heroes_.push_back({h->idHero, static_cast<int>(std::lround(h->costHero)), h->noteHero, h->iconSale, h->codeBody,
                         t, engine::ui::Sprite::LoadAsset("icons/hero_" + h->idHero + ".png")});
    scene->DestroyImmediate(o);
  }
  for (const engine::Template* t : Modules::listSkisUse) {
    engine::GameObject* o = t ? engine::Instantiate(t, nullptr) : nullptr;
    if (!o) continue;
    if (auto* s = o->GetComponent<SkisController>())
      boards_.push_back({s->idSkis, static_cast<int>(std::lround(s->costSkis)), s->noteSkis, s->iconSale, "", t,
                         engine::ui::Sprite::LoadAsset("icons/board_" + s->idSkis + ".png")});
    scene->DestroyImmediate(o);
  }
}

// Returns a pointer into the list itself, or null for an unknown code; if a code occurs twice, the
// first entry wins.
const PageConstructHero::Good* PageConstructHero::Find(const std::vector<Good>& list, const std::string& code) const {
  for (const Good& g : list)
    if (g.code == code) return &g;
  return nullptr;
}

// The catalogue comes first because the list, the preview and the price all look goods up in it.
// The value labels' colours are noted before an error can tint them, so the reset routines have
// something to go back to.
void PageConstructHero::CallStart() {
  ReadCatalogue();
  ChangeAllLanguage();
  if (textValueHero) colorOriginHero_ = textValueHero->color;
  if (textValueSkis) colorOriginSkis_ = textValueSkis->color;
  PageNav::SetText(textKey, std::to_string(Modules::totalKey));
  PageNav::SetText(textCoin, std::to_string(Modules::totalCoin));
  auto* countUp = textHighScore ? textHighScore->gameObject()->GetComponent<EffectUpScore>() : nullptr;
  if (countUp)
    countUp->StartEffect(Modules::totalScore);
  else
    PageNav::SetText(textHighScore, std::to_string(static_cast<long long>(std::lround(Modules::totalScore))));
  // Browsing starts from the pair in use but changes only these two copies; Modules keeps its
  // codes until a buy button is pressed.
  codeHeroChoose_ = Modules::codeHeroUse;
  codeSkisChoose_ = Modules::codeSkisUse;
  ButtonBuyHeroClick(false);
}

void PageConstructHero::ChangeAllLanguage() {
  SetLanguageLabel(textPlay, L::Text(L::menuPlay), LangFont::title);
  for (engine::ui::Text* t : {textCharactersA, textCharactersB})
    SetLanguageLabel(t, L::Text(L::heroCharacters), LangFont::title);
  for (engine::ui::Text* t : {textHoverboardA, textHoverboardB})
    SetLanguageLabel(t, L::Text(L::heroHoverboard), LangFont::title);
}

// CallStart passes false because no button was pressed. boardTab_ has to be set before
// LoadHeroChoose, which reads it to decide whether the character's voice plays.
void PageConstructHero::ButtonBuyHeroClick(bool playAudio) {
  if (playAudio) PageNav::Click();
  boardTab_ = false;
  if (panelBuyHero) panelBuyHero->SetActive(true);
  if (panelBuySkis) panelBuySkis->SetActive(false);
  Tint(tabHero, kTabOn);
  Tint(tabSkis, kTabOff);
  LoadList(false);
  LoadHeroChoose();
}

void PageConstructHero::ButtonBuySkisClick(bool playAudio) {
  if (playAudio) PageNav::Click();
  boardTab_ = true;
  if (panelBuyHero) panelBuyHero->SetActive(false);
  if (panelBuySkis) panelBuySkis->SetActive(true);
  Tint(tabHero, kTabOff);
  Tint(tabSkis, kTabOn);
  LoadList(true);
  // The board is shown on the browsed character.
  LoadHeroChoose();
  LoadSkisChoose();
}

// Rebuilds the tab's entries from the catalogue, then lets RefreshEntries fill in names, prices
// and marks. Nothing happens when the content or the entry template is not set.
void PageConstructHero::LoadList(bool boards) {
  engine::Transform* content = boards ? contentSkis : contentHero;
  const engine::Template* temp = boards ? itemTempSkis : itemTempHero;
  if (!content || !temp) return;
  // The children are copied first because destroying one changes the list being walked. They go
  // immediately, so RefreshEntries finds only the new entries under the content.
  std::vector<engine::Transform*> old(content->children().begin(), content->children().end());
  for (engine::Transform* c : old) engine::Scene::Current()->DestroyImmediate(c->gameObject);
  const std::vector<Good>& list = boards ? boards_ : heroes_;
  // Centres the row on the content's origin. Five entries with a step of 100 start at -0.5 * 100 *
  // 4 = -200 and stand at -200, -100, 0, 100 and 200.
  const float first = -0.5f * entryStep * static_cast<float>(list.size() - 1);
  for (size_t i = 0; i < list.size(); ++i) {
    engine::GameObject* e = engine::Instantiate(temp, content);
    if (!e) continue;
    if (auto* r = e->GetComponent<engine::ui::RectTransform>())
      r->anchoredPosition = engine::Vec2(first + entryStep * static_cast<float>(i), 0);
    if (auto* c = e->GetComponent<ChangeImageClick>()) {
      c->codeObject = list[i].code;
      c->nameFunction = boards ? "ButtonSkisClick" : "ButtonHeroClick";
    }
    SetSale(ChildImage(e, "Badge"), list[i].sale);
    if (engine::ui::Image* picture = ChildImage(e, "Picture")) {
      picture->sprite = list[i].picture;
      picture->color.a = list[i].picture ? 1.0f : 0.0f;
      picture->SetDirty();
    }
  }
  RefreshEntries(boards);
}

// Repaints the existing entries without recreating them, after a rebuild, a new choice or a
// purchase. All are visited because spending coins can put other prices out of reach. The chosen
// entry is the browsed one, which may differ from the one in use.
void PageConstructHero::RefreshEntries(bool boards) {
  engine::Transform* content = boards ? contentSkis : contentHero;
  if (!content) return;
  const std::string& chosen = boards ? codeSkisChoose_ : codeHeroChoose_;
  const std::vector<std::string>& owned = boards ? Modules::listSkisUnlock : Modules::listHeroUnlock;
  const std::string& use = boards ? Modules::codeSkisUse : Modules::codeHeroUse;
  for (engine::Transform* c : content->children()) {
    auto* entry = c->gameObject->GetComponent<ChangeImageClick>();
    if (!entry) continue;
    const Good* g = Find(boards ? boards_ : heroes_, entry->codeObject);
    if (!g) continue;
    const LangTable& table = boards ? L::heroInfoHoverboard : L::heroInfoHero;
    SetLanguageLabel(ChildText(c->gameObject, "Name"), ShortName(L::Text(table, g->note)), LangFont::title);
    const bool mine = ShopRules::Owns(owned, g->code);
    engine::ui::Text* state = ChildText(c->gameObject, "State");
    // Digits and the tick draw in the label's own font in every language.
    PageNav::SetText(state, g->code == use ? "\xE2\x9C\x94" : mine ? "" : std::to_string(g->cost));
    // The tick marks the item in use, an owned one has a blank state, and the rest show their
    // price. With 300 coins, a price of 500 is reddish and one of 200 is yellow.
    Tint(state, mine                            ? kOwned
                : Modules::totalCoin >= g->cost ? engine::Color(1, 0.89f, 0.48f, 1)
                                                : engine::Color(1, 0.5f, 0.5f, 1));
    if (engine::GameObject* coin = Modules::GetChildGameObject(c->gameObject, "Coin")) coin->SetActive(!mine);
    if (g->code == chosen)
      entry->OpenImageFront();
    else
      entry->CloseImageFront();
  }
}

// The configured point is relative to the camera, and its z is passed first. yaw_ is filled in
// here and kept, because Update builds the angles from it again; the 20 degree tilt on the board
// tab must match the one there.
void PageConstructHero::PlacePreview(bool boards) {
  const engine::Vec3 at = boards ? pointShowSkis : pointShowHero;
  point_ = PageNav::InFrontOfCamera(at.z, at.y, at.x, &yaw_);
  if (!Show()) return;
  Show()->transform.SetPosition(point_);
  Show()->transform.SetLocalScale(engine::Vec3(boards ? scaleShowSkis : scaleShowHero));
  Show()->transform.SetEulerAngles(engine::Vec3(boards ? 20.0f : 0.0f, yaw_ + 180 + turn_, 0));
}

// Replaces the preview with a fresh copy of the browsed character, turned back to its starting
// angle. A code missing from the catalogue leaves no preview, and the note and price stay as they
// were.
void PageConstructHero::LoadHeroChoose() {
  if (Show()) engine::Destroy(Show());
  heroChooseShow_.Reset();
  const Good* g = Find(heroes_, codeHeroChoose_);
  if (!g) return;
  turn_ = 0;
  heroChooseShow_ = engine::ObjectRef(engine::Instantiate(g->model, nullptr));
  if (Show()) {
    Modules::SetLayer(Show(), "QRX-Hero", true);
    if (auto* h = Show()->GetComponent<HeroController>()) {
      h->SetupShowMenu(2);
      h->CallAniMenu(h->aniIdleMenu, 1, true);
    }
    PlacePreview(false);
  }
  SetSale(iconHeroSale, g->sale);
  // Its voice as it steps up; on the board tab the character only carries the board.
  if (!boardTab_) {
    // g points into heroes_, so the subtraction gives its position, and audioHero must follow that
    // order. The third character takes audioHero[2]; with only two clips it has no voice.
    const size_t i = static_cast<size_t>(g - heroes_.data());
    engine::AudioClip* voice = i < audioHero.size() ? audioHero[i] : nullptr;
    auto* source = gameObject()->GetComponent<engine::AudioSource>();
    if (voice && Modules::volumeAction > 0) {
      lastVoice_ = voice;
      if (source) {
        // Using the page's own source cuts off the previous voice when the player browses quickly.
        source->Stop();
        source->clip = voice;
        source->Play();
      } else {
        Modules::PlayAudioClipFree(voice, false);
      }
    }
  }
  SetLanguageLabel(textNoteHero, L::Text(L::heroInfoHero, g->note), LangFont::text);
  PageNav::AlignStart(textNoteHero);
  ShowValue(false);
}

// Puts the browsed board on the preview LoadHeroChoose has just made, replacing the idle pose and
// the placement set there. If there is no preview, the badge, note and price are still updated.
void PageConstructHero::LoadSkisChoose() {
  const Good* b = Find(boards_, codeSkisChoose_);
  if (!b) return;
  if (Show()) {
    if (auto* h = Show()->GetComponent<HeroController>()) {
      h->mySkis = b->model;
      const Good* hero = Find(heroes_, codeHeroChoose_);
      Modules::RemoveModelUseItem(&Show()->transform, "Skis");
      Modules::SetModelUseItem(&Show()->transform, hero ? hero->codeBody : h->codeBody, b->model, "Skis", true);
      // The layer is set again because the board's model joined the preview after LoadHeroChoose
      // had set it.
      Modules::SetLayer(Show(), "QRX-Hero", true);
      for (engine::GameObject* o : h->listObjectHide)
        if (o) o->SetActive(false);
      h->CallAniMenu(h->aniRunSkis, 1, true);
    }
    PlacePreview(true);
  }
  SetSale(iconSkisSale, b->sale);
  SetLanguageLabel(textNoteSkis, L::Text(L::heroInfoHoverboard, b->note), LangFont::text);
  PageNav::AlignStart(textNoteSkis);
  ShowValue(true);
}

// Being in use takes precedence over being owned, and being owned over the price. Everything is
// looked up afresh, so calling this after a purchase is enough to bring the label, coin icon and
// button up to date.
void PageConstructHero::ShowValue(bool boards) {
  engine::ui::Text* label = boards ? textValueSkis : textValueHero;
  const std::string& code = boards ? codeSkisChoose_ : codeHeroChoose_;
  const Good* g = Find(boards ? boards_ : heroes_, code);
  if (!g) return;
  const bool selected = code == (boards ? Modules::codeSkisUse : Modules::codeHeroUse);
  const bool owned = ShopRules::Owns(boards ? Modules::listSkisUnlock : Modules::listHeroUnlock, code);
  std::string text = std::to_string(g->cost);
  if (selected)
    text = L::Text(L::heroSelected);
  else if (owned)
    text = L::Text(L::heroUnlocked);
  // The same text is also kept as the origin value, which the reset routine writes back once an
  // error message ends.
  SetLanguageLabel(label, text, LangFont::title);
  (boards ? valueOriginSkis_ : valueOriginHero_) = text;
  if (engine::ui::Image* coin = boards ? coinSkis : coinHero) coin->gameObject()->SetActive(!owned);
  // Grey while the coins do not reach the price; an owned one can always be selected.
  Tint(boards ? buttonBuySkis : buttonBuyHero, owned                           ? (selected ? kOwned : kBuyOn)
                                               : Modules::totalCoin >= g->cost ? kBuyOn
                                                                               : kBuyOff);
}

void PageConstructHero::ButtonHeroClick(const std::string& codeHero) {
  PageNav::Click();
  if (!Find(heroes_, codeHero)) return;
  codeHeroChoose_ = codeHero;
  // Ends a running message at once; otherwise its flag would keep blocking the buy button and its
  // colour would stay on the new item's price.
  if (showErrorHero_) ResetValueOriginHero();
  LoadHeroChoose();
  RefreshEntries(false);
}

void PageConstructHero::ButtonSkisClick(const std::string& codeSkis) {
  PageNav::Click();
  if (!Find(boards_, codeSkis)) return;
  codeSkisChoose_ = codeSkis;
  if (showErrorSkis_) ResetValueOriginSkis();
  // The character is rebuilt first so the new board goes on a fresh copy and the turn starts again
  // from zero.
  LoadHeroChoose();
  LoadSkisChoose();
  RefreshEntries(true);
}

// Buys the browsed character, or selects it if owned. Presses are ignored while the error message
// shows. On success the coins, the value and the entries are all read again from Modules.
void PageConstructHero::ButtonCoinHeroClick() {
  if (showErrorHero_) return;
  PageNav::Click();
  const Good* g = Find(heroes_, codeHeroChoose_);
  if (!g) return;
  // The price is the catalogue's, not the label's: the label may show a state or a message.
  if (ShopRules::BuyOrSelectHero(g->code, g->cost) == ShopRules::Result::notEnough) {
    ShowMessageErrorHero(L::Text(L::heroNotEnough));
    return;
  }
  PageNav::SetText(textCoin, std::to_string(Modules::totalCoin));
  Modules::statusGame = StatusGame::over;  // Play and Home rebuild the runner
  ShowValue(false);
  RefreshEntries(false);
}

void PageConstructHero::ButtonCoinSkisClick() {
  if (showErrorSkis_) return;
  PageNav::Click();
  const Good* g = Find(boards_, codeSkisChoose_);
  if (!g) return;
  if (ShopRules::BuyOrSelectSkis(g->code, g->cost) == ShopRules::Result::notEnough) {
    ShowMessageErrorSkis(L::Text(L::heroNotEnough));
    return;
  }
  PageNav::SetText(textCoin, std::to_string(Modules::totalCoin));
  Modules::statusGame = StatusGame::over;
  ShowValue(true);
  RefreshEntries(true);
}

// Shows the message for one second without touching valueOriginHero_. With 300 coins and a price
// of 500, the label shows the message and then returns to "500".
void PageConstructHero::ShowMessageErrorHero(const std::string& textError) {
  showErrorHero_ = true;
  SetLanguageLabel(textValueHero, textError, LangFont::title);
  Tint(textValueHero, colorError);
  Invoke(kResetValueOriginHero, 1);
}

void PageConstructHero::ResetValueOriginHero() {
  // This also runs early, on a new choice or when the page closes, so the pending timer has to go.
  // Say a message starts at 0 s, is cleared at 0.4 s and another starts at 0.6 s: the old timer
  // would end the second at 1 s, after only 0.4 s.
  CancelInvoke(kResetValueOriginHero);
  SetLanguageLabel(textValueHero, valueOriginHero_, LangFont::title);
  Tint(textValueHero, colorOriginHero_);
  showErrorHero_ = false;
}

void PageConstructHero::ShowMessageErrorSkis(const std::string& textError) {
  showErrorSkis_ = true;
  SetLanguageLabel(textValueSkis, textError, LangFont::title);
  Tint(textValueSkis, colorError);
  Invoke(kResetValueOriginSkis, 1);
}

void PageConstructHero::ResetValueOriginSkis() {
  CancelInvoke(kResetValueOriginSkis);
  SetLanguageLabel(textValueSkis, valueOriginSkis_, LangFont::title);
  Tint(textValueSkis, colorOriginSkis_);
  showErrorSkis_ = false;
}

// Hands over the page's container when Modules has one, else the page's own object. Play and Home
// differ only in the flag passed on.
void PageConstructHero::ButtonPlayClick() {
  PageNav::Click();
  PageNav::Home(Modules::containHeroConstruct ? Modules::containHeroConstruct : gameObject(), true);
}

void PageConstructHero::ButtonGoHomeClick() {
  PageNav::Click();
  PageNav::Home(Modules::containHeroConstruct ? Modules::containHeroConstruct : gameObject(), false);
}

void PageConstructHero::ButtonRankClick() {
  PageNav::Click();
  PageNav::Results(Modules::containHeroConstruct ? Modules::containHeroConstruct : gameObject());
}

void PageConstructHero::Update() {
  if (engine::Input::backPressed()) {
    ButtonGoHomeClick();
    // Returns at once because the page has just been handed to PageNav, and the preview may be
    // gone with it.
    return;
  }
  if (!Show()) return;
  // Scaled by the frame time, so the speed is in degrees per second at any frame rate: 60 at 0.02
  // s adds 1.2 degrees. Taking off 360 keeps the angle small without a visible jump, as 360.5 and
  // 0.5 face the same way.
  turn_ += speedTurn * engine::Time::deltaTime;
  if (turn_ > 360) turn_ -= 360;
  Show()->transform.SetEulerAngles(engine::Vec3(boardTab_ ? 20.0f : 0.0f, yaw_ + 180 + turn_, 0));
}

}  // namespace qv

// Both are registered under their plain names, without the namespace.
QV_REGISTER_COMPONENT_AS(qv::ChangeImageClick, "ChangeImageClick")
QV_REGISTER_COMPONENT_AS(qv::PageConstructHero, "PageConstructHero")
