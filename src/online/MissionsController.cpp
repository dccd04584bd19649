/*
 * Supplies the mission side of a daily-offer dialog whose general flow is in DailyOfferController.
 * The base class reaches the mission's data, save functions, server path and texts through the
 * table that kind returns, and asks Offerable whether a string can be offered. SetValueContent
 * turns such a string into the icons and numbers of the dialog.
 */
#include "online/MissionsController.h"

#include "core/Modules.h"
#include "engine/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/DailyData.h"
#include "online/ListMissionsClass.h"

namespace qv {

void MissionsController::Awake() {
  DailyOfferController::Awake();
  Routine("GetNewMissions", &MissionsController::GetNewMissions);
  Routine("HandleFailLoad", &MissionsController::HandleFailLoad);
}

void MissionsController::VisitFields(engine::FieldVisitor& v) {
  DailyOfferController::VisitFields(v);
  v.Field("iconRequire", iconRequire);
  v.Field("numRequire", numRequire);
  v.Field("iconResult", iconResult);
  v.Field("numResult", numResult);
}

const DailyOfferController::Kind& MissionsController::kind() const {
  // Built once, on the first call. The entries are addresses, so the base class works on the
  // current values; their order must match the members of Kind.
  static const Kind k{&Modules::dataMissionsUse,
                      &Modules::dataMissionsNew,
                      &Modules::dataMissionsOld,
                      &Modules::newMissions,
                      &Modules::autoGetMissions,
                      &Modules::SaveDataMissions,
                      &Modules::ResetMissions,
                      &Modules::linkGetMissions,
                      "MissionsVesk",
                      &AllLanguages::menuMissions,
                      &AllLanguages::menuTitleMissions,
                      &AllLanguages::menuNoteMissions,
                      &AllLanguages::menuNoMissions,
                      &timesShown};
  return k;
}

bool MissionsController::Offerable(const std::string& data) const {
  return DailyData::IsOfferableMission(data, Modules::listMissions.size());
}

void MissionsController::SetValueContent(const std::string& data) {
  // Fields 2 to 5 are used here: item index, item count, reward index and reward amount. With 1,
  // 5, 0 and 300 the dialog shows mission item 1 with "x5" and bonus icon 0 with "x300".
  auto f = DailyData::Split(data, ';');
  f.resize(DailyData::kMissionFields);  // a damaged saved string shows what it can
  // A negative index turns into a huge size_t, so the one upper-bound test below rejects it as
  // well.
  size_t item = static_cast<size_t>(Modules::IntParseFast(f[2]));
  size_t reward = static_cast<size_t>(Modules::IntParseFast(f[4]));
  if (iconRequire)
    iconRequire->sprite = item < Modules::listMissions.size() && Modules::listMissions[item]
                              ? Modules::listMissions[item]->icon
                              : nullptr;
  SetText(numRequire, "x" + f[3]);
  if (iconResult)
    iconResult->sprite = reward < Modules::listIconBonus.size() ? Modules::listIconBonus[reward] : nullptr;
  SetText(numResult, "x" + f[5]);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::MissionsController, "MissionsController")
