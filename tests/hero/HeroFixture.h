#pragma once
// A small world for the runner: a long ground slab on the terrain layer, side walls that stop a
// move toward lane ±2, and a runner template built like the shipped characters (a unit-box body
// collider scaled to its size, a ray point inside it above the feet, clips named by its fields).
// Barriers are added as scene objects and moved toward the runner by the test, as the track does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Scratch.h"
#include "core/Modules.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/anim/AnimationClip.h"
#include "engine/physics/Physics.h"
#include "hero/FromHero.h"
#include "hero/HeroController.h"

namespace qv::testing {

// A clip that nods the runner's model: enough to have a length and a state.
inline void RegisterClip(const std::string& name, float length) {
  auto c = std::make_unique<engine::AnimationClip>();
  c->name = name;
  c->length = length;
  engine::AnimationCurve curve;
  curve.path = "Model";
  curve.property = "position";
  curve.keys = {{0, 0, 0, 0}, {length, 0, 0.1f, 0}};
  c->curves.push_back(curve);
  engine::AnimationClip::Register(std::move(c));
}

// Every clip the template below names.
inline void RegisterHeroClips() {
  for (auto [n, l] : std::vector<std::pair<const char*, float>>{{"HtRun", 1},
                                                                {"HtRunSkis", 1},
                                                                {"HtJump", 1.8f},
                                                                {"HtRoll", 2.4f},
                                                                {"HtSide", 0.6f},
                                                                {"HtFall", 1},
                                                                {"HtDieFront", 2},
                                                                {"HtDieBack", 2},
                                                                {"HtDieScene", 2},
                                                                {"HtDieCatch", 2},
                                                                {"HtIdle", 2},
                                                                {"HtLook", 1.5f},
                                                                {"HtBonus", 1}})
    RegisterClip(n, l);
}

// The runner as the shipped characters carry it; `extra` adds or overrides HeroController fields.
inline std::string HeroTemplate(const std::string& name = "TestHero", const std::string& extra = "",
                                bool withCollider = true, bool withRay = true) {
  std::string fields =
      R"("aniHero": ".", "aniRunNormal": "HtRun", "aniRunSkis": "HtRunSkis", "aniJumpNormal": ["HtJump"],
      "aniJumpSkis": ["HtJump"], "aniDownNormal": ["HtRoll"], "aniDownSkis": ["HtRoll"], "aniLeftNormal": "HtSide",
      "aniRightNormal": "HtSide", "aniFallNormal": "HtFall", "aniFallSkis": "HtFall", "aniDieFront": "HtDieFront",
      "aniDieBack": "HtDieBack", "aniDieBackScene": "HtDieScene", "aniDieCatch": "HtDieCatch", "aniIdleMenu": "HtIdle",
      "aniSideLeft": "HtLook", "aniSideRight": "HtLook", "aniRunBonus": "HtBonus",
      "numSpeedAct": 3, "speedMoveLeftRight": 8.5, "speedMoveBack": 8, "speedJumpNormal": 9, "speedJumpPower": 10,
      "speedJumpBonus": 6, "timeFallNormal": 0.12)";
  if (withCollider) fields += R"(, "myCollider": "Body")";
  if (withRay) fields += R"(, "pointCheckRay": "RayPoint")";
  if (!extra.empty()) fields += ", " + extra;
  return R"({"name": ")" + name + R"(", "components": [{"type": "Rigidbody"}, {"type": "Animation"},
      {"type": "HeroController", )" +
         fields + R"(}],
    "children": [{"name": "Body", "position": [0, 1.7, 0], "scale": [1.4, 3.4, 1], "components": [{"type": "BoxCollider"}]},
                 {"name": "RayPoint", "position": [0, 1, 0]}, {"name": "High", "position": [0, 8, 0]}, {"name": "Model"}]})";
}

class HeroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Modules::SetDefaults();
    Modules::gameGuide = "NO";
    FromHero::Reset();
    moving.clear();
    engine::Time::Reset();
    engine::Random::Seed(11);
    engine::SceneLoader::ClearTemplates();
    engine::Log::SetLevel(engine::LogLevel::off);
    dataDir_ = std::make_unique<qvtest::ScratchDir>("hero");
    engine::KeyValueStore::Open(dataDir_->str());
    RegisterHeroClips();
    scene_ = std::make_unique<engine::Scene>("hero-test");
    engine::Scene::SetCurrent(scene_.get());
  }
  void TearDown() override {
    scene_.reset();
    engine::SceneLoader::ClearTemplates();
    FromHero::Reset();
    Modules::SetDefaults();
    dataDir_.reset();
  }

  // Ground, walls and the runner standing at the centre; the run is on.
  void Build(const std::string& heroExtra = "", const std::string& extraObjects = "") {
    engine::SceneLoader::AddTemplates("{\"templates\": [" + HeroTemplate("TestHero", heroExtra) + "]}",
                                      "test-hero.json");
    std::string text = R"({"objects": [
      {"name": "Ground", "layer": "QRX-Terrain", "position": [0, -0.5, 100], "scale": [30, 1, 400], "components": [{"type": "BoxCollider"}]},
      {"name": "WallL", "position": [-8.5, 3, 100], "scale": [1, 6, 400], "components": [{"type": "BoxCollider"}]},
      {"name": "WallR", "position": [8.5, 3, 100], "scale": [1, 6, 400], "components": [{"type": "BoxCollider"}]},
      {"template": "TestHero", "name": "Hero", "position": [0, 0.05, 0]})" +
                       (extraObjects.empty() ? "" : ", " + extraObjects) + "]}";
    engine::SceneLoader::LoadSceneText(*scene_, text, "test-scene.json");
    heroObject = scene_->Find("Hero");
    ASSERT_NE(heroObject, nullptr);
    hero = heroObject->GetComponent<HeroController>();
    ASSERT_NE(hero, nullptr);
    Modules::mainCharacter = heroObject;
    Modules::statusGame = StatusGame::play;
    Modules::distanceEnemy = 2;  // what the run start sets
    Frames(2);
    hero->ReStart();
    Frames(20);  // settle on the ground
  }

  // A barrier in lane `lane` at depth z: a collider child "Col" with the given box and fields.
  static std::string Barrier(const std::string& name, int lane, float z, float colY, float w, float h, float d,
                             const std::string& info) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(lane * 5) + ", 0, " + std::to_string(z) +
           R"(], "children": [{"name": "Col", "layer": "QRX-Barrier", "position": [0, )" + std::to_string(colY) +
           R"(, 0], "scale": [)" + std::to_string(w) + ", " + std::to_string(h) + ", " + std::to_string(d) +
           R"(], "components": [{"type": "BoxCollider"}, {"type": "BarrierInformation")" +
           (info.empty() ? "" : ", " + info) + "}]}]}";
  }
  static std::string LowBlock(const std::string& name, int lane, float z,
                              const std::string& info = "\"typeFalling\": 0") {
    return Barrier(name, lane, z, 1, 4.4f, 2, 1.6f, info);
  }
  static std::string HighBar(const std::string& name, int lane, float z) {
    return Barrier(name, lane, z, 4.1f, 4.4f, 2, 0.6f, "\"typeFalling\": 1");
  }

  // Frames of 1/60 s; objects in `moving` come toward the runner at `speed` units per second.
  void Frames(int n, float speed = 0) {
    for (int i = 0; i < n; ++i) {
      const float dt = 1.0f / 60;
      if (speed != 0)
        for (engine::GameObject* g : moving) g->transform.Translate(engine::Vec3(0, 0, -speed * dt));
      scene_->Frame(dt);
    }
  }
  // Frames until the predicate holds (at most `limit`); returns the frames taken, or -1.
  template <class P>
  int FramesUntil(P pred, int limit, float speed = 0) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return i;
      Frames(1, speed);
    }
    return pred() ? limit : -1;
  }
  void Move(const std::string& name) { moving.push_back(scene_->Find(name)); }

  float X() const { return heroObject->transform.position().x; }
  float Y() const { return heroObject->transform.position().y; }

  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<qvtest::ScratchDir> dataDir_;
  engine::GameObject* heroObject = nullptr;
  HeroController* hero = nullptr;
  std::vector<engine::GameObject*> moving;
};

}  // namespace qv::testing
