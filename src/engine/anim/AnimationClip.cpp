/*
 * Turns clip data into curves that can be sampled, and shares the clips by name across the
 * process. Preparing a clip checks its wrap mode, curves and events and converts the raw key rows
 * into timed frames, which evaluation then blends. Clips enter the library from code or from a
 * JSON asset read at the first request, and the library owns them from then on. A clip that fails
 * is logged and not stored, so the next request for that asset reads the file again.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"

namespace engine {

namespace {
// Each clip has its own allocation, so pointers handed out stay valid while the map grows.
std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>>& Library() {
  static std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> lib;
  return lib;
}

// values receives how many numbers a key holds after its time. An unknown name leaves both outputs
// untouched.
bool ParseProperty(const std::string& s, AnimProperty& p, int& values) {
  static const struct {
    const char* name;
    AnimProperty prop;
    int values;
  } kTable[] = {{"position", AnimProperty::position, 3},
                {"rotation", AnimProperty::rotation, 3},
                {"scale", AnimProperty::scale, 3},
                {"active", AnimProperty::active, 1},
                {"anchoredPosition", AnimProperty::anchoredPosition, 2},
                {"alpha", AnimProperty::alpha, 1},
                {"color", AnimProperty::color, 4}};
  for (auto& e : kTable)
    if (s == e.name) {
      p = e.prop;
      values = e.values;
      return true;
    }
  return false;
}
}  // namespace

bool ParseWrapMode(const std::string& name, WrapMode& out) {
  if (name == "once" || name == "default")
    out = WrapMode::once;
  else if (name == "loop")
    out = WrapMode::loop;
  else if (name == "clamp" || name == "clampForever")
    out = WrapMode::clamp;
  else if (name == "pingPong")
    out = WrapMode::pingPong;
  else
    return false;
  return true;
}

float WrapTime(float t, float len, WrapMode mode) {
  if (len <= 0) return 0;
  switch (mode) {
    case WrapMode::loop: {
      // With a length of 2, time 5 gives 1, -0.5 gives 1.5, and 4 gives 2 through the end-of-cycle
      // case.
      float r = std::fmod(t, len);
      if (r < 0) r += len;
      // The very end of a cycle shows the last pose, not the first.
      if (r == 0 && t > 0) return len;
      return r;
    }
    case WrapMode::pingPong: {
      // One round trip is twice the length: with length 2, time 3 is on the way back and gives 1.
      // Negative times mirror positive ones.
      float r = std::fmod(std::abs(t), 2 * len);
      return r <= len ? r : 2 * len - r;
    }
    case WrapMode::once:
    case WrapMode::clamp: return std::clamp(t, 0.0f, len);
  }
  return 0;
}

Vec4 AnimationCurve::Evaluate(float t) const {
  if (frames.empty()) return Vec4(0.0f);
  if (t <= frames.front().time) return frames.front().value;
  if (t >= frames.back().time) return frames.back().value;
  // First key strictly after t. The two returns above guarantee that it exists and has a key
  // before it. Where two inner keys share a time, the later one counts from that time on, which
  // makes a hard step.
  auto it = std::upper_bound(frames.begin(), frames.end(), t, [](float v, const Key& k) { return v < k.time; });
  const Key& b = *it;
  const Key& a = *(it - 1);
  float span = b.time - a.time;
  float u = span > 0 ? (t - a.time) / span : 1.0f;
  // Eases in and out: u = 0.25 becomes about 0.16, while 0, 0.5 and 1 stay as they are.
  if (smooth) u = u * u * (3 - 2 * u);
  if (prop == AnimProperty::active) return u >= 1 ? b.value : a.value;  // a switch, not a blend
  return a.value + (b.value - a.value) * u;
}

// Must succeed before the clip is sampled, since Evaluate reads frames and not keys. It may run
// again: the frames are rebuilt, but a length worked out earlier is kept. On failure, error names
// the clip and the faulty part.
bool AnimationClip::Prepare(std::string& error) {
  if (!ParseWrapMode(wrap, wrapMode_)) {
    error = "clip '" + name + "': wrap '" + wrap + "' is not once, loop, clamp or pingPong";
    return false;
  }
  float last = 0;
  for (size_t c = 0; c < curves.size(); ++c) {
    AnimationCurve& cv = curves[c];
    int values = 0;
    if (!ParseProperty(cv.property, cv.prop, values)) {
      error = "clip '" + name + "' curve " + std::to_string(c) + ": unknown property '" + cv.property +
              "' (position, rotation, scale, active, anchoredPosition, alpha, color)";
      return false;
    }
    if (cv.keys.empty()) {
      error = "clip '" + name + "' curve " + std::to_string(c) + ": no keys";
      return false;
    }
    cv.frames.clear();
    for (size_t k = 0; k < cv.keys.size(); ++k) {
      const auto& key = cv.keys[k];
      // A row is the time followed by the values, so a position key has 4 numbers and an alpha key
      // 2.
      if (static_cast<int>(key.size()) != values + 1) {
        error = "clip '" + name + "' curve " + std::to_string(c) + " key " + std::to_string(k) + ": expected [time, " +
                std::to_string(values) + " value(s)]";
        return false;
      }
      // Evaluate's binary search needs ascending times; equal times are allowed.
      if (!cv.frames.empty() && key[0] < cv.frames.back().time) {
        error = "clip '" + name + "' curve " + std::to_string(c) + ": keys out of time order";
        return false;
      }
      Vec4 v(0.0f);
      for (int i = 0; i < values; ++i) v[i] = key[static_cast<size_t>(i) + 1];
      cv.frames.push_back({key[0], v});
      last = std::max(last, key[0]);
    }
  }
  for (auto& e : events) {
    if (e.routine.empty()) {
      error = "clip '" + name + "': an event needs a routine";
      return false;
    }
    // An event after the last key lengthens the clip: keys up to 1 s and an event at 1.5 s give
    // 1.5.
    last = std::max(last, e.time);
  }
  std::sort(events.begin(), events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  // A positive length from the data wins, even when it is shorter than the keys.
  if (length <= 0) length = last;
  prepared_ = true;
  return true;
}

AnimationClip* AnimationClip::Register(std::unique_ptr<AnimationClip> clip) {
  if (!clip) return nullptr;
  if (!clip->prepared()) {
    std::string err;
    if (!clip->Prepare(err)) {
      Log::Error("%s", err.c_str());
      return nullptr;
    }
  }
  auto& slot = Library()[clip->name];
  // A clip already stored under this name is destroyed here, so nothing may still point to it.
  slot = std::move(clip);
  return slot.get();
}

AnimationClip* AnimationClip::LoadAsset(const std::string& assetName) {
  // "anim/walk.json", "walk.json" and "walk" all become the key "walk", so they share one clip. A
  // clip registered under that name is found before any file is read.
  std::string key = assetName;
  if (key.rfind("anim/", 0) == 0) key = key.substr(5);
  if (key.size() > 5 && key.compare(key.size() - 5, 5, ".json") == 0) key.resize(key.size() - 5);
  auto& lib = Library();
  if (auto it = lib.find(key); it != lib.end()) return it->second.get();
  std::string file = "anim/" + key + ".json";
  std::string text;
  if (!Assets::ReadText(file, text)) {
    Log::Error("animation clip '%s': no file %s", assetName.c_str(), file.c_str());
    return nullptr;
  }
  auto clip = std::make_unique<AnimationClip>();
  try {
    SceneLoader::ReadRecord(text, file, [&](FieldVisitor& v) { clip->VisitFields(v); });
  } catch (const SceneDataError& e) {
    Log::Error("%s", e.what());
    return nullptr;
  }
  // The data may leave the name out; the state lookup by name then uses the file's.
  if (clip->name.empty()) clip->name = key;
  std::string err;
  if (!clip->Prepare(err)) {
    Log::Error("%s: %s", file.c_str(), err.c_str());
    return nullptr;
  }
  // Stored under the file key even if the data gives another name, so a repeated load finds it.
  auto& slot = lib[key];
  slot = std::move(clip);
  return slot.get();
}

}  // namespace engine
