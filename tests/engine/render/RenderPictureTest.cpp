// What a player sees, checked on real frames from the offscreen GL path: colours within a small
// tolerance (software rasterisers differ by a step or two), never pixel-exact.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DriverLeaks.h"
#include "Require.h"
#include "Scratch.h"
#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/render/Components.h"
#include "engine/render/Draw2D.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Png.h"
#include "engine/render/SdlPresenter.h"

using namespace engine;
using render::Canvas2D;
using render::Rect;

namespace {

// Plain ints rather than bytes, so tests can subtract channels, add them up or add a margin
// without wrapping at 255.
struct Rgb {
  int r, g, b;
};

// Starting GL is done once for the whole suite, while each test gets its own scene. A test
// normally calls Load to fill the scene, Draw to render it and copy the pixels, then At to look at
// single points.
class RenderPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The last argument 0 means a value already in the environment wins, so another video driver
    // can be chosen from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("QUORVANE_MSAA", "0", 0);
    // Opened before the driver is first touched and closed in TearDownTestSuite only after the
    // presenter is deleted, so driver start-up and shutdown both fall inside the pair.
    qvtest::IgnoreDriverLeaksBegin();
    presenter_ = new render::SdlPresenter();
    AppOptions o;
    o.width = 120;
    o.height = 200;
    std::string error;
    if (!presenter_->Init(o, error)) {
      // A failed start is not a failure here: the reason is kept and presenter_ goes back to null,
      // which SetUp reads as the sign to skip.
      skipReason_ = "no GL context: " + error;
      delete presenter_;
      presenter_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete presenter_;
    presenter_ = nullptr;
    qvtest::IgnoreDriverLeaksEnd();
  }
  void SetUp() override {
    if (!presenter_) QV_SKIP_WITHOUT_GPU(skipReason_);
    // Render settings are static and outlive a scene, so they are reset before and after each
    // test; otherwise a sky colour set by one test would tint the next.
    RenderSettings::Reset();
    scene_ = std::make_unique<Scene>("picture");
    Scene::SetCurrent(scene_.get());
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp skipped; scene_ is then still null and reset does
    // nothing.
    scene_.reset();
    RenderSettings::Reset();
  }

  // A sky of one flat colour, no clouds, no sun, unless the scene says otherwise.
  void Load(const std::string& objects) {
    // The argument is one or more JSON objects joined by commas, with no comma at either end; an
    // empty string adds nothing. The sky colour #3060c0 is the {48, 96, 192} that the tests look
    // for as background.
    std::string text = R"({"objects": [
      {"name": "Look", "components": [{"type": "WorldLook", "fog": false, "skyTop": "#3060c0", "skyHorizon": "#3060c0",
        "skyBottom": "#3060c0", "cloudAmount": 0}]},
      {"name": "Cam", "components": [{"type": "Camera", "fov": 60, "far": 200}]})" +
                       (objects.empty() ? "" : "," + objects) + "]}";
    SceneLoader::LoadSceneText(*scene_, text, "test.json");
  }
  // Advances the scene by one fixed step, renders it and copies the frame into pixels_. The copy
  // must come before Present, because a frame that has been shown can no longer be read.
  void Draw() {
    scene_->Frame(1.0f / 60);
    presenter_->Render(*scene_);
    ASSERT_TRUE(presenter_->ReadFrame(pixels_, w_, h_));
    presenter_->Present();
  }
  // x from the left, y from the top, in 0..1 of the frame.
  Rgb At(float fx, float fy) const {
    // The clamp keeps a coordinate of 1 inside the frame: 1.0 * 120 is 120, which becomes column
    // 119.
    int x = std::min(w_ - 1, static_cast<int>(fx * w_)), y = std::min(h_ - 1, static_cast<int>(fy * h_));
    // Rows are stored bottom first, so y is flipped. In a 120 by 200 frame, At(0.5, 0.5) gives x
    // 60 and y 100, hence row 99 and byte (99 * 120 + 60) * 4 = 47760.
    const uint8_t* p = &pixels_[(static_cast<size_t>(h_ - 1 - y) * w_ + x) * 4];
    return {p[0], p[1], p[2]};
  }
  static void ExpectNear(Rgb got, Rgb want, int tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
  }

  // Owned by the suite, not by a test; null means there is no GL context.
  static inline render::SdlPresenter* presenter_ = nullptr;
  static inline std::string skipReason_;
  std::unique_ptr<Scene> scene_;
  // Four bytes per pixel, replaced by each Draw along with w_ and h_, which follow the window's
  // current size.
  std::vector<uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

