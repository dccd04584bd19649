#pragma once
// The mission dialog: the mission of the day from the score server, accepted or abandoned here.
#include "online/DailyOfferController.h"

namespace qv {

class MissionsController : public DailyOfferController {
  QV_COMPONENT(MissionsController)
 public:
  engine::ui::Image* iconRequire = nullptr;  // the item to pick up
  engine::ui::Text* numRequire = nullptr;    // "x" + how many
  engine::ui::Image* iconResult = nullptr;   // the reward
  engine::ui::Text* numResult = nullptr;     // "x" + how much

  static inline int timesShown = 0;  // dialogs opened in this process

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;
  engine::Task GetValueMissions() { return Fetch(); }
  void GetNewMissions() { Accept(); }
  void SetValueContent(const std::string& data) override;

 protected:
  const Kind& kind() const override;
  bool Offerable(const std::string& data) const override;
};

}  // namespace qv
