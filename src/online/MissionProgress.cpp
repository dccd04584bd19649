// The running mission and challenge during a run: the HUD panels, the counting of picked items
// and letters, and the reward when one is complete.
#include <algorithm>
#include <cmath>

#include "behaviours/DisableMe.h"
#include "behaviours/RunFeedback.h"
#include "core/Modules.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "online/ListMissionsClass.h"

namespace qv {
namespace {

engine::ui::Text* TextOf(engine::GameObject* g) { return g ? g->GetComponent<engine::ui::Text>() : nullptr; }

// Picked-up letters are yellow; those still to find a dark blue.
const Color kLetterTaken(1.0f, 0.92f, 0.016f, 1.0f);
const Color kLetterAhead(0.0f, 40.0f / 255.0f, 70.0f / 255.0f, 1.0f);

}  // namespace

// Refreshes the icon and the "picked/needed" text, such as "3/10". A missing panel, icon or list
// entry skips just the part that depends on it.
void Modules::UpdateValueMissions() {
  if (!panelMissions) return;
  if (auto* icon = GetChildGameObject(panelMissions, "IconMissions"))
    if (auto* img = icon->GetComponent<engine::ui::Image>())
      if (indexItemMissions >= 0 && indexItemMissions < static_cast<int>(listMissions.size()) &&
          listMissions[static_cast<size_t>(indexItemMissions)])
        img->sprite = listMissions[static_cast<size_t>(indexItemMissions)]->icon;
  engine::GameObject* outer = GetChildGameObject(panelMissions, "TextMissions");
  // The label may hold a child of the same name; the inner one is then the text to set, otherwise
  // the outer one.
  engine::GameObject* inner = outer ? GetChildGameObject(outer, "TextMissions") : nullptr;
  if (auto* t = TextOf(inner ? inner : outer))
    t->SetText(std::to_string(runItemMissions) + "/" + std::to_string(totalItemMissions));
}

// Rebuilds the row of letters from scratch. The first child named "Text" is kept as the pattern
// and becomes letter 0; the others are copies of it.
void Modules::UpdateValueChallenge() {
  if (!panelChallenge) return;
  engine::GameObject* content = GetChildGameObject(panelChallenge, "Content");
  if (!content) return;
  engine::GameObject* first = nullptr;
  // Walks a copy of the child list, so that destroying objects cannot disturb the loop.
  for (engine::Transform* c : std::vector<engine::Transform*>(content->transform.children())) {
    if (c->gameObject->name != "Text")
      engine::Destroy(c->gameObject);
    else if (!first)
      first = c->gameObject;
  }
  if (!first) return;
  // Letters stand 32 units apart around the middle: three of them get x = -32, 0 and 32, two get
  // -16 and 16.
  for (size_t i = 0; i < listTextRequire.size(); ++i) {
    engine::GameObject* letter = i == 0 ? first : engine::Instantiate(first, &content->transform);
    if (!letter) continue;
    // The new name marks the copy for removal: the next rebuild destroys children not called
    // "Text".
    if (i > 0) letter->name = "Letter";
    letter->SetActive(true);
    // The letters side by side, centred on the panel.
    if (auto* r = letter->GetComponent<engine::ui::RectTransform>())
      r->anchoredPosition =
          engine::Vec2((static_cast<float>(i) - (static_cast<float>(listTextRequire.size()) - 1) / 2) * 32, 0);
    if (auto* t = TextOf(letter)) {
      t->SetText(listTextRequire[i]);
      // Letters are taken in order, so the count of those collected is enough to tell which are
      // yellow. With two collected, indexes 0 and 1 are.
      t->color = i < listTextColect.size() ? kLetterTaken : kLetterAhead;
    }
  }
  // With no letters required the pattern is hidden, not destroyed, because a later rebuild needs
  // it to copy from.
  first->SetActive(!listTextRequire.empty());
}

void Modules::CountMissionItem() {
  runItemMissions += 1;
  // The test is for equality and for a mission in use, so the reward is given as the count reaches
  // the total and not again for items picked up later.
  if (runItemMissions == totalItemMissions && !dataMissionsUse.empty()) {
    newMissions = false;
    // The finished mission is copied to the old one and saved before the current one is cleared;
    // the other order would save an empty string as the old mission.
    dataMissionsOld = dataMissionsUse;
    SaveDataMissionsOld();
    dataMissionsUse.clear();
    SaveDataMissions();
    if (panelMissions) panelMissions->SetActive(false);
    BonusMissionsChallenge(indexBonusMissions, "", totalBonusMissions, engine::Vec3(0.0f));
    return;
  }
  if (!dataMissionsUse.empty() && panelMissions) {
    UpdateValueMissions();
    panelMissions->SetActive(true);
  }
}

bool Modules::CountChallengeLetter(const std::string& letter, int indexText) {
  // A stale letter, placed before the previous one was taken, counts for nothing.
  if (indexText != static_cast<int>(listTextColect.size())) return false;
  listTextColect.push_back(letter);
  if (!dataChallengeUse.empty() && listTextColect.size() >= listTextRequire.size()) {
    newChallenge = false;
    dataChallengeOld = dataChallengeUse;
    SaveDataChallengeOld();
    dataChallengeUse.clear();
    SaveDataChallenge();
    if (panelChallenge) panelChallenge->SetActive(false);
    BonusMissionsChallenge(indexBonusChallenge, "", totalBonusChallenge, engine::Vec3(0.0f));
    return true;
  }
  if (!dataChallengeUse.empty() && panelChallenge) {
    UpdateValueChallenge();
    panelChallenge->SetActive(true);
  }
  return true;
}

// Adds the reward to the matching total, saves it and shows the bonus panel. The result is the
// amount shown, which for coins can differ from valueBonus.
int Modules::BonusMissionsChallenge(int indexBonus, const std::string& title, int valueBonus,
                                    const engine::Vec3& /*pointShow*/) {
  int shown = valueBonus;
  switch (indexBonus) {
    case 0: {
      // At least 100, then to the nearest hundred (halves to even).
      const int v = std::max(valueBonus, 100);
      // For example 40 is first raised to 100, 250 gives 2.5 and so 200, and 350 gives 3.5 and so
      // 400.
      shown = static_cast<int>(std::nearbyint(v / 100.0)) * 100;
      totalCoin += shown;
      SaveCoin();
      break;
    }
    case 1:
      totalKey += valueBonus;
      SaveKey();
      break;
    case 2:
      totalSkis = std::min(totalSkis + valueBonus, maxHoverboard);
      SaveSkis();
      break;
    case 3:
      totalHeadStart = std::min(totalHeadStart + valueBonus, maxHeadstart);
      SaveHeadStart();
      RebuildBoostButtons();
      break;
    case 4:
      totalScoreBooster = std::min(totalScoreBooster + valueBonus, maxScorebooster);
      SaveScoreBooster();
      RebuildBoostButtons();
      break;
    // An unknown kind of bonus leaves before the celebration and the panel, as nothing was
    // granted.
    default: return 0;
  }
  RunFeedback::Celebrate();  // a mission or a challenge done: more than a number
  if (panelBonus) {
    panelBonus->SetActive(true);
    // The panel is left to its own DisableMe component, whose routine is timed to run 2.5 seconds
    // from now.
    if (auto* d = panelBonus->GetComponent<DisableMe>()) d->Invoke(DisableMe::kDisableObjects, 2.5f);
    // The layout is taken by position: the panel's second child is the body, whose first three
    // children are the icon, the amount and the title. Reordering them in the scene breaks this;
    // missing ones are skipped.
    engine::Transform* body =
        panelBonus->transform.children().size() > 1 ? panelBonus->transform.children()[1] : nullptr;
    const auto& parts = body ? body->children() : std::vector<engine::Transform*>{};
    if (parts.size() > 0)
      if (auto* img = parts[0]->gameObject->GetComponent<engine::ui::Image>())
        if (indexBonus < static_cast<int>(listIconBonus.size()))
          img->sprite = listIconBonus[static_cast<size_t>(indexBonus)];
    if (parts.size() > 1)
      if (auto* t = TextOf(parts[1]->gameObject)) t->SetText("x" + std::to_string(shown));
    if (parts.size() > 2) {
      // An empty title hides its line, so text from an earlier bonus does not show.
      parts[2]->gameObject->SetActive(!title.empty());
      if (auto* t = TextOf(parts[2]->gameObject); t && !title.empty()) t->SetText(title);
    }
  }
  return shown;
}

}  // namespace qv
