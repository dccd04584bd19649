#pragma once
// The characters scene's stage hand: holds every figure in one pose (--pose CLIP, --pose-at
// 0..1 of it) or steps them through their clips, puts each runner on its board for the board
// clips, and places the camera behind, in front or beside them (--view back|front|side|close|chaser|boards).
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Animation;
}

namespace qv {

class CharacterGallery : public engine::Behaviour {
  QV_COMPONENT(CharacterGallery)
 public:
  engine::Transform* figures = nullptr;  // its children are the figures
  engine::Transform* camera = nullptr;
  std::string chaserName = "Chaser";
  float cycleSeconds = 2.5f;
  float cycleSpeed = 2;  // playback speed while cycling (the game plays most clips faster)

  void VisitFields(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  void Show(int step);
  void Hold(engine::Animation* a, const std::string& clip, float at);
  std::vector<engine::Animation*> heroes_;
  engine::Animation* chaser_ = nullptr;
  float next_ = 0;
  int step_ = 0;
  bool cycling_ = false;
};

}  // namespace qv
