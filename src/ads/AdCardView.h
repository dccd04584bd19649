#pragma once
// The advert kit's screen: the promotion card over everything while one shows (a page per game
// feature, the seconds left, the close button once it may close) and the banner strip.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace engine::ui {
class Image;
}

namespace qv {

class AdCardView : public engine::Behaviour {
  QV_COMPONENT(AdCardView)
 public:
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void LateUpdate() override;
  void ButtonCloseClick();

  engine::GameObject *card = nullptr, *pageIcon = nullptr, *pageTitle = nullptr, *pageText = nullptr,
                     *countdown = nullptr, *buttonClose = nullptr, *banner = nullptr, *bannerText = nullptr,
                     *toast = nullptr, *toastText = nullptr;
  // The card's lower half: one child a feature page (the shown one lit), and the card's run so far.
  engine::GameObject* features = nullptr;
  engine::ui::Image* progress = nullptr;

 private:
  int shownPage_ = -1, shownSeconds_ = -1, shownLang_ = -1;
  std::string shownToast_;
};

}  // namespace qv
