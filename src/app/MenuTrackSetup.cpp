#include "app/MenuTrackSetup.h"

#include "core/Modules.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "hero/HeroController.h"
#include "hero/HeroSetup.h"
#include "online/ChallengeController.h"
#include "online/LoadListEnemy.h"
#include "online/MissionsController.h"
#include "track/CreatePoolTerrains.h"
#include "track/TerrainController.h"

namespace qv {

void MenuTrackSetup::VisitFields(engine::FieldVisitor& v) {
  v.Field("terrain", terrain);
  v.Field("musicOn", musicOn);
  v.Field("missions", missions);
  v.Field("challenge", challenge);
  v.Field("showDelay", showDelay);
  v.Field("character", character);
}

void MenuTrackSetup::Start() {
  Modules::PlayAudioClipLoop(Modules::audioBackgrond, musicOn ? musicOn : transform());
  StartTask(Setup());
}

engine::Task MenuTrackSetup::Setup() {
  CreatePoolTerrains* pool = Modules::poolTerrains ? Modules::poolTerrains->GetComponent<CreatePoolTerrains>() : nullptr;
  if (!terrain || !pool) {
    engine::Log::Error("MenuTrackSetup: needs the track generator and the track pool");
    co_return;
  }
  // Started straight into the game scene (no loading scene): build the pool here.
  if (!pool->mesStart) pool->CallStart();
  QV_WAIT_UNTIL([pool] { return pool->done(); });
  Modules::statusGame = StatusGame::menu;
  terrain->ResetTerrain();
  // The runner waits in its menu pose on the stretch where the last run ended.
  if (character)
    HeroSetup::SetupMenuPose(HeroSetup::CreateMainCharacter(character, engine::Vec3(0, Modules::pointHeroTerrain + 0.05f, 0)));

  // What the reset before a run does online; the run start takes the loader from the holder.
  if (LoadListEnemy* rivals = Modules::listResources ? Modules::listResources->GetComponent<LoadListEnemy>() : nullptr)
    rivals->CallStart();
  else
    engine::Log::Warn("MenuTrackSetup: the resource holder carries no LoadListEnemy");
  if (missions) missions->StartShowMessage(true);
  if (challenge) challenge->StartShowMessage(true);
  StartTask(ShowOffers());
}

engine::Task MenuTrackSetup::ShowOffers() {
  co_await engine::Wait{showDelay};
  DailyOfferController* dialogs[] = {missions, challenge};  // a named array: it lives in the frame
  for (DailyOfferController* dialog : dialogs) {
    if (!dialog) continue;
    QV_WAIT_UNTIL([dialog] { return dialog->runningTasks() == 0; });
    if (!dialog->contentShown()) continue;  // no offer today, or no server: the dialog stays closed
    dialog->OpenDialog();
    QV_WAIT_UNTIL([dialog] { return !dialog->dialogOpen(); });
  }
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::MenuTrackSetup, "MenuTrackSetup")