// Colour #c83232 is {200, 50, 50}, and unlit keeps it free of shading. The near face stands at z
// 5.5, where the view is about 3.8 wide and 6.4 high, so the box covers the centre and leaves sky
// on every side.
const char* kBox = R"({"name": "Box", "position": [0, 0, 6], "components": [
  {"type": "MeshRenderer", "mesh": "box", "size": [3, 3, 1], "color": "#c83232", "unlit": true}]})";

TEST_F(RenderPicture, BoxInTheMiddleSkyAround) {
  Load(kBox);
  Draw();
  ExpectNear(At(0.5f, 0.5f), {200, 50, 50}, 8, "centre: the box");
  ExpectNear(At(0.5f, 0.02f), {48, 96, 192}, 8, "top: the sky");
  ExpectNear(At(0.02f, 0.98f), {48, 96, 192}, 8, "bottom corner: the sky");
}

TEST_F(RenderPicture, PositiveXIsOnTheRight) {
  // The camera looks down +z; what stands at +x must be drawn right of the middle.
  Load(R"({"name": "Right", "position": [2, 0, 8], "components": [
    {"type": "MeshRenderer", "mesh": "box", "size": [1.5, 1.5, 1.5], "color": "#20c020", "unlit": true}]})");
  Draw();
  // At the near face, z 7.25, half the view is 7.25 * 0.577 * 0.6 = 2.51 wide, so the box's left
  // edge at x 1.25 falls at 0.5 + 1.25 / 2.51 / 2 = 0.75. The point 0.78 is just inside, and its
  // mirror image 0.22 would hit the box if x were flipped.
  ExpectNear(At(0.78f, 0.5f), {32, 192, 32}, 8, "right half shows the box");
  ExpectNear(At(0.22f, 0.5f), {48, 96, 192}, 8, "left half shows the sky");
}

TEST_F(RenderPicture, LitFacesFollowTheLight) {
  // Sun from straight ahead of the face and from behind it: the same box, two brightnesses.
  auto brightness = [&](const char* direction) {
    // Each measurement gets a scene of its own, so the first sun cannot light the second box.
    // SetCurrent must follow at once, as the assignment destroys the previous scene.
    scene_ = std::make_unique<Scene>("picture");
    Scene::SetCurrent(scene_.get());
    Load(
        std::string(R"({"name": "Sun", "components": [{"type": "Light", "direction": )") + direction +
        R"(, "color": "#ffffff", "ambient": "#202020", "groundAmbient": "#202020"}]},)" +
        R"({"name": "Box", "position": [0, 1, 6], "components": [{"type": "MeshRenderer", "size": [3, 3, 1], "color": "#ffffff"}]})");
    Draw();
    Rgb c = At(0.5f, 0.5f);
    // The sum of three channels runs from 0 to 765, so the margin of 300 asked for below is about
    // 100 per channel.
    return c.r + c.g + c.b;
  };
  int facing = brightness("[0, 0, 1]"), away = brightness("[0, 0, -1]");
  EXPECT_GT(facing, away + 300) << "the face toward the light is much brighter";
  EXPECT_GT(away, 0) << "ambient still lights the face in shade";
}

TEST_F(RenderPicture, TexturesShowTheRightWayRound) {
  // A picture red on its left half and green on its right, on the face toward the camera.
  qvtest::ScratchDir scratch("render-tex");
  const std::filesystem::path& dir = scratch.path();
  std::filesystem::create_directories(dir / "textures");
  // Both rows are the same, so this picture tells left from right but not up from down.
  const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
  std::string error;
  ASSERT_TRUE(render::WritePng((dir / "textures/lr.png").string(), 2, 2, px, false, error)) << error;
  // The asset roots are global, so they are saved here and put back straight after Load. Draw runs
  // with the old roots, which means the texture has to be found while the scene loads.
  std::string oldA = Assets::assetsDir(), oldG = Assets::generatedDir();
  Assets::SetRoots(dir.string(), "");
  Load(R"({"name": "Sign", "position": [0, 0, 4], "components": [
      {"type": "MeshRenderer", "size": [3, 3, 1], "texture": "textures/lr.png", "unlit": true}]})");
  Assets::SetRoots(oldA, oldG);
  Draw();
  // The near face is wider than the view. Position 0.1 is x -0.97 on it, or (1.5 - 0.97) / 3 =
  // 0.18 across the picture: outside the first texel's centre at 0.25 and away from any blending
  // in the middle.
  ExpectNear(At(0.1f, 0.5f), {255, 0, 0}, 8, "left: red");
  ExpectNear(At(0.9f, 0.5f), {0, 255, 0}, 8, "right: green");
}

