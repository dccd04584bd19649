/*
 * Runs the endless track as a strip of pooled pieces, listShowTerrain, that slides past a runner
 * who stays near z 0. ResetTerrain, SetNewScene and SetBonusScene empty the strip, choose scene
 * and direction, and fill it through AddNewTerrain. From then on LateUpdate moves the pieces,
 * hides the one left behind and has AddNewTerrain lay another at the far end. The same pass drives
 * the tutorial prompts, the score and the marker of the next rival to beat. GetPointRunTerrain
 * turns the strip into a point from which a later run can start.
 */
#include "track/TerrainController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "lang/LanguageFonts.h"
#include "online/ScoreServer.h"
#include "track/CreatePoolTerrains.h"
#include "track/TerrainInformation.h"
#include "track/TrackLayout.h"

namespace qv {

namespace {
float Z(const TerrainInformation* t) { return t->transform()->localPosition().z; }

void MoveZ(TerrainInformation* t, float dz) {
  engine::Transform* tr = t->transform();
  engine::Vec3 p = tr->localPosition();
  p.z += dz;
  tr->SetLocalPosition(p);
}
}  // namespace

void TerrainController::VisitFields(engine::FieldVisitor& v) {
  v.Field("indexScenesNow", indexScenesNow);
  v.Field("listIndexScenesNormal", listIndexScenesNormal);
  v.Field("listIndexScenesBonus", listIndexScenesBonus);
  v.Field("indexSceneGuide", indexSceneGuide);
  v.Field("maxShowTerrainFront", maxShowTerrainFront);
  v.Field("maxShowTerrainBack", maxShowTerrainBack);
  v.Field("runFront", runFront);
  v.Field("runCodeTerrain", runCodeTerrain);
  v.Field("pointCodeTerrain", pointCodeTerrain);
  v.Field("listCodeTerrain", listCodeTerrain);
  v.Field("numEditSpeed", numEditSpeed);
  v.Field("pointBySpeed", pointBySpeed);
  v.Field("timeChangeSpeed", timeChangeSpeed);
  v.Field("stepSpeedMove", stepSpeedMove);
  v.Field("destanShowMore", destanShowMore);
  v.Field("effectAvatar", effectAvatar);
  v.Field("containEffectAvatar", containEffectAvatar);
  v.Field("poolTerrains", poolTerrains);  // found through Modules.poolTerrains when not given
  v.Field("oldSpeedGame", oldSpeedGame);
  v.Field("oldIndexScenesNow", oldIndexScenesNow);
  v.Field("pointFirst", pointFirst);
  v.Field("distanEffect", distanEffect);
  v.Field("speedEffect", speedEffect);
  v.Field("bonusBackdrop", bonusBackdrop);
  v.Field("menuBackdrop", menuBackdrop);
}

TerrainController::~TerrainController() = default;

TerrainController* TerrainController::Find() { return Modules::terrainController; }

void TerrainController::OnDestroy() {
  // The pointer is cleared only if it is still this instance; a newer controller may have put
  // itself there in its own Awake.
  if (Modules::terrainController == this) Modules::terrainController = nullptr;
}

void TerrainController::Awake() {
  Modules::terrainController = this;
  // The routines are bound here because Invoke and CancelInvoke refer to them by these ids later.
  Routine(kUpdateSpeedMap, &TerrainController::UpdateSpeedMap);
  Routine(kUpdateSpeedBack, &TerrainController::UpdateSpeedBack);
  // SetBonusScene raises the two working limits, so the loaded values are kept for ResetTerrain
  // and SetNewScene to restore.
  originMaxShowFront = maxShowTerrainFront;
  originMaxShowBack = maxShowTerrainBack;
  effects_.reserve(8);
  rivalName_.reserve(64);
  // At scene load a bad scene list stops the game here, before anything runs half-built.
  if (!poolTerrains && Modules::poolTerrains) poolTerrains = Modules::poolTerrains->GetComponent<CreatePoolTerrains>();
  // Without a pool at this point the check is left to EnsurePool, which runs before a track is
  // built.
  if (poolTerrains) {
    checked_ = true;
    std::string problem = CheckScenes();
    if (!problem.empty()) {
      poolTerrains = nullptr;
      throw engine::SceneDataError("track generator '" + gameObject()->transform.Path() + "': " + problem);
    }
  }
}

// Finds the pool late if Awake could not, and checks the scene lists the first time. By now the
// game is running, so a fault is logged and the application quits rather than throwing out of a
// load. Callers must stop on false, since they index into the pool straight afterwards.
bool TerrainController::EnsurePool() {
  if (!poolTerrains && Modules::poolTerrains) poolTerrains = Modules::poolTerrains->GetComponent<CreatePoolTerrains>();
  if (!poolTerrains) return false;
  if (!checked_) {
    checked_ = true;
    std::string problem = CheckScenes();
    if (!problem.empty()) {
      engine::Log::Error("track generator: %s", problem.c_str());
      engine::App::Quit(3);
      poolTerrains = nullptr;
      return false;
    }
  }
  return true;
}

// Returns the first fault as text, or an empty string. The lengths compared are those of the code
// lists. An empty bonus list passes, because SetBonusScene copes with having none.
std::string TerrainController::CheckScenes() const {
  if (!poolTerrains) return "no track pool";
  const int scenes = static_cast<int>(poolTerrains->listSceneTerrain.size());
  auto size = [&](int s) {
    return static_cast<int>(poolTerrains->listSceneTerrain[static_cast<size_t>(s)].listTerrain.size());
  };
  if (listIndexScenesNormal.empty()) return "listIndexScenesNormal is empty";
  if (listIndexScenesNormal.size() < 2) return "listIndexScenesNormal needs at least two scenes to draw a new one";
  for (int s : listIndexScenesNormal) {
    if (s < 0 || s >= scenes) return "normal scene " + std::to_string(s) + " is not a scene of the pool";
    // A scene must fill the strip without needing a piece that is already in it.
    if (size(s) < maxShowTerrainFront)
      return "normal scene " + std::to_string(s) + " has " + std::to_string(size(s)) + " pieces; at least " +
             std::to_string(maxShowTerrainFront) + " (maxShowTerrainFront) are needed";
  }
  for (int s : listIndexScenesBonus) {
    if (s < 0 || s >= scenes) return "bonus scene " + std::to_string(s) + " is not a scene of the pool";
    // The bonus scene lays out one more than maxShowTerrainBack when it starts.
    if (size(s) < maxShowTerrainBack + 1)
      return "bonus scene " + std::to_string(s) + " has " + std::to_string(size(s)) + " pieces; at least " +
             std::to_string(maxShowTerrainBack + 1) + " (maxShowTerrainBack + 1) are needed";
  }
  return {};
}

// Guards the indexing into listUseTerrain: false for a missing pool as well as for a scene number
// outside it.
bool TerrainController::SceneValid(int s) const {
  return poolTerrains && s >= 0 && s < static_cast<int>(poolTerrains->listUseTerrain.size());
}

void TerrainController::HideAllShown() {
  // Being inactive is what marks a piece as free to be borrowed, so pieces must be hidden before
  // the strip forgets them.
  for (TerrainInformation* t : listShowTerrain) t->gameObject()->SetActive(false);
  listShowTerrain.clear();
}

// Lays one piece at the growing end of the strip and moves runCodeTerrain one step in the running
// direction. The piece may come from the tutorial, be the one planned for this index, or be a free
// variation of it. A call can also lay nothing, as at the end of the bonus road or on a null slot.
void TerrainController::AddNewTerrain(bool handleSafe) {
  if (!SceneValid(indexScenesNow)) return;
  const std::vector<TerrainInformation*>& P =
      poolTerrains->listUseTerrain[static_cast<size_t>(indexScenesNow)].listTerrain;
  const int n = static_cast<int>(P.size());
  if (n == 0) return;

  if (runCodeTerrain >= n) {
    if (Modules::useBonus) return;  // the bonus road has an end
    runCodeTerrain = 0;
  } else if (runCodeTerrain < 0) {
    // The backward bonus scene has placed its first piece: turn round and run it forward.
    runCodeTerrain = static_cast<int>(listShowTerrain.size());
    // With pieces 3, 2, 1, 0 laid backward, the counter above becomes 4, the next index going
    // forward, and reversing the list puts piece 0, the nearest, in front. The order matters
    // because LateUpdate recycles from the front and new pieces join at the back.
    std::reverse(listShowTerrain.begin(), listShowTerrain.end());
    CancelInvoke(kUpdateSpeedBack);
    Modules::speedGame = oldSpeedGame;
    Modules::startBonusRoad = true;
    runFront = 1;
    // runCodeTerrain is no longer negative here, so the call goes at most one level deep.
    AddNewTerrain(handleSafe);
    Modules::ShowMessageBonusRoad(2);
    return;
  }
  // The tutorial's pieces follow the one the runner starts on, in order, once each.
  if (((Modules::guideTrack && Modules::gameGuide == "YES") || lessonPieces_) && !listShowTerrain.empty() &&
      runFront >= 1 && SceneValid(indexSceneGuide)) {
    // A tutorial piece is laid without touching runCodeTerrain, so the scene goes on where it left
    // off. If the next one is still active, an ordinary piece is laid and guideNext_ keeps its
    // place.
    const auto& G = poolTerrains->listUseTerrain[static_cast<size_t>(indexSceneGuide)].listTerrain;
    if (guideNext_ < static_cast<int>(G.size()) && G[static_cast<size_t>(guideNext_)] &&
        !G[static_cast<size_t>(guideNext_)]->gameObject()->activeSelf()) {
      TerrainInformation* g = G[static_cast<size_t>(guideNext_++)];
      const TerrainInformation* last = listShowTerrain.back();
      // Positions are piece centres, hence half of each length: a last piece at 40 of length 20
      // and a new one of length 30 give 40 + 10 + 15 = 65.
      g->transform()->SetLocalPosition(
          engine::Vec3(0, 0, Z(last) + 0.5f * last->lengthTerrain + 0.5f * g->lengthTerrain));
      g->gameObject()->SetActive(true);
      g->Restart(handleSafe);
      listShowTerrain.push_back(g);
      return;
    }
  }
  // A tutorial run goes round the first maxShowTerrainFront pieces of its scene.
  if (Modules::gameGuide == "YES" && runCodeTerrain >= maxShowTerrainFront) runCodeTerrain = 0;

  // A raced rival's draws lay the rival's piece (the lesson's pieces are not counted: a race has none).
  TrackLayout::LayPiece();
  const int i = runCodeTerrain;
  TerrainInformation* chosen = P[static_cast<size_t>(i)];
  // Going forward, the planned piece may give way to one whose code is in its listTerrainRan; the
  // backward bonus run lays the pieces as planned.
  if (runFront >= 1 && chosen) {
    const std::vector<std::string>& A = chosen->listTerrainRan;
    int k = -1;
    if (listCodeTerrain.empty()) {
      const int r = engine::Random::Range(0, 100);
      if (r < chosen->percentRan && !A.empty()) k = engine::Random::Range(0, static_cast<int>(A.size()));
    } else {
      // Replaying a saved stretch: the first code is consumed whether or not it matches.
      const size_t cut = listCodeTerrain.find(';');
      // From "a;b;c" this takes "a" and leaves "b;c". The view points into listCodeTerrain, so the
      // comparison has to finish before the erase below. Once the string is empty, random draws
      // take over.
      std::string_view first(listCodeTerrain.data(), cut == std::string::npos ? listCodeTerrain.size() : cut);
      for (size_t a = 0; a < A.size(); ++a)
        if (A[a] == first) {
          k = static_cast<int>(a);
          break;
        }
      listCodeTerrain.erase(0, cut == std::string::npos ? listCodeTerrain.size() : cut + 1);
    }
    if (k >= 0) {
      const std::string& want = A[static_cast<size_t>(k)];
      // Looks for a hidden piece with the wanted code in [from, to). For index 4 of 12 with 3
      // shown in front, the calls below search 0 to 3 and then 7 to 11, leaving out 4 to 6. If
      // nothing is free, the planned piece stays.
      auto take = [&](int from, int to) -> TerrainInformation* {
        for (int j = from; j < to; ++j) {
          TerrainInformation* c = P[static_cast<size_t>(j)];
          if (c && !c->gameObject()->activeSelf() && c->codeTerrain == want) return c;
        }
        return nullptr;
      };
      // The next maxShowTerrainFront positions are about to be shown: never borrow from them.
      TerrainInformation* alt = take(0, i);
      if (!alt) alt = take(std::min(n, i + maxShowTerrainFront), n);
      if (alt) chosen = alt;
    }
  }

  if (chosen) {
    // An empty strip starts at pointCodeTerrain; otherwise the new piece touches the last one.
    // With lengths 20 and 30 its centre lies 25 further on, or 25 back when runFront is -1.
    float z = pointCodeTerrain;
    if (!listShowTerrain.empty()) {
      const TerrainInformation* last = listShowTerrain.back();
      z = Z(last) + runFront * 0.5f * last->lengthTerrain + runFront * 0.5f * chosen->lengthTerrain;
    }
    // The pool stands at the origin, so local is world.
    chosen->transform()->SetLocalPosition(engine::Vec3(0, 0, z));
    chosen->gameObject()->SetActive(true);
    chosen->Restart(handleSafe);
    listShowTerrain.push_back(chosen);
  }
  // The counter follows the planned index, not that of a borrowed piece, and it also moves past a
  // null slot, so a gap cannot stop the track.
  runCodeTerrain += runFront >= 1 ? 1 : -1;
}

void TerrainController::LateUpdate() {
  // Effects expire before the returns below, so they are removed in any game state, even with no
  // track shown.
  ExpireEffects();
  if (listShowTerrain.empty()) return;

  if (Modules::statusGame == StatusGame::over && !Modules::runGameOverEffect) {
    // The game-over slide: a fixed amount per frame, not scaled by the frame time.
    if (!Modules::getPointFirst) {
      // getPointFirst latches the starting point once, so the slide is measured from where the
      // track stood. The strip moves by speedEffect each frame until the first piece is more than
      // distanEffect beyond that point.
      Modules::getPointFirst = true;
      pointFirst = Z(listShowTerrain.front());
    }
    for (TerrainInformation* t : listShowTerrain) MoveZ(t, speedEffect);
    if (Z(listShowTerrain.front()) > pointFirst + distanEffect) Modules::runGameOverEffect = true;
  }

  // The track does not move during the fly scene, but RunGuide still has to run to drop the guided
  // tutorial.
  if (Modules::statusGame == StatusGame::flyScene) RunGuide();
  if (Modules::statusGame != StatusGame::play && Modules::statusGame != StatusGame::bonusEffect) return;
  // The run view looks ahead: what lay behind the runner for the menu goes as the track moves.
  if (menuBackdrop && menuBackdrop->activeSelf()) menuBackdrop->SetActive(false);
  // The track holds still under the open bonus panel until runAffterDownBonus is set.
  if (Modules::panelBGEffectBonus && Modules::panelBGEffectBonus->activeInHierarchy() && !Modules::runAffterDownBonus)
    return;

  RunGuide();
  const float step = numEditSpeed * Modules::speedGame * Modules::speedAddMoreUse * engine::Time::deltaTime;
  // The tutorial's wait: the track stands and time runs slow until the prompted move.
  const float dz = Modules::guideWaiting ? 0.0f : -static_cast<float>(runFront) * step;
  for (TerrainInformation* t : listShowTerrain) MoveZ(t, dz);
  // Only forward movement adds to travelled; a waiting frame and the backward run add nothing.
  if (dz < 0) travelled -= dz;

  if (runFront >= 1) {
    TerrainInformation* first = listShowTerrain.front();
    // The piece goes once its far end is destanShowMore behind z 0: with length 20 and a margin of
    // 5 that is a centre at -15 or less.
    if (Z(first) <= -0.5f * first->lengthTerrain - destanShowMore) {
      first->gameObject()->SetActive(false);
      // The old piece is hidden and removed before the new one is laid, so it may itself be
      // borrowed as the variation.
      listShowTerrain.erase(listShowTerrain.begin());
      ++recycled_;
      AddNewTerrain(true);
    }
  } else if (Z(listShowTerrain.back()) >= -destanShowMore) {
    // In the backward run the front of the list holds the highest z. It is dropped when the last
    // piece laid has risen to -destanShowMore, just as more road is needed at the low end.
    listShowTerrain.front()->gameObject()->SetActive(false);
    listShowTerrain.erase(listShowTerrain.begin());
    ++recycled_;
    AddNewTerrain(true);
  }

  // Neither the tutorial nor the backward part of the bonus road earns points.
  if (Modules::gameGuide == "YES" || runFront < 0) return;
  // Points come from the distance moved this frame, times pointBySpeed and the player's
  // multiplier.
  Modules::scorePlayer += step * pointBySpeed * static_cast<float>(Modules::xPointPlayer);
  UpdateScoreText();
  RunHighScoreMarker();
}

// Keeps the prompt flags in Modules in step with the track: it finds the piece of the current
// step, shows the panel while that piece is in range and slows time while the move is awaited.
void TerrainController::RunGuide() {
  // A flight in the tutorial (a power-up given at the start) leaves its pieces for the plain way.
  if (Modules::guideTrack &&
      (Modules::statusGame == StatusGame::flyScene || Modules::useRocket || Modules::useCable || Modules::useJumper)) {
    Modules::guideTrack = Modules::guideShown = Modules::guideWaiting = false;
    // Time is set back only if it still has the slow value, so a time scale set for another reason
    // is left alone.
    if (engine::Time::timeScale == Modules::guideSlowTime) engine::Time::timeScale = 1;
  }
  if (!Modules::guideTrack || Modules::gameGuide != "YES" || Modules::stepGuide > 4 || runFront < 1) return;
  // The piece found is kept until the step changes or the piece is hidden. The strip is ordered
  // from near to far, so the first match is the nearest.
  if (!guideAt_ || guideAt_->guideStep != Modules::stepGuide || !guideAt_->gameObject()->activeSelf()) {
    guideAt_ = nullptr;
    for (const TerrainInformation* t : listShowTerrain)
      if (t->guideStep == Modules::stepGuide) {
        guideAt_ = t;
        break;
      }
  }
  // The huge distance stands for no piece of this step being laid.
  const float d = guideAt_ ? Z(guideAt_) : 1e9f;
  // The prompt starts at guideShowAt and lasts until the far end passes z 0: for a piece of length
  // 20, while its centre is above -10.
  Modules::guideShown = guideAt_ && d <= guideAt_->guideShowAt && d > -0.5f * guideAt_->lengthTerrain;
  // guideShown is tested first, which guarantees that guideAt_ is not null on the right-hand side.
  Modules::guideWaiting = Modules::guideShown && d <= guideAt_->guideWaitAt;
  // Slowing starts only from normal speed, so a paused game stays paused.
  if (Modules::guideWaiting && engine::Time::timeScale == 1) engine::Time::timeScale = Modules::guideSlowTime;
  if (Modules::panelGameGuide && Modules::panelGameGuide->activeSelf() != Modules::guideShown)
    Modules::panelGameGuide->SetActive(Modules::guideShown);
}

void TerrainController::UpdateScoreText() {
  // Nearest integer, halves to even (the default rounding mode).
  const long long shown = std::llrint(static_cast<double>(Modules::scorePlayer));
  std::snprintf(scoreText_, sizeof scoreText_, "%07lld", shown);
  if (Modules::textScorePlay) Modules::textScorePlay->SetText(scoreText_);
}

namespace {
engine::ui::Image* ImageOf(engine::GameObject* parent, const char* child) {
  engine::GameObject* g = Modules::GetChildGameObject(parent, child);
  return g ? g->GetComponent<engine::ui::Image>() : nullptr;
}
engine::ui::Text* TextOf(engine::GameObject* parent, const char* child) {
  engine::GameObject* g = Modules::GetChildGameObject(parent, child);
  return g ? g->GetComponent<engine::ui::Text>() : nullptr;
}
}  // namespace

void TerrainController::SetPanelRival(engine::ui::Sprite* avatar, const std::string& name) {
  // Avatar and name are kept here too, as a fallback for when the panel has no image or label to
  // read them from.
  rivalAvatar_ = avatar;
  rivalName_ = name;
  if (auto* img = ImageOf(Modules::panelHighScoreNow, "Avatar")) img->sprite = avatar;
  if (auto* label = TextOf(Modules::panelHighScoreNow, "TextHighScore")) label->SetText(name);
}

// Counts down to the score to beat and moves on when it is reached. The lists are used from the
// back, the current rival last: with scores 900, 500, 200, passing 200 makes 500 the target and
// leaves 900, 500. Passing the last one hides the panel.
void TerrainController::RunHighScoreMarker() {
  engine::GameObject* panel = Modules::panelHighScoreNow;
  if (!panel || !panel->activeInHierarchy()) return;
  auto& scores = Modules::fbHighScore;
  auto& names = Modules::fbNameEnemy;
  auto& avatars = Modules::fbAvatarEnemy;
  // Drawing level already counts as passing.
  if (Modules::totalScoreNow <= Modules::scorePlayer) {
    // The panel's own picture and name, as the page set them (or as the last rival left them).
    engine::ui::Image* img = ImageOf(panel, "Avatar");
    engine::ui::Text* label = TextOf(panel, "TextHighScore");
    engine::ui::Sprite* shownAvatar = img ? img->sprite : rivalAvatar_;
    // With no rivals listed, the mark just passed is announced with the high-score text, and the
    // panel goes.
    if (scores.empty()) {
      CreateEffectAvatar(shownAvatar, AllLanguages::Text(AllLanguages::playHighScore));
      panel->SetActive(false);
      return;
    }
    CreateEffectAvatar(shownAvatar, label ? std::string_view(label->text) : std::string_view(rivalName_));
    const size_t n = scores.size();
    if (n < 2) {
      panel->SetActive(false);
    } else {
      // The three lists are filled together; a short one gives no name or picture, never a bad read.
      std::string next;
      // The last entry is the rival just passed, so the next one is second from the end. It must
      // be read before the lists are shortened below.
      if (names.size() >= 2) next = engine::utf8::ToUpper(names[names.size() - 2]);
      SetPanelRival(Modules::iconAvatarNull, next);
      if (avatars.size() >= 2) StartTask(LoadImage(avatars[avatars.size() - 2]));
      Modules::totalScoreNow = scores[n - 2];
    }
    scores.pop_back();
    if (!names.empty()) names.pop_back();
    if (!avatars.empty()) avatars.pop_back();
    return;
  }
  const long long left = std::llrint(static_cast<double>(Modules::totalScoreNow - Modules::scorePlayer));
  std::snprintf(highScoreText_, sizeof highScoreText_, "%lld", left);
  if (Modules::textHighScore) Modules::textHighScore->SetText(highScoreText_);
}

void TerrainController::CreateEffectAvatar(engine::ui::Sprite* sprite, std::string_view text) {
  const float now = static_cast<float>(engine::Time::time);
  // At most one effect every 0.2 seconds. Marks passed sooner after another get none, though the
  // caller still moves on to the next rival.
  if (now - oldTimeEffect < 0.2f) return;
  oldTimeEffect = now;
  ++effectsMade_;
  if (!effectAvatar) return;
  engine::GameObject* fx =
      engine::Instantiate(effectAvatar, containEffectAvatar ? &containEffectAvatar->transform : nullptr);
  if (!fx) return;
  fx->transform.SetLocalPosition(engine::Vec3(0.0f));
  if (auto* img = ImageOf(fx, "Avatar")) img->sprite = sprite;
  SetLanguageLabel(TextOf(fx, "TextHighScore"), text);
  // The clone lives for one second of game time; ExpireEffects then destroys it.
  effects_.push_back({fx, engine::Time::time + 1.0});
}

void TerrainController::ExpireEffects() {
  if (effects_.empty()) return;
  const double now = engine::Time::time;
  // The predicate destroys the object and drops its entry in one go, so no entry is left pointing
  // at a destroyed effect.
  std::erase_if(effects_, [now](const Effect& e) {
    if (now < e.until) return false;
    engine::Destroy(e.object);
    return true;
  });
}

// The address is taken by value because the task can outlive the caller's list entry, which is
// removed right after the start.
engine::Task TerrainController::LoadImage(std::string url) {
  const float now = static_cast<float>(engine::Time::time);
  // A request within 0.2 seconds of the last is dropped, not delayed, so that rival keeps the
  // placeholder.
  if (now - oldTimeLoad < 0.2f) co_return;
  oldTimeLoad = now;
  // The score client fetches, crops and keeps avatars per address; the placeholder stays on failure.
  engine::Task load = ScoreServer::LoadAvatar(std::move(url), [this](engine::ui::Sprite* sprite) {
    rivalAvatar_ = sprite;
    if (auto* img = ImageOf(Modules::panelHighScoreNow, "Avatar")) img->sprite = sprite;
  });
  co_await load;
}

// Raises the speed by one step each timeChangeSpeed and books itself again. Outside play it keeps
// ticking without raising anything. The limit is tested before the step, so the speed can pass it
// briefly: with a limit of 30 and a step of 0.5, 30 becomes 30.5 and the next tick sets it to 30
// and stops.
void TerrainController::UpdateSpeedMap() {
  if (Modules::statusGame == StatusGame::play) {
    if (Modules::speedGame > Modules::maxSpeedGame) {
      Modules::speedGame = Modules::maxSpeedGame;
      return;  // the ramp ends until the next rebuild
    }
    Modules::speedGame += stepSpeedMove;
  }
  Invoke(kUpdateSpeedMap, timeChangeSpeed);
}

// From the 0 set by SetBonusScene the speed climbs by 0.75 every quarter second. The thirteenth
// call gives 9.75 and books one more, which ends the climb at 10.5 unless the turn-round cancels
// it first.
void TerrainController::UpdateSpeedBack() {
  Modules::speedGame += 0.75f;
  if (Modules::speedGame < 10) Invoke(kUpdateSpeedBack, 0.25f);
}

// Rebuilds the track for a new run from the saved point in Modules, or from a rival's start in a
// race. Speed changes, bonus state and tutorial progress are cleared first, because the filling
// loop depends on them.
void TerrainController::ResetTerrain() {
  if (!EnsurePool()) return;
  CancelInvoke(kUpdateSpeedBack);
  // A tick still pending would otherwise run beside the one booked at the end, and the speed would
  // climb twice as fast.
  CancelInvoke(kUpdateSpeedMap);
  oldIndexScenesNow = -1;
  if (Modules::panelFakeCity) Modules::panelFakeCity->SetActive(true);
  if (bonusBackdrop) bonusBackdrop->SetActive(false);
  maxShowTerrainFront = originMaxShowFront;
  maxShowTerrainBack = originMaxShowBack;
  TrackStart start{Modules::indexTypeTerrain, Modules::indexRunTerrain, Modules::pointRunTerrain,
                   Modules::listCodeTerrain, Modules::gameGuide == "YES" && SceneValid(indexSceneGuide)};
  TrackLayout::AtReset(start);  // a race lays the rival's track from where the rival's began
  // A rival's first run had the lesson's pieces: a race lays them too (without the lesson).
  lessonPieces_ = TrackLayout::playing() && start.lesson;
  // The values are read back from start, not from Modules, so that what AtReset put there counts.
  indexScenesNow = start.typeTerrain;
  runCodeTerrain = start.runTerrain;
  pointCodeTerrain = start.pointTerrain;
  listCodeTerrain = start.codes;
  runFront = 1;
  // A saved point from other scene data (or a damaged save) falls back to the first scene's start.
  if (!SceneValid(indexScenesNow) ||
      std::find(listIndexScenesNormal.begin(), listIndexScenesNormal.end(), indexScenesNow) ==
          listIndexScenesNormal.end() ||
      runCodeTerrain < 0 ||
      runCodeTerrain >=
          static_cast<int>(poolTerrains->listUseTerrain[static_cast<size_t>(indexScenesNow)].listTerrain.size())) {
    // All four values fall back together, since an index, position or code list from one scene
    // means nothing in another.
    indexScenesNow = listIndexScenesNormal.empty() ? 0 : listIndexScenesNormal.front();
    runCodeTerrain = 0;
    pointCodeTerrain = 0;
    listCodeTerrain.clear();
  }
  // The strip must be empty before the loop, or the first piece would join the old ones instead of
  // standing at pointCodeTerrain.
  HideAllShown();
  // Tutorial progress is reset before the loop, as AddNewTerrain already lays tutorial pieces from
  // the second call on.
  guideNext_ = 0;
  guideAt_ = nullptr;
  Modules::guideTrack = Modules::gameGuide == "YES" && SceneValid(indexSceneGuide);
  for (int k = 0; k < maxShowTerrainFront; ++k) AddNewTerrain(k != 0);
  if (menuBackdrop && !listShowTerrain.empty()) {
    const TerrainInformation* first = listShowTerrain.front();
    // The backdrop stands at the near edge of the first piece: a centre at 5 with length 20 puts
    // it at -5.
    menuBackdrop->transform.SetPosition(engine::Vec3(0, 0, Z(first) - 0.5f * first->lengthTerrain));
    menuBackdrop->SetActive(true);
  }
  Invoke(kUpdateSpeedMap, timeChangeSpeed);
}

// Changes to another scene during a run. A scene remembered by SetBonusScene comes before the
// argument and is used up by it; otherwise a negative indexScene asks for a random normal scene.
// The speed ramp is left running.
void TerrainController::SetNewScene(int indexScene) {
  if (!EnsurePool()) return;
  if (Modules::panelFakeCity) Modules::panelFakeCity->SetActive(true);
  if (bonusBackdrop) bonusBackdrop->SetActive(false);
  if (menuBackdrop) menuBackdrop->SetActive(false);
  maxShowTerrainFront = originMaxShowFront;
  maxShowTerrainBack = originMaxShowBack;
  runFront = 1;
  HideAllShown();
  const int left = indexScenesNow;
  int next = indexScene;
  if (oldIndexScenesNow != -1) {
    next = oldIndexScenesNow;
    oldIndexScenesNow = -1;
  }
  if (next < 0) {
    // Draw until the scene differs from the one left; a list of one scene would never end.
    const bool other =
        std::any_of(listIndexScenesNormal.begin(), listIndexScenesNormal.end(), [left](int s) { return s != left; });
    if (!other) {
      next = listIndexScenesNormal.empty() ? left : listIndexScenesNormal.front();
    } else {
      do {
        next = listIndexScenesNormal[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(listIndexScenesNormal.size())))];
      } while (next == left);
    }
  }
  indexScenesNow = next;
  pointCodeTerrain = 0;
  listCodeTerrain.clear();
  for (int k = 0; k < maxShowTerrainFront; ++k) AddNewTerrain(true);
}

