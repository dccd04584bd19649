#pragma once
// The challenge dialog: the word of the day from the score server, accepted or abandoned here.
#include "online/DailyOfferController.h"

namespace qv {

class ChallengeController : public DailyOfferController {
  QV_COMPONENT(ChallengeController)
 public:
  engine::ui::Text* textValueText = nullptr;  // the word

  static inline int timesShown = 0;  // dialogs opened in this process

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;
  engine::Task GetValueChallenge() { return Fetch(); }
  void GetNewChallenge() { Accept(); }
  void SetValueContent(const std::string& data) override;

 protected:
  const Kind& kind() const override;
  bool Offerable(const std::string& data) const override;
};

}  // namespace qv
