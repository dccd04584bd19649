#pragma once
// A room button of the network lobby: asks the lobby object to join the named room.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class ButtonRoom : public engine::Behaviour {
  QV_COMPONENT(ButtonRoom)
 public:
  // What a lobby behaviour registers to answer a room click.
  static constexpr std::string_view kButtonJoinSelect = "ButtonJoinSelect";

  std::string nameRoom = "Room1";
  engine::GameObject* networkManagerBox = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void ClickButton();
  // The room asked for by the last click, for whichever lobby behaviour answers kButtonJoinSelect.
  static const std::string& requestedRoom();
};

}  // namespace qv
