/*
 * Blends clips onto objects through channels, one for each pair of target transform and property.
 * Bind resolves a clip's curves to channel indices up front; each frame then calls Begin,
 * Accumulate for each playing clip, and Apply, in that order. Clips that move the same property
 * meet in the same channel, where their values are summed by weight and divided out in Apply.
 * FireEvents stands apart: it uses no sampler state, only the clip and a span of running time.
 */
#include "engine/anim/ClipSampler.h"

#include <cmath>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

int ClipSampler::ChannelFor(Transform* t, AnimProperty p) {
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].target == t && channels_[i].prop == p) return static_cast<int>(i);
  Channel c;
  c.target = t;
  c.prop = p;
  // Looked up once here, so Apply can write to the widget without a search. Either may be null;
  // Bind refuses the curves that would need the missing one.
  c.graphic = t->gameObject->GetComponent<ui::Graphic>();
  c.rect = t->gameObject->GetComponent<ui::RectTransform>();
  channels_.push_back(c);
  return static_cast<int>(channels_.size()) - 1;
}

int ClipSampler::Bind(GameObject* root, const AnimationClip* clip) {
  Binding b;
  // The clip is kept by pointer, so it has to outlive the binding, and its curves must keep their
  // number and order.
  b.clip = clip;
  for (const AnimationCurve& cv : clip->curves) {
    Transform* t = cv.path.empty() ? &root->transform : root->transform.Find(cv.path);
    if (!t) {
      Log::Error("%s: animation '%s' moves '%s', which is not there", root->transform.Path().c_str(),
                 clip->name.c_str(), cv.path.c_str());
      // A curve that cannot be bound still takes a place, so channelOfCurve lines up with the
      // clip's curves and the rest of the clip plays on.
      b.channelOfCurve.push_back(-1);
      continue;
    }
    bool ok = true;
    if ((cv.prop == AnimProperty::alpha || cv.prop == AnimProperty::color) &&
        !t->gameObject->GetComponent<ui::Graphic>())
      ok = false;
    if (cv.prop == AnimProperty::anchoredPosition && !t->gameObject->GetComponent<ui::RectTransform>()) ok = false;
    if (!ok) {
      Log::Error("%s: animation '%s' sets %s on an object without the widget for it", t->Path().c_str(),
                 clip->name.c_str(), cv.property.c_str());
      b.channelOfCurve.push_back(-1);
      continue;
    }
    b.channelOfCurve.push_back(ChannelFor(t, cv.prop));
  }
  bindings_.push_back(std::move(b));
  return static_cast<int>(bindings_.size()) - 1;
}

void ClipSampler::Clear() {
  channels_.clear();
  bindings_.clear();
}

void ClipSampler::Begin() {
  for (Channel& c : channels_) {
    c.sum = Vec4(0.0f);
    // All zeros rather than the identity, because q is a running sum and an identity would pull
    // the result towards no rotation.
    c.q = Quat(0, 0, 0, 0);
    c.weight = 0;
    c.bestWeight = 0;
  }
}

void ClipSampler::Accumulate(int binding, float localTime, float weight) {
  // A binding of -1 is a state with nothing to play, so callers need not test for it.
  if (binding < 0 || weight <= 0) return;
  const Binding& b = bindings_[static_cast<size_t>(binding)];
  const auto& curves = b.clip->curves;
  for (size_t i = 0; i < curves.size(); ++i) {
    int ci = b.channelOfCurve[i];
    if (ci < 0) continue;
    Channel& c = channels_[static_cast<size_t>(ci)];
    Vec4 v = curves[i].Evaluate(localTime);
    if (c.prop == AnimProperty::rotation) {
      Quat q = EulerDegrees(Vec3(v));
      // Same hemisphere as what is there already, so the blend takes the short way round.
      if (c.weight > 0 && glm::dot(c.q, q) < 0) q = -q;
      // A weighted sum of the components, not a unit quaternion; Apply normalises it, which also
      // makes dividing by the weight needless.
      c.q = Quat(c.q.w + q.w * weight, c.q.x + q.x * weight, c.q.y + q.y * weight, c.q.z + q.z * weight);
    } else if (c.prop == AnimProperty::active) {
      // On and off cannot be mixed, so the heaviest clip wins. The test is strict: at 0.5 against
      // 0.5 the clip accumulated first decides.
      if (weight > c.bestWeight) {
        c.bestWeight = weight;
        c.sum = v;
      }
    } else {
      c.sum += v * weight;
    }
    c.weight += weight;
  }
}

