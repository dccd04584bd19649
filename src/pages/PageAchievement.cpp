#include "pages/PageAchievement.h"

#include <cmath>

#include "behaviours/RowLayout.h"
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
#include "pages/OnlineRace.h"
#include "pages/PageMainGame.h"
#include "pages/PageNav.h"
#include "social/FacebookController.h"

namespace qv {
namespace {

// A language index outside the list gives null, and SetLabel then keeps the label's present font.
// A negative index becomes a huge size_t and fails the same bound check.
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

// Where the shown runner's feet go on the screen, as fractions of its width and height from the
// lower left: left of the figures, just above the leaderboard.
constexpr float kFeetX = 110.0f / 480.0f, kFeetY = 388.0f / 800.0f;
// The dazed pose after a run crouches with its feet spread below where standing feet are: it
// stands higher, so that its feet stay clear of the tabs.
constexpr float kDazedFeetY = 414.0f / 800.0f;
// The runner keeps the size it has at this distance from the camera: the ground in view above
// the leaderboard is far off.
constexpr float kShowDistance = 8;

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
  v.Field("textLoadFailed", textLoadFailed);
  v.Field("textRetry", textRetry);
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
  Routine("ButtonRetryClick", &PageAchievement::ButtonRetryClick);
  Routine(kBlinkDoubleCoin, &PageAchievement::BlinkDoubleCoin);
  Routine(kPostScoreFacebook, &PageAchievement::PostScoreFacebook);
  Routine(kGetScoreFacebook, &PageAchievement::GetScoreFacebook);
  Routine(kGetBoardScoreFacebook, &PageAchievement::GetBoardScoreFacebook);
  Routine(kPostScoreWorld, &PageAchievement::PostScoreWorld);
}

bool PageAchievement::visible() const {
  return Modules::containAchievement && Modules::containAchievement->activeInHierarchy();
}

// The panel letters do not follow the order of the tabs: B belongs to the world list and C to the
// country list.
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
        // The friends' rows race their checked bests from this page.
        if (auto* fb = dynamic_cast<FacebookController*>(f))
          fb->onRaceRun = [this](const FriendScoreEntry& e, engine::ui::Sprite* picture) {
            if (!racing_) StartTask(RaceRun(e.name, e.picture, static_cast<int>(e.score), e.run, picture));
          };
        break;
      }
  return fbController_;
}

void PageAchievement::ChangeAllLanguage() {
  engine::Font* a = LangFont(AllLanguages::listFontLangA);
  SetLabel(textPlay, AllLanguages::Text(AllLanguages::menuPlay), a);
  SetLabel(textScore, AllLanguages::Text(AllLanguages::topScore), a);
  // The title says whose figures these are: this run's, or from the menu the best run's.
  SetLabel(textTitle, AllLanguages::Text(showingRun_ ? AllLanguages::topThisRun : AllLanguages::menuTopRun), a);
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
  OrderTabs();
  for (auto* t : textLoadFailed) SetLabel(t, AllLanguages::Text(AllLanguages::topLoadFailed), a);
  for (auto* t : textRetry) SetLabel(t, AllLanguages::Text(AllLanguages::topRetry), a);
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
  showingRun_ = Modules::showScorePlay;
  ChangeAllLanguage();
  CancelInvoke(kBlinkDoubleCoin);

  // 2. The figures: the run's, or from the menu the best and the coins held.
  const bool afterRun = Modules::showScorePlay;
  const float score = afterRun ? Modules::scorePlayer : Modules::totalScore;
  // From the menu the figures are the best run's: its score and the coins it took (the bank
  // total has its own counter above).
  const float coins = afterRun ? static_cast<float>(Modules::coinPlayer) : static_cast<float>(Modules::coinBestRun);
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
  if (coins < 0)
    SetLabel(textHighCoin, "-");  // a best kept before its coins were
  else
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
  feetY_ = kFeetY;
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
        feetY_ = kDazedFeetY;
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
      float scale = scaleShowHero;
      if (engine::Camera::main()) {
        float distance = kShowDistance;
        place = GroundInView(&yaw, &distance);
        scale *= std::max(1.0f, distance / kShowDistance);
      }
      copy->transform.SetPosition(place);
      copy->transform.SetLocalScale(engine::Vec3(scale));
      copy->transform.SetEulerAngles(engine::Vec3(0, yaw + 180, 0));  // facing the camera
      heroAt_ = place;
      if (engine::Camera* cam = engine::Camera::main()) cameraAt_ = cam->gameObject()->transform.position();
    }
    mainCharacter_ = copy;
  }
  Modules::showScorePlay = false;
  // The menu's police car stands where the runner is shown: away while the page is open (the
  // main page's reset makes a new one).
  if (PageMainGame* main = PageMainGame::instance())
    if (main->carPolice) main->carPolice->SetActive(false);

  // 4. Loading panels of the tabs not built yet.
  for (Tab t : {country, world, multiplayer}) {
    failed_[t] = false;
    if (panelTop_[t]) {
      if (engine::GameObject* p = LoadingPanel(t)) p->SetActive(false);
    } else {
      ShowLoading(t, false);
    }
  }

  // 5. The social network.
  FriendScores* fb = Friends();
  if (fb) fb->isPostDone = fb->isGetDone = fb->getEnemy = false;
  if (auto* social = dynamic_cast<FacebookController*>(fb)) {
    // The friends' list is built by the social layer, which outlives this scene: it gets the
    // template and the place from the page it is shown on.
    if (listTempFriend) social->panelListFriend = listTempFriend;
    if (parentListFriend) social->panelParent = &parentListFriend->transform;
    social->colorOwnRow = colorOwnRow;
    if (social->panelGetInfo) engine::Destroy(social->panelGetInfo);
    social->panelGetInfo = nullptr;
  }
  if (fbName) fbName->gameObject()->transform.parent()->gameObject->SetActive(true);
  const bool loggedIn = fb && fb->IsLoggedIn();
  if (panelFBLogin) panelFBLogin->SetActive(!loggedIn);
  if (panelLoadingA) panelLoadingA->SetActive(loggedIn);
  PostScoreFacebook();
  GetScoreFacebook();
  InvokeRepeating(kGetBoardScoreFacebook, 1, 1);

  // 7. The post, then the lists.
  StartPostAndLists();
}

