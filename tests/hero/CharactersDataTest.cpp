// The runners, the chaser and the boards as shipped (tools/chargen writes them): they load and
// bind every clip, the clips move the joints as the generator meant on the engine's own
// sampler, and a board takes the look of the board the player selected.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "TestEnv.h"
#include "core/Modules.h"
#include "engine/Assets.h"
#include "engine/SceneLoader.h"
#include "engine/anim/Animation.h"
#include "engine/render/Components.h"
#include "hero/BoardBehaviours.h"
#include "hero/HeroController.h"
#include "hero/HoverboardLook.h"

namespace {

using namespace engine;
using qv::Modules;

class Characters : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    oldAssets_ = Assets::assetsDir();
    oldGenerated_ = Assets::generatedDir();
    Assets::SetRoots(QUORVANE_ASSETS,
                     std::string(QUORVANE_BIN).substr(0, std::string(QUORVANE_BIN).rfind('/')) + "/generated");
    SceneLoader::ClearTemplates();
    SceneLoader::LoadTemplates();
  }
  void TearDown() override {
    GameTest::TearDown();
    SceneLoader::ClearTemplates();
    Assets::SetRoots(oldAssets_, oldGenerated_);
  }
  GameObject* Make(const char* tpl) {
    const Template* t = SceneLoader::Get(tpl);
    EXPECT_NE(t, nullptr) << tpl;
    return t ? Instantiate(t, nullptr) : nullptr;
  }
  // Holds the clip at a fraction of its length and returns a joint's world position.
  static Vec3 At(GameObject* g, const char* clip, float fraction, const char* joint) {
    auto* a = g->GetComponent<Animation>();
    int i = a->StateIndex(clip);
    EXPECT_GE(i, 0) << clip;
    a->Play(i);
    AnimationState* s = a->state(i);
    s->wrapMode = WrapMode::clamp;
    s->time = fraction * s->length();
    a->Sample();
    Transform* t = g->transform.Find(joint);
    EXPECT_NE(t, nullptr) << joint;
    return t ? t->position() : Vec3(0.0f);
  }
  std::string oldAssets_, oldGenerated_;
};

constexpr const char* kHeroes[] = {"Hero001", "Hero002", "Hero003", "Hero004", "Hero005", "Hero006"};
constexpr const char* kHead = "Hips/Body/Spine/Neck/Head";

TEST_F(Characters, EveryFigureLoadsWithItsPartsAndBindsEveryClip) {
  for (const char* name : {"Hero001", "Hero002", "Hero003", "Hero001Pose", "Hero002Pose", "Chaser"}) {
    Log::ResetErrorCount();
    GameObject* g = Make(name);
    ASSERT_NE(g, nullptr) << name;
    // A clip that names a joint the body lacks logs an error when it is bound.
    EXPECT_EQ(Log::ErrorCount(), 0) << name;
    auto* a = g->GetComponent<Animation>();
    ASSERT_NE(a, nullptr) << name;
    EXPECT_GE(a->stateCount(), 1) << name;
    for (const char* bone : {"BoneSkis", "Hips/Body/LegL/ShinL/FootL", "Hips/Body/Spine/ArmR/ForeArmR/HandR", kHead})
      EXPECT_NE(g->transform.Find(bone), nullptr) << name << " " << bone;
  }
  for (const char* name : kHeroes) {
    GameObject* g = Make(name);
    Frames(1);  // the runner gives every clip its fields hold a state when it starts
    EXPECT_GE(g->GetComponent<Animation>()->stateCount(), 61) << name;
    for (const char* pose : {"IdleModels/Win", "IdleModels/Lose", "IdleModels/Stun"}) {
      Transform* t = g->transform.Find(pose);
      ASSERT_NE(t, nullptr) << name << " " << pose;
      EXPECT_FALSE(t->gameObject->activeSelf()) << "a pose to copy, not to show";
    }
    for (const char* part : {"Collider", "PointCheckRay", "PointShowHero"}) EXPECT_NE(g->transform.Find(part), nullptr);
    // The collider is a unit box scaled to the body, so a roll can halve its height.
    Transform* col = g->transform.Find("Collider");
    EXPECT_NEAR(col->localPosition().y * 2, col->localScale().y, 1e-3f);
    EXPECT_GT(col->localScale().y, 3.0f);
    EXPECT_LT(col->localScale().x, 2.5f) << "narrower than half a lane";
  }
}

