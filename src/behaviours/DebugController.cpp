/*
 * Update smooths the frame time, ShowFPS appends its inverse to the text on a repeating timer, and
 * ClearText trims that text on a slower one.
 */
#include "behaviours/DebugController.h"

#include <cstdio>

#include "core/Modules.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"

namespace qv {

void DebugController::VisitFields(engine::FieldVisitor& v) {
  v.Field("textDebug", textDebug);
  v.Field("checkFPS", checkFPS);
}

void DebugController::Awake() {
  Routine(kShowFPS, &DebugController::ShowFPS);
  Routine(kClearText, &DebugController::ClearText);
}

void DebugController::OnEnable() {
  if (textDebug) Modules::textDebug = textDebug->gameObject();
}

void DebugController::Start() {
  if (checkFPS) InvokeRepeating(kShowFPS, 1, 1);
  InvokeRepeating(kClearText, 3, 3);
}

void DebugController::Update() {
  // The smoothed frame time, as the frame-rate figure uses it.
  const float dt = engine::Time::unscaledDeltaTime;
  if (dt <= 0) return;
  // The first frame replaces the default outright; later ones move a fifth of the way, so 0.020
  // followed by 0.010 gives 0.018.
  if (!smoothSeeded_)
    smoothDelta_ = dt, smoothSeeded_ = true;
  else
    smoothDelta_ += (dt - smoothDelta_) * 0.2f;
}

void DebugController::ShowFPS() {
  if (!textDebug) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "\nFPS:%g", smoothDelta_ > 0 ? 1.0 / smoothDelta_ : 0.0);
  textDebug->text += buf;
}

void DebugController::KeepLastLines(std::string& text, int maxLines) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (lines <= maxLines) return;
  // Drop everything up to and including the (lines - maxLines)-th line feed.
  int drop = lines - maxLines;
  size_t cut = 0;
  // For "a\nb\nc" and a limit of 2, one line is dropped: cut becomes 2 and "b\nc" remains. The
  // limit must be at least 1, so that a line feed is found on each pass.
  while (drop > 0) {
    cut = text.find('\n', cut) + 1;
    --drop;
  }
  text.erase(0, cut);
}

void DebugController::ClearText() {
  if (textDebug) KeepLastLines(textDebug->text, kMaxLines);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::DebugController, "DebugController")