void PageAchievement::StartPostAndLists() {
  if (!visible()) return;
  StopAllTasks();
  CancelInvoke(kPostScoreWorld);
  statusPost_ = false;
  StartTask(PostScore());
  PostScoreWorld();
}

void PageAchievement::ShowLoading(Tab tab, bool failed) {
  failed_[tab] = failed;
  engine::GameObject* p = LoadingPanel(tab);
  if (!p) return;
  p->SetActive(true);
  if (engine::GameObject* text = Modules::GetChildGameObject(p, "TextLoading")) text->SetActive(!failed);
  if (engine::GameObject* f = Modules::GetChildGameObject(p, "Failed")) f->SetActive(failed);
}

void PageAchievement::ButtonRetryClick() {
  Click();
  for (Tab t : {country, world, multiplayer})
    if (failed_[t]) ShowLoading(t, false);
  StartPostAndLists();
}

engine::Vec3 PageAchievement::GroundInView(float* yaw, float* distance) const {
  // The point of the track's ground drawn where the feet go, wherever the camera stands (the
  // menu's, or the run's higher one): found along the view, as the curved world bends it.
  engine::Camera* cam = engine::Camera::main();
  const engine::Vec2 screen = engine::Input::screenSize();
  const float ground = Modules::pointHeroTerrain;
  auto at = [&](float distance, float side) {
    engine::Vec3 p = PageNav::InFrontOfCamera(distance, 0, side, yaw);
    p.y = ground;
    return p;
  };
  auto shown = [&](const engine::Vec3& p) { return cam->WorldToScreenPoint(p); };
  const float wantY = (feetY_ > 0 ? feetY_ : kFeetY) * screen.y, wantX = kFeetX * screen.x;
  // Nearest first; the curved world lowers the far ground again, so the highest one when none
  // reaches the mark.
  float d = 2, bestY = -1e9f;
  for (float step = 2; step <= 60; step += 0.25f) {
    const float y = shown(at(step, 0)).y;
    if (y > bestY) bestY = y, d = step;
    if (y >= wantY) break;
  }
  *distance = d;
  const float x0 = shown(at(d, 0)).x, x1 = shown(at(d, -1)).x;
  const float side = std::abs(x1 - x0) > 1e-3f ? -(wantX - x0) / (x1 - x0) : 0;
  return at(d, side);
}

