/*
 * Loads JSON scene text through SceneLoader and checks both outcomes: a working widget tree, or a
 * SceneDataError that names the bad asset. The first test reads the built components back, then
 * sends a tap through the fixture's touch routing and expects it to arrive at a routine found by
 * object and routine name. Both tests build into the scene that the UiTest fixture creates afresh
 * for each test.
 */
#include "Require.h"
#include "UiFixture.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

class MenuLogic : public Behaviour {
  QV_COMPONENT(MenuLogic)
 public:
  MenuLogic() {
    // The button's "routine" entry in the JSON finds this handler by its string, so the two
    // spellings must match.
    Routine("ClickPlay", [this] { ++plays; });
  }
  int plays = 0;
};

}  // namespace
}  // namespace uitest
// The JSON "type" uses this plain name, without the uitest qualifier.
QV_REGISTER_COMPONENT_AS(uitest::MenuLogic, "MenuLogic")

namespace uitest {
namespace {

class SceneDataTest : public UiTest {};

TEST_F(SceneDataTest, WidgetsAreBuiltFromSceneData) {
  if (!Font::LoadAsset("DejaVuSans.ttf")) QV_SKIP_WITHOUT_FONTS("fonts-dejavu-core missing");
  const char* json = R"({"objects": [
    {"name": "Logic", "components": [{"type": "MenuLogic"}]},
    {"name": "Menu", "components": [{"type": "Canvas", "matchWidthOrHeight": 1}], "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 100], "sizeDelta": [200, 80]},
        {"type": "Image", "color": "#20a040"},
        {"type": "Button", "target": "Logic", "routine": "ClickPlay"}],
       "children": [
        {"name": "Caption", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "PLAY", "font": "DejaVuSans.ttf", "fontSize": 30, "alignment": 4, "color": "#ffffff", "raycastTarget": false}]}]}]}]})";
  std::vector<GameObject*> roots;
  try {
    roots = SceneLoader::LoadSceneText(*scene, json, "menu.json");
  } catch (const SceneDataError& e) {
    FAIL() << e.what();
  }
  // Only the two top-level objects come back as roots, in the order of the JSON: Logic is 0 and
  // Menu is 1. Play and Caption are reached through Menu's transform.
  ASSERT_EQ(roots.size(), 2u);
  auto* logic = roots[0]->GetComponent<MenuLogic>();
  GameObject* play = roots[1]->transform.Find("Play")->gameObject;
  auto* caption = roots[1]->transform.Find("Play/Caption")->gameObject->GetComponent<Text>();
  ASSERT_TRUE(logic && play && caption);
  EXPECT_EQ(caption->fontSize, 30);
  EXPECT_EQ(caption->alignment, TextAnchor::middleCenter);
  EXPECT_FLOAT_EQ(play->GetComponent<RectTransform>()->sizeDelta.x, 200);

  // The button sits 100 units above the bottom centre; a tap there calls the routine.
  Tap({240, 100});
  // The caption is stretched over the whole button, so it relies on "raycastTarget": false to
  // leave the tap to the Button beneath.
  EXPECT_EQ(logic->plays, 1);
}

TEST_F(SceneDataTest, AMissingFontIsAnErrorOfTheFile) {
  const char* json = R"({"objects": [{"name": "Menu", "components": [{"type": "Canvas"}], "children": [
      {"name": "Title", "components": [{"type": "Text", "font": "NoSuchFont.ttf"}]}]}]})";
  const LogLevel level = Log::Level();
  Log::SetLevel(LogLevel::off);
  try {
    SceneLoader::LoadSceneText(*scene, json, "menu.json");
    // ADD_FAILURE records the failure without leaving the function, unlike FAIL, so the log level
    // is still restored below.
    ADD_FAILURE() << "expected a scene data error";
  } catch (const SceneDataError& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchFont.ttf"), std::string::npos) << e.what();
  }
  Log::SetLevel(level);
}

}  // namespace
}  // namespace uitest
