/*
 * Start sorts the children of the figures object into runners and one chaser, places the camera,
 * then takes one of two paths. With a pose given, Hold freezes each figure at one point of a clip;
 * without one, Show starts the first clips and Update advances them on a timer.
 */
#include "behaviours/CharacterGallery.h"

#include <algorithm>
#include <cstdlib>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"

namespace qv {

namespace {
// The initializer runs for its side effect, declaring the flags during static initialization so
// they exist before main parses the command line.
const bool kFlags = [] {
  engine::App::DeclareFlag({"pose", true, "characters scene: hold this clip (e.g. HeroRunNormal)"});
  engine::App::DeclareFlag({"pose-at", true, "characters scene: where in the held clip, 0..1"});
  engine::App::DeclareFlag({"chaser-pose", true, "characters scene: the chaser's clip (default: its run)"});
  engine::App::DeclareFlag({"view", true, "characters scene: back, front, side, close, chaser or boards"});
  return true;
}();

std::string Option(const char* name, const char* fallback) {
  const auto& v = engine::App::options().values;
  auto it = v.find(name);
  return it == v.end() ? fallback : it->second;
}

// The chaser's nearest clip for a runner's, by what the runner's clip is doing.
std::string ChaserClipFor(const std::string& hero) {
  struct Pair {
    const char* part;
    const char* clip;
  };
  // The first substring match wins, so "DieCatch" must stay ahead of "Die", which would also match
  // it. "HeroRunNormal" matches nothing and falls through to ChaserRun.
  static const Pair kPairs[] = {{"Jump", "ChaserJump"},          {"Fall", "ChaserFall"},
                                {"DieCatch", "ChaserAttack"},    {"Die", "ChaserStun"},
                                {"IdleMenu", "ChaserIdleStart"}, {"ActionMenu", "ChaserIdleStart"},
                                {"OhNo", "ChaserIdleStart"}};
  for (const Pair& p : kPairs)
    if (hero.find(p.part) != std::string::npos) return p.clip;
  return "ChaserRun";
}
}  // namespace

void CharacterGallery::VisitFields(engine::FieldVisitor& v) {
  v.Field("figures", figures);
  v.Field("camera", camera);
  v.Field("chaserName", chaserName);
  v.Field("cycleSeconds", cycleSeconds);
  v.Field("cycleSpeed", cycleSpeed);
}

void CharacterGallery::Start() {
  if (!figures) return;
  for (engine::Transform* c : figures->children()) {
    auto* a = c->gameObject->GetComponent<engine::Animation>();
    if (!a) continue;
    if (c->gameObject->name == chaserName)
      chaser_ = a;
    else
      heroes_.push_back(a);
  }
  // "back" has no branch below: like an unknown word, it leaves the camera where the scene put it.
  std::string view = Option("view", "back");
  if (camera) {
    if (view == "front") {
      camera->SetPosition({0, 6.5f, 18});
      camera->SetEulerAngles({14, 180, 0});
    } else if (view == "side") {
      camera->SetPosition({17, 5.5f, 1});
      camera->SetEulerAngles({12, -90, 0});
    } else if (view == "chaser") {
      camera->SetPosition({5.5f, 5.5f, 3});
      camera->SetEulerAngles({12, -160, 0});
    } else if (view == "boards") {
      camera->SetPosition({0, 17, -4});
      camera->SetEulerAngles({56, 0, 0});
    } else if (view == "close") {
      camera->SetPosition({0, 4.5f, -9});
      camera->SetEulerAngles({12, 0, 0});
    }
  }
  std::string pose = Option("pose", "");
  if (pose.empty()) {
    cycling_ = true;
    Show(0);
    return;
  }
  // Text that is not a number reads as 0. The upper limit keeps the held time just short of the
  // clip's end.
  float at = std::clamp(static_cast<float>(std::atof(Option("pose-at", "0.5").c_str())), 0.0f, 0.999f);
  // Board clips stand on a board: each runner gets one of the boards on show.
  if (pose.find("Skis") != std::string::npos) {
    int i = 0;
    for (engine::Animation* a : heroes_) {
      char name[16];
      // Numbers go Skis001, Skis002, Skis003, then Skis001 again for the fourth runner.
      std::snprintf(name, sizeof name, "Skis%03d", i++ % 3 + 1);
      if (engine::Transform* bone = a->transform()->Find("BoneSkis"))
        engine::Instantiate(engine::SceneLoader::Get(name), bone);
    }
  }
  for (engine::Animation* a : heroes_) Hold(a, pose, at);
  if (chaser_) Hold(chaser_, Option("chaser-pose", ChaserClipFor(pose).c_str()), at);
}

void CharacterGallery::Hold(engine::Animation* a, const std::string& clip, float at) {
  int i = a->StateIndex(clip);
  if (i < 0) {
    engine::Log::Error("%s has no clip %s", a->gameObject()->name.c_str(), clip.c_str());
    return;
  }
  a->Play(i);
  engine::AnimationState* s = a->state(i);
  s->wrapMode = engine::WrapMode::clamp;
  // At speed 0 the time set below stays put: 0.5 of a 2-second clip holds at 1 second. Sample then
  // applies the pose at once.
  s->speed = 0;
  s->time = at * s->length();
  a->Sample();
}

void CharacterGallery::Show(int step) {
  for (engine::Animation* a : heroes_) {
    if (a->stateCount() == 0) continue;
    // Wraps for each figure by its own clip count: at step 7 a figure with 5 clips shows clip 2.
    int i = step % a->stateCount();
    a->Play(i);
    engine::AnimationState* s = a->state(i);
    s->wrapMode = engine::WrapMode::loop;
    s->speed = cycleSpeed;
    if (a == heroes_.front()) engine::Log::Info("gallery: %s", s->name().c_str());
  }
  if (chaser_ && chaser_->stateCount() > 0) {
    int i = step % chaser_->stateCount();
    chaser_->Play(i);
    chaser_->state(i)->wrapMode = engine::WrapMode::loop;
  }
}

void CharacterGallery::Update() {
  if (!cycling_) return;
  next_ += engine::Time::deltaTime;
  if (next_ < cycleSeconds) return;
  next_ = 0;
  // Start has already shown step 0, so the counter is raised first and the first change shows step
  // 1.
  Show(++step_);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::CharacterGallery, "CharacterGallery")
