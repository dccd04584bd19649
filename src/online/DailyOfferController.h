#pragma once
// The mission and challenge dialogs of the main page: they show the running string or fetch the
// one of the day, and let the player accept or abandon it. MissionsController and
// ChallengeController are the twins built on this. Every widget reference is optional: a
// dialog without one of them still keeps its logic.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "lang/AllLanguages.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace qv {

class DailyOfferController : public engine::Behaviour {
 public:
  engine::GameObject* messageBox = nullptr;     // the dialog; closing hides it
  engine::GameObject* parentContent = nullptr;  // the content area
  engine::ui::Image* imageButApplyCancel = nullptr;
  engine::Color colorApply{0.2f, 0.7f, 0.2f, 1.0f};
  engine::Color colorCancel{0.85f, 0.2f, 0.2f, 1.0f};
  float requestTime = 0.1f;
  float maxTime = 10.0f;
  engine::ui::Text* textTitle = nullptr;
  engine::ui::Text* textInfo = nullptr;
  engine::ui::Text* textNote = nullptr;
  engine::ui::Text* textNoContent = nullptr;
  engine::ui::Text* textApplyCancel = nullptr;

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;
  // The back key closes the open dialog.
  void Update() override;

  // Prepares the dialog each time the main page resets before a run.
  void StartShowMessage(bool updateLanguages);
  void UpdateLanguage();
  void ButtonApplyCancelClick();
  void ButtonCloseClick();
  void HandleFailLoad();
  // Shows the dialog: activates it and plays its opening ("TriOpen").
  void OpenDialog();
  // Whether the dialog is up and not on its way out.
  bool dialogOpen() const;
  virtual void SetValueContent(const std::string& data) = 0;

  bool contentShown() const { return contentShown_; }
  // The button's text is the "Cancel" of some language.
  bool showsCancel() const;
  const std::string& buttonText() const;
  const engine::Color& buttonColor() const { return buttonColor_; }

 protected:
  struct Kind {
    std::string* use;    // the running string (saved)
    std::string* fresh;  // the string last received
    std::string* old;    // the string last completed (saved)
    bool* newDay;
    bool* autoGet;
    void (*saveUse)();
    void (*resetProgress)();
    const std::string* link;
    const char* table;
    const LangText* title;
    const LangText* info;
    const LangText* note;
    const LangText* noContent;
    int* timesShown;  // how often the dialog opened in this process (the headless report)
  };
  virtual const Kind& kind() const = 0;
  virtual bool Offerable(const std::string& data) const = 0;

  engine::Task Fetch();
  void Accept();
  void StartFetch();
  static void SetText(engine::ui::Text* t, const std::string& s);

 private:
  void ShowButton(bool cancel);
  void ShowContent(const std::string& data);
  void CloseDialog();

  bool contentShown_ = false;
  std::string buttonText_;
  engine::Color buttonColor_{1.0f};
};

}  // namespace qv
