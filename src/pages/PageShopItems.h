#pragma once
// The shop: upgrade levels that lengthen the power-ups, and single-use boosts (hoverboards, head
// starts, score boosters) and the mystery box, all for coins. Two tab panels; each row has its
// own price, total line and one-second message.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

namespace qv {

class PageShopItems : public engine::Behaviour {
  QV_COMPONENT(PageShopItems)
 public:
  engine::ui::Text *textKey = nullptr, *textCoin = nullptr, *textHighScore = nullptr;
  engine::GameObject *panelBuyItem = nullptr, *panelUpgrades = nullptr;
  // The two tab buttons' images: the shown tab is lit.
  engine::ui::Image *tabBuyItem = nullptr, *tabUpgrades = nullptr;
  engine::ui::Text *textBuyItemA = nullptr, *textBuyItemB = nullptr, *textUpgradeA = nullptr, *textUpgradeB = nullptr,
                   *textSingleUse = nullptr, *textPlay = nullptr, *textTitle = nullptr;
  std::vector<engine::ui::Text*> textBuy;
  engine::ui::Text *textHoverboard = nullptr, *textHoverboardNote = nullptr, *textChestBox = nullptr,
                   *textChestBoxNote = nullptr, *textHeadStart = nullptr, *textHeadStartNote = nullptr,
                   *textScoreBooster = nullptr, *textScoreBoosterNote = nullptr, *textJetpack = nullptr,
                   *textJetpackNote = nullptr, *textSuperSneaker = nullptr, *textSuperSneakerNote = nullptr,
                   *textMagnet = nullptr, *textMagnetNote = nullptr, *textMultiplier = nullptr,
                   *textMultiplierNote = nullptr, *textHoverbike = nullptr, *textHoverbikeNote = nullptr,
                   *textHoverboardU = nullptr, *textHoverboardUNote = nullptr;
  std::vector<engine::GameObject*> listSingleItems;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  static PageShopItems* instance() { return instance_; }
  void OnDestroy() override;

  void CallStart();
  void ChangeAllLanguage();
  void UpdateCoins();
  void UpdateKeys();
  void ButtonBuyItemClick();
  void ButtonUpgradesClick();
  void ButtonPlayClick();
  void ButtonGoHomeClick();
  void ButtonRankClick();

 private:
  void RefreshRows();
  static inline PageShopItems* instance_ = nullptr;
  int shownCoins_ = -1;
};

// An upgrade row: its level bar, price, level and duration captions.
class UpgradesController : public engine::Behaviour {
  QV_COMPONENT(UpgradesController)
 public:
  int codeItem = 0;
  engine::ui::Image* progressBox = nullptr;
  engine::ui::Text *textCost = nullptr, *textNote = nullptr, *textLevel = nullptr, *textTime = nullptr;
  engine::ui::Image* buyButton = nullptr;  // greyed while the coins do not reach the price
  float maxCost = 256000;

  void VisitFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void LoadDataNow();
};

// The buy button of an upgrade row.
class ButtonUpgradesItem : public engine::Behaviour {
  QV_COMPONENT(ButtonUpgradesItem)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kReturnValueTotal = "ReturnValueTotal";

  int codeItem = 0;
  engine::GameObject* progressBox = nullptr;
  engine::ui::Text *textCost = nullptr, *textNote = nullptr, *textCoin = nullptr;
  engine::Color colorError{1, 0.2f, 0.2f, 1};
  engine::Color originColorNote{1, 1, 1, 1};

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void ButtonClick();
  void ShowError(const std::string& errorData);
  void ReturnValueTotal();
};

// A boost row: its total line.
class BuyItemController : public engine::Behaviour {
  QV_COMPONENT(BuyItemController)
 public:
  int codeItem = 2;
  engine::ui::Text* textTotal = nullptr;
  engine::ui::Text* textCost = nullptr;
  engine::ui::Image* buyButton = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void LoadDataNow();
};

// The buy button of a boost row; the mystery box opens at once on the box page.
class ButtonBuyItem : public engine::Behaviour {
  QV_COMPONENT(ButtonBuyItem)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kReturnValueTotal = "ReturnValueTotal";

  int codeItem = 2;
  engine::ui::Text *textCost = nullptr, *textNote = nullptr, *textCoin = nullptr;
  engine::Color colorNotCoin{1, 0.2f, 0.2f, 1};
  engine::Color originColorNote{1, 1, 1, 1};

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void ButtonClick();
  void ReturnValueTotal();
};

}  // namespace qv
