#pragma once
// The game scene's resource holder: when it becomes active it hands the scene's icons, fonts,
// audio sources and sound clips to Modules and AllLanguages, sets the frame-rate target to 60
// (the app paces frames itself; vertical sync stays off) and shows the waiting text. It also
// carries the mission item and challenge letter definitions; their order is the item kinds the
// score server's missions name (field 2 of a mission string).
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {
class Text;
}

namespace qv {

struct ListMissionsClass;
struct ListChallengeClass;

class ListResourcesGame : public engine::Behaviour {
  QV_COMPONENT(ListResourcesGame)
 public:
  std::vector<std::string> listIconLang, listFontLangA, listFontLangB;
  std::vector<engine::ui::Sprite*> listIconItem, listIconBonus;
  engine::ui::Sprite* iconHeadStart = nullptr;
  engine::ui::Sprite* iconScoreBooster = nullptr;
  engine::ui::Sprite* iconAvatarNull = nullptr;
  std::vector<engine::AudioSource*> audioSource;
  engine::AudioClip *audioBackgrond = nullptr, *audioRoadBonus = nullptr, *audioButton = nullptr,
                    *audioTapPlay = nullptr, *audioOpenBox = nullptr, *audioSwipeMove = nullptr,
                    *audioSwipeUp = nullptr, *audioSwipeDown = nullptr, *audioUpSkis = nullptr,
                    *audioCollider = nullptr, *audioColliderDie = nullptr, *audioSurprise = nullptr,
                    *audioShowMessage = nullptr, *audioRocket = nullptr, *audioCable = nullptr,
                    *audioTrapoline = nullptr, *audioBrokenGlass = nullptr, *audioParReborn = nullptr,
                    *audioParColSkis = nullptr, *audioBonusText = nullptr, *audioEatBonusBox = nullptr,
                    *audioPoStart = nullptr, *audioPoNear = nullptr, *audioPoFar = nullptr;
  // Scene-data forms of ListMissionsClass and ListChallengeClass.
  struct MissionItem {
    engine::ui::Sprite* icon = nullptr;
    const engine::Template* model = nullptr;
    void VisitFields(engine::FieldVisitor& v) {
      v.Field("icon", icon);
      v.Field("model", model);
    }
  };
  struct ChallengeLetter {
    std::string value;
    const engine::Template* model = nullptr;
    void VisitFields(engine::FieldVisitor& v) {
      v.Field("value", value);
      v.Field("model", model);
    }
  };
  std::vector<MissionItem> listMissions;
  std::vector<ChallengeLetter> listChallenge;
  engine::ui::Text* textWaiting = nullptr;  // the "wait a moment" label of the game scene
  int frameRate = 60;

  void VisitFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDestroy() override;
  ~ListResourcesGame() override;

 private:
  std::vector<std::unique_ptr<ListMissionsClass>> missions_;
  std::vector<std::unique_ptr<ListChallengeClass>> letters_;
};

}  // namespace qv
