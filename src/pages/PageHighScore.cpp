/*
 * Shows the score after a run, brings the runner into view and leads on to the next page.
 * CallStart fills the labels from Modules and instantiates a fresh runner; Update then moves it to
 * its show point frame by frame and takes the back key as a tap. TapToContinue ends in
 * MovePageOver, which chooses the next page by the mystery boxes held.
 */
#include "pages/PageHighScore.h"

#include "core/Modules.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/text/Font.h"
#include "engine/ui/Text.h"
#include "hero/ToHero.h"
#include "lang/AllLanguages.h"
#include "pages/EffectUpScore.h"
#include "pages/PageNav.h"
#include "track/ShadowFixed.h"

namespace qv {

void PageHighScore::VisitFields(engine::FieldVisitor& v) {
  v.Field("textHighScore", textHighScore);
  v.Field("pointBeginHero", pointBeginHero);
  v.Field("pointShowHero", pointShowHero);
  v.Field("angleBeginHero", angleBeginHero);
  v.Field("speedMove", speedMove);
  v.Field("textTitleHighScore", textTitleHighScore);
  v.Field("textTapToContinue", textTapToContinue);
}

void PageHighScore::Awake() {
  Routine(PageNav::kCallStart, &PageHighScore::CallStart);
  Routine("ChangeAllLanguage", &PageHighScore::ChangeAllLanguage);
  Routine("TapToContinue", &PageHighScore::TapToContinue);
}

void PageHighScore::ChangeAllLanguage() {
  const auto& fonts = AllLanguages::listFontLangA;
  const size_t lang = static_cast<size_t>(AllLanguages::CurrentIndex());
  // A language index past the end of the font list gives null, and the labels then keep the font
  // they have.
  engine::Font* a = lang < fonts.size() ? engine::Font::LoadAsset(fonts[lang]) : nullptr;
  for (engine::ui::Text* t : {textTitleHighScore, textTapToContinue, textHighScore})
    if (t && a) t->font = a;
  if (textTitleHighScore) textTitleHighScore->SetText(AllLanguages::Text(AllLanguages::otherNewHighScore));
  if (textTapToContinue) textTapToContinue->SetText(AllLanguages::Text(AllLanguages::otherTapContinue));
}

void PageHighScore::CallStart() {
  ++timesShown;
  ChangeAllLanguage();
  if (textHighScore) {
    if (auto* e = textHighScore->gameObject()->GetComponent<EffectUpScore>())
      e->StartEffect(Modules::totalScore);
    else
      textHighScore->SetText(std::to_string(static_cast<long>(Modules::totalScore)));
  }
  if (myHero_) {
    // A runner left from an earlier showing goes first, so that calling CallStart again leaves one
    // runner and not two.
    if (auto* s = myHero_->GetComponentInChildren<ShadowFixed>(true)) s->RemoveShadow();
    engine::Destroy(myHero_);
    myHero_ = nullptr;
  }
  const engine::Template* hero = nullptr;
  // The first name ending in the code wins: with codeHeroUse "001", a template whose name ends in
  // "001" is taken and later matches are ignored.
  for (const engine::Template* t : Modules::listHeroUse)
    if (t && !hero && t->name().ends_with(Modules::codeHeroUse)) hero = t;
  if (!hero && !Modules::listHeroUse.empty()) hero = Modules::listHeroUse.front();  // as the menu does
  if (!hero) return;
  engine::Transform* parent = Modules::containHighScore ? &Modules::containHighScore->transform : nullptr;
  myHero_ = engine::Instantiate(hero, parent);
  if (!myHero_) return;
  // Update adds the same terrain height to the show point, so the offset puts no slope into the
  // runner's path.
  myHero_->transform.SetPosition(pointBeginHero + engine::Vec3(0, Modules::pointHeroTerrain, 0));
  myHero_->transform.SetLocalEulerAngles(angleBeginHero);
  ToHero::SetupRunShow(myHero_);
}

void PageHighScore::Update() {
  if (myHero_) {
    const engine::Vec3 target = pointShowHero + engine::Vec3(0, Modules::pointHeroTerrain, 0);
    const engine::Vec3 p = myHero_->transform.position();
    const engine::Vec3 d = target - p;
    const float len = glm::length(d);
    const float step = speedMove * engine::Time::deltaTime;
    // The last step lands exactly on the target. At the default speed of 3 and a 0.02 s frame a
    // step is 0.06 units. A distance of zero also takes this branch, which keeps the division from
    // running on zero.
    myHero_->transform.SetPosition(len <= step ? target : p + d * (step / len));
  }
  if (engine::Input::backPressed()) TapToContinue();
}

void PageHighScore::TapToContinue() {
  PageNav::Click();
  MovePageOver();
}

void PageHighScore::MovePageOver() {
  if (Modules::totalMysteryBox > 0) {
    Modules::nextPageOpenBox = "ShowAchievement";
    if (PageNav::Open(Modules::containOpenBox, Modules::containHighScore)) return;
  }
  // No boxes, or no box page in this scene: the results.
  if (!PageNav::Open(Modules::containAchievement, Modules::containHighScore) && Modules::containMainGame) {
    if (Modules::containHighScore) Modules::containHighScore->SetActive(false);
    Modules::containMainGame->SetActive(true);
  }
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::PageHighScore, "PageHighScore")
