#pragma once
// The new-high-score page after a run: the heading, the best score counting up and the chosen
// runner running into view. A tap goes on to the mystery box page when boxes were collected,
// otherwise to the results page.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Text;
}

namespace qv {

class PageHighScore : public engine::Behaviour {
  QV_COMPONENT(PageHighScore)
 public:
  engine::ui::Text* textHighScore = nullptr;
  engine::Vec3 pointBeginHero{0.0f}, pointShowHero{0.0f};
  engine::Vec3 angleBeginHero{0.0f};
  float speedMove = 3;
  engine::ui::Text *textTitleHighScore = nullptr, *textTapToContinue = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  void CallStart();
  void ChangeAllLanguage();
  void TapToContinue();
  void MovePageOver();
  engine::GameObject* hero() const { return myHero_; }

  static inline int timesShown = 0;

 private:
  engine::GameObject* myHero_ = nullptr;
};

}  // namespace qv