// The generator checks its clips with its own forward kinematics: the engine must turn the
// pivots the same way, or a roll that passes there would stand up here.
TEST_F(Characters, TheEngineTurnsThePivotsAsTheGeneratorMeant) {
  for (const char* name : kHeroes) {
    GameObject* g = Make(name);
    Frames(1);
    const float height = g->transform.Find("Collider")->localScale().y;
    EXPECT_GT(At(g, "HeroIdleMenu", 0, kHead).y, height * 0.7f) << name;
    // Mid-roll the head is under the halved collider.
    EXPECT_LT(At(g, "HeroDownNormal", 0.45f, kHead).y, height * 0.5f) << name;
    // Run contact: the left foot is ahead (+z), the right behind, and the left hand behind.
    Vec3 footL = At(g, "HeroRunNormal", 0, "Hips/Body/LegL/ShinL/FootL");
    Vec3 footR = At(g, "HeroRunNormal", 0, "Hips/Body/LegR/ShinR/FootR");
    Vec3 handL = At(g, "HeroRunNormal", 0, "Hips/Body/Spine/ArmL/ForeArmL/HandL");
    EXPECT_GT(footL.z, footR.z + 0.5f) << name;
    EXPECT_LT(handL.z, 0) << name;
    // Half a cycle later it is the other way round.
    EXPECT_LT(At(g, "HeroRunNormal", 0.5f, "Hips/Body/LegL/ShinL/FootL").z,
              At(g, "HeroRunNormal", 0.5f, "Hips/Body/LegR/ShinR/FootR").z - 0.5f)
        << name;
    // A front hit ends on the back: the head lies behind the hips, near the ground.
    Vec3 head = At(g, "HeroDieFront", 1, kHead);
    EXPECT_LT(head.y, 1.0f) << name;
    EXPECT_LT(head.z, At(g, "HeroDieFront", 1, "Hips/Body").z) << name;
  }
}

TEST_F(Characters, TheCharactersOwnBoardTakesTheSelectedLook) {
  struct Case {
    const char* selected;
    const char* mesh;
    const char* material;
  } cases[] = {{"001", "meshes/boards/Tourister.obj", "BoardTourister"},
               {"002", "meshes/boards/Outspace.obj", "BoardOutspace"},
               {"003", "meshes/boards/Splitex.obj", "BoardSplitex"},
               {"777", "meshes/boards/Tourister.obj", "BoardTourister"}};  // not a board: as made
  for (const Case& c : cases) {
    Modules::codeSkisUse = c.selected;
    GameObject* board = Make("SkisDefault");
    ASSERT_NE(board, nullptr);
    Frames(1);  // AddChangeMesh starts
    auto* shape = board->GetComponent<MeshRenderer>();
    EXPECT_EQ(shape->meshAsset, Mesh::LoadAsset(c.mesh)) << c.selected;
    EXPECT_EQ(shape->resolvedMesh(), Mesh::LoadAsset(c.mesh)) << c.selected;
    EXPECT_EQ(&shape->material(), Material::LoadAsset(c.material)) << c.selected;
    // Beside its sparks, one copy of the look hangs under the board.
    int looks = 0;
    for (Transform* child : board->transform.children())
      looks += child->gameObject->GetComponent<qv::ChangeMeshHoverboard>() != nullptr;
    EXPECT_EQ(looks, 1) << "the look's copy hangs under the board";
    EXPECT_NE(board->GetComponent<qv::PlaySparksSkis>(), nullptr) << "and it sparks on a wall ride";
  }
}

// The runner calls its board up as the game does: its own board hangs from BoneSkis on every
// body, dressed as the board the player picked.
TEST_F(Characters, EveryRunnerWearsItsBoardUnderItsFeetInThePickedLook) {
  Modules::codeSkisUse = "003";
  for (const char* name : kHeroes) {
    GameObject* g = Make(name);
    Frames(1);
    auto* hero = g->GetComponent<qv::HeroController>();
    GameObject* board = Modules::SetModelUseItem(&g->transform, hero->codeBody, hero->mySkis, "Skis", true);
    ASSERT_NE(board, nullptr) << name << " " << hero->codeBody;
    EXPECT_EQ(board->transform.parent(), g->transform.Find("BoneSkis")) << name;
    Frames(1);
    EXPECT_EQ(board->GetComponent<MeshRenderer>()->resolvedMesh(), Mesh::LoadAsset("meshes/boards/Splitex.obj"))
        << name;
    // Riding, the feet are over the board, not under the ground.
    float foot = At(g, "HeroRunSkis", 0, "Hips/Body/LegL/ShinL/FootL").y;
    EXPECT_GT(foot, 0.3f) << name;
    EXPECT_LT(foot, 0.9f) << name;
  }
}

