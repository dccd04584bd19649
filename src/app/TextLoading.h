#pragma once
// The animated "Loading" label: the word and one, two, three full stops, then none, a step a
// second, for as long as something is being waited for.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Text;
}

namespace qv {

class TextLoading : public engine::Behaviour {
  QV_COMPONENT(TextLoading)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kUpdateText = "UpdateText";

  engine::ui::Text* textLoading = nullptr;
  std::string originText = "Loading";
  int numDots = 0;
  bool startOnEnable = false;  // the loading screen's label runs by itself; pages call CallStart

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void CallStart();

 private:
  void UpdateText();
  std::string shown_;
};

}  // namespace qv