TEST_F(RenderPicture, FogPullsFarObjectsTowardTheFogColour) {
  // Load has already added a WorldLook with fog off; this test depends on the one given here
  // taking over.
  Load(R"({"name": "Fog", "components": [{"type": "WorldLook", "fog": true, "fogColor": "#e0e0e0", "fogStart": 10,
      "fogEnd": 80, "skyTop": "#e0e0e0", "skyHorizon": "#e0e0e0", "skyBottom": "#e0e0e0", "cloudAmount": 0}]},
    {"name": "Near", "position": [-1.2, 0, 5], "components": [
      {"type": "MeshRenderer", "size": [1, 1, 1], "color": "#101080", "unlit": true}]},
    {"name": "Far", "position": [12, 0, 60], "components": [
      {"type": "MeshRenderer", "size": [10, 10, 1], "color": "#101080", "unlit": true}]})");
  Draw();
  // Projects a world point to a frame position: x / z, divided by the aspect 120 / 200 = 0.6 and
  // by tan(30 degrees) = 0.577 for the 60 degree view, then halved. The near box lands at about
  // 0.15 and the far one at about 0.79.
  Rgb nearPx = At(0.5f - 1.2f / 5 / 0.6f / 0.577f * 0.5f, 0.5f),
      farPx = At(0.5f + 12.0f / 60 / 0.6f / 0.577f * 0.5f, 0.5f);
  ExpectNear(nearPx, {16, 16, 128}, 8, "near: inside the fog's start, untouched");
  // Linear fog by distance (about 61 here): about 27% of the object is left.
  float keep = (80 - 61.2f) / 70;
  // With keep about 0.27, red and green come to 16 * 0.27 + 224 * 0.73 = 168 and blue to 198.
  ExpectNear(farPx,
             {int(16 * keep + 224 * (1 - keep)), int(16 * keep + 224 * (1 - keep)), int(128 * keep + 224 * (1 - keep))},
             12, "far: mostly fog");
}

TEST_F(RenderPicture, BendDropsTheFarWorldAndSwitchesOff) {
  Load(R"({"name": "Far", "position": [0, 0, 40], "components": [
      {"type": "MeshRenderer", "size": [6, 6, 1], "color": "#c8c832", "unlit": true}]},
    {"name": "Curve", "components": [{"type": "CurvedWorld", "bendX": 0, "bendY": 0.01, "biasX": 0, "biasY": 0}]})");
  Draw();
  // 0.01 * 40^2 = 16 units down: far out of the middle of the view.
  ExpectNear(At(0.5f, 0.5f), {48, 96, 192}, 8, "bent: the box has left the middle");
  // At z 40 half the view is 40 * 0.577 = 23.1 high, so a drop of 16 puts the box at 0.5 + 16 /
  // 23.1 / 2 = 0.85 from the top.
  ExpectNear(At(0.5f, 0.85f), {200, 200, 50}, 8, "bent: ... downward, not up");
  // The same scene is drawn again, so this also shows that no bend is left over from the previous
  // frame once its controller is inactive.
  scene_->Find("Curve")->SetActive(false);
  Draw();
  ExpectNear(At(0.5f, 0.5f), {200, 200, 50}, 8, "controller off: the world is flat again");
}

