#pragma once
// One fixture for game and engine tests: a fresh data folder, the game state at its defaults,
// clocks and the random source reset, and a scene to build in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Scratch.h"
#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace qvtest {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetLevel(engine::LogLevel::off);
    engine::Log::ResetErrorCount();
    dataDir = FreshDir("data");
    engine::KeyValueStore::Open(dataDir);
    qv::Modules::SetDefaults();
    qv::Modules::SetClockForTests(nullptr);
    qv::SaveLoadData::khoaBiMat = qv::SaveLoadData::kInitialKey;
    engine::Time::Reset();
    engine::Random::Seed(1);
    engine::Input::Reset();
    scene = std::make_unique<engine::Scene>("test");
    engine::Scene::SetCurrent(scene.get());
  }
  void TearDown() override {
    scene.reset();
    engine::Scene::SetCurrent(nullptr);
    std::filesystem::remove_all(dataDir);
  }
  // Runs frames of 1/60 s.
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) scene->Frame(dt);
  }
  std::string dataDir;
  std::unique_ptr<engine::Scene> scene;
};

}  // namespace qvtest
