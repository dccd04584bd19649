#pragma once
// A one-shot effect: plays its sound when it starts and removes itself once its particles are done.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
struct AudioClip;
}

namespace qv {

class DestroyParticle : public engine::Behaviour {
  QV_COMPONENT(DestroyParticle)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kDestroyNow = "DestroyNow";

  engine::AudioClip* sound = nullptr;
  std::vector<engine::AudioClip*> listSound;
  float timeMore = 0;  // extra seconds before it goes; negative: it stays

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  // Whether a clip is the coin sound (played with the rising coin pitch).
  static bool IsCoinClip(const engine::AudioClip* clip);

 private:
  void DestroyNow();
};

}  // namespace qv