TEST_F(RenderPicture, HiddenBoxFacesAreNotDrawn) {
  // The box's near face looks at the camera: hidden, the far face is seen from behind and culled.
  Load(R"({"name": "Box", "position": [0, 0, 6], "components": [
    {"type": "MeshRenderer", "mesh": "box", "size": [3, 3, 1], "color": "#c83232", "unlit": true, "hideFaces": "+z +y -y"}]})");
  Draw();
  ExpectNear(At(0.5f, 0.5f), {200, 50, 50}, 8, "back, top and bottom hidden: the front still shows");
  scene_->Find("Box")->GetComponent<MeshRenderer>()->hideFaces = "-z";
  // The new value is assigned to the field directly, so Refresh follows for the renderer to take
  // it up before the next Draw.
  scene_->Find("Box")->GetComponent<MeshRenderer>()->Refresh();
  Draw();
  ExpectNear(At(0.5f, 0.5f), {48, 96, 192}, 8, "front hidden: the sky shows through");
}

TEST_F(RenderPicture, SkyBelowTheHorizonIsBottomColourButKeepsTheSunsGlow) {
  // Looking down, most of the dome is all bottom colour and left out; the frame is cleared to it.
  // A sun well below the horizon still glows there.
  Load(
      R"({"name": "Sun", "components": [{"type": "Light", "direction": [0, 0.423, -0.906], "color": "#ffffff", "intensity": 1}]})");
  // Set after Load so that these replace the flat sky its WorldLook asks for. The bottom colour
  // 0.2, 0.3, 0.2 times 255 is the {51, 77, 51} expected below.
  RenderSettings::skyTop = Color(0.1f, 0.2f, 0.8f, 1);
  RenderSettings::skyHorizon = Color(0.8f, 0.8f, 0.8f, 1);
  RenderSettings::skyBottom = Color(0.2f, 0.3f, 0.2f, 1);
  scene_->Find("Cam")->transform.SetLocalEulerAngles(Vec3(20, 0, 0));
  Draw();
  ExpectNear(At(0.5f, 0.97f), {51, 77, 51}, 6, "45 degrees down: bottom colour");
  // (0.576 - 0.5) * 2 * 0.577 = 0.088, about 5 degrees under the view's centre, plus the camera's
  // own 20. The light travels along (0, 0.423, -0.906), so the sun stands the opposite way, 25
  // degrees below the horizon and straight ahead.
  Rgb glow = At(0.5f, 0.576f);  // 25 degrees down
  EXPECT_GT(glow.r, 51 + 60) << "the sun's glow below the horizon";
  // The top of the frame looks about 29.5 degrees above the view's centre; less the camera's 20
  // that is only some 9 degrees above the horizon, so the test asks for a lean toward blue, not
  // the full top colour.
  Rgb top = At(0.5f, 0.01f);
  EXPECT_GT(top.b, top.r + 40) << "above the horizon the gradient runs toward the top colour";
}

TEST_F(RenderPicture, BlendedObjectsDrawOverOpaqueOnes) {
  Load(std::string(kBox) + R"(,{"name": "Glass", "position": [0, 0, 3], "components": [
      {"type": "MeshRenderer", "mesh": "quad", "size": [3, 3, 1], "color": [1, 1, 1, 0.5], "unlit": true, "transparent": true,
       "doubleSided": true}]})");
  Draw();
  // Half of white plus half of the box: 127.5 + 100 = 227.5 for red, 127.5 + 25 = 152.5 for green
  // and blue.
  ExpectNear(At(0.5f, 0.5f), {228, 153, 153}, 8, "half white over the red box");
}

