#pragma once
// What Animation and Animator share: each clip's curves bound once to the objects they move,
// weighted blending of several clips into those channels, and firing a clip's events.
#include <vector>

#include "engine/Math.h"
#include "engine/anim/AnimationClip.h"

namespace engine {

class GameObject;
class Transform;
namespace ui {
class Graphic;
class RectTransform;
}  // namespace ui

class ClipSampler {
 public:
  // Binds a clip's curves under root; returns the binding's index. Done when the component is
  // made, so frames never search for objects by name.
  int Bind(GameObject* root, const AnimationClip* clip);
  void Clear();

  // One frame: clear, accumulate every playing clip with its weight, then apply.
  void Begin();
  void Accumulate(int binding, float localTime, float weight);
  void Apply();

  // Calls the routines of the events in (from, to] of running time (loops counted), on every
  // behaviour of owner that has them. Returns false when owner went inactive or was destroyed.
  static bool FireEvents(GameObject* owner, const AnimationClip& clip, float from, float to);

 private:
  struct Channel {
    Transform* target = nullptr;
    ui::Graphic* graphic = nullptr;
    ui::RectTransform* rect = nullptr;
    AnimProperty prop = AnimProperty::position;
    Vec4 sum{0.0f};
    Quat q{1, 0, 0, 0};
    float weight = 0;
    float bestWeight = 0;  // active: the heaviest clip decides
  };
  struct Binding {
    const AnimationClip* clip = nullptr;
    std::vector<int> channelOfCurve;  // -1: the curve's object is missing
  };
  int ChannelFor(Transform* t, AnimProperty p);
  std::vector<Channel> channels_;
  std::vector<Binding> bindings_;
};

}  // namespace engine
