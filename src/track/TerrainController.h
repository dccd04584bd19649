#pragma once
// The track generator, on the main camera. Lays out a window of consecutive pieces of the current
// scene, moves them toward the runner after every frame's updates, recycles the piece that fell
// behind into the next one of the scene, adds the distance score and runs the score-to-beat
// marker. It also switches scenes, plays the bonus scene backward then forward, and gives the
// resume point that the menu after a run starts from.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Template;
namespace ui {
struct Sprite;
class Text;
}  // namespace ui
}  // namespace engine

namespace qv {

class CreatePoolTerrains;
class TerrainInformation;

class TerrainController : public engine::Behaviour {
  QV_COMPONENT(TerrainController)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kUpdateSpeedMap = "UpdateSpeedMap";
  static constexpr std::string_view kUpdateSpeedBack = "UpdateSpeedBack";

  int indexScenesNow = 0;
  std::vector<int> listIndexScenesNormal;
  std::vector<int> listIndexScenesBonus;
  // The first run's tutorial pieces (-1: none), laid after the piece the runner starts on.
  int indexSceneGuide = -1;
  int maxShowTerrainFront = 4;
  int maxShowTerrainBack = 4;
  int originMaxShowFront = 4;
  int originMaxShowBack = 4;
  int runFront = 1;
  std::vector<TerrainInformation*> listShowTerrain;
  int runCodeTerrain = 0;
  float pointCodeTerrain = 0;
  std::string listCodeTerrain;
  float numEditSpeed = 0.75f;
  float pointBySpeed = 1;
  float timeChangeSpeed = 3;
  float stepSpeedMove = 0.001f;
  float destanShowMore = 15;
  const engine::Template* effectAvatar = nullptr;
  engine::GameObject* containEffectAvatar = nullptr;
  CreatePoolTerrains* poolTerrains = nullptr;
  float oldSpeedGame = 1;
  int oldIndexScenesNow = -1;
  float pointFirst = 0;
  float distanEffect = 3;
  float speedEffect = 0.25f;
  float oldTimeEffect = 0;
  float oldTimeLoad = 0;
  // The bonus road's own far view (optional): shown while a bonus scene plays, in the place of
  // the far city, and hidden again whenever the far city comes back.
  engine::GameObject* bonusBackdrop = nullptr;
  // The track behind the runner (optional), which only the menu's view from in front of the
  // runner sees: pieces are laid from the runner forward, so without it the track would end a
  // little behind it. Put behind the first piece at each reset, hidden once the run moves.
  engine::GameObject* menuBackdrop = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void ResetTerrain();
  void SetNewScene(int indexScene);
  void SetBonusScene();
  // (scene index, position of the first piece to show, its z, the runner's ground height).
  engine::Vec4 GetPointRunTerrain();

  // The hero's GetGroundNear, plugged in by the hero module; 0 without a hero.
  static inline float (*heroGroundNear)(engine::GameObject* hero) = nullptr;
  // How far the track has carried the runner since launch (it only grows): what a ghost of
  // another run is placed by. Read by nothing that plays.
  static inline double travelled = 0;
  // The generator of the current scene (Modules::terrainController), or null; no search.
  static TerrainController* Find();

  // What the HUD shows (also written into the HUD labels when the scene has them).
  const char* scoreText() const { return scoreText_; }
  const char* highScoreText() const { return highScoreText_; }
  const std::string& rivalName() const { return rivalName_; }
  engine::ui::Sprite* rivalAvatar() const { return rivalAvatar_; }
  int recycledCount() const { return recycled_; }
  ~TerrainController() override;
  int avatarEffectsMade() const { return effectsMade_; }

  // Throws nothing: the scene-list check for the pool, as text (empty when sound).
  std::string CheckScenes() const;

 private:
  bool EnsurePool();
  void AddNewTerrain(bool handleSafe);
  void HideAllShown();
  void UpdateSpeedMap();
  void UpdateSpeedBack();
  void UpdateScoreText();
  void RunHighScoreMarker();
  void CreateEffectAvatar(engine::ui::Sprite* sprite, std::string_view text);
  void SetPanelRival(engine::ui::Sprite* avatar, const std::string& name);
  engine::Task LoadImage(std::string url);
  void ExpireEffects();
  bool SceneValid(int s) const;
  // The tutorial: is the current step's barrier near enough for its prompt, or for the wait?
  void RunGuide();

  bool checked_ = false;
  char scoreText_[24] = "0000000";
  char highScoreText_[24] = "";
  std::string rivalName_;
  engine::ui::Sprite* rivalAvatar_ = nullptr;
  // Downloaded avatars share one texture while they keep the same size.
  struct Effect {
    engine::GameObject* object;
    double until;
  };
  std::vector<Effect> effects_;
  int recycled_ = 0;
  bool lessonPieces_ = false;  // a raced rival's lesson pieces are laid
  int guideNext_ = 0;          // the next tutorial piece to lay
  const TerrainInformation* guideAt_ = nullptr;
  int effectsMade_ = 0;
};

}  // namespace qv