TEST_F(RenderPicture, FullyOpaqueBlendedObjectsHideTheSkyAndFadeLater) {
  // At alpha 1 it joins the opaque world (drawn before the sky): the sky must not cover it.
  Load(R"({"name": "City", "position": [0, 0, 6], "components": [
      {"type": "MeshRenderer", "mesh": "box", "size": [3, 3, 1], "color": "#c83232", "unlit": true, "transparent": true}]},
    {"name": "Pane", "position": [0, 0, 9], "components": [
      {"type": "MeshRenderer", "mesh": "quad", "size": [10, 10, 1], "color": [0, 1, 0, 0.5], "unlit": true, "transparent": true,
       "doubleSided": true}]})");
  Draw();
  ExpectNear(At(0.5f, 0.5f), {200, 50, 50}, 8, "alpha 1: the box itself, not sky or the pane behind");
  // This point is above the box, whose top edge is near 0.26, but still on the larger pane: half
  // green over the sky gives 24, 48 + 127.5 and 96.
  ExpectNear(At(0.5f, 0.15f), {24, 176, 96}, 8, "the blended pane above it, over the sky");
  MeshRenderer* r = scene_->Find("City")->GetComponent<MeshRenderer>();
  Color c = r->material().color;
  c.a = 0.5f;
  // Only the material's alpha changes, on an object already drawn as opaque. Whether it belongs
  // with the opaque or the blended has to be decided again from the current alpha; a choice kept
  // from the first frame would fail the check below.
  r->material().SetColor("_Color", c);
  Draw();
  // Faded: back among the blended, over the pane (itself over the sky).
  ExpectNear(At(0.5f, 0.5f), {112, 113, 72}, 10, "alpha 0.5: half over the pane and sky");
}

// The order can be read from the colour. Red first gives {152, 48, 96} over the sky, then blue
// gives {76, 24, 176}; the other way round the result would be about {140, 24, 112}.
TEST_F(RenderPicture, BlendedObjectsAreSortedBackToFront) {
  // The near pane comes first in the file: drawn in file order, the far one would end on top.
  Load(R"({"name": "NearBlue", "position": [0, 0, 4], "components": [
      {"type": "MeshRenderer", "mesh": "quad", "size": [3, 3, 1], "color": [0, 0, 1, 0.5], "unlit": true, "transparent": true,
       "doubleSided": true}]},
    {"name": "FarRed", "position": [0, 0, 8], "components": [
      {"type": "MeshRenderer", "mesh": "quad", "size": [8, 8, 1], "color": [1, 0, 0, 0.5], "unlit": true, "transparent": true,
       "doubleSided": true}]})");
  Draw();
  // Sky, then red over it, then blue over both.
  ExpectNear(At(0.5f, 0.5f), {76, 24, 176}, 8, "blue over red over sky");
}

TEST_F(RenderPicture, LayerQuadsAndClipsOverTheScene) {
  Load(kBox);
  // Layer coordinates start at the bottom left with y upward, in units of the 120 by 200 screen.
  // The function runs during Draw, not here.
  int id = Canvas2D::AddLayer(0, [](Scene&, Canvas2D& c) {
    Vec2 s = c.size();
    c.DrawQuad({0, s.y - 40, 40, 40}, Color(1, 1, 0, 1));  // top-left corner, solid
    // The clip spans x 90 to 120 and y 0 to 30, while the green quad reaches from x 60 and up to y
    // 60. The check at (0.6, 0.9) is x 72, about 20 up: inside the quad but outside the clip.
    c.PushClip({s.x - 30, 0, 30, 30});
    c.DrawQuad({s.x - 60, 0, 60, 60}, Color(0, 1, 0, 1));  // only its clipped corner shows
    c.PopClip();
  });
  Draw();
  // Layers are not part of the scene, so a layer left registered would outlive this test and be
  // drawn in later ones.
  Canvas2D::RemoveLayer(id);
  ExpectNear(At(0.05f, 0.05f), {255, 255, 0}, 8, "2D quad at the top left");
  ExpectNear(At(0.95f, 0.95f), {0, 255, 0}, 8, "inside the clip");
  ExpectNear(At(0.6f, 0.9f), {48, 96, 192}, 8, "outside the clip: sky");
  ExpectNear(At(0.5f, 0.5f), {200, 50, 50}, 8, "the scene behind");
}