TEST_F(Characters, ChangeMeshHoverboardTakesTheFirstMatchAndKeepsWhatARecordLacks) {
  Mesh* outspace = Mesh::LoadAsset("meshes/boards/Outspace.obj");
  Mesh* splitex = Mesh::LoadAsset("meshes/boards/Splitex.obj");
  Material* red = Material::Create("TestBoardRed");
  Modules::codeSkisUse = "005";
  auto dress = [&](GameObject* parent, std::vector<qv::SetupMeshHoverboard> list) {
    GameObject* look = scene->CreateObject("Look", parent ? &parent->transform : nullptr);
    scene->BeginBuild();
    look->AddComponent<qv::ChangeMeshHoverboard>()->listHoverboard = std::move(list);
    scene->EndBuild(look);
  };
  auto board = [&] {
    GameObject* b = scene->CreateObject("Board");
    scene->BeginBuild();
    b->AddComponent<MeshRenderer>()->mesh = "box";
    scene->EndBuild(b);
    return b;
  };
  GameObject* a = board();
  dress(a, {{"004", splitex, red}, {"005", outspace, nullptr}, {"005", splitex, red}});
  EXPECT_EQ(a->GetComponent<MeshRenderer>()->resolvedMesh(), outspace) << "the first record for the code";
  EXPECT_EQ(a->GetComponent<MeshRenderer>()->sharedMaterial, nullptr) << "no material in it: the board keeps its own";
  GameObject* b = board();
  const Mesh* box = b->GetComponent<MeshRenderer>()->resolvedMesh();
  dress(b, {{"005", nullptr, red}});
  EXPECT_EQ(b->GetComponent<MeshRenderer>()->resolvedMesh(), box);
  EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial, red);
  // Nothing to dress: no parent, or a parent without a shape.
  dress(nullptr, {{"005", outspace, red}});
  dress(scene->CreateObject("Bare"), {{"005", outspace, red}});
  SUCCEED();
}

// The game scene's catalogue: what the main page picks the runner and its board from by code.
TEST_F(Characters, TheGameScenesCatalogueHoldsEveryCharacterAndBoardOnceWithTheStartingOnesFirst) {
  std::ifstream in(std::string(QUORVANE_ASSETS) + "/scenes/MainGame.json");
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json catalogue, game = nlohmann::json::parse(text.str());
  for (const auto& o : game["objects"])
    if (o.value("name", "") == "Catalogue") catalogue = o;
  ASSERT_FALSE(catalogue.is_null());
  SceneLoader::LoadSceneText(*scene, nlohmann::json{{"objects", {catalogue}}}.dump(), "MainGame.json");
  ASSERT_GE(Modules::listHeroUse.size(), 3u);
  ASSERT_GE(Modules::listSkisUse.size(), 3u);
  std::set<std::string> heroCodes, boardCodes;
  for (const Template* t : Modules::listHeroUse) {
    GameObject* g = Instantiate(t, nullptr);
    auto* hero = g->GetComponent<qv::HeroController>();
    ASSERT_NE(hero, nullptr) << t->name();
    EXPECT_TRUE(heroCodes.insert(hero->idHero).second) << hero->idHero;
    EXPECT_NE(hero->mySkis, nullptr) << t->name();
  }
  for (const Template* t : Modules::listSkisUse) {
    GameObject* g = Instantiate(t, nullptr);
    auto* skis = g->GetComponent<qv::SkisController>();
    ASSERT_NE(skis, nullptr) << t->name();
    EXPECT_TRUE(boardCodes.insert(skis->idSkis).second) << skis->idSkis;
  }
  EXPECT_EQ(*heroCodes.begin(), "001") << "every player owns 001 from the start";
  EXPECT_EQ(*boardCodes.begin(), "001");
  // Every runner and board the generator makes is on sale.
  size_t heroes = 0, boards = 0;
  for (const Template* t : SceneLoader::All()) {
    const std::string& n = t->name();
    const bool numbered = n.size() == 7 && std::isdigit(static_cast<unsigned char>(n[4])) &&
                          std::isdigit(static_cast<unsigned char>(n[6]));
    heroes += numbered && n.rfind("Hero", 0) == 0;
    boards += numbered && n.rfind("Skis", 0) == 0;
  }
  EXPECT_EQ(Modules::listHeroUse.size(), heroes);
  EXPECT_EQ(Modules::listSkisUse.size(), boards);
}

}  // namespace
