#pragma once
// The runner on the track run scene: built as soon as the track driver has laid the track and
// running from then on, steered by the desktop stand-ins for swipes (arrow keys or WASD, a mouse
// drag; Space or a double click for the hoverboard). A death or a fall out of the world is
// followed, after a pause, by a revival with the track cleared around the runner, so the scene
// goes on through the whole city. The real swipe reading belongs to the main page.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Template;
}

namespace qv {

class HeroController;

class HeroTrackRun : public engine::Behaviour {
  QV_COMPONENT(HeroTrackRun)
 public:
  const engine::Template* character = nullptr;
  float reviveAfter = 2.5f;  // seconds after a death
  float swipePixels = 40;    // a drag this long is a swipe

  void VisitFields(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  HeroController* hero() const { return hero_; }
  int revivals() const { return revivals_; }

 private:
  engine::Task Run();
  void ReadInput();
  void Revive();
  HeroController* hero_ = nullptr;
  float overSince_ = -1;
  int revivals_ = 0;
  bool swipeUsed_ = false;
  engine::Vec2 touchStart_{0.0f};
};

}  // namespace qv