// Runs of one picture join an earlier draw only when nothing drawn between them overlaps; a
// quad clear in every corner is no draw at all.
TEST_F(RenderPicture, LayerRunsJoinOnlyWhereNothingBetweenOverlaps) {
  Load("");
  const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  // The two textures have equal pixels but separate handles, so quads using a and b cannot share a
  // draw.
  render::TextureHandle a = render::Textures::Create(2, 2, white), b = render::Textures::Create(2, 2, white);
  int id = Canvas2D::AddLayer(0, [a, b](Scene&, Canvas2D& c) {
    // Bottom row, side by side: the second red joins the first.
    c.DrawQuad({0, 0, 30, 30}, Color(1, 0, 0, 1), a);
    c.DrawQuad({40, 0, 30, 30}, Color(0, 1, 0, 1), b);
    c.DrawQuad({80, 0, 30, 30}, Color(1, 0, 0, 1), a);
    // Top: yellow over blue must stay over it.
    c.DrawQuad({0, 150, 60, 50}, Color(0, 0, 1, 1), b);
    // Yellow uses the same texture as the reds but overlaps the blue drawn since, so joining them
    // would put it underneath. The three draws are red with red, green with blue, and yellow
    // alone.
    c.DrawQuad({30, 150, 60, 50}, Color(1, 1, 0, 1), a);
    // Alpha 0 in every corner, once with a texture and once without: neither is counted, which
    // leaves five quads.
    c.DrawQuad({0, 60, 120, 60}, Color(1, 1, 1, 0), b);
    c.DrawQuad({0, 60, 120, 60}, Color(1, 1, 1, 0));
  });
  Draw();
  // The layer goes first because its function still holds both handles; only then are the textures
  // destroyed.
  Canvas2D::RemoveLayer(id);
  render::Textures::Destroy(a);
  render::Textures::Destroy(b);
  EXPECT_EQ(render::GlRenderer::lastFrameStats().drawCalls2d, 3);
  EXPECT_EQ(render::GlRenderer::lastFrameStats().quads2d, 5);
  ExpectNear(At(0.1f, 0.95f), {255, 0, 0}, 8, "red, bottom left");
  ExpectNear(At(0.45f, 0.95f), {0, 255, 0}, 8, "green between");
  ExpectNear(At(0.8f, 0.95f), {255, 0, 0}, 8, "red, bottom right");
  ExpectNear(At(0.1f, 0.1f), {0, 0, 255}, 8, "blue where nothing covers it");
  ExpectNear(At(0.4f, 0.1f), {255, 255, 0}, 8, "yellow over blue");
  ExpectNear(At(0.5f, 0.5f), {48, 96, 192}, 8, "clear quads leave the sky");
}

