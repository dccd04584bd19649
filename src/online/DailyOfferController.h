#pragma once
// The mission and challenge dialogs of the main page: they show the running string or fetch the
// one of the day, and let the player accept or abandon it. MissionsController and
// ChallengeController are the twins built on this.
//
// Until the dialog widgets are wired, what the dialog shows is kept in `view` (texts, fonts, the
// button's colour); the content area and the empty-state text are scene objects switched on and
// off, and the dialog itself is opened by activating `messageBox`.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "lang/AllLanguages.h"

namespace engine {
class Sprite;
}

namespace qv {

class DailyOfferController : public engine::Behaviour {
 public:
  struct View {
    std::string title, info, note, noContent, applyCancel;
    std::string fontTitle, fontInfo;  // first font list for titles and buttons, second for running text
    engine::Color buttonColor{1.0f};
    // Content (missions): item icon, "x" + count, reward icon, "x" + amount. Challenges: the word.
    engine::Sprite* iconRequire = nullptr;
    engine::Sprite* iconResult = nullptr;
    std::string numRequire, numResult, valueText;
    bool contentShown = false;  // content area shown (else the empty state)
  };

  engine::GameObject* messageBox = nullptr;
  engine::GameObject* parentContent = nullptr;
  engine::GameObject* textNoContent = nullptr;
  engine::Color colorApply{0.2f, 0.7f, 0.2f, 1.0f};
  engine::Color colorCancel{0.85f, 0.2f, 0.2f, 1.0f};
  float requestTime = 0.1f;
  float maxTime = 10.0f;
  View view;

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Prepares the dialog each time the main page resets before a run.
  void StartShowMessage(bool updateLanguages);
  void UpdateLanguage();
  void ButtonApplyCancelClick();
  void ButtonCloseClick();
  void HandleFailLoad();
  virtual void SetValueContent(const std::string& data) = 0;

  bool contentShown() const;
  bool showsCancel() const;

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
  };
  virtual const Kind& kind() const = 0;
  virtual bool Offerable(const std::string& data) const = 0;

  engine::Task Fetch();
  void Accept();
  void StartFetch();

 private:
  void ShowButton(bool cancel);
  void ShowContent(const std::string& data);
  void CloseDialog();
};

}  // namespace qv
