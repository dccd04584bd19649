#pragma once
// The results page: the run's score and coins (or the best and the coins held, from the menu),
// the chosen runner, the double-coins offer paid by a rewarded video, and the leaderboard tabs
// (friends, country, world, multiplayer) filled from the score server after the best score is
// posted. From here: the next run, the menu or the shop.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Task.h"

namespace engine {
class Template;
namespace ui {
class Text;
class Image;
class Button;
struct Sprite;
}  // namespace ui
}  // namespace engine

namespace qv {

class FriendScores;
struct ScoreRow;

class PageAchievement : public engine::Behaviour {
  QV_COMPONENT(PageAchievement)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kBlinkDoubleCoin = "BlinkDoubleCoin";
  static constexpr std::string_view kGetBoardScoreFacebook = "GetBoardScoreFacebook";
  static constexpr std::string_view kPostScoreWorld = "PostScoreWorld";
  static constexpr std::string_view kPostScoreFacebook = "PostScoreFacebook";
  static constexpr std::string_view kGetScoreFacebook = "GetScoreFacebook";

  enum Tab { friends = 0, country = 1, world = 2, multiplayer = 3, kTabs = 4 };

  engine::ui::Text *textKey = nullptr, *textCoin = nullptr, *textHighScore = nullptr, *textHighCoin = nullptr;
  engine::Vec3 pointShowHero{0.0f};
  // The copy keeps its place in the view wherever the camera is (the menu looks at the runner
  // from in front, the run camera stands higher and further back): pointShowHero as seen from
  // this camera position, looking down the track.
  engine::Vec3 viewShowHero{0.0f, 5.2f, -10.5f};
  // The runner the page shows (dazed after a run, idle from the menu); null before it opens.
  engine::GameObject* shownRunner() const { return mainCharacter_; }
  float scaleShowHero = 1;
  engine::ui::Image* fbAvatar = nullptr;
  engine::ui::Text *fbName = nullptr, *fbScore = nullptr, *fbIndex = nullptr;
  engine::GameObject* doubleCoin = nullptr;
  const engine::Template *listTempFriend = nullptr, *listTempCountry = nullptr, *listTempWorld = nullptr,
                         *listTempMultiplayer = nullptr;
  engine::GameObject *parentListFriend = nullptr, *parentListCountry = nullptr, *parentListWorld = nullptr,
                     *parentListMultiplayer = nullptr;
  engine::Vec2 pointListFriend{0.0f}, pointListCountry{0.0f}, pointListWorld{0.0f}, pointListMultiplayer{0.0f};
  engine::GameObject* panelFBLogin = nullptr;
  engine::GameObject *panelLoadingA = nullptr, *panelLoadingB = nullptr, *panelLoadingC = nullptr,
                     *panelLoadingD = nullptr;
  engine::Color colorBlinkCoinA{1.0f}, colorBlinkCoinB{0.3f, 0.85f, 0.35f, 1.0f};
  engine::Color colorBlinkTextA{0.0f, 0.0f, 0.0f, 1.0f}, colorBlinkTextB{1.0f};
  // The own row of a list, painted so the player finds it.
  engine::Color colorOwnRow{1.0f, 0.83f, 0.3f, 1.0f};
  // Labels written by ChangeAllLanguage.
  engine::ui::Text *textPlay = nullptr, *textScore = nullptr, *textDoubleCoin = nullptr, *textNoName = nullptr,
                   *textLoginFB = nullptr, *textNoteBonus = nullptr, *textTitle = nullptr;
  std::vector<engine::ui::Text*> textTopFriend, textTopCountry, textTopWorld, textTopMultiplayer, textLoading;
  // A list that could not be fetched: each loading panel's child "Failed" says so in its label
  // and offers its retry button (ButtonRetryClick).
  std::vector<engine::ui::Text*> textLoadFailed, textRetry;
  // The tab buttons, to show which one is chosen.
  std::vector<engine::GameObject*> tabButtons;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void CallStart();
  void ChangeAllLanguage();
  // Buttons.
  void DoubleCoins();
  void ButtonLoginFacebook();
  void ButtonTopFacebookClick();
  void ButtonTopCountryClick();
  void ButtonTopWorldClick();
  void ButtonTopMultiplayerClick();
  void ButtonPlayClick();
  void ButtonGoHomeClick();
  void ButtonShopClick();
  void ButtonRetryClick();
  // Timer routines.
  void BlinkDoubleCoin();
  void PostScoreFacebook();
  void GetScoreFacebook();
  void GetBoardScoreFacebook();
  void PostScoreWorld();
  // The rewarded video's answer.
  void CallReward(bool rewarded);

  // Builds a tab's list from a reply; false when it held no list.
  bool FillList(Tab tab, const std::string& reply);
  engine::GameObject* list(Tab tab) const { return panelTop_[tab]; }
  bool statusPost() const { return statusPost_; }
  bool offerOpen() const { return offerOpen_; }
  bool visible() const;
  // Whether a tab's loading panel says its list failed (with the retry) rather than loading.
  bool failed(Tab tab) const { return failed_[tab]; }
  // How often the page opened in this session (the report).
  static inline int timesShown = 0;

 private:
  engine::Task PostScore();
  engine::Task GetList(Tab tab);
  // A row's "race this run": the run's ghost fetched, then the race (the plain one without it).
  engine::Task RaceRun(std::string name, std::string avatar, int score, long long runId, engine::ui::Sprite* picture);
  bool racing_ = false;
  void ShowTab(Tab tab);
  void PaintDoubleCoin(bool b);
  void SetDoubleCoinEnabled(bool on);
  engine::GameObject* LoadingPanel(Tab tab) const;
  // Shows the tab's loading panel as loading, or as failed with the retry.
  void ShowLoading(Tab tab, bool failed);
  void StartPostAndLists();
  // The place on the ground where the shown runner stands in view, its distance ahead and the
  // yaw that faces the camera.
  engine::Vec3 GroundInView(float* yaw, float* distance) const;
  FriendScores* Friends();

  bool statusPost_ = false;
  bool doubled_ = false;     // this run's coins were doubled
  bool offerOpen_ = false;   // the page follows a run with coins: the offer stands
  bool showingRun_ = false;  // the figures are the last run's (else the best run's)
  bool blinkB_ = false;
  engine::GameObject* panelTop_[kTabs] = {};
  bool failed_[kTabs] = {};
  // The tabs' places as laid out (left to right); a right-to-left language takes them mirrored.
  std::vector<float> tabHomeX_;
  // The tab captions' sizes as laid out; a script whose letters are small for their size takes
  // them larger (AllLanguages::CaptionScale).
  std::vector<std::pair<engine::ui::Text*, int>> tabLabelSize_;
  void OrderTabs();
  int listGeneration_[kTabs] = {};
  std::vector<engine::ui::Sprite*> listAvatar_[kTabs];
  engine::GameObject* mainCharacter_ = nullptr;
  engine::Vec3 heroAt_{0.0f};
  engine::Vec3 cameraAt_{0.0f};  // where the camera was when heroAt_ was found
  float feetY_ = 0;              // the feet's height on the screen for the pose shown (fraction)
  FriendScores* fbController_ = nullptr;
};

}  // namespace qv