// The HUD's pictures and solid fills share one GPU picture: they draw together, texel for texel
// as a picture of their own draws (a copy made at run time keeps its own).
TEST_F(RenderPicture, KeptPicturesShareOneDrawAndLookTheSame) {
  Load("");
  // Six by four texels, every one different, the bottom row half clear.
  qvtest::ScratchDir scratch("render-atlas");
  const std::filesystem::path& dir = scratch.path();
  std::filesystem::create_directories(dir / "textures");
  std::vector<uint8_t> px;
  // The steps are chosen so that every channel stays within a byte: the last texel, x 5 and y 3,
  // is {200, 180, 50, 128}.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      px.insert(px.end(), {static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y),
                           static_cast<uint8_t>(200 - 30 * x), static_cast<uint8_t>(y == 3 ? 128 : 255)});
  std::string error;
  ASSERT_TRUE(render::WritePng((dir / "textures/atlas-check.png").string(), 6, 4, px.data(), false, error)) << error;
  std::string oldA = Assets::assetsDir(), oldG = Assets::generatedDir();
  Assets::SetRoots(dir.string(), "");
  render::TextureHandle icon = render::Textures::FromAsset("textures/atlas-check.png");
  Assets::SetRoots(oldA, oldG);
  ASSERT_TRUE(icon);
  ASSERT_TRUE(render::Textures::Kept(icon));
  // Built from the kept picture's own pixels, so any difference on screen comes from how the two
  // are stored and drawn, not from their content.
  render::TextureHandle copy = render::Textures::Create(render::Textures::Width(icon), render::Textures::Height(icon),
                                                        render::Textures::Pixels(icon));
  ASSERT_FALSE(render::Textures::Kept(copy));
  int id = Canvas2D::AddLayer(0, [icon, copy](Scene&, Canvas2D& c) {
    c.DrawQuad({0, 0, 120, 30}, Color(1, 0, 0, 1));
    c.DrawQuad({5, 140, 50, 50}, Color(1), icon);
    c.DrawQuad({65, 140, 50, 50}, Color(1), copy);
    c.DrawQuad({5, 80, 25, 50}, Color(1), icon, {0.5f, 0, 0.5f, 1});  // its right half
    c.DrawQuad({65, 80, 25, 50}, Color(1), copy, {0.5f, 0, 0.5f, 1});
  });
  Draw();
  Canvas2D::RemoveLayer(id);
  render::Textures::Destroy(copy);
  // The solid fill and both icon quads make one draw, the two copy quads the other. The second
  // icon quad can join the first although a copy was drawn between them, because they do not
  // overlap.
  EXPECT_EQ(render::GlRenderer::lastFrameStats().drawCalls2d, 2);
  // No tolerance here: a trace of a neighbouring picture in the shared one would change the plain
  // red.
  ExpectNear(At(0.5f, 0.95f), {255, 0, 0}, 0, "solid fill");
  int differ = 0, shown = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      // Converts the quads' heights to rows from the top. The whole pictures end at y 190, so
      // their first row is 200 - 190 = 10; the half pictures end at 130, so theirs is 70.
      const float fy = static_cast<float>(200 - 190 + y) / 200, ly = static_cast<float>(200 - 130 + y) / 200;
      // The half pixel aims at a column's centre, so the rounding down in At cannot slip to the
      // column before. The kept picture and its copy stand 60 pixels apart.
      Rgb a = At((5 + x + 0.5f) / 120, fy), b = At((65 + x + 0.5f) / 120, fy);
      // Adds one for each pixel whose three channel differences sum to more than 3, which allows
      // for tiny rounding differences.
      differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 3;
      shown += a.r != 48 || a.g != 96 || a.b != 192;
      if (x < 25) {
        Rgb c = At((5 + x + 0.5f) / 120, ly), d = At((65 + x + 0.5f) / 120, ly);
        differ += std::abs(c.r - d.r) + std::abs(c.g - d.g) + std::abs(c.b - d.b) > 3;
      }
    }
  EXPECT_EQ(differ, 0);
  // Two blank areas would also match, so at least 501 of the 2500 pixels must differ from the sky.
  EXPECT_GT(shown, 500) << "the picture shows";
}

TEST_F(RenderPicture, WindowEventsBecomeTouchesAndKeys) {
  auto mouse = [](Uint32 type, int x, int y, int clicks) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y, e.button.clicks = static_cast<Uint8>(clicks);
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
  };
  auto key = [](SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  Input::Reset();
  // Events left from creating the window or from earlier tests would otherwise mix with the ones
  // pushed below.
  presenter_->PumpEvents();  // whatever the window said before
  Input::BeginFrame();
  mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 2);
  mouse(SDL_MOUSEMOTION, 40, 20, 0);
  key(SDLK_LEFT, true);
  key(SDLK_d, true);
  ASSERT_TRUE(presenter_->PumpEvents());
  ASSERT_EQ(Input::touchCount(), 1);
  // The press and the move arrive in one pump: the touch takes the latest position but stays in
  // its began phase. SDL counts y from the top, so 20 in a window 200 high becomes 180.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(40, 180)) << "origin at the bottom left";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::began);
  EXPECT_EQ(Input::GetTouch(0).tapCount, 2) << "a double click is a double tap";
  EXPECT_TRUE(Input::GetKeyDown(Key::left));
  EXPECT_TRUE(Input::GetKeyDown(Key::d));
  Input::BeginFrame();
  mouse(SDL_MOUSEBUTTONUP, 40, 190, 1);
  key(SDLK_LEFT, false);
  key(SDLK_ESCAPE, true);
  ASSERT_TRUE(presenter_->PumpEvents());
  // A released touch can still be read in the frame in which it ends.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(40, 10));
  EXPECT_TRUE(Input::GetKeyUp(Key::left));
  EXPECT_TRUE(Input::backPressed());
  Input::BeginFrame();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(presenter_->PumpEvents()) << "closing the window ends the game";
  // Input is shared by all tests, so the touch and the keys used here, D among them never
  // released, are cleared.
  Input::Reset();
}

