/*
 * Fills in what sets the challenge dialog apart from its base: which Modules data, texts and link
 * it works on, which received strings it accepts, and how the word is shown. The shared flow stays
 * in DailyOfferController, which reaches these parts through virtual calls.
 */
#include "online/ChallengeController.h"

#include "core/Modules.h"
#include "engine/Fields.h"
#include "engine/ui/Text.h"
#include "online/DailyData.h"

namespace qv {

void ChallengeController::Awake() {
  DailyOfferController::Awake();
  Routine("GetNewChallenge", &ChallengeController::GetNewChallenge);
  Routine("HandleFailLoad", &ChallengeController::HandleFailLoad);
}

void ChallengeController::VisitFields(engine::FieldVisitor& v) {
  DailyOfferController::VisitFields(v);
  v.Field("textValueText", textValueText);
}

// The initialisers are matched to Kind's members by position, and neighbours of the same type can
// be swapped without a compile error.
const DailyOfferController::Kind& ChallengeController::kind() const {
  static const Kind k{&Modules::dataChallengeUse,
                      &Modules::dataChallengeNew,
                      &Modules::dataChallengeOld,
                      &Modules::newChallenge,
                      &Modules::autoGetChallenge,
                      &Modules::SaveDataChallenge,
                      &Modules::ResetChallenge,
                      &Modules::linkGetChallenge,
                      "ChallengeVesk",
                      &AllLanguages::menuChallenge,
                      &AllLanguages::menuTitleChallenge,
                      &AllLanguages::menuNoteChallenge,
                      &AllLanguages::menuNoChallenge,
                      &timesShown};
  return k;
}

bool ChallengeController::Offerable(const std::string& data) const { return DailyData::IsOfferableChallenge(data); }

void ChallengeController::SetValueContent(const std::string& data) {
  auto f = DailyData::Split(data, ';');
  // Padding guarantees that f[2] exists; a string with too few fields shows an empty word.
  f.resize(DailyData::kChallengeFields);
  SetText(textValueText, f[2]);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ChallengeController, "ChallengeController")