// Starts a bonus scene, laid backward from its last piece: with 12 pieces and 4 shown, 11, 10, 9
// and 8. The track stands still until UpdateSpeedBack sets in after timeShowChest; AddNewTerrain
// turns the run round once piece 0 is laid.
void TerrainController::SetBonusScene() {
  if (!EnsurePool()) return;
  // This leaves before anything is changed, so the current scene simply goes on.
  if (listIndexScenesBonus.empty()) {
    engine::Log::Error("track generator: no bonus scene to play");
    return;
  }
  if (Modules::panelFakeCity) Modules::panelFakeCity->SetActive(false);
  if (bonusBackdrop) bonusBackdrop->SetActive(true);
  if (menuBackdrop) menuBackdrop->SetActive(false);
  maxShowTerrainFront = originMaxShowFront + 1;
  maxShowTerrainBack = originMaxShowBack + 1;
  // The speed is saved before it is zeroed; AddNewTerrain gives it back at the turn.
  oldSpeedGame = Modules::speedGame;
  Modules::speedGame = 0;
  runFront = -1;
  HideAllShown();
  // The scene being left is noted for SetNewScene to return to.
  oldIndexScenesNow = indexScenesNow;
  indexScenesNow = listIndexScenesBonus[static_cast<size_t>(
      engine::Random::Range(0, static_cast<int>(listIndexScenesBonus.size())))];
  pointCodeTerrain = 0;
  runCodeTerrain =
      static_cast<int>(poolTerrains->listUseTerrain[static_cast<size_t>(indexScenesNow)].listTerrain.size()) - 1;
  listCodeTerrain.clear();
  for (int k = 0; k < maxShowTerrainBack; ++k) AddNewTerrain(true);
  Invoke(kUpdateSpeedBack, Modules::timeShowChest);
}

