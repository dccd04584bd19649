/*
 * Checks the track data once on waking, then turns it into pieces step by step. Awake fills
 * templateCodes_ in the order of listTypeTerrain, so the index FindTemplate returns is valid for
 * both lists and Awake has to run before any piece is built. CallStart sets the cursor
 * indexI/indexJ to the first code, and FixedUpdate lets BuildOne advance it until runTime reaches
 * totalObject. CloseFinishedScenes moves each completed scene from listTerrainNow to
 * listUseTerrain.
 */
#include "track/CreatePoolTerrains.h"

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "track/TerrainInformation.h"

namespace qv {

namespace {
[[noreturn]] void Bad(const engine::GameObject* pool, const std::string& what) {
  throw engine::SceneDataError("track pool '" + pool->transform.Path() + "': " + what);
}
}  // namespace

int CreatePoolTerrains::FindTemplate(const std::string& code) const {
  // The first match wins: where two templates carry the same code, pieces are made from the
  // earlier one. An unknown code gives -1.
  for (size_t i = 0; i < templateCodes_.size(); ++i)
    if (templateCodes_[i] == code) return static_cast<int>(i);
  return -1;
}

void CreatePoolTerrains::Awake() {
  engine::Transform* root = transform();
  while (root->parent()) root = root->parent();
  engine::App::MarkPersistent(root->gameObject);
  // A pool that is already registered keeps its place; a later one does not replace it.
  if (!Modules::poolTerrains) Modules::poolTerrains = gameObject();
  if (checked_) return;
  checked_ = true;

  // Read each template's code from a copy that never goes live, and check its displays there.
  engine::Scene& scene = *gameObject()->scene();
  templateCodes_.clear();
  for (size_t t = 0; t < listTypeTerrain.size(); ++t) {
    const engine::Template* tpl = listTypeTerrain[t];
    if (!tpl) Bad(gameObject(), "listTypeTerrain[" + std::to_string(t) + "] is empty");
    // Each BeginBuild needs its EndBuild, on the failing path too. That is why problems are
    // gathered in a string and thrown only after the probe is destroyed and the build closed.
    scene.BeginBuild();
    engine::GameObject* probe = nullptr;
    std::string problem;
    try {
      probe = engine::SceneLoader::Instantiate(scene, *tpl, nullptr);
      auto* info = probe->GetComponent<TerrainInformation>();
      if (!info) {
        problem = "template '" + tpl->name() + "' has no TerrainInformation on its root";
      } else {
        // A pass either appends one code or ends in a throw, which keeps templateCodes_[i] the
        // code of listTypeTerrain[i].
        templateCodes_.push_back(info->codeTerrain);
        problem = info->MissingHolders();
        if (!problem.empty()) {
          problem = "piece '" + info->codeTerrain + "' (template '" + tpl->name() + "'): " + problem;
        } else {
          info->GetStart();
          std::string bad = info->FindBadDisplay();
          if (!bad.empty())
            problem = "piece '" + info->codeTerrain + "' (template '" + tpl->name() + "'): display '" + bad +
                      "' carries neither BarrierController nor ItemInformation";
          else if (std::string standBy = info->FindBadStandBy(); !standBy.empty())
            problem = "piece '" + info->codeTerrain + "' (template '" + tpl->name() + "'): stand-by group of '" +
                      standBy + "' is no pickup (a stand-by is a barrier, a pickup or a group of pickups)";
        }
        if (info->codeTerrain.find(';') != std::string::npos)
          problem = "piece code '" + info->codeTerrain + "' (template '" + tpl->name() + "') contains ';'";
      }
    } catch (...) {
      if (probe) scene.DestroyImmediate(probe);
      scene.EndBuild(nullptr);
      throw;
    }
    scene.DestroyImmediate(probe);
    scene.EndBuild(nullptr);
    if (!problem.empty()) Bad(gameObject(), problem);
  }
  for (size_t s = 0; s < listSceneTerrain.size(); ++s) {
    const auto& codes = listSceneTerrain[s].listTerrain;
    for (size_t j = 0; j < codes.size(); ++j)
      if (FindTemplate(codes[j]) < 0)
        Bad(gameObject(), "scene " + std::to_string(s) + " position " + std::to_string(j) + ": code '" + codes[j] +
                              "' matches no template in listTypeTerrain");
  }
}

void CreatePoolTerrains::CallStart() {
  // The pool lives for the whole process; a second build would leave the generator holding
  // pieces of the first.
  if (mesStart) {
    engine::Log::Warn("track pool: already %s; CallStart ignored", done() ? "built" : "building");
    return;
  }
  indexI = indexJ = 0;
  totalObject = runTime = 0;
  listTerrainNow = {};
  listUseTerrain.clear();
  for (const auto& s : listSceneTerrain) totalObject += static_cast<int>(s.listTerrain.size());
  mesStart = true;
  // Skips leading scenes without codes, so the cursor points at a real code before the first
  // BuildOne. With scenes of 0, 2 and 0 codes, this call closes scene 0 and the second BuildOne
  // closes scenes 1 and 2, giving three entries in listUseTerrain.
  CloseFinishedScenes();
}

void CreatePoolTerrains::CloseFinishedScenes() {
  // Also closes scenes with no codes, so every scene index has its list of pieces.
  while (indexI < static_cast<int>(listSceneTerrain.size()) &&
         indexJ >= static_cast<int>(listSceneTerrain[static_cast<size_t>(indexI)].listTerrain.size())) {
    listUseTerrain.emplace_back(std::move(listTerrainNow));
    listTerrainNow = {};
    ++indexI;
    indexJ = 0;
  }
}

// Needs runTime < totalObject, which FixedUpdate checks; past the last code indexI would run off
// listSceneTerrain.
void CreatePoolTerrains::BuildOne() {
  const std::string& code = listSceneTerrain[static_cast<size_t>(indexI)].listTerrain[static_cast<size_t>(indexJ)];
  TerrainInformation* piece = nullptr;
  int t = FindTemplate(code);
  if (t >= 0) {
    engine::Scene& scene = *gameObject()->scene();
    // Built inactive: nothing on the piece wakes until the generator first places it.
    scene.BeginBuild();
    engine::GameObject* g = nullptr;
    try {
      g = engine::SceneLoader::Instantiate(scene, *listTypeTerrain[static_cast<size_t>(t)], &gameObject()->transform);
    } catch (const engine::SceneDataError& e) {
      scene.EndBuild(nullptr);
      engine::Log::Error("%s", e.what());
      engine::App::Quit(3);
      // Stops FixedUpdate from trying the same code again while the quit is pending, and keeps
      // done() false.
      mesStart = false;
      return;
    }
    // Switched off while the build is still open, so EndBuild receives a piece that is already
    // inactive.
    g->SetActive(false);
    scene.EndBuild(g);
    piece = g->GetComponent<TerrainInformation>();
    if (piece) piece->GetStart();
  }
  // A null is stored and counted as well, so slot j keeps matching code j and the progress still
  // reaches its total.
  listTerrainNow.push_back(piece);
  ++runTime;
  ++indexJ;
  CloseFinishedScenes();
}

void CreatePoolTerrains::FixedUpdate() {
  if (mesStart && runTime < totalObject) BuildOne();
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::CreatePoolTerrains, "CreatePoolTerrains")
