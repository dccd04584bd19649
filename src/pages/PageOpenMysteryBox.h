#pragma once
// The mystery box page: a tap bursts the box open and shows a random prize (coins, keys,
// hoverboards, head starts or score boosters) with its amount, name and description; the next tap
// opens the next box or leaves for the page named in Modules::nextPageOpenBox. The prize is added
// and saved the moment the box is tapped (or, for a box bought in the shop, with its price), so
// leaving mid-animation or closing the game never loses or repeats one.
#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "pages/ShopRules.h"
#include "track/ItemBonusInformation.h"  // on each prize template

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

namespace qv {

class PageOpenMysteryBox : public engine::Behaviour {
  QV_COMPONENT(PageOpenMysteryBox)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kCreateItemBonus = "CreateItemBonus";
  static constexpr std::string_view kAllowClickTap = "AllowClickTap";
  // The box model's trigger that opens its lid (its animator's state "Open").
  static constexpr std::string_view kTriggerLidOpen = "TriOpen";

  std::vector<const engine::Template*> listItemBonus;  // five prize models, by kind
  const engine::Template *mysteryBox = nullptr, *effectExplosion = nullptr, *effectAura = nullptr;
  engine::ui::Text *textKey = nullptr, *textCoin = nullptr, *textBox = nullptr, *textStatus = nullptr,
                   *textTitleItem = nullptr, *textNoteItem = nullptr, *textHeading = nullptr;
  engine::GameObject* burst = nullptr;  // the interface's rays behind the prize
  float timeCreateItem = 0.5f;
  float distanceShow = 7.0f, dropShow = 1.2f;  // where the box stands in front of the camera

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void CallStart();
  void TapScene();
  void CreateItemBonus();
  void AllowClickTap();
  void ChangeAllLanguage();

  // A box bought in the shop: its prize is already added and saved; the page only shows it.
  static void BoughtBox(ShopRules::Prize prize);
  // The amount ranges of the five kinds: the live page's prize templates, else the defaults.
  static const engine::Vec2* PrizeRanges();
  static PageOpenMysteryBox* instance() { return instance_; }

  bool openDone() const { return openDone_; }
  bool allowTap() const { return allowTap_; }
  const std::optional<ShopRules::Prize>& shown() const { return prize_; }

 private:
  void ShowCounts();
  void Leave();
  void ClearModels();
  static inline PageOpenMysteryBox* instance_ = nullptr;
  static inline std::optional<ShopRules::Prize> bought_;
  static inline engine::Vec2 ranges_[5] = {{100, 1000}, {1, 3}, {1, 3}, {1, 2}, {1, 2}};
  std::vector<int> indexInfo_ = {0, 1, 2, 3, 4};
  bool openDone_ = false, allowTap_ = true;
  std::optional<ShopRules::Prize> prize_;
  // The models stand in the world, where a scene change may take them first.
  engine::ObjectRef mysteryBoxUse_, effectAuraUse_, itemBonus_, explosion_;
  float openTime_ = -1;  // seconds since the tap, while the box bursts
  float spin_ = 0, prizeScale_ = 1;
  engine::Vec3 point_{0.0f};
  float yaw_ = 0;
};

}  // namespace qv