void PageAchievement::Update() {
  // The runner's own start may place it on the track: it stays where the page shows it.
  // A camera still settling (the run's end) moves the ground in view: the runner follows it.
  if (mainCharacter_)
    if (engine::Camera* cam = engine::Camera::main())
      if (cam->gameObject()->transform.position() != cameraAt_) {
        cameraAt_ = cam->gameObject()->transform.position();
        float yaw = 0, distance = kShowDistance;
        heroAt_ = GroundInView(&yaw, &distance);
        mainCharacter_->transform.SetLocalScale(engine::Vec3(scaleShowHero * std::max(1.0f, distance / kShowDistance)));
        mainCharacter_->transform.SetEulerAngles(engine::Vec3(0, yaw + 180, 0));
      }
  if (mainCharacter_) mainCharacter_->transform.SetPosition(heroAt_);
  if (engine::Input::backPressed()) ButtonGoHomeClick();
}

// Drops the pending timed calls: the blink, the social network polls and the wait for the post.
// CallStart sets them going again.
void PageAchievement::OnDisable() { CancelInvoke(); }

void PageAchievement::OnDestroy() {
  // The social controller outlives the scene: it must not call into a page that is gone.
  if (auto* fb = dynamic_cast<FacebookController*>(fbController_)) fb->onRaceRun = nullptr;
}

// ---------- the score server ----------

