#include "pages/PageAchievement.h"

#include <cmath>

#include "core/Modules.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/anim/Animator.h"
#include "engine/render/Components.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "hero/HeroController.h"
#include "hero/ToHero.h"
#include "lang/AllLanguages.h"
#include "online/FriendScores.h"
#include "online/RewardedVideo.h"
#include "online/ScoreServer.h"
#include "pages/EffectUpScore.h"
#include "pages/PageMainGame.h"
#include "pages/PageNav.h"

namespace qv {
namespace {

engine::Font* LangFont(const std::vector<std::string>& list) {
  size_t lang = static_cast<size_t>(AllLanguages::CurrentIndex());
  return lang < list.size() ? engine::Font::LoadAsset(list[lang]) : nullptr;
}

void SetLabel(engine::ui::Text* t, const std::string& s, engine::Font* font = nullptr) {
  if (!t) return;
  if (font) t->font = font;
  t->SetText(s);
}

engine::ui::Text* TextIn(engine::GameObject* g, const char* child) {
  engine::GameObject* c = g ? Modules::GetChildGameObject(g, child) : nullptr;
  return c ? c->GetComponent<engine::ui::Text>() : nullptr;
}

void CountUp(engine::ui::Text* t, float to) {
  if (!t) return;
  if (auto* e = t->gameObject()->GetComponent<EffectUpScore>())
    e->StartEffect(to);
  else
    t->SetText(std::to_string(static_cast<long>(std::lround(to))));
}

using PageNav::Click;

// Row height of the list templates, in reference units.
constexpr float kRowHeight = 64;

}  // namespace

void PageAchievement::VisitFields(engine::FieldVisitor& v) {
  v.Field("textKey", textKey);
  v.Field("textCoin", textCoin);
  v.Field("textHighScore", textHighScore);
  v.Field("textHighCoin", textHighCoin);
  v.Field("pointShowHero", pointShowHero);
  v.Field("scaleShowHero", scaleShowHero);
  v.Field("viewShowHero", viewShowHero);
  v.Field("fbAvatar", fbAvatar);
  v.Field("fbName", fbName);
  v.Field("fbScore", fbScore);
  v.Field("fbIndex", fbIndex);
  v.Field("doubleCoin", doubleCoin);
  v.Field("listTempFriend", listTempFriend);
  v.Field("listTempCountry", listTempCountry);
  v.Field("listTempWorld", listTempWorld);
  v.Field("listTempMultiplayer", listTempMultiplayer);
  v.Field("parentListFriend", parentListFriend);
  v.Field("parentListCountry", parentListCountry);
  v.Field("parentListWorld", parentListWorld);
  v.Field("parentListMultiplayer", parentListMultiplayer);
  v.Field("pointListFriend", pointListFriend);
  v.Field("pointListCountry", pointListCountry);
  v.Field("pointListWorld", pointListWorld);
  v.Field("pointListMultiplayer", pointListMultiplayer);
  v.Field("panelFBLogin", panelFBLogin);
  v.Field("panelLoadingA", panelLoadingA);
  v.Field("panelLoadingB", panelLoadingB);
  v.Field("panelLoadingC", panelLoadingC);
  v.Field("panelLoadingD", panelLoadingD);
  v.Field("colorBlinkCoinA", colorBlinkCoinA);
  v.Field("colorBlinkCoinB", colorBlinkCoinB);
  v.Field("colorBlinkTextA", colorBlinkTextA);
  v.Field("colorBlinkTextB", colorBlinkTextB);
  v.Field("colorOwnRow", colorOwnRow);
  v.Field("textPlay", textPlay);
  v.Field("textScore", textScore);
  v.Field("textDoubleCoin", textDoubleCoin);
  v.Field("textNoName", textNoName);
  v.Field("textLoginFB", textLoginFB);
  v.Field("textNoteBonus", textNoteBonus);
  v.Field("textTitle", textTitle);
  v.Field("textTopFriend", textTopFriend);
  v.Field("textTopCountry", textTopCountry);
  v.Field("textTopWorld", textTopWorld);
  v.Field("textTopMultiplayer", textTopMultiplayer);
  v.Field("textLoading", textLoading);
  v.Field("tabButtons", tabButtons);
}

void PageAchievement::Awake() {
  Routine(PageNav::kCallStart, &PageAchievement::CallStart);
  Routine("ChangeAllLanguage", &PageAchievement::ChangeAllLanguage);
  Routine("DoubleCoins", &PageAchievement::DoubleCoins);
  Routine("ButtonLoginFacebook", &PageAchievement::ButtonLoginFacebook);
  Routine("ButtonTopFacebookClick", &PageAchievement::ButtonTopFacebookClick);
  Routine("ButtonTopCountryClick", &PageAchievement::ButtonTopCountryClick);
  Routine("ButtonTopWorldClick", &PageAchievement::ButtonTopWorldClick);
  Routine("ButtonTopMultiplayerClick", &PageAchievement::ButtonTopMultiplayerClick);
  Routine("ButtonPlayClick", &PageAchievement::ButtonPlayClick);
  Routine("ButtonGoHomeClick", &PageAchievement::ButtonGoHomeClick);
  Routine("ButtonShopClick", &PageAchievement::ButtonShopClick);
  Routine(kBlinkDoubleCoin, &PageAchievement::BlinkDoubleCoin);
  Routine(kPostScoreFacebook, &PageAchievement::PostScoreFacebook);
  Routine(kGetScoreFacebook, &PageAchievement::GetScoreFacebook);
  Routine(kGetBoardScoreFacebook, &PageAchievement::GetBoardScoreFacebook);
  Routine(kPostScoreWorld, &PageAchievement::PostScoreWorld);
}

bool PageAchievement::visible() const {
  return Modules::containAchievement && Modules::containAchievement->activeInHierarchy();
}

engine::GameObject* PageAchievement::LoadingPanel(Tab tab) const {
  switch (tab) {
    case friends: return panelLoadingA;
    case world: return panelLoadingB;
    case country: return panelLoadingC;
    case multiplayer: return panelLoadingD;
    default: return nullptr;
  }
}

FriendScores* PageAchievement::Friends() {
  if (!fbController_ && Modules::facebookController)
    for (auto& c : Modules::facebookController->components())
      if (auto* f = dynamic_cast<FriendScores*>(c.get())) {
        fbController_ = f;
        break;
      }
  return fbController_;
}

void PageAchievement::ChangeAllLanguage() {
  engine::Font* a = LangFont(AllLanguages::listFontLangA);
  SetLabel(textPlay, AllLanguages::Text(AllLanguages::menuPlay), a);
  SetLabel(textScore, AllLanguages::Text(AllLanguages::topScore), a);
  SetLabel(textTitle, AllLanguages::Text(AllLanguages::menuTopRun), a);
  SetLabel(textDoubleCoin, AllLanguages::Text(AllLanguages::topDoubleCoin), a);
  SetLabel(textNoName, AllLanguages::Text(AllLanguages::topNoName), a);
  SetLabel(textLoginFB, AllLanguages::Text(AllLanguages::topLoginFacebook), a);
  SetLabel(
      textNoteBonus,
      AllLanguages::Text(AllLanguages::topNoteGetStart) + " 10000 " + AllLanguages::Text(AllLanguages::topNoteGetEnd),
      a);
  for (auto* t : textTopFriend) SetLabel(t, AllLanguages::Text(AllLanguages::topTopFriend), a);
  for (auto* t : textTopCountry) SetLabel(t, AllLanguages::Text(AllLanguages::topTopCountry), a);
  for (auto* t : textTopWorld) SetLabel(t, AllLanguages::Text(AllLanguages::topTopWorld), a);
  for (auto* t : textTopMultiplayer) SetLabel(t, AllLanguages::Text(AllLanguages::topTopMultiplayer), a);
  for (auto* t : textLoading) SetLabel(t, AllLanguages::Text(AllLanguages::topLoading), a);
  // Figures and list rows take the language's font too (digits and names of any script).
  for (engine::ui::Text* t : {textKey, textCoin, textHighScore, textHighCoin, fbName, fbScore, fbIndex})
    if (t && a) t->font = a;
  for (engine::GameObject* list : panelTop_) {
    if (!list) continue;
    std::vector<engine::ui::Text*> texts;
    list->GetComponentsInChildren<engine::ui::Text>(texts, true);
    for (auto* t : texts)
      if (a) t->font = a;
  }
}

void PageAchievement::CallStart() {
  ++timesShown;
  ChangeAllLanguage();
  CancelInvoke(kBlinkDoubleCoin);

  // 2. The figures: the run's, or from the menu the best and the coins held.
  const bool afterRun = Modules::showScorePlay;
  const float score = afterRun ? Modules::scorePlayer : Modules::totalScore;
  const float coins = afterRun ? static_cast<float>(Modules::coinPlayer) : static_cast<float>(Modules::totalCoin);
  doubled_ = false;
  offerOpen_ = afterRun && Modules::coinPlayer > 0;
  SetDoubleCoinEnabled(offerOpen_);
  if (offerOpen_) {
    blinkB_ = false;
    InvokeRepeating(kBlinkDoubleCoin, 0, 0.5f);
  } else {
    PaintDoubleCoin(false);
  }
  SetLabel(textKey, std::to_string(Modules::totalKey));
  SetLabel(textCoin, std::to_string(Modules::totalCoin));
  CountUp(textHighScore, score);
  CountUp(textHighCoin, coins);
  SetLabel(fbScore, ScoreServer::RoundedBestScore());
  SetLabel(fbName, Modules::fbName.empty() || Modules::fbName == "Null" ? AllLanguages::Text(AllLanguages::topNoName)
                                                                        : Modules::fbName);

  // 3. The runner: dazed after a run, idle from the menu.
  if (mainCharacter_) engine::Destroy(mainCharacter_);
  mainCharacter_ = nullptr;
  const engine::Template* hero = nullptr;
  for (const engine::Template* t : Modules::listHeroUse)
    if (t && !hero && t->name().ends_with(Modules::codeHeroUse)) hero = t;
  if (!hero && !Modules::listHeroUse.empty()) hero = Modules::listHeroUse.front();  // as the menu does
  engine::Transform* parent = Modules::containAchievement ? &Modules::containAchievement->transform : nullptr;
  const engine::Vec3 at = pointShowHero + engine::Vec3(0, Modules::pointHeroTerrain, 0);
  if (hero) {
    engine::GameObject* copy = engine::Instantiate(hero, parent);
    if (copy && afterRun) {
      // The dazed pose is a body of its own inside the runner: keep that one.
      auto* hc = copy->GetComponent<HeroController>();
      engine::GameObject* stun = hc ? hc->modelIdelStun : nullptr;
      if (stun) {
        engine::GameObject* pose = engine::Instantiate(stun, parent);
        engine::Destroy(copy);
        copy = pose;
        if (copy) copy->SetActive(true);
      } else {
        ToHero::SetupMenu(copy);
      }
    } else if (copy) {
      ToHero::SetupMenu(copy);
    }
    if (copy) {
      float yaw = 0;
      engine::Vec3 place = at;
      if (engine::Camera::main()) {
        const engine::Vec3 d = pointShowHero - viewShowHero;
        place = PageNav::InFrontOfCamera(d.z, -d.y, d.x, &yaw);
      }
      copy->transform.SetPosition(place);
      copy->transform.SetLocalScale(engine::Vec3(scaleShowHero));
      copy->transform.SetEulerAngles(engine::Vec3(0, yaw + 180, 0));  // facing the camera
      heroAt_ = place;
    }
    mainCharacter_ = copy;
  }
  Modules::showScorePlay = false;

  // 4. Loading panels of the tabs not built yet.
  for (Tab t : {country, world, multiplayer})
    if (engine::GameObject* p = LoadingPanel(t)) p->SetActive(!panelTop_[t]);

  // 5. The social network.
  FriendScores* fb = Friends();
  if (fb) fb->isPostDone = fb->isGetDone = fb->getEnemy = false;
  const bool loggedIn = fb && fb->IsLoggedIn();
  if (panelFBLogin) panelFBLogin->SetActive(!loggedIn);
  if (panelLoadingA) panelLoadingA->SetActive(loggedIn);
  PostScoreFacebook();
  GetScoreFacebook();
  InvokeRepeating(kGetBoardScoreFacebook, 1, 1);

  // 7. The post, then the lists.
  if (visible()) {
    StopAllTasks();
    statusPost_ = false;
    StartTask(PostScore());
    PostScoreWorld();
  }
}

void PageAchievement::Update() {
  // The runner's own start may place it on the track: it stays where the page shows it.
  if (mainCharacter_) mainCharacter_->transform.SetPosition(heroAt_);
  if (engine::Input::backPressed()) ButtonGoHomeClick();
}

void PageAchievement::OnDisable() { CancelInvoke(); }

// ---------- the score server ----------

engine::Task PageAchievement::PostScore() {
  co_await ScoreServer::PostScore(statusPost_, Modules::requestTime, Modules::maxTime);
}

void PageAchievement::PostScoreWorld() {
  if (!statusPost_) {
    Invoke(kPostScoreWorld, 1.0f);
    return;
  }
  if (!visible()) return;
  StartTask(GetList(country));
  StartTask(GetList(multiplayer));
  // The world list is asked for with the others, so its tab is never left loading for nothing.
  StartTask(GetList(world));
}

engine::Task PageAchievement::GetList(Tab tab) {
  const std::string& path = tab == country ? Modules::linkGetCountry
                            : tab == world ? Modules::linkGet
                                           : Modules::linkGetDataMultiplayer;
  co_await ScoreServer::FetchList(path, ScoreServer::ListFields(tab == country), Modules::requestTime, Modules::maxTime,
                                  [this, tab](const std::string& reply) {
                                    if (!FillList(tab, reply) && tab != multiplayer)
                                      if (engine::GameObject* p = LoadingPanel(tab)) p->SetActive(true);
                                  });
}

bool PageAchievement::FillList(Tab tab, const std::string& reply) {
  if (ScoreServer::IsNoList(reply)) return false;
  std::vector<ScoreRow> rows;
  if (!ScoreServer::ParseRows(reply, rows))
    engine::Log::Warn("results list %d: a bad row ended the list after %zu rows", static_cast<int>(tab), rows.size());
  const engine::Template* tpl = tab == country ? listTempCountry : tab == world ? listTempWorld : listTempMultiplayer;
  engine::GameObject* parent = tab == country ? parentListCountry
                               : tab == world ? parentListWorld
                                              : parentListMultiplayer;
  const engine::Vec2 point = tab == country ? pointListCountry : tab == world ? pointListWorld : pointListMultiplayer;
  if (!tpl || !parent) return false;

  ++listGeneration_[tab];
  listAvatar_[tab].clear();
  if (panelTop_[tab]) engine::Destroy(panelTop_[tab]);
  engine::GameObject* list = engine::Instantiate(tpl, &parent->transform);
  panelTop_[tab] = list;
  if (!list) return false;
  if (auto* r = list->GetComponent<engine::ui::RectTransform>()) r->anchoredPosition = point;
  engine::GameObject* content = Modules::GetChildGameObject(list, "Content");
  engine::GameObject* item = content ? Modules::GetChildGameObject(content, "Item") : nullptr;
  if (!item) return false;
  if (auto* scroll = list->GetComponent<engine::ui::ScrollRect>())
    scroll->content = content->GetComponent<engine::ui::RectTransform>();

  engine::Font* a = LangFont(AllLanguages::listFontLangA);
  const std::string ownAvatar = Modules::fbLinkAvatar.empty() ? std::string("Null") : Modules::fbLinkAvatar;
  const std::string ownScore = ScoreServer::RoundedBestScore();
  bool ownMarked = false;
  const engine::Color normal =
      item->GetComponent<engine::ui::Image>() ? item->GetComponent<engine::ui::Image>()->color : engine::Color(1.0f);
  int slot = 0;
  for (const ScoreRow& row : rows) {
    engine::GameObject* g = slot == 0 ? item : engine::Instantiate(item, &content->transform);
    if (!g) continue;
    const int k = row.rank - 1;  // counted from 0, empty rows of the reply included
    if (auto* r = g->GetComponent<engine::ui::RectTransform>())
      r->anchoredPosition = engine::Vec2(0, -kRowHeight * static_cast<float>(slot));
    const bool own = !ownMarked && row.name == Modules::fbName && row.avatar == ownAvatar && row.score == ownScore;
    ownMarked = ownMarked || own;
    if (auto* img = g->GetComponent<engine::ui::Image>())
      img->color = own ? colorOwnRow : (k % 2 == 1 ? Modules::colorListLine : normal);
    const std::string name =
        row.name == "Null" || row.name.empty() ? AllLanguages::Text(AllLanguages::topNoName) : row.name;
    SetLabel(TextIn(g, "Name"), name, a);
    SetLabel(TextIn(g, "Score"), row.score, a);
    SetLabel(TextIn(g, "Index"), std::to_string(k + 1), a);
    listAvatar_[tab].push_back(nullptr);
    engine::GameObject* av = Modules::GetChildGameObject(g, "Avatar");
    engine::ui::Image* avatar = av ? av->GetComponent<engine::ui::Image>() : nullptr;
    if (avatar && visible() && row.avatar != "Null") {
      const int gen = listGeneration_[tab];
      const size_t at = listAvatar_[tab].size() - 1;
      StartTask(ScoreServer::LoadAvatar(row.avatar, [this, tab, gen, at, avatar](engine::ui::Sprite* s) {
        // A list rebuilt meanwhile has other rows: this picture is for none of them.
        if (gen != listGeneration_[tab] || !s) return;
        avatar->sprite = s;
        if (at < listAvatar_[tab].size()) listAvatar_[tab][at] = s;
      }));
    }
    ++slot;
  }
  if (slot == 0) item->SetActive(false);
  if (auto* r = content->GetComponent<engine::ui::RectTransform>())
    r->sizeDelta.y = kRowHeight * static_cast<float>(slot);
  if (engine::GameObject* p = LoadingPanel(tab)) p->SetActive(false);
  return true;
}

// ---------- the social network ----------

void PageAchievement::PostScoreFacebook() {
  FriendScores* fb = Friends();
  if (!fb || !fb->IsLoggedIn()) {
    Invoke(kPostScoreFacebook, 1);
    return;
  }
  if (fbAvatar) fbAvatar->sprite = Modules::fbMyAvatar;
  SetLabel(fbName, Modules::fbName);
  SetLabel(fbScore, ScoreServer::RoundedBestScore());
  SetLabel(fbIndex, "1");
  fb->PostScore(true);
}

void PageAchievement::GetScoreFacebook() {
  FriendScores* fb = Friends();
  if (!fb || !fb->isPostDone) {
    Invoke(kGetScoreFacebook, 1);
    return;
  }
  fb->GetScores();
  fb->isPostDone = false;
}

void PageAchievement::GetBoardScoreFacebook() {
  FriendScores* fb = Friends();
  if (!fb || !fb->isGetDone) return;
  if (panelFBLogin) panelFBLogin->SetActive(false);
  if (panelLoadingA) panelLoadingA->SetActive(false);
  fb->isGetDone = false;
}

void PageAchievement::ButtonLoginFacebook() { Click(); }

// ---------- tabs ----------

void PageAchievement::ShowTab(Tab tab) {
  Click();
  engine::GameObject* parents[kTabs] = {parentListFriend, parentListCountry, parentListWorld, parentListMultiplayer};
  for (int t = 0; t < kTabs; ++t)
    if (parents[t]) parents[t]->SetActive(t == tab);
  for (size_t i = 0; i < tabButtons.size(); ++i)
    if (tabButtons[i])
      if (auto* img = tabButtons[i]->GetComponent<engine::ui::Image>())
        img->color = static_cast<int>(i) == tab ? engine::Color(1.0f, 0.62f, 0.1f, 1.0f)
                                                : engine::Color(0.14f, 0.34f, 0.77f, 1.0f);
}

void PageAchievement::ButtonTopFacebookClick() { ShowTab(friends); }
void PageAchievement::ButtonTopCountryClick() { ShowTab(country); }
void PageAchievement::ButtonTopWorldClick() { ShowTab(world); }
void PageAchievement::ButtonTopMultiplayerClick() { ShowTab(multiplayer); }

// ---------- double coins ----------

void PageAchievement::SetDoubleCoinEnabled(bool on) {
  if (!doubleCoin) return;
  if (auto* b = doubleCoin->GetComponent<engine::ui::Button>()) b->SetInteractable(on);
}

void PageAchievement::PaintDoubleCoin(bool b) {
  if (!doubleCoin) return;
  if (auto* img = doubleCoin->GetComponent<engine::ui::Image>()) img->color = b ? colorBlinkCoinB : colorBlinkCoinA;
  if (textDoubleCoin) textDoubleCoin->color = b ? colorBlinkTextB : colorBlinkTextA;
}

void PageAchievement::BlinkDoubleCoin() {
  blinkB_ = !blinkB_;
  PaintDoubleCoin(blinkB_);
}

void PageAchievement::DoubleCoins() {
  if (!offerOpen_ || doubled_) return;
  Click();
  Modules::itemBonusViewAds = "DoubleCoins";
  RewardedVideo::Current().Show([this](bool watched) { CallReward(watched); });
}

void PageAchievement::CallReward(bool rewarded) {
  // Once per run: a second answer, or one after the page was left, grants nothing.
  if (!visible() || !rewarded || !offerOpen_ || doubled_) return;
  doubled_ = true;
  offerOpen_ = false;
  Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, Modules::coinPlayer);
  Modules::SaveCoin();  // at once: a game closed now must not lose the reward
  SetLabel(textCoin, std::to_string(Modules::totalCoin));
  CountUp(textHighCoin, 2.0f * static_cast<float>(Modules::coinPlayer));
  CancelInvoke(kBlinkDoubleCoin);
  PaintDoubleCoin(false);
  SetDoubleCoinEnabled(false);
}

// ---------- leaving ----------

void PageAchievement::ButtonPlayClick() {
  Modules::PlayAudioClipFree(Modules::audioTapPlay, false);
  Modules::autoTapPlay = true;
  if (Modules::containMainGame) Modules::containMainGame->SetActive(true);
  if (Modules::containAchievement) Modules::containAchievement->SetActive(false);
  if (PageMainGame* page = PageMainGame::instance()) page->ResetGame();
  // The reset and the play start in one frame: the start's clip must win, or its start event
  // never comes and the run waits on the menu.
  if (Modules::containMainGame)
    if (auto* a = Modules::containMainGame->GetComponent<engine::Animator>()) a->ResetTrigger("TriReset");
}

void PageAchievement::ButtonGoHomeClick() {
  Click();
  if (Modules::containMainGame) Modules::containMainGame->SetActive(true);
  if (Modules::containAchievement) Modules::containAchievement->SetActive(false);
  if (PageMainGame* page = PageMainGame::instance()) page->ResetGame();
}

void PageAchievement::ButtonShopClick() {
  Click();
  PageNav::Open(Modules::containShopItem, Modules::containAchievement);  // no shop: stay
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::PageAchievement, "PageAchievement")