// Returns the scene, the index of the first piece, its z and the hero's ground value as x, y, z
// and w. As a side effect it rewrites listCodeTerrain with the codes to replay, except in the
// first return. Outside a normal scene the result is all zeros.
engine::Vec4 TerrainController::GetPointRunTerrain() {
  if (std::find(listIndexScenesNormal.begin(), listIndexScenesNormal.end(), indexScenesNow) ==
          listIndexScenesNormal.end() ||
      !SceneValid(indexScenesNow))
    return engine::Vec4(0.0f);
  const auto& P = poolTerrains->listUseTerrain[static_cast<size_t>(indexScenesNow)].listTerrain;
  const float x = static_cast<float>(indexScenesNow);
  // A tutorial run starts over from the scene's start.
  if (guideNext_ > 0 && Modules::gameGuide == "YES") {
    listCodeTerrain.clear();
    return engine::Vec4(x, 0, 0, 0);
  }
  // The strip holds the maxShowTerrainFront pieces before the counter. Counter 2 with 4 shown
  // gives -2, which wraps to 10 in a scene of 12, or to 2 in the tutorial, where only the first 4
  // go round.
  int first = runCodeTerrain - maxShowTerrainFront;
  if (first < 0) first += Modules::gameGuide == "YES" ? maxShowTerrainFront : static_cast<int>(P.size());
  const float w = heroGroundNear && Modules::mainCharacter ? heroGroundNear(Modules::mainCharacter) : 0.0f;
  listCodeTerrain.clear();

  auto joinShown = [this] {
    for (size_t k = 0; k < listShowTerrain.size(); ++k) {
      if (k) listCodeTerrain += ';';
      listCodeTerrain += listShowTerrain[k]->codeTerrain;
    }
  };
  if (listShowTerrain.size() < 2) {
    if (listShowTerrain.size() == 1) listCodeTerrain = listShowTerrain.front()->codeTerrain;
    return engine::Vec4(x, static_cast<float>(first), listShowTerrain.empty() ? 0.0f : Z(listShowTerrain.front()), w);
  }
  const TerrainInformation* p0 = listShowTerrain[0];
  const TerrainInformation* p1 = listShowTerrain[1];
  // The exact position is kept if the menu can stand on the first piece, and the second either
  // supports it too or has its near edge at least destanShowMore ahead.
  if (p0->supportMenu && (p1->supportMenu || Z(p1) >= 0.5f * p1->lengthTerrain + destanShowMore)) {
    joinShown();
    return engine::Vec4(x, static_cast<float>(first), Z(p0), w);
  }
  // Here the second piece is too close, so the same strip is kept but its first piece is put back
  // to z 0.
  if (p0->supportMenu) {
    joinShown();
    return engine::Vec4(x, static_cast<float>(first), 0, 0);
  }
  // The first piece cannot carry the menu: go back to the nearest earlier one that can. The code
  // list stays empty, so the pieces after it are drawn afresh.
  for (int j = std::min(first - 1, static_cast<int>(P.size()) - 1); j >= 0; --j)
    if (P[static_cast<size_t>(j)] && P[static_cast<size_t>(j)]->supportMenu)
      return engine::Vec4(x, static_cast<float>(j), 0, 0);
  // An index of -1 means no usable piece; ResetTerrain answers a negative index with the start of
  // the first normal scene.
  return engine::Vec4(x, -1, 0, 0);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::TerrainController, "TerrainController")
