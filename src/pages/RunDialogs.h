#pragma once
// The dialogs over a running game: the save-me offer with its countdown ring and key price, the
// not-enough-keys hand-off, the pause with its 3-2-1 resume countdown, the first-run bonus, and
// the relay that lets a page's animation call the page's routines.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace qv {

class MessageSaveMe : public engine::Behaviour {
  QV_COMPONENT(MessageSaveMe)
 public:
  engine::ui::Image* iconCooldown = nullptr;
  engine::ui::Text* textKey = nullptr;
  engine::ui::Text* totalTextKey = nullptr;
  int timeCooldown = 3;
  engine::GameObject* butShareVideo = nullptr;
  engine::ui::Text *textSaveMe = nullptr, *textButUpVideo = nullptr;
  // Shown when the keys owned are fewer than the price: the way to the free keys.
  engine::GameObject* butGetKeys = nullptr;
  engine::ui::Text* textButGetKeys = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void FixedUpdate() override;
  void StartShowMessage();
  void ButtonSaveMeClick();
  // The offer waits in the not-enough-keys dialog while the free keys dialog is open over it.
  void ButtonGetKeysClick();
  void PanelOutsideClick();
  void ButtonShareVideoClick();
  bool counting() const { return mesShow_; }
  int stepsLeft() const { return totalTime_ - tunTime_; }

 private:
  bool mesShow_ = false;
  int totalTime_ = 0;
  int tunTime_ = 0;
};

// Not enough keys for a save-me: try again, or give up the revival.
class MessageBuyKeys : public engine::Behaviour {
  QV_COMPONENT(MessageBuyKeys)
 public:
  engine::ui::Text *textTitle = nullptr, *textButGetKeys = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void StartShowMessage();
  void ButtonApply();
  void ButtonCancel();
  void ButtonGetKeys();
};

class MessagePauseGame : public engine::Behaviour {
  QV_COMPONENT(MessagePauseGame)
 public:
  engine::GameObject* countTimeResume = nullptr;
  const engine::Template* effectCount = nullptr;
  engine::GameObject* butShareVideo = nullptr;
  engine::ui::Text *textSetting = nullptr, *textGoHome = nullptr, *textButUpVideo = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void ShowMessageBox();
  void ButtonCloseClick();
  void ButtonHomeClick();
  void ButtonSettingClick();
  void ButtonShareVideoClick();
  void UpdateLanguages();
};

// The share-video button of the save-me and pause dialogs: shares the run so far (its score
// card) and greys out until the dialog opens again.
void ShareRunFrom(engine::GameObject* button);

class MessageTimeCount : public engine::Behaviour {
  QV_COMPONENT(MessageTimeCount)
 public:
  const engine::Template* effectTimeShow = nullptr;
  engine::Vec3 pointShow{0, -35, 0};
  int numberBegin = 3;
  engine::ui::Text* textStartIn = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void StartCount();
};

// On the countdown number: its animation (on unscaled time) calls UpdateValueCount once a count.
class UpdateCountTime : public engine::Behaviour {
  QV_COMPONENT(UpdateCountTime)
 public:
  engine::GameObject* parentMe = nullptr;
  int timeBegin = 3;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void UpdateValueCount();

 private:
  void Show();
};

class MessageBonusFirst : public engine::Behaviour {
  QV_COMPONENT(MessageBonusFirst)
 public:
  void Awake() override;
  void Update() override;
  void ButtonCloseBox();
};

// Forwards routines called on this object (animation events, buttons) to another behaviour.
class EventRelay : public engine::Behaviour {
  QV_COMPONENT(EventRelay)
 public:
  engine::GameObject* target = nullptr;  // any behaviour there that has the routine
  std::vector<std::string> routines;
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
};

}  // namespace qv
