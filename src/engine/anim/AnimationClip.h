#pragma once
// Animation clips: key-framed curves on a transform hierarchy (position, rotation, scale,
// activation, and the anchored position, alpha and colour of interface elements) plus events
// that call routines by name. A clip is an asset (assets/anim/NAME.json, loaded once) or a
// record written inline in a template:
//   {"name": "PanelClose", "length": 0.4, "wrap": "once",
//    "curves": [{"path": "Box", "property": "scale", "smooth": true,
//                "keys": [[0, 1, 1, 1], [0.4, 0, 0, 0]]}],
//    "events": [{"time": 0.4, "routine": "DeactiveBox"}]}
// A key is [time, values...]: three values for position, rotation (Euler degrees), scale; two for
// anchoredPosition; four for color; one for alpha and active (0 or 1).
#include <memory>
#include <string>
#include <vector>

#include "engine/Fields.h"
#include "engine/Math.h"

namespace engine {

enum class WrapMode { once = 0, loop = 1, clamp = 2, pingPong = 3 };

enum class AnimProperty { position, rotation, scale, active, anchoredPosition, alpha, color };

struct AnimationEvent {
  float time = 0;
  std::string routine;
  void VisitFields(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("routine", routine);
  }
};

struct AnimationCurve {
  std::string path;      // child path from the animated object, "" = the object itself
  std::string property;  // "position", "rotation", "scale", "active", "anchoredPosition", "alpha", "color"
  bool smooth = false;   // ease in and out between keys instead of straight lines
  std::vector<std::vector<float>> keys;

  void VisitFields(FieldVisitor& v) {
    v.Field("path", path);
    v.Field("property", property);
    v.Field("smooth", smooth);
    v.Field("keys", keys);
  }

  // Filled by AnimationClip::Prepare.
  struct Key {
    float time;
    Vec4 value;
  };
  AnimProperty prop = AnimProperty::position;
  std::vector<Key> frames;
  Vec4 Evaluate(float t) const;
};

class AnimationClip {
 public:
  std::string name;
  float length = 0;  // 0: the time of the last key or event
  std::string wrap = "once";
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;

  void VisitFields(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("length", length);
    v.Field("wrap", wrap);
    v.Field("curves", curves);
    v.Field("events", events);
  }

  // Checks and compiles the curves; false with a message on a bad property, key or wrap name.
  bool Prepare(std::string& error);
  WrapMode wrapMode() const { return wrapMode_; }
  bool prepared() const { return prepared_; }

  // "PanelOpen" or "anim/PanelOpen.json"; loaded once; null (logged) when missing or broken.
  static AnimationClip* LoadAsset(const std::string& name);
  // Adds a clip made in code (tests, tools) under its name; replaces one of the same name.
  static AnimationClip* Register(std::unique_ptr<AnimationClip> clip);

 private:
  WrapMode wrapMode_ = WrapMode::once;
  bool prepared_ = false;
};

// Local time of a clip for a running time under a wrap mode (once and clamp hold the ends).
float WrapTime(float time, float length, WrapMode mode);
bool ParseWrapMode(const std::string& name, WrapMode& out);

}  // namespace engine