TEST_F(RenderPicture, ResizingTheWindowResizesTheFrameAndTheScreen) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_TRUE(window);
  Load(kBox);
  SDL_SetWindowSize(window, 100, 150);
  // The new size reaches Input and the renderer through the window's events, so they must be
  // pumped before the size is checked or a frame drawn.
  presenter_->PumpEvents();
  EXPECT_EQ(Input::screenSize(), Vec2(100, 150));
  Draw();
  EXPECT_EQ(w_, 100);
  EXPECT_EQ(h_, 150);
  ExpectNear(At(0.5f, 0.5f), {200, 50, 50}, 8, "the box still in the middle");
  // Later tests share this window and count on 120 by 200, so the size is put back and its event
  // pumped as well.
  SDL_SetWindowSize(window, 120, 200);
  presenter_->PumpEvents();
  EXPECT_EQ(Input::screenSize(), Vec2(120, 200));
}

TEST_F(RenderPicture, ScreenshotWritesTheFrameAsPng) {
  Load(kBox);
  // The steps of Draw are spelled out because Draw ends with Present, and the screenshot has to be
  // taken before that.
  scene_->Frame(1.0f / 60);
  presenter_->Render(*scene_);
  qvtest::ScratchDir dir("render-shot");
  std::string path = dir.File("shot.png"), error;
  ASSERT_TRUE(presenter_->SaveScreenshot(path, error)) << error;
  presenter_->Present();
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  std::remove(path.c_str());
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(render::DecodePng(bytes, w, h, px, error)) << error;
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 200);
  const uint8_t* c = &px[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
  EXPECT_NEAR(c[0], 200, 8);
  EXPECT_NEAR(c[1], 50, 8);
  // The third row from the top, at the middle column; blue near 192 there means sky, so the
  // picture was not saved upside down.
  const uint8_t* top = &px[(2 * static_cast<size_t>(w) + w / 2) * 4];  // PNG rows start at the top
  EXPECT_NEAR(top[2], 192, 8);
  EXPECT_FALSE(presenter_->SaveScreenshot(path, error)) << "the frame was shown: nothing left to read";
}

}  // namespace

namespace {

// The whole path a person or CI takes: the game binary draws the showcase offscreen and saves it.
TEST_F(RenderPicture, ShowcaseScreenshotFromTheGame) {
  qvtest::ScratchDir dir("showcase");
  std::string path = dir.File("showcase.png");
  // The game runs as a separate process through the shell. Paths are in single quotes so that
  // spaces survive, and the data directory lies in the scratch folder, so the run leaves no saved
  // data elsewhere.
  std::string cmd = std::string(qvtest::kWindowedChildEnv) + "SDL_VIDEODRIVER=offscreen QUORVANE_LOG=error '" +
                    QUORVANE_BIN + "' --scene showcase --frames 3 --screenshot '" + path + "' --assets '" +
                    QUORVANE_ASSETS + "' --data-dir '" + dir.File("data") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string bytes, error;
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  std::remove(path.c_str());
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(render::DecodePng(bytes, w, h, px, error)) << error;
  // The command gives no size, so this is the size the game picks itself, not the fixture's 120 by
  // 200.
  ASSERT_EQ(w, 480);
  ASSERT_EQ(h, 800);
  // Takes whole pixels with y counted from the top, as PNG rows are; unlike At, there is no flip.
  auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
  const uint8_t* sky = at(240, 10);
  EXPECT_GT(sky[2], sky[0] + 40) << "blue sky above the track";
  const uint8_t* track = at(240, 780);
  EXPECT_LT(track[2], track[0] + 20) << "no sky at the runner's feet";
  // A finished picture has many colours; a blank or broken frame has a handful.
  std::vector<bool> seen(1 << 15);
  int distinct = 0;
  for (size_t i = 0; i < px.size(); i += 4) {
    // Keeps the top five bits of each channel, so nearly equal shades count as one. White gives
    // 31, 31, 31 and key 32767, the last slot of the table; {200, 50, 50} gives 25, 6, 6 and key
    // 25798.
    size_t key = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
    if (!seen[key]) seen[key] = true, ++distinct;
  }
  EXPECT_GT(distinct, 300);
}

}  // namespace