void ClipSampler::Apply() {
  for (Channel& c : channels_) {
    // No playing clip moved this channel, so the object keeps what it has.
    if (c.weight <= 0) continue;
    Transform* t = c.target;
    // Weights below 1 (a fade from rest) blend with what the object has now.
    float w = c.weight < 1 ? c.weight : 1.0f;
    // Dividing by the weight gives the clips' own average, and w then says how far to go towards
    // it. If only the incoming clip moves a property, at weight 0.2 with value 20, and the object
    // stands at 10, the sum 4 becomes 20 again and the result is 12. The active flag is one clip's
    // value, never a sum, so it is not divided.
    Vec4 v = c.prop == AnimProperty::active ? c.sum : c.sum / c.weight;
    auto mix = [w](const Vec4& now, const Vec4& target) { return now + (target - now) * w; };
    switch (c.prop) {
      case AnimProperty::position: t->SetLocalPosition(Vec3(mix(Vec4(t->localPosition(), 0), v))); break;
      case AnimProperty::scale: t->SetLocalScale(Vec3(mix(Vec4(t->localScale(), 0), v))); break;
      case AnimProperty::rotation: {
        Quat q = glm::normalize(c.q);
        t->SetLocalRotation(w < 1 ? glm::slerp(t->localRotation(), q, w) : q);
        break;
      }
      case AnimProperty::active: {
        bool on = v.x > 0.5f;
        // SetActive is called only on a change, not on each frame the curve holds its value.
        if (t->gameObject->activeSelf() != on) t->gameObject->SetActive(on);
        break;
      }
      case AnimProperty::anchoredPosition: {
        Vec2& p = c.rect->anchoredPosition;
        Vec4 m = mix(Vec4(p, 0, 0), v);
        p = Vec2(m);
        break;
      }
      case AnimProperty::alpha: c.graphic->color.w = mix(Vec4(c.graphic->color.w), v).x; break;
      case AnimProperty::color: c.graphic->color = mix(c.graphic->color, v); break;
    }
  }
}

bool ClipSampler::FireEvents(GameObject* owner, const AnimationClip& clip, float from, float to) {
  if (clip.events.empty() || to <= from) return true;
  const float len = clip.length;
  auto fire = [&](const AnimationEvent& e) {
    bool called = false;
    for (auto& comp : owner->components()) {
      auto* b = dynamic_cast<Behaviour*>(comp.get());
      if (b && b->HasRoutine(e.routine)) {
        b->CallRoutine(e.routine);
        called = true;
      }
    }
    if (!called)
      Log::Error("%s: animation '%s' event calls '%s', which no behaviour here has", owner->transform.Path().c_str(),
                 clip.name.c_str(), e.routine.c_str());
    // A routine may switch off or destroy the owner; the events left in this span are then
    // dropped.
    return owner->activeInHierarchy() && !owner->destroyed();
  };
  const bool loops = clip.wrapMode() == WrapMode::loop || clip.wrapMode() == WrapMode::pingPong;
  if (!loops || len <= 0) {
    // Events fire in the order the clip lists them, not sorted by time.
    for (const AnimationEvent& e : clip.events)
      if (e.time > from && e.time <= to && !fire(e)) return false;
    return true;
  }
  // Every cycle the running time entered, in order.
  const float period = clip.wrapMode() == WrapMode::pingPong ? 2 * len : len;
  // Starts at the cycle that holds from. With a looping clip of length 1, an event at 0.5 and a
  // span from 0.9 to 2.1, the bases are 0, 1 and 2, the event falls at 0.5, 1.5 and 2.5, and only
  // 1.5 fires.
  for (float base = std::floor(from / period) * period; base <= to; base += period)
    for (const AnimationEvent& e : clip.events) {
      float at = base + e.time;
      if (at > from && at <= to && !fire(e)) return false;
    }
  return true;
}

}  // namespace engine
