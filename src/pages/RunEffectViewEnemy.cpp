/*
 * Takes a race from its reset to the result screen. Update compares the run's score with
 * opponentScore and calls StartView(true) once it is beaten, while a loss comes from outside
 * through StartView(false). StartView latches statusRun_ and stores mesWin_, stringTitle_ and
 * bonusCoins_, which HideEffect reads afterwards to show the result. ResetView has to run before
 * each race, since nothing else clears the latch. ShowMessageWinLose, a routine of Modules, is
 * defined here too and is where a win bonus reaches the player's coins.
 */
#include "pages/RunEffectViewEnemy.h"

#include <algorithm>
#include <cmath>

#include "behaviours/Gradient.h"
#include "core/Modules.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "hero/HeroController.h"
#include "lang/AllLanguages.h"
#include "lang/LanguageFonts.h"
#include "pages/OnlineRace.h"
#include "pages/PageMainGame.h"

namespace qv {

void RunEffectViewEnemy::VisitFields(engine::FieldVisitor& v) {
  v.Field("textMessage", textMessage);
  v.Field("avatarEnemy", avatarEnemy);
  v.Field("imageCheck", imageCheck);
  v.Field("imageLoading", imageLoading);
  v.Field("textName", textName);
  v.Field("textToBeat", textToBeat);
  v.Field("progressRace", progressRace);
  v.Field("versusPanel", versusPanel);
  v.Field("colorWin", colorWin);
  v.Field("colorLose", colorLose);
  v.Field("audioEffect", audioEffect);
}

// Registered by name so that the result animation can end in it; StartView calls it directly when
// there is no animator.
void RunEffectViewEnemy::Awake() { Routine("HideEffect", &RunEffectViewEnemy::HideEffect); }

// The comparison is strict: 500 against 500 gives -1 during the run and 0 once the run has ended.
int RunEffectViewEnemy::Decide(int score, int toBeat, bool runEnded) {
  if (score > toBeat) return 1;
  return runEnded ? 0 : -1;
}

float RunEffectViewEnemy::Progress(float score, int toBeat) {
  // This test also keeps the division below away from zero. A score of 250 against 1000 gives
  // 0.25, and 1500 against 1000 is clamped to 1.
  if (toBeat <= 0) return 1;
  return std::clamp(score / static_cast<float>(toBeat), 0.0f, 1.0f);
}

// The stage already paid is the index into the pay table, so a player who skipped earlier payments
// gets them included: at 30 wins stage 0 pays 16000, which is 1000 + 5000 + 10000, and stage 2
// pays only the last 10000.
RunEffectViewEnemy::Bonus RunEffectViewEnemy::WinBonus(int newTotalWin, int bonusWin) {
  // The first row that applies; a stage already paid pays nothing.
  if (newTotalWin >= 30) {
    static const int pay[] = {16000, 15000, 10000};
    // A stage outside the table, such as 3 after the last payment, drops to the final return
    // instead of reading past the array.
    if (bonusWin >= 0 && bonusWin <= 2) return {pay[bonusWin], 3, 30};
  } else if (newTotalWin >= 10) {
    static const int pay[] = {6000, 5000};
    if (bonusWin >= 0 && bonusWin <= 1) return {pay[bonusWin], 2, 10};
  } else if (newTotalWin >= 3) {
    if (bonusWin == 0) return {1000, 1, 3};
  }
  // Zero coins tells StartView to leave the stored stage alone.
  return {0, bonusWin, 0};
}

void RunEffectViewEnemy::ResetView() {
  if (avatarEnemy)
    if (auto* img = avatarEnemy->GetComponent<engine::ui::Image>()) {
      engine::ui::Sprite* s = Modules::fbEnemyAvatar ? Modules::fbEnemyAvatar : Modules::iconAvatarNull;
      if (s) img->sprite = s;  // else the scene's placeholder stays
    }
  if (textMessage)
    if (auto* t = textMessage->GetComponent<engine::ui::Text>()) t->SetText("");
  if (textName)
    if (auto* t = textName->GetComponent<engine::ui::Text>()) {
      // The name in its own script: a Latin name keeps the Latin font.
      const bool ascii = std::all_of(opponentName.begin(), opponentName.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      // Entry 0 of listFontLangA is the Latin font. The cast to size_t below turns a negative
      // index into a huge one, so a single comparison rejects both ends.
      const int lang = ascii ? 0 : AllLanguages::CurrentIndex();
      if (static_cast<size_t>(lang) < AllLanguages::listFontLangA.size())
        if (engine::Font* f = engine::Font::LoadAsset(AllLanguages::listFontLangA[static_cast<size_t>(lang)]))
          t->font = f;
      t->SetText(opponentName);
    }
  if (textToBeat)
    if (auto* t = textToBeat->GetComponent<engine::ui::Text>()) t->SetText(std::to_string(opponentScore));
  // The result triggers are cleared first, so that one still pending from the last race does not
  // compete with TriClose.
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) {
    a->ResetTrigger("TriWin");
    a->ResetTrigger("TriLose");
    a->SetTrigger("TriClose");
  }
  if (imageCheck) imageCheck->SetActive(false);
  if (imageLoading) imageLoading->SetActive(true);
  if (progressRace) progressRace->fillAmount = 0;
  // Arms the view again: while this is true, both Update and StartView return at once.
  statusRun_ = false;
}

RunEffectViewEnemy* RunEffectViewEnemy::Current() {
  return Modules::panelViewEnemy ? Modules::panelViewEnemy->GetComponent<RunEffectViewEnemy>() : nullptr;
}

// The win is decided here, during the run; the loss when the run ends (Modules::HandleGameOver),
// after any save-me.
void RunEffectViewEnemy::Update() {
  // Once a result has started, this return also freezes the progress bar and leaves
  // panelHighScoreNow to HideEffect.
  if (!Modules::startViewOnline || statusRun_ || Modules::statusGame != StatusGame::play) return;
  if (progressRace) progressRace->fillAmount = Progress(Modules::scorePlayer, opponentScore);
  // This view stands in for the score-to-beat panel, which the page's rival look-up a second into
  // the run turns on again: the two overlap.
  if (engine::GameObject* p = Modules::panelHighScoreNow; p && p->activeSelf()) p->SetActive(false);
  // The cast drops the fraction, so 1000.9 against 1000 still counts as a tie and the win comes at
  // 1001.
  if (Decide(static_cast<int>(Modules::scorePlayer), opponentScore, false) == 1) StartView(true);
}

void RunEffectViewEnemy::StartView(bool gameWin) {
  // A second call before the next ResetView changes nothing, so a race moves the counters and the
  // bonus stage only once.
  if (statusRun_) return;
  statusRun_ = true;
  auto* anim = gameObject()->GetComponent<engine::Animator>();
  auto* text = textMessage ? textMessage->GetComponent<engine::ui::Text>() : nullptr;
  if (!gameWin) {
    if (anim) {
      anim->ResetTrigger("TriWin");
      anim->ResetTrigger("TriClose");
      anim->SetTrigger("TriLose");
    }
    if (text) {
      // The banner's two lines in the player's language (the table holds them for it).
      SetLanguageLabel(
          text, AllLanguages::Text(AllLanguages::playLoseTop) + "\n" + AllLanguages::Text(AllLanguages::playLoseDown),
          LangFont::title);
      text->color = colorLose;
    }
    ++Modules::loseNow;
    mesWin_ = false;
  } else {
    if (anim) {
      anim->ResetTrigger("TriLose");
      anim->ResetTrigger("TriClose");
      anim->SetTrigger("TriWin");
    }
    if (text) {
      SetLanguageLabel(
          text, AllLanguages::Text(AllLanguages::playWinTop) + "\n" + AllLanguages::Text(AllLanguages::playWinDown),
          LangFont::title);
      text->color = colorWin;
    }
    ++Modules::winNow;
    mesWin_ = true;
    // Emptied before the table is asked, so a win without a bonus does not repeat the title and
    // coins of an earlier one.
    stringTitle_.clear();
    bonusCoins_ = 0;
    // The total stops at 100; wins after that still raise winNow but no longer look up a bonus.
    if (Modules::totalWin < 100) {
      ++Modules::totalWin;
      // The count passed in already includes this win: the third win at stage 0 gives 1000 coins,
      // stage 1 and a count of 3.
      const Bonus b = WinBonus(Modules::totalWin, Modules::bonusWin);
      if (b.coins > 0) {
        // Only remembered here; the coins are added in ShowMessageWinLose, when HideEffect runs.
        bonusCoins_ = b.coins;
        Modules::bonusWin = b.stage;
        stringTitle_ = AllLanguages::Text(AllLanguages::playWinXTimes);
        // The '?' in the translated title is the place for the win count, so a bonus at 10 wins
        // puts "10" there. A text without the mark is shown as it is.
        if (size_t q = stringTitle_.find('?'); q != std::string::npos)
          stringTitle_.replace(q, 1, std::to_string(b.count));
      }
      Modules::SaveBonusWinFirst();
    }
  }
  lastOutcome = gameWin ? "won" : "lost";
  engine::Log::Info("race: %s against %d (%s)", gameWin ? "won" : "lost", opponentScore, opponentName.c_str());
  Modules::PlayAudioClipFree(audioEffect, false);
  // Without an animation to end it, the result screen follows at once.
  if (!anim) HideEffect();
}

void RunEffectViewEnemy::HideEffect() {
  gameObject()->SetActive(false);
  // Brings back the score panel that Update kept switched off during the race.
  if (Modules::panelHighScoreNow) Modules::panelHighScoreNow->SetActive(true);
  // Only a win finds the run still going; a loss arrives from HandleGameOver, when it is already
  // over.
  if (mesWin_)
    if (Modules::mainCharacter)
      if (auto* hero = Modules::mainCharacter->GetComponent<HeroController>()) hero->SetStopGame();
  if (PageMainGame* page = PageMainGame::instance())
    if (page->containUIPlay) page->containUIPlay->SetActive(false);
  // Type 0 is a win and 1 a loss. A loss passes an empty title and no coins, because the stored
  // fields may still hold an earlier win's bonus.
  Modules::ShowMessageWinLose(mesWin_ ? 0 : 1, mesWin_ ? stringTitle_ : "", mesWin_ ? bonusCoins_ : 0);
  // The view owns the pose it made for the previous result and destroys it first, so that poses do
  // not pile up under the parent.
  if (modelResultOnline_) {
    engine::Destroy(modelResultOnline_);
    modelResultOnline_ = nullptr;
  }
  FillVersus();
  if (Modules::parentResultOnline) {
    HeroController* hero = Modules::mainCharacter ? Modules::mainCharacter->GetComponent<HeroController>() : nullptr;
    engine::GameObject* pose = hero ? (mesWin_ ? hero->modelIdelWin : hero->modelIdelLose) : nullptr;
    if (pose) {
      modelResultOnline_ = engine::Instantiate(pose, &Modules::parentResultOnline->transform);
      if (modelResultOnline_) {
        modelResultOnline_->SetActive(true);
        // The copy takes the parent's place, rotation and size, whatever transform the pose model
        // itself carries.
        modelResultOnline_->transform.SetLocalPosition(engine::Vec3(0.0f));
        modelResultOnline_->transform.SetLocalEulerAngles(engine::Vec3(0.0f));
        modelResultOnline_->transform.SetLocalScale(engine::Vec3(1.0f));
      }
    }
    if (auto* bg = Modules::parentResultOnline->GetComponent<ColorBGWinLose>()) bg->SetColor(mesWin_);
    Modules::parentResultOnline->SetActive(true);
  }
  if (Modules::resultOnlineBox) {
    Modules::resultOnlineBox->SetActive(true);
    if (auto* box = Modules::resultOnlineBox->GetComponent<MessageResultOnline>()) box->ShowMessageBox();
  }
  // Ends Update's work for this race; statusRun_ stays set until ResetView.
  Modules::startViewOnline = false;
}

void RunEffectViewEnemy::FillVersus() {
  if (!versusPanel) return;
  const int lang = AllLanguages::CurrentIndex();
  engine::Font* font = static_cast<size_t>(lang) < AllLanguages::listFontLangA.size()
                           ? engine::Font::LoadAsset(AllLanguages::listFontLangA[static_cast<size_t>(lang)])
                           : nullptr;
  // A name of "Null" is treated like an empty one, and both show the table's text for a player
  // without a name.
  const std::string me = Modules::fbName == "Null" || Modules::fbName.empty()
                             ? AllLanguages::Text(AllLanguages::topNoName)
                             : Modules::fbName;
  const long long mine = std::llround(Modules::scorePlayer);
  // The name is held by reference, so the string must outlive the array; me is a local of this
  // function for that reason.
  struct Side {
    const char* name;
    engine::ui::Sprite* picture;
    const std::string& who;
    long long score;
    bool won;
  };
  const Side sides[] = {{"Me", Modules::fbMyAvatar, me, mine, mesWin_},
                        {"Rival", Modules::fbEnemyAvatar, opponentName, opponentScore, !mesWin_}};
  constexpr int kArabic = 6;
  // Each side's x is rebuilt from its absolute value, so filling the panel again never swaps the
  // sides back. With an offset of 200, "Me" goes to -200 and "Rival" to 200, and in Arabic the
  // signs are exchanged.
  for (const Side& s : sides) {
    engine::GameObject* o = Modules::GetChildGameObject(versusPanel, s.name);
    if (!o) continue;
    // The player's side first in reading order: on the right in Arabic.
    if (auto* r = o->GetComponent<engine::ui::RectTransform>())
      r->anchoredPosition.x = std::abs(r->anchoredPosition.x) * ((s.name[0] == 'M') == (lang == kArabic) ? 1 : -1);
    if (engine::GameObject* a = Modules::GetChildGameObject(o, "Avatar"))
      if (auto* img = a->GetComponent<engine::ui::Image>()) {
        engine::ui::Sprite* pic = s.picture ? s.picture : Modules::iconAvatarNull;
        if (pic) img->sprite = pic, img->SetDirty();
      }
    if (engine::GameObject* n = Modules::GetChildGameObject(o, "Name"))
      if (auto* t = n->GetComponent<engine::ui::Text>()) {
        // A Latin name keeps the Latin font; another script takes the language's.
        const bool ascii =
            std::all_of(s.who.begin(), s.who.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        engine::Font* f = ascii && !AllLanguages::listFontLangA.empty()
                              ? engine::Font::LoadAsset(AllLanguages::listFontLangA[0])
                              : font;
        // Without a loaded font the label keeps the one it has.
        if (f) t->font = f;
        t->SetText(s.who);
      }
    if (engine::GameObject* sc = Modules::GetChildGameObject(o, "Score"))
      if (auto* t = sc->GetComponent<engine::ui::Text>()) {
        t->SetText(std::to_string(s.score));
        t->color = s.won ? colorWin : colorLose;
        t->SetDirty();
      }
  }
  versusPanel->SetActive(true);
}

void Modules::ShowMessageWinLose(int typeMessage, const std::string& textTitle, int valueBonus) {
  const bool pays = valueBonus >= 1 && !textTitle.empty();
  // Paying comes before the checks for the panel, so the coins are added and saved even when there
  // is no banner to show them.
  if (pays) {
    totalCoin += valueBonus;
    SaveCoin();
  }
  if (!panelTextEffectWinLose) return;
  panelTextEffectWinLose->SetActive(true);
  engine::Transform& panel = panelTextEffectWinLose->transform;
  if (panel.childCount() < 2) return;
  // The labels sit under the panel's second child: 0 is the win or lose title, 1 the bonus title
  // and 2 the amount.
  engine::Transform* lines = panel.GetChild(1);
  const int lang = AllLanguages::CurrentIndex();
  engine::Font* font = static_cast<size_t>(lang) < AllLanguages::listFontLangA.size()
                           ? engine::Font::LoadAsset(AllLanguages::listFontLangA[static_cast<size_t>(lang)])
                           : nullptr;
  // Gives null for a missing child or one without a Text, so each use tests the result.
  auto label = [&](int i) -> engine::ui::Text* {
    return i < lines->childCount() ? lines->GetChild(i)->gameObject->GetComponent<engine::ui::Text>() : nullptr;
  };
  if (engine::ui::Text* title = label(0)) {
    if (typeMessage == 0 || typeMessage == 1) {
      const engine::Color end = typeMessage == 0 ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1);
      // With a Gradient on the title, the result colour goes into its EndColor and Refresh
      // follows; otherwise the text is coloured directly.
      if (auto* g = title->gameObject()->GetComponent<Gradient>()) {
        g->EndColor = end;
        g->Refresh();
      } else {
        title->color = end;
      }
      title->SetText(AllLanguages::Text(typeMessage == 0 ? AllLanguages::playYouWin : AllLanguages::playYouLose));
    }
    if (font) title->font = font;
  }
  // Switched off as well as on, so the bonus lines of an earlier win do not stay for a result that
  // pays nothing.
  for (int i = 1; i <= 2 && i < lines->childCount(); ++i) lines->GetChild(i)->gameObject->SetActive(pays);
  if (pays) {
    if (engine::ui::Text* t = label(1)) {
      if (font) t->font = font;
      t->SetText(textTitle);
    }
    if (engine::ui::Text* t = label(2)) {
      if (font) t->font = font;
      // The Arabic font has no plus sign: the amount goes without it there.
      const char* plus = lang == 6 ? "" : "+";
      t->SetText(plus + std::to_string(valueBonus) + " " + AllLanguages::Text(AllLanguages::playCoins));
    }
  }
  if (auto* a = panelTextEffectWinLose->GetComponent<engine::Animation>()) a->Play("TextEffectWinLoseRun");
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::RunEffectViewEnemy, "RunEffectViewEnemy")
