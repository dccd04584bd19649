/*
 * Runs the loading screen as a chain of timed calls, each step booking the next by name through
 * Invoke. CallStart publishes the pools, CallRun starts the track pool building, CheckProgress
 * polls it and draws the bar, and NextScene loads the scene named in nameSceneLoad. Awake has to
 * bind the names first, and pool_, set by CallRun, is what CheckProgress reads.
 */
#include "app/LoadController.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "pages/PageNav.h"
#include "pages/RunEffectPanel.h"
#include "track/CreatePoolTerrains.h"

namespace qv {

void LoadController::VisitFields(engine::FieldVisitor& v) {
  v.Field("nameSceneLoad", nameSceneLoad);
  v.Field("poolTerrains", poolTerrains);
  v.Field("poolOthers", poolOthers);
  v.Field("imgProgress", imgProgress);
  v.Field("colorStart", colorStart);
  v.Field("colorEnd", colorEnd);
  v.Field("effectPanel", effectPanel);
}

void LoadController::Awake() {
  Routine(PageNav::kCallStart, &LoadController::CallStart);
  Routine(kCallRun, &LoadController::CallRun);
  Routine(kCheckProgress, &LoadController::CheckProgress);
  Routine(kNextScene, &LoadController::NextScene);
}

engine::Color LoadController::BarColor(float fill) const {
  float t = std::clamp(fill, 0.0f, 1.0f);
  return colorStart + (colorEnd - colorStart) * t;
}

void LoadController::CallStart() {
  Modules::poolTerrains = poolTerrains;
  Modules::poolOthers = poolOthers;
  // The pickup and effect pool lives as long as the track pool (the track pool keeps itself).
  if (poolOthers) {
    // Marks the topmost ancestor, so everything under that root is kept along with poolOthers.
    engine::Transform* root = &poolOthers->transform;
    while (root->parent()) root = root->parent();
    engine::App::MarkPersistent(root->gameObject);
  }
  Invoke(kCallRun, 1.0f);
}

void LoadController::CallRun() {
  // Stays null when the object or its component is absent; CheckProgress then goes straight on to
  // the next scene.
  pool_ = Modules::poolTerrains ? Modules::poolTerrains->GetComponent<CreatePoolTerrains>() : nullptr;
  if (pool_)
    pool_->CallStart();
  else
    engine::Log::Error("LoadController: poolTerrains carries no CreatePoolTerrains; nothing to build");
  Invoke(kCheckProgress, 0.02f);
}

void LoadController::CheckProgress() {
  // Without a pool there is nothing to wait for: the bar shows full.
  const float fill = pool_ ? pool_->GetPercent() : 1.0f;
  if (imgProgress) {
    imgProgress->fillAmount = fill;
    imgProgress->color = BarColor(fill);
  }
  if (fill >= 1.0f) {
    if (effectPanel) {
      effectPanel->SetActive(true);
      if (auto* panel = effectPanel->GetComponent<RunEffectPanel>()) panel->CallClose();
    }
    Invoke(kNextScene, 1.2f);
    // Leaving here ends the polling, so the panel is closed and NextScene booked just once.
    return;
  }
  Invoke(kCheckProgress, 0.02f);
}

void LoadController::NextScene() {
  CancelInvoke();
  engine::App::LoadScene(nameSceneLoad);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::LoadController, "LoadController")
