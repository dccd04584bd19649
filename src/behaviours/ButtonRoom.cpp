#include "behaviours/ButtonRoom.h"

#include "engine/Log.h"

namespace qv {

namespace {
std::string& Requested() {
  static std::string room;
  return room;
}
}  // namespace

const std::string& ButtonRoom::requestedRoom() { return Requested(); }

void ButtonRoom::VisitFields(engine::FieldVisitor& v) {
  v.Field("nameRoom", nameRoom);
  v.Field("networkManagerBox", networkManagerBox);
}

void ButtonRoom::Awake() { Routine("ClickButton", &ButtonRoom::ClickButton); }

void ButtonRoom::ClickButton() {
  Requested() = nameRoom;
  if (!networkManagerBox) return;
  bool answered = false;
  for (auto& c : networkManagerBox->components())
    if (auto* b = dynamic_cast<engine::Behaviour*>(c.get()); b && b->HasRoutine(kButtonJoinSelect)) {
      b->CallRoutine(kButtonJoinSelect);
      answered = true;
    }
  // Network rooms are not part of this game; a lobby that does not answer is expected.
  if (!answered) engine::Log::Info("room '%s': no lobby answers", nameRoom.c_str());
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ButtonRoom, "ButtonRoom")
