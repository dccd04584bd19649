/*
 * Finds an opponent for an online race, starts the race and closes it with a result dialog. Search
 * draws a player from the server's lists, tries for a ghost of their best run and keeps both in
 * the dialog, from which ButtonRaceClick hands them to RaceStart::Begin. Begin publishes the rival
 * through static fields of RunEffectViewEnemy and Modules, then has the main page start the run.
 * It also remembers the opponent, picture and ghost, so that Again can repeat the race from the
 * result dialog. There FinishRun comes before a rematch or reset: it banks score and coins and
 * lowers flags that Begin raises.
 */
#include "pages/OnlineRace.h"

#include <algorithm>
#include <cmath>

#include "core/Modules.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/anim/Animator.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lang/LanguageFonts.h"
#include "pages/PageMainGame.h"
#include "pages/PageNav.h"
#include "pages/RunEffectViewEnemy.h"

namespace qv {

// The five tables share one language order: English, Russian, French, German, Spanish, Portuguese,
// Arabic, Japanese, Korean, Chinese, Vietnamese. A text is picked by its position, so a new
// language needs an entry at the same place in each table.
const LangText RaceTexts::searching = {
    "Searching...", "Поиск...",  "Recherche...", "Suche...",  "Buscando...", "Procurando...",
    "جارٍ البحث...", "検索中...", "찾는 중...",   "搜索中...", "Đang tìm...",
};
const LangText RaceTexts::noOpponent = {
    "No opponent found.\nCheck the connection.",
    "Соперник не найден.\nПроверьте соединение.",
    "Aucun adversaire.\nVérifiez la connexion.",
    "Kein Gegner gefunden.\nVerbindung prüfen.",
    "Sin rival.\nRevisa la conexión.",
    "Nenhum oponente.\nVerifique a conexão.",
    "لا يوجد منافس.\nتحقق من الاتصال.",
    "相手が見つかりません。\n接続を確認してください。",
    "상대를 찾지 못했습니다.\n연결을 확인하세요.",
    "未找到对手。\n请检查网络连接。",
    "Không tìm thấy đối thủ.\nKiểm tra kết nối.",
};
const LangText RaceTexts::race = {
    "RACE!", "ГОНКА!", "COURSE !", "RENNEN!", "¡CARRERA!", "CORRIDA!", "سباق!", "レース!", "레이스!", "比赛!", "ĐUA!",
};
const LangText RaceTexts::bestScore = {
    "Score to beat",    "Счёт для победы", "Score à battre", "Zu schlagen", "Puntos a batir", "Pontos a bater",
    "النتيجة المطلوبة", "目標スコア",      "이겨야 할 점수", "目标分数",    "Điểm cần vượt",
};
const LangText RaceTexts::wins = {
    "wins", "побед", "victoires", "Siege", "victorias", "vitórias", "انتصارات", "勝", "승", "胜", "thắng",
};

namespace {
void Say(engine::GameObject* o, const std::string& s) {
  if (!o) return;
  if (auto* t = o->GetComponent<engine::ui::Text>()) SetLanguageLabel(t, s);
}
// A player's name is in the player's script, not the interface's: a Latin name keeps the Latin
// font (the Arabic one has no Latin letters).
void SayName(engine::GameObject* o, const std::string& s) {
  if (!o) return;
  auto* t = o->GetComponent<engine::ui::Text>();
  if (!t) return;
  // One byte of 0x80 or more is enough to leave ASCII: Zoe gets the Latin font, Zoë the title font
  // of the interface language. An empty name counts as ASCII.
  const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  engine::Font* f = ascii ? engine::Font::LoadAsset(AllLanguages::listFontLangA[0]) : LanguageFont(LangFont::title);
  if (f) t->font = f;
  t->SetText(s);
}
}  // namespace

// ---- the opponent search ----

void MessageFindOpponents::VisitFields(engine::FieldVisitor& v) {
  v.Field("textTitle", textTitle);
  v.Field("textStatus", textStatus);
  v.Field("textName", textName);
  v.Field("textScore", textScore);
  v.Field("avatar", avatar);
  v.Field("buttonRace", buttonRace);
  v.Field("textButRace", textButRace);
  v.Field("loading", loading);
  v.Field("raceView", raceView);
  v.Field("requestTime", requestTime);
  v.Field("maxTime", maxTime);
}

void MessageFindOpponents::Awake() {
  Routine("ButtonRaceClick", &MessageFindOpponents::ButtonRaceClick);
  Routine("ButtonCloseClick", &MessageFindOpponents::ButtonCloseClick);
}

void MessageFindOpponents::OnEnable() {
  // ButtonRaceClick hides the dialog and may show it again at once; this keeps such a reopening
  // from throwing away the opponent and searching anew.
  if (reopening_) return;
  found_ = false;
  Say(textTitle, AllLanguages::Text(AllLanguages::menuFindOpponents));
  Show();
  StartTask(Search());
}

// Prefers a random named player from the multiplayer list and falls back on the best-score list.
// It returns false, with the output untouched, only when neither list has a named row.
bool MessageFindOpponents::PickOpponent(const std::vector<ScoreRow>& multiplayer, const std::vector<ScoreRow>& best,
                                        RaceOpponent& out) {
  auto scoreOf = [](const ScoreRow& r) {
    int s = 0;
    // Text that does not parse and a negative number both become 0.
    return ScoreServer::ParseScore(r.score, s) && s >= 0 ? s : 0;
  };
  std::vector<const ScoreRow*> racers;
  for (const ScoreRow& r : multiplayer)
    if (!r.name.empty()) racers.push_back(&r);
  if (!racers.empty()) {
    const ScoreRow& r = *racers[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(racers.size())))];
    // A multiplayer row's score is a count of wins; the score to beat comes from the best list. A
    // player with 7 here and 5200 there becomes 7 wins and 5200 to beat; without an entry there
    // the score stays 0 and no run id is filled in.
    out = {r.name, r.avatar, 0, scoreOf(r)};
    // Name and avatar must both match, as two players may share a name.
    for (const ScoreRow& b : best)
      if (b.name == r.name && b.avatar == r.avatar) {
        out.score = scoreOf(b);
        out.runId = b.runId;
        break;
      }
    return true;
  }
  std::vector<const ScoreRow*> players;
  for (const ScoreRow& r : best)
    if (!r.name.empty()) players.push_back(&r);
  if (players.empty()) return false;
  const ScoreRow& r = *players[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(players.size())))];
  // In this list the row's score is the score to beat, so the wins are 0.
  out = {r.name, r.avatar, scoreOf(r), 0, r.runId};
  return true;
}

