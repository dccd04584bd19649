/*
 * Turns short C++ descriptions of track pieces and scenes into JSON, loads them through the
 * engine's own loader and gives tests handles on the resulting pool and generator. The usual path
 * is AddPieces, Load, BuildPool, then Late or MoveWorld, with ShownCodes and ShownZ reading the
 * outcome. SceneText lists the template names that AddPieces gathered, so pieces have to be added
 * before the scene is loaded. Module settings, clock, random numbers and templates are held
 * outside the fixture, so SetUp brings them to a known state before each test.
 */
#pragma once
// Small track fixtures built from JSON text: pieces of a given code and length with barriers on
// them, a pool holding scenes of codes, and a generator on "MainCamera".
#include <gtest/gtest.h>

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
#include "track/BarrierController.h"
#include "track/CreatePoolTerrains.h"
#include "track/TerrainController.h"
#include "track/TerrainInformation.h"

namespace qv::testing {

struct PieceDef {
  PieceDef(std::string c, float len = 10, std::vector<std::string> a = {}, int pct = 0, bool m = true)
      : code(std::move(c)), length(len), alts(std::move(a)), percent(pct), menu(m) {}
  // Lets a bare literal stand for a whole piece; going from a literal through std::string to
  // PieceDef would be two implicit conversions, one more than the language allows.
  PieceDef(const char* c) : PieceDef(std::string(c)) {}
  std::string code;
  float length = 10;
  std::vector<std::string> alts;
  int percent = 0;
  bool menu = true;
  std::string barriers;  // extra display objects, JSON, comma separated
  std::string insteads;  // extra instead objects
};

// Adds the quotes and nothing else, so s must hold no quote or backslash of its own.
inline std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// The template is named Piece plus the code: scenes refer to a piece by its code, the pool's type
// list by the template name. The four containers are written even when empty, because the
// TerrainInformation fields name them. barriers and insteads go in verbatim, so they must be JSON
// objects separated by commas.
inline std::string PieceTemplate(const PieceDef& p) {
  std::string alts;
  for (size_t i = 0; i < p.alts.size(); ++i) {
    if (i) alts += ',';
    alts += Quote(p.alts[i]);
  }
  return R"({"name": "Piece)" + p.code + R"(", "components": [{"type": "TerrainInformation", "codeTerrain": )" +
         Quote(p.code) + ", \"lengthTerrain\": " + std::to_string(p.length) + ", \"listTerrainRan\": [" + alts +
         "], \"percentRan\": " + std::to_string(p.percent) + ", \"supportMenu\": " + (p.menu ? "true" : "false") +
         R"(, "containDisplays": "Barriers", "containInsteads": "StandBy", "coinDisplays": "Coins", "coinInsteads": "CoinsOff"}],
  "children": [{"name": "Barriers", "children": [)" +
         p.barriers + R"(]}, {"name": "StandBy", "children": [)" + p.insteads +
         R"(]}, {"name": "Coins"}, {"name": "CoinsOff"}]})";
}

// A barrier display at (x, 0, z) with optional BarrierController fields.
inline std::string Barrier(const std::string& name, float x, float z, const std::string& fields = "") {
  // The extra fields are pasted after lengthBarrier with a comma put in front, so the caller
  // passes them without a leading one.
  return R"({"name": )" + Quote(name) + ", \"position\": [" + std::to_string(x) + ", 0, " + std::to_string(z) +
         R"(], "components": [{"type": "BarrierController", "lengthBarrier": 1)" +
         (fields.empty() ? "" : ", " + fields) +
         R"(}], "children": [{"name": "Col", "components": [{"type": "BarrierInformation"}]}]})";
}

class TrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Modules::SetDefaults();
    Modules::gameGuide = "NO";
    engine::Time::Reset();
    // A fixed seed makes the random choices repeat from run to run.
    engine::Random::Seed(7);
    engine::SceneLoader::ClearTemplates();
    dataDir_ = std::make_unique<qvtest::ScratchDir>("track");
    engine::KeyValueStore::Open(dataDir_->str());
    scene_ = std::make_unique<engine::Scene>("track-test");
    engine::Scene::SetCurrent(scene_.get());
    engine::Log::SetLevel(engine::LogLevel::off);
  }
  void TearDown() override {
    // The scene goes first, while the templates and module settings its objects may refer to are
    // still there. The directory the store was opened on goes last.
    scene_.reset();
    engine::SceneLoader::ClearTemplates();
    Modules::SetDefaults();
    dataDir_.reset();
  }

  void AddPieces(const std::vector<PieceDef>& pieces) {
    std::string text = "{\"templates\": [";
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (i) text += ',';
      text += PieceTemplate(pieces[i]);
    }
    text += "]}";
    engine::SceneLoader::AddTemplates(text, "test-pieces.json");
    for (auto& p : pieces) templates_.push_back("Piece" + p.code);
  }

