#pragma once
// The frame-rate display: appends the frame rate to a debug text every second and keeps the last 30 lines.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Text;
}

namespace qv {

class DebugController : public engine::Behaviour {
  QV_COMPONENT(DebugController)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kShowFPS = "ShowFPS";
  static constexpr std::string_view kClearText = "ClearText";

  engine::ui::Text* textDebug = nullptr;
  bool checkFPS = true;

  static constexpr int kMaxLines = 30;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void ShowFPS();
  void ClearText();
  // Keeps the last maxLines lines of a text split at line feeds.
  static void KeepLastLines(std::string& text, int maxLines);

 private:
  float smoothDelta_ = 1.0f / 60.0f;
  bool smoothSeeded_ = false;
};

}  // namespace qv