engine::Task MessageFindOpponents::Search() {
  // Stays up until the ghost has been dealt with too; ButtonRaceClick reads it so as not to start
  // a second search.
  searching_ = true;
  Show();
  // These live in the coroutine's frame across the waits, so the callbacks can write to them by
  // reference.
  std::string multiplayerReply, bestReply;
  co_await ScoreServer::FetchList(Modules::linkGetDataMultiplayer, ScoreServer::ListFields(false, true), requestTime,
                                  maxTime, [&](const std::string& r) { multiplayerReply = r; });
  co_await ScoreServer::FetchList(Modules::linkGet, ScoreServer::ListFields(false, true, false, true), requestTime,
                                  maxTime, [&](const std::string& r) { bestReply = r; });
  std::vector<ScoreRow> multiplayer, best;
  // A reply that is no list leaves its rows empty, so one failed request can still yield an
  // opponent from the other list.
  if (!ScoreServer::IsNoList(multiplayerReply)) ScoreServer::ParseRows(multiplayerReply, multiplayer);
  if (!ScoreServer::IsNoList(bestReply)) ScoreServer::ParseRows(bestReply, best);
  found_ = PickOpponent(multiplayer, best, opponent_);
  // The opponent's best as a ghost, before the race is offered: a missing or foreign one leaves
  // the race against the score.
  hasGhost_ = false;
  if (found_ && opponent_.runId > 0) {
    std::string bytes;
    co_await ScoreServer::FetchGhost(opponent_.runId, requestTime, maxTime, [&](const std::string& b) { bytes = b; });
    std::string error;
    // A ghost must arrive, decode and be offered, in that order. When it is refused without an
    // error text, the log below puts it down to another build.
    hasGhost_ = !bytes.empty() && GhostTrack::Decode(bytes, ghost_, error) && ghost_.Offered();
    engine::Log::Info(
        "race: %s",
        hasGhost_ ? "the opponent's ghost came"
        : bytes.empty()
            ? "no ghost of the opponent's run"
            : ("the opponent's ghost is not raced: " + (error.empty() ? std::string("another build") : error)).c_str());
  }
  searching_ = false;
  // The previous opponent's picture is dropped before the new name is shown; the new one comes
  // later and calls Show again.
  avatarSprite_ = nullptr;
  Show();
  if (found_)
    StartTask(ScoreServer::LoadAvatar(opponent_.avatar, [this](engine::ui::Sprite* s) {
      avatarSprite_ = s;
      Show();
    }));
  engine::Log::Info("race: %s", found_ ? ("opponent " + opponent_.name + " " + std::to_string(opponent_.score)).c_str()
                                       : "no opponent");
}

