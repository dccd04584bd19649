#pragma once
// The settings dialog and the language list: every change takes effect and is saved at once.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace qv {

class MessageSetting : public engine::Behaviour {
  QV_COMPONENT(MessageSetting)
 public:
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  void StartShowMessage();
  void ButtonLanguageClick();
  void ButtonVolumeBGClick();
  void ButtonVolumeATClick();
  void ButtonReducedEffects();
  // The slider's change handler; `sliderValue` (0..1) is what the slider shows.
  void SliderSensitivity();
  // The slider's steps for a finger and for keys: a tenth down or up.
  void ButtonSensitivityDown();
  void ButtonSensitivityUp();
  void ButtonCountryEnemy();
  void ButtonCurvedWorld();
  void ButtonReduceMotion();
  // The 3D layer's size: Auto, 100 %, 75 %, 50 %, and round again; drawn so at once.
  void ButtonRenderScale();
  // The value label's text for the scale drawn now ("Auto" or "75%").
  static std::string RenderScaleText();
  void ButtonCloseMessage();
  void ButtonPrivacyPolicy();
  void ButtonQuitGame();
  // The saved progress to a file and back (the desktop's share folder; the browser's download and
  // file chooser). An import that took starts the game again from the loading scene.
  void ButtonExportProgress();
  void ButtonImportProgress();
  static constexpr const char* kProgressFileName = "quorvane-progress.store";

  // The privacy page's address: the setting "privacy-url", else the score server's page.
  static std::string PrivacyUrl();

  engine::GameObject *valueLanguage = nullptr, *valueVolumeBG = nullptr, *valueVolumeAT = nullptr,
                     *valueReducedEffect = nullptr, *valueSkyEffect = nullptr, *valueCountryEnemy = nullptr,
                     *valueCurvedWorld = nullptr, *valueReduceMotion = nullptr, *valueRenderScale = nullptr,
                     *valueSensitivity = nullptr, *iconFlag = nullptr, *sliderFill = nullptr, *listLanguages = nullptr,
                     *curvedWorld = nullptr;
  engine::GameObject *textTitle = nullptr, *textLanguage = nullptr, *textBGMusic = nullptr, *textAGMusic = nullptr,
                     *textLevelEffect = nullptr, *textSkyEffect = nullptr, *textSensitivity = nullptr,
                     *textCompetitor = nullptr, *textCurvedWorld = nullptr, *textReduceMotion = nullptr,
                     *textRenderScale = nullptr, *textButtonPrivacyPolicy = nullptr, *textButtonQuitGame = nullptr,
                     *textButtonExport = nullptr, *textButtonImport = nullptr;
  float sliderValue = 0.6f;
  float sliderWidth = 200;  // the fill's full width

 private:
  void ShowSlider();
  void TakeImport();
  // Rows laid out for the language's direction: mirrored (label at the right) for right to left.
  void FaceRows(bool rtl);
  bool importAsked_ = false;
  bool rowsMirrored_ = false;
};

class MessageListLanguage : public engine::Behaviour {
  QV_COMPONENT(MessageListLanguage)
 public:
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void StartShowMessage();
  void ChangeLanguage(int indexLang);
  void CloseListLanguage();
  engine::GameObject *settingBox = nullptr, *pauseBox = nullptr, *contentList = nullptr, *textTitle = nullptr;
  float rowHeight = 64;
};

class ButtonLanguage : public engine::Behaviour {
  QV_COMPONENT(ButtonLanguage)
 public:
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void ClickButton();
  int indexLang = 0;
  MessageListLanguage* listLanguageBox = nullptr;
};

// Widens a label's background to its text, once a frame.
class AutoScaleUILabel : public engine::Behaviour {
  QV_COMPONENT(AutoScaleUILabel)
 public:
  void VisitFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
  float widthStart = 100, widthPerUnit = 7;
  engine::GameObject* background = nullptr;

 private:
  float deltaWidth_ = 0;
};

}  // namespace qv