  // Pool and generator; scenes are code lists, `normal` and `bonus` scene indices.
  void Load(const std::vector<std::vector<std::string>>& scenes, const std::string& normal = "[0, 1]",
            const std::string& bonus = "[]", const std::string& extraTerrainFields = "") {
    engine::SceneLoader::LoadSceneText(*scene_, SceneText(scenes, normal, bonus, extraTerrainFields),
                                       "test-scene.json");
    pool = Modules::poolTerrains->GetComponent<CreatePoolTerrains>();
    terrain = Modules::terrainController;
    // A failed ASSERT returns from Load alone: the test is marked as failed, but its next line
    // still runs.
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(terrain, nullptr);
  }

  // With scenes {{A, B}, {C}} the pool gets two listTerrain entries, [A, B] and [C]. normal, bonus
  // and extra are inserted unchecked, which lets the error tests pass bad indices.
  std::string SceneText(const std::vector<std::vector<std::string>>& scenes, const std::string& normal,
                        const std::string& bonus, const std::string& extra) const {
    std::string types, lists;
    for (size_t i = 0; i < templates_.size(); ++i) {
      if (i) types += ',';
      types += Quote(templates_[i]);
    }
    for (size_t s = 0; s < scenes.size(); ++s) {
      if (s) lists += ',';
      lists += "{\"listTerrain\": [";
      for (size_t j = 0; j < scenes[s].size(); ++j) {
        if (j) lists += ',';
        lists += Quote(scenes[s][j]);
      }
      lists += "]}";
    }
    return R"({"objects": [
      {"name": "Pool", "components": [{"type": "CreatePoolTerrains", "listTypeTerrain": [)" +
           types + "], \"listSceneTerrain\": [" + lists + R"(]}]},
      {"name": "MainCamera", "components": [{"type": "TerrainController", "listIndexScenesNormal": )" +
           normal + ", \"listIndexScenesBonus\": " + bonus + ", \"destanShowMore\": 5" +
           (extra.empty() ? "" : ", " + extra) + "}]}]}";
  }

  void BuildPool() {
    pool->CallStart();
    // The pool is built over a number of physics steps. After 10000 of them the guard ends the
    // loop, so a build that never finishes fails the check below instead of hanging.
    for (int guard = 0; !pool->done() && guard < 10000; ++guard) pool->FixedUpdate();
    ASSERT_TRUE(pool->done());
  }

  // One generator step of dt seconds (the after-update moment only).
  void Late(float dt = 1.0f / 60) {
    // The clock is set by hand because no engine frame runs here. The generator's LateUpdate is
    // the one call made, so other components get no turn.
    engine::Time::deltaTime = dt;
    engine::Time::time += dt;
    terrain->LateUpdate();
  }

  std::vector<std::string> ShownCodes() const {
    std::vector<std::string> out;
    for (auto* t : terrain->listShowTerrain) out.push_back(t->codeTerrain);
    return out;
  }
  std::vector<float> ShownZ() const {
    std::vector<float> out;
    for (auto* t : terrain->listShowTerrain) out.push_back(t->transform()->position().z);
    return out;
  }
  TerrainInformation* Built(int s, int i) const {
    // The scene index comes first, then the position in that scene. Neither is range-checked, and
    // the pool has to be built before this is called.
    return pool->listUseTerrain[static_cast<size_t>(s)].listTerrain[static_cast<size_t>(i)];
  }
  // Moves the world by exactly this distance in one step (speed factor 1, 1 s).
  void MoveWorld(float distance) {
    // Distance is speedGame times numEditSpeed times seconds, solved here for one second: with a
    // numEditSpeed of 20, a distance of 10 would need a speedGame of 0.5. The speed stays set, so
    // a later Late() moves the world with it too.
    Modules::speedGame = distance / terrain->numEditSpeed;
    Late(1.0f);
  }

  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<qvtest::ScratchDir> dataDir_;
  std::vector<std::string> templates_;
  // Both pointers are borrowed from the loaded scene: null until Load has run, and not to be used
  // once scene_ is gone.
  CreatePoolTerrains* pool = nullptr;
  TerrainController* terrain = nullptr;
};

}  // namespace qv::testing