// Draws the whole dialog from searching_, found_, opponent_ and avatarSprite_, so it has to be
// called again after a change to them.
void MessageFindOpponents::Show() {
  if (loading) loading->SetActive(searching_);
  Say(textStatus, searching_ ? AllLanguages::Text(RaceTexts::searching)
                  : found_   ? ""
                             : AllLanguages::Text(RaceTexts::noOpponent));
  SayName(textName, found_ ? opponent_.name : "");
  Say(textScore, found_ ? AllLanguages::Text(RaceTexts::bestScore) + ": " + std::to_string(opponent_.score) + "\n" +
                              std::to_string(opponent_.wins) + " " + AllLanguages::Text(RaceTexts::wins)
                        : "");
  // With no opponent the card keeps its picture (the empty avatar) and offers the search again.
  const bool done = !searching_;
  if (avatar) {
    avatar->SetActive(done);
    if (engine::Transform* frame = avatar->transform.parent()) frame->gameObject->SetActive(done);
    if (auto* img = avatar->GetComponent<engine::ui::Image>()) {
      engine::ui::Sprite* s = avatarSprite_ ? avatarSprite_ : Modules::iconAvatarNull;
      if (s) img->sprite = s;  // else the scene's placeholder stays
    }
  }
  if (buttonRace) {
    buttonRace->SetActive(done);
    if (auto* b = buttonRace->GetComponent<engine::ui::Selectable>()) b->SetInteractable(done);
  }
  Say(textButRace, AllLanguages::Text(found_ ? RaceTexts::race : AllLanguages::topRetry));
}

void MessageFindOpponents::ButtonRaceClick() {
  if (!found_) {  // the button is RETRY: search again
    if (!searching_) {
      PageNav::Click();
      StartTask(Search());
    }
    return;
  }
  // A tap that arrives when the game is no longer in the menu is ignored, since a race can be
  // started only from there.
  if (Modules::statusGame != StatusGame::menu) return;
  PageMainGame* page = PageMainGame::instance();
  if (!page) return;
  // The run starts from the menu with no dialog over it: this one goes at once.
  gameObject()->SetActive(false);
  if (!page->CheckNoMessageShow()) {  // another dialog lies over the menu: stay, keep the opponent
    reopening_ = true;
    gameObject()->SetActive(true);
    reopening_ = false;
    return;
  }
  PageNav::Click();
  RaceStart::Begin(opponent_, avatarSprite_, hasGhost_ ? &ghost_ : nullptr, true);
}

// ---- starting a race ----

bool RaceStart::Begin(const RaceOpponent& opponent, engine::ui::Sprite* avatar, const GhostTrack* ghost,
                      bool fromMenu) {
  PageMainGame* page = PageMainGame::instance();
  if (!page) return false;
  // Clears the previous race's ghost before a new one is loaded; run after the loading, it could
  // remove the new one.
  End();
  last_ = opponent;
  lastAvatar_ = avatar;
  // A ghost that fails to load is dropped, and the race goes on against the score alone.
  if (ghost && GhostRunner::Load(*ghost)) {
    lastGhost_ = *ghost;
    withGhost_ = true;
  } else {
    lastGhost_ = GhostTrack();
  }
  RunEffectViewEnemy::opponentScore = opponent.score;
  RunEffectViewEnemy::opponentName = opponent.name;
  RunEffectViewEnemy::raceOn = true;
  RunEffectViewEnemy::lastOutcome = "none";
  Modules::fbEnemyAvatar = avatar;
  engine::Log::Info("race: %s against %s, %d to beat", withGhost_ ? "a ghost race" : "a race", opponent.name.c_str(),
                    opponent.score);
  // A race against a score from the menu starts like an ordinary run, with no track to lay again.
  // A ghost race, or a rematch from the results, needs the reset below.
  if (fromMenu && !withGhost_) {
    Modules::startViewOnline = true;
    page->ClickPlayGame(false);
    return true;
  }
  // The track laid again (the rival's, with a ghost) and the run started at once, as the
  // results page's PLAY does. A race has no lesson, so the rival's pieces follow from the start.
  if (withGhost_) Modules::gameGuide = "NO";
  Modules::autoTapPlay = true;
  page->ResetGame();
  // The reset and the play in one frame: the start's clip must win, or the run waits on the menu.
  if (Modules::containMainGame)
    if (auto* a = Modules::containMainGame->GetComponent<engine::Animator>()) a->ResetTrigger("TriReset");
  Modules::startViewOnline = true;  // the reset clears it
  return true;
}

