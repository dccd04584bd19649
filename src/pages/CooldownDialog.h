#pragma once
// The free keys and free hoverboards dialogs: a bar fills over the cooldown from the saved start,
// then the video button may be used once; the reward comes only when the video was watched to the
// end. A clock set back before the saved start clears that good and restarts the wait.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

namespace qv {

class CooldownDialog : public engine::Behaviour {
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kUpdateTime = "UpdateTime";

  int secondsCooldown = 15;
  engine::ui::Image* runProgress = nullptr;
  engine::ui::Text* textNumMenu = nullptr;
  engine::GameObject* messageBox = nullptr;
  engine::ui::Text *textTitle = nullptr, *textInfo = nullptr, *textStatus = nullptr;
  engine::ui::Image* buttonView = nullptr;  // lit once the wait is over

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  void ShowMessageBox();
  void UpdateTime();
  void ButtonViewAdsClick();
  void ButtonCloseClick();
  void CallReward(bool obj);
  void ChangeAllLanguage();

  bool allowClick() const { return allowClick_; }
  float progress() const;

 protected:
  // What differs between the two: the saved clock's name, the texts and the good.
  virtual const char* TimeName() const = 0;
  virtual const char* BonusName() const = 0;
  virtual bool Keys() const = 0;

 private:
  bool allowClick_ = false;
  bool open_ = false;
};

class CooldownKey : public CooldownDialog {
  QV_COMPONENT(CooldownKey)
 protected:
  const char* TimeName() const override { return "GetKey"; }
  const char* BonusName() const override { return "Key"; }
  bool Keys() const override { return true; }
};

class CooldownSkis : public CooldownDialog {
  QV_COMPONENT(CooldownSkis)
 protected:
  const char* TimeName() const override { return "GetSkis"; }
  const char* BonusName() const override { return "Skis"; }
  bool Keys() const override { return false; }
};

}  // namespace qv