engine::Task PageAchievement::PostScore() {
  // The run just ended, with its recording, so the server can play it again before it counts.
  co_await ScoreServer::PostRun(statusPost_, static_cast<long long>(Modules::scorePlayer), Modules::coinPlayer,
                                ToHero::DeathName(), Modules::requestTime, Modules::maxTime);
  if (statusPost_ || !visible()) co_return;
  // No post, no lists this time: the tabs not built say so and offer the retry.
  CancelInvoke(kPostScoreWorld);
  for (Tab t : {country, world, multiplayer})
    if (!panelTop_[t]) ShowLoading(t, true);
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
  // The server marks the player's own row: a namesake with the same score is someone else.
  co_await ScoreServer::FetchList(
      path, ScoreServer::ListFields(tab == country, false, true, tab != multiplayer), Modules::requestTime,
      Modules::maxTime,
      [this, tab](const std::string& reply) {
        if (!FillList(tab, reply) && tab != multiplayer)
          if (engine::GameObject* p = LoadingPanel(tab)) p->SetActive(true);
      },
      [this, tab] {
        // A list shown before stays; otherwise the tab says it failed.
        if (!panelTop_[tab]) ShowLoading(tab, true);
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
  const engine::Color normal =
      item->GetComponent<engine::ui::Image>() ? item->GetComponent<engine::ui::Image>()->color : engine::Color(1.0f);
  int slot = 0;
  for (const ScoreRow& row : rows) {
    engine::GameObject* g = slot == 0 ? item : engine::Instantiate(item, &content->transform);
    if (!g) continue;
    const int k = row.rank - 1;  // counted from 0, empty rows of the reply included
    if (auto* r = g->GetComponent<engine::ui::RectTransform>())
      r->anchoredPosition = engine::Vec2(0, -kRowHeight * static_cast<float>(slot));
    const bool own = row.own;
    if (auto* img = g->GetComponent<engine::ui::Image>())
      img->color = own ? colorOwnRow : (k % 2 == 1 ? Modules::colorListLine : normal);
    const std::string name =
        row.name == "Null" || row.name.empty() ? AllLanguages::Text(AllLanguages::topNoName) : row.name;
    SetLabel(TextIn(g, "Name"), name, a);
    SetLabel(TextIn(g, "Score"), row.score, a);
    SetLabel(TextIn(g, "Index"), std::to_string(k + 1), a);
    listAvatar_[tab].push_back(nullptr);
    // A best the server replayed can be raced: its runner on its track.
    if (engine::GameObject* race = Modules::GetChildGameObject(g, "ButtonRace")) {
      const bool offered = row.runId > 0 && !own && tab != multiplayer;
      race->SetActive(offered);
      if (offered) {
        FitBeforeButton(Modules::GetChildGameObject(g, "Name"), race);
        SetLabel(TextIn(race, "Label"), AllLanguages::Text(AllLanguages::topRaceRun),
                 LangFont(AllLanguages::listFontLangA));
        int score = 0;
        ScoreServer::ParseScore(row.score, score);
        if (auto* b = race->GetComponent<engine::ui::Button>())
          b->AddListener([this, name = row.name, avatar = row.avatar, score, id = row.runId, tab,
                          at = listAvatar_[tab].size() - 1] {
            if (!racing_)
              StartTask(
                  RaceRun(name, avatar, score, id, at < listAvatar_[tab].size() ? listAvatar_[tab][at] : nullptr));
          });
      }
    }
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
  failed_[tab] = false;
  if (engine::GameObject* p = LoadingPanel(tab)) p->SetActive(false);
  return true;
}

engine::Task PageAchievement::RaceRun(std::string name, std::string avatar, int score, long long runId,
                                      engine::ui::Sprite* picture) {
  PageNav::Click();
  racing_ = true;
  std::string bytes;
  co_await ScoreServer::FetchGhost(runId, Modules::requestTime, Modules::maxTime,
                                   [&](const std::string& b) { bytes = b; });
  racing_ = false;
  if (!visible()) co_return;  // the player went elsewhere meanwhile
  GhostTrack ghost;
  std::string error;
  const bool ok = !bytes.empty() && GhostTrack::Decode(bytes, ghost, error) && ghost.Offered();
  if (!ok) engine::Log::Info("race: no ghost of run %lld: the race against its score", runId);
  RaceOpponent rival{name, avatar, score, 0, runId};
  RaceStart::Begin(rival, picture, ok ? &ghost : nullptr, false);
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
  auto* social = dynamic_cast<FacebookController*>(fb);
  engine::GameObject* list = social ? social->panelGetInfo : nullptr;
  if (social && !list) return;  // read, but no list built yet
  if (list && parentListFriend) {
    list->transform.SetParent(&parentListFriend->transform, false);
    if (auto* r = list->GetComponent<engine::ui::RectTransform>()) r->anchoredPosition = pointListFriend;
    // The list holds the player's own row, marked: the row shown while it loaded goes.
    if (fbName) fbName->gameObject()->transform.parent()->gameObject->SetActive(false);
  }
  if (panelFBLogin) panelFBLogin->SetActive(false);
  if (panelLoadingA) panelLoadingA->SetActive(false);
  fb->isGetDone = false;
}

void PageAchievement::ButtonLoginFacebook() {
  Click();
  auto* social = FacebookController::instance();
  if (!social || social->IsLoggedIn()) return;
  if (panelLoadingA) panelLoadingA->SetActive(true);
  if (panelFBLogin) panelFBLogin->SetActive(false);
  // The friends' post and read wait for the login (PostScoreFacebook retries every second).
  social->Login("", Modules::fbLinkAvatar.empty() ? "Null" : Modules::fbLinkAvatar, [this](bool ok) {
    if (ok || !visible()) return;
    if (panelFBLogin) panelFBLogin->SetActive(true);
    if (panelLoadingA) panelLoadingA->SetActive(false);
  });
}

// ---------- tabs ----------

void PageAchievement::OrderTabs() {
  if (tabHomeX_.size() != tabButtons.size()) {
    tabHomeX_.clear();
    for (engine::GameObject* b : tabButtons) {
      auto* r = b ? b->GetComponent<engine::ui::RectTransform>() : nullptr;
      tabHomeX_.push_back(r ? r->anchoredPosition.x : 0.0f);
    }
  }
  // The row is centred on its parent: mirroring each place puts the first tab at the right.
  const int language = AllLanguages::CurrentIndex();
  const bool rtl = AllLanguages::RightToLeft(language);
  for (size_t i = 0; i < tabButtons.size(); ++i)
    if (auto* r = tabButtons[i] ? tabButtons[i]->GetComponent<engine::ui::RectTransform>() : nullptr)
      r->anchoredPosition.x = rtl ? -tabHomeX_[i] : tabHomeX_[i];
  if (tabLabelSize_.empty())
    for (const auto* list : {&textTopFriend, &textTopCountry, &textTopWorld, &textTopMultiplayer})
      for (engine::ui::Text* t : *list)
        if (t) tabLabelSize_.emplace_back(t, t->fontSize);
  const float scale = AllLanguages::CaptionScale(language);
  for (auto& [t, size] : tabLabelSize_) t->fontSize = static_cast<int>(std::lround(size * scale));
}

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
  // The offer is tested here as well as on the button, so a call by any other route cannot start a
  // second video once the coins are doubled.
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
  // The main page is switched on before it is reset and before this page goes. Apart from the
  // sound, autoTapPlay and the trigger cleared below, this is the same way out as
  // ButtonGoHomeClick.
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