bool RaceStart::Again() {
  // An empty name means that no race has begun yet: PickOpponent skips unnamed rows, so an
  // opponent it found has one.
  if (last_.name.empty()) return false;
  // Copies, because Begin writes to last_ and lastGhost_ while its reference and pointer arguments
  // are in use; passed directly, they would be the same objects.
  const RaceOpponent opponent = last_;
  const GhostTrack ghost = lastGhost_;
  // An empty track stands for no ghost. The last argument is false because the results lie over a
  // finished run, so the reset is needed even without a ghost.
  return Begin(opponent, lastAvatar_, ghost.samples.empty() ? nullptr : &ghost, false);
}

// Leaves the remembered opponent, picture and track alone, so Again can still repeat the race
// afterwards. Without a ghost it changes nothing.
void RaceStart::End() {
  if (withGhost_) GhostRunner::Clear();
  withGhost_ = false;
}

void MessageFindOpponents::ButtonCloseClick() {
  PageNav::Click();
  PageMainGame::CloseBox(gameObject());
}

// ---- the backdrop and the result dialog ----

void ColorBGWinLose::VisitFields(engine::FieldVisitor& v) {
  v.Field("matBackground", matBackground);
  v.Field("matGlow", matGlow);
  v.Field("winBackground", winBackground);
  v.Field("loseBackground", loseBackground);
  v.Field("winGlow", winGlow);
  v.Field("loseGlow", loseGlow);
}

// A missing image is skipped, so the backdrop and the glow can be used without each other.
void ColorBGWinLose::SetColor(bool winStatus) {
  if (matBackground)
    if (auto* g = matBackground->GetComponent<engine::ui::Image>())
      g->color = winStatus ? winBackground : loseBackground;
  if (matGlow)
    if (auto* g = matGlow->GetComponent<engine::ui::Image>()) g->color = winStatus ? winGlow : loseGlow;
}

void MessageResultOnline::VisitFields(engine::FieldVisitor& v) {
  v.Field("textButOkay", textButOkay);
  v.Field("textButRematch", textButRematch);
}

void MessageResultOnline::Awake() {
  Routine("ButtonOkayClick", &MessageResultOnline::ButtonOkayClick);
  Routine("ButtonRematchClick", &MessageResultOnline::ButtonRematchClick);
}

void MessageResultOnline::ShowMessageBox() { UpdateLanguages(); }

void MessageResultOnline::UpdateLanguages() {
  Say(textButOkay, AllLanguages::Text(AllLanguages::playBonusButton));
  Say(textButRematch, AllLanguages::Text(AllLanguages::playRematch));
  // The two buttons in reading order: OKAY first, on the right for a right-to-left language.
  const bool rtl = AllLanguages::RightToLeft(AllLanguages::CurrentIndex());
  int side = 0;
  for (engine::GameObject* label : {textButOkay, textButRematch}) {
    engine::Transform* button = label ? label->transform.parent() : nullptr;
    auto* r = button ? button->gameObject->GetComponent<engine::ui::RectTransform>() : nullptr;
    // The absolute value drops the old side, so running this again gives the same layout. With
    // buttons 150 from the middle, a left-to-right language puts OKAY at -150 and the rematch at
    // 150; right to left swaps them.
    if (r) r->anchoredPosition.x = std::fabs(r->anchoredPosition.x) * ((side == 0) == rtl ? 1.0f : -1.0f);
    // Counted for a missing label too, so the rematch button keeps its side.
    ++side;
  }
}

void MessageResultOnline::ButtonRematchClick() {
  // Has to come first: it lowers autoTapPlay and raceOn, which Begin raises again for the rematch.
  FinishRun();
  // The same opponent again (the same ghost on the same track); with no race to repeat, the menu.
  if (!RaceStart::Again())
    if (PageMainGame* page = PageMainGame::instance()) page->ResetGame();
}

void MessageResultOnline::ButtonOkayClick() {
  FinishRun();
  // The race ends before the reset, so the rival's ghost is gone when the game is set up again.
  RaceStart::End();
  if (PageMainGame* page = PageMainGame::instance()) page->ResetGame();
}

void MessageResultOnline::FinishRun() {
  Modules::CheckShowAds();
  Modules::UpdateIndexRunTerrain();
  // Only a higher score is stored; an equal one writes nothing.
  if (Modules::scorePlayer > Modules::totalScore) {
    Modules::totalScore = Modules::scorePlayer;
    Modules::SaveScore();
  }
  // The sum stops at its limit instead of overflowing, so a very large purse cannot wrap round.
  Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, Modules::coinPlayer);
  Modules::SaveCoin();
  gameObject()->SetActive(false);
  Modules::autoTapPlay = false;
  RunEffectViewEnemy::raceOn = false;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::MessageFindOpponents, "MessageFindOpponents")
QV_REGISTER_COMPONENT_AS(qv::ColorBGWinLose, "ColorBGWinLose")
QV_REGISTER_COMPONENT_AS(qv::MessageResultOnline, "MessageResultOnline")
