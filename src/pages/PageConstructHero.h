#pragma once
// The characters and hoverboards page: two tabs, a row of entries, a turning preview of the real
// model (the browsed character, riding the browsed board on the board tab), its description, sale
// badge and the button that buys it with coins or selects it. The menu's runner is rebuilt with
// the selection when the page is left.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Object.h"

namespace engine {
struct AudioClip;
}
namespace engine::ui {
class Text;
class Image;
struct Sprite;
}  // namespace engine::ui

namespace qv {

// One list entry: a button that browses to its code; lit while it is the browsed one.
class ChangeImageClick : public engine::Behaviour {
  QV_COMPONENT(ChangeImageClick)
 public:
  std::string codeObject;
  std::string nameFunction = "ButtonHeroClick";
  engine::Color colorFontButton{1, 0.62f, 0.1f, 1}, colorOriginButton{0.14f, 0.34f, 0.77f, 1};

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void ButtonClick();
  void OpenImageFront();
  void CloseImageFront();
};

class PageConstructHero : public engine::Behaviour {
  QV_COMPONENT(PageConstructHero)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kResetValueOriginHero = "ResetValueOriginHero";
  static constexpr std::string_view kResetValueOriginSkis = "ResetValueOriginSkis";

  engine::ui::Text *textKey = nullptr, *textCoin = nullptr, *textHighScore = nullptr;
  engine::GameObject *panelBuyHero = nullptr, *panelBuySkis = nullptr;
  engine::ui::Image *tabHero = nullptr, *tabSkis = nullptr;
  engine::ui::Text *textValueHero = nullptr, *textValueSkis = nullptr, *textNoteHero = nullptr, *textNoteSkis = nullptr;
  engine::ui::Text *textCharactersA = nullptr, *textCharactersB = nullptr, *textHoverboardA = nullptr,
                   *textHoverboardB = nullptr, *textPlay = nullptr;
  engine::ui::Image *coinHero = nullptr, *coinSkis = nullptr;  // the coin beside a price
  engine::ui::Image *buttonBuyHero = nullptr, *buttonBuySkis = nullptr;
  engine::Transform *contentHero = nullptr, *contentSkis = nullptr;
  const engine::Template *itemTempHero = nullptr, *itemTempSkis = nullptr;
  float entryStep = 76;                       // entries side by side, this far apart
  engine::Vec3 pointShowHero{0, 1.1f, 5.2f};  // in front of the camera: distance, drop, side
  engine::Vec3 pointShowSkis{0, 1.1f, 5.6f};
  float scaleShowHero = 1, scaleShowSkis = 1;
  float speedTurn = 40;  // the preview's turn, degrees per second
  engine::Color colorError{1, 0.25f, 0.25f, 1};
  engine::ui::Image *iconHeroSale = nullptr, *iconSkisSale = nullptr;
  std::vector<engine::AudioClip*> audioHero;  // a voice per character, by catalogue index

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void CallStart();
  void ChangeAllLanguage();
  void ButtonBuyHeroClick(bool playAudio);
  void ButtonBuySkisClick(bool playAudio);
  void ButtonHeroClick(const std::string& codeHero);
  void ButtonSkisClick(const std::string& codeSkis);
  void ButtonCoinHeroClick();
  void ButtonCoinSkisClick();
  void ShowMessageErrorHero(const std::string& textError);
  void ResetValueOriginHero();
  void ShowMessageErrorSkis(const std::string& textError);
  void ResetValueOriginSkis();
  void ButtonPlayClick();
  void ButtonGoHomeClick();
  void ButtonRankClick();

  // What the page knows of a catalogue entry.
  struct Good {
    std::string code;
    int cost = 0;
    int note = 0;
    engine::ui::Sprite* sale = nullptr;
    std::string codeBody;
    const engine::Template* model = nullptr;
    engine::ui::Sprite* picture = nullptr;  // the tile's picture, drawn from the model's colours
  };
  const std::vector<Good>& heroes() const { return heroes_; }
  const std::vector<Good>& boards() const { return boards_; }
  const std::string& codeHeroChoose() const { return codeHeroChoose_; }
  const std::string& codeSkisChoose() const { return codeSkisChoose_; }
  engine::GameObject* preview() const { return heroChooseShow_.get(); }
  // The voice the page played last (for tests); null when none played.
  engine::AudioClip* lastVoice() const { return lastVoice_; }
  bool showingError() const { return showErrorHero_ || showErrorSkis_; }

 private:
  void ReadCatalogue();
  void LoadList(bool boards);
  void LoadHeroChoose();
  void LoadSkisChoose();
  void PlacePreview(bool boards);
  void ShowValue(bool boards);
  void RefreshEntries(bool boards);
  const Good* Find(const std::vector<Good>& list, const std::string& code) const;

  static inline PageConstructHero* instance_ = nullptr;
  std::vector<Good> heroes_, boards_;
  std::vector<const engine::Template*> readHeroes_, readBoards_;
  std::string codeHeroChoose_ = "001", codeSkisChoose_ = "001";
  std::string valueOriginHero_ = "10000", valueOriginSkis_ = "10000";
  engine::Color colorOriginHero_{1, 1, 1, 1}, colorOriginSkis_{1, 1, 1, 1};
  bool showErrorHero_ = false, showErrorSkis_ = false;
  bool boardTab_ = false;
  // The preview stands in the world, where a scene change may take it first.
  engine::ObjectRef heroChooseShow_;
  engine::GameObject* Show() const { return heroChooseShow_.get(); }
  engine::AudioClip* lastVoice_ = nullptr;
  float turn_ = 0, yaw_ = 0;
  engine::Vec3 point_{0.0f};
};

}  // namespace qv
