// The small scene behaviours: text gradient, button look, decorations, one-shot and pooled
// effects, self-hiding, the random trigger, pool visibility and the frame-rate display.
#include <gtest/gtest.h>

#include "Require.h"
#include "TestEnv.h"
#include "behaviours/AutoDisableMe.h"
#include "behaviours/ButtonStatus.h"
#include "behaviours/CallAniRandom.h"
#include "behaviours/CheckActiveMain.h"
#include "behaviours/DebugController.h"
#include "behaviours/DestroyParticle.h"
#include "behaviours/Gradient.h"
#include "behaviours/PlayParticle.h"
#include "behaviours/RotateParticleSpeed.h"
#include "behaviours/RotateQuads.h"
#include "behaviours/RotateZModels.h"
#include "engine/Audio.h"
#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;
using qv::Modules;

// Shared ground for these tests: a scene from GameTest, two sound voices in Modules::audioSource,
// and Make, which builds an object in one bracket. Tests that check sounds read voice 0, so they
// rely on it being free when the effect starts.
class SmallBehaviours : public qvtest::GameTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the voices are created in its scene.
    GameTest::SetUp();
    for (int i = 0; i < 2; ++i)
      Modules::audioSource.push_back(scene->CreateObject("Voice")->AddComponent<AudioSource>());
  }
  // Builds an object with components made by `add`, all going live together.
  template <class F>
  GameObject* Make(const char* name, F&& add, Transform* parent = nullptr) {
    GameObject* g = scene->CreateObject(name, parent);
    // Whatever add sets between BeginBuild and EndBuild(g) is in place before the components go
    // live. Fields that a test sets after Make returns come later than that, so a behaviour that
    // needs a field from the start must get it inside add.
    scene->BeginBuild();
    add(g);
    scene->EndBuild(g);
    return g;
  }
};

// Four quads stacked from y = 0 to y = 40, as a laid-out text hands them to its colour hooks.
std::vector<Quad2D> Column() {
  std::vector<Quad2D> q(4);
  for (int i = 0; i < 4; ++i) {
    // Quad i covers y from 10i to 10i + 10 and x from 0 to 8. Its corners go round from the lower
    // left: 0 and 1 at the bottom, 2 and 3 at the top. So q[0].v[0] is the lowest point of the
    // column and q[3].v[2] the highest.
    float y0 = 10.0f * i, y1 = y0 + 10;
    q[static_cast<size_t>(i)].v[0].pos = {0, y0}, q[static_cast<size_t>(i)].v[1].pos = {8, y0};
    q[static_cast<size_t>(i)].v[2].pos = {8, y1}, q[static_cast<size_t>(i)].v[3].pos = {0, y1};
  }
  return q;
}

TEST_F(SmallBehaviours, GradientRunsFromEndColorAtTheBottomToStartColorAtTheTop) {
  qv::Gradient g;
  g.StartColor = Color(1, 1, 1, 1);
  g.EndColor = Color(0, 0, 0, 1);
  auto q = Column();
  g.ModifyVertexColors(q);
  EXPECT_EQ(q[0].v[0].color, Color32(0, 0, 0, 255));        // lowest point
  EXPECT_EQ(q[3].v[2].color, Color32(255, 255, 255, 255));  // highest point
  // This corner is at y = 20 in a column of 40, so the blend is 0.5 and the channel 127.5, which
  // is expected to round up to 128.
  EXPECT_EQ(q[1].v[3].color, Color32(128, 128, 128, 255));  // half way
  // An offset of 0.5 turns the whole lower half into EndColor.
  g.Offset = 0.5f;
  // The colours are written into the quads in place, so each pass gets a fresh column and cannot
  // succeed on values left by the one before.
  q = Column();
  g.ModifyVertexColors(q);
  for (int i = 0; i < 2; ++i)
    for (const QuadVertex& v : q[static_cast<size_t>(i)].v) EXPECT_EQ(v.color, Color32(0, 0, 0, 255)) << i;
  // The offset is taken off the blend: the top goes from 1 to 1 - 0.5 = 0.5, half grey, and y = 20
  // goes from 0.5 to 0. Points below that would be negative and are held at 0, which is why both
  // lower quads are plain EndColor.
  EXPECT_EQ(q[3].v[2].color, Color32(128, 128, 128, 255));
  // Horizontal: left is EndColor, right StartColor; a flat text takes EndColor, no division by zero.
  g.Offset = 0;
  g.GradientType = qv::Gradient::Type::Horizontal;
  q = Column();
  g.ModifyVertexColors(q);
  EXPECT_EQ(q[0].v[0].color, Color32(0, 0, 0, 255));
  // Corners 0 and 1 share the same y and differ only in x, so different colours here show that the
  // horizontal axis is in use.
  EXPECT_EQ(q[0].v[1].color, Color32(255, 255, 255, 255));
  std::vector<Quad2D> flat(1);
  g.ModifyVertexColors(flat);
  EXPECT_EQ(flat[0].v[2].color, Color32(0, 0, 0, 255));
}

TEST_F(SmallBehaviours, GradientRecoloursALabelThroughItsHook) {
  // Without the font there would be no glyph quads to colour, so the test is skipped instead of
  // failing.
  if (!Font::LoadAsset("DejaVuSans.ttf")) QV_SKIP_WITHOUT_FONTS("fonts-dejavu-core missing");
  ui::Text* text = nullptr;
  Make("Banner", [&](GameObject* g) {
    g->AddComponent<ui::RectTransform>()->sizeDelta = Vec2(300, 80);
    text = g->AddComponent<ui::Text>();
    text->font = Font::LoadAsset("DejaVuSans.ttf");
    text->text = "BONUS";
    auto* grad = g->AddComponent<qv::Gradient>();
    grad->StartColor = Color(1, 1, 0, 1);
    grad->EndColor = Color(1, 0, 0, 1);
  });
  // The label is laid out directly, without running a frame; the gradient on the same object must
  // have coloured the quads by the time this returns.
  text->Rebuild(1.0f);
  ASSERT_GT(text->quadCount(), 0);
  bool red = false, yellow = false;
  for (int i = 0; i < text->quadCount(); ++i)
    for (const QuadVertex& v : text->quads()[static_cast<size_t>(i)].v) {
      // The blend reaches exactly 0 and 1 at the outermost vertices of the text, so both pure
      // colours must turn up somewhere, whatever the glyph shapes are.
      red |= v.color == Color32(255, 0, 0, 255);
      yellow |= v.color == Color32(255, 255, 0, 255);
    }
  EXPECT_TRUE(red && yellow);
}

TEST_F(SmallBehaviours, ButtonLookFollowsEnableAndDisable) {
  ui::Image *bg = nullptr, *icon = nullptr;
  ui::Text* caption = nullptr;
  ui::Button* button = nullptr;
  qv::ButtonStatus* status = nullptr;
  Make("Pause", [&](GameObject* g) {
    g->AddComponent<ui::RectTransform>();
    bg = g->AddComponent<ui::Image>();
    button = g->AddComponent<ui::Button>();
    status = g->AddComponent<qv::ButtonStatus>();
  });
  status->myBackground = bg;
  status->enableColorBackground = Color(0, 1, 0, 1);
  status->disableColorBackground = Color(0.5f, 0.5f, 0.5f, 1);
  status->enableColorText = Color(1, 1, 1, 1);
  status->disableColorText = Color(0.3f, 0.3f, 0.3f, 1);
  // Without caption or icon only the background (and the clickability) change.
  status->Disable();
  // myText and myIcon are not set yet at this point, so Disable has to work with the background
  // alone.
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(bg->color, status->disableColorBackground);
  GameObject* c = scene->CreateObject("Caption", &bg->gameObject()->transform);
  c->AddComponent<ui::RectTransform>();
  caption = c->AddComponent<ui::Text>();
  GameObject* i = scene->CreateObject("Icon", &bg->gameObject()->transform);
  i->AddComponent<ui::RectTransform>();
  icon = i->AddComponent<ui::Image>();
  status->myText = caption;
  status->myIcon = icon;
  status->Enable();
  EXPECT_TRUE(button->interactable);
  EXPECT_EQ(bg->color, status->enableColorBackground);
  EXPECT_EQ(caption->color, status->enableColorText);
  // The icon has no colours of its own: it takes the caption's pair.
  EXPECT_EQ(icon->color, status->enableColorText);
  status->Disable();
  EXPECT_EQ(caption->color, status->disableColorText);
  EXPECT_EQ(icon->color, status->disableColorText);
}

TEST_F(SmallBehaviours, DecorationsTurnPerPhysicsStepAndStopAtTheirRestAngle) {
  qv::RotateQuads* quads = nullptr;
  GameObject* a = Make("Thumb", [&](GameObject* g) { quads = g->AddComponent<qv::RotateQuads>(); });
  quads->speedRotate = 90;
  qv::RotateZModels* model = nullptr;
  GameObject* b = Make("Model", [&](GameObject* g) { model = g->AddComponent<qv::RotateZModels>(); });
  model->speedRotate = 90;
  model->originAngle = Vec3(0, 180, 0);
  // 90 degrees a second for 25 x 0.02 s = 0.5 s gives 45 degrees. The quad turns from the start,
  // while the model waits for StartRotate.
  Frames(25, 0.02f);  // 25 steps of 0.02 s: 45 degrees
  EXPECT_NEAR(a->transform.localEulerAngles().z, 45, 1e-3f);
  EXPECT_NEAR(b->transform.localEulerAngles().z, 0, 1e-3f);  // not started
  model->StartRotate();
  Frames(25, 0.02f);
  EXPECT_NEAR(b->transform.localEulerAngles().z, 45, 1e-3f);
  model->StopRotate();
  Frames(5, 0.02f);
  // The rest angle is compared as a rotation, not angle by angle, since one orientation can be
  // written as several Euler triples: (0, 180, 0) is the same as (180, 0, 180). Turning back by
  // the rest rotation must leave almost nothing.
  EXPECT_LT(glm::length(glm::eulerAngles(b->transform.rotation() * glm::inverse(EulerDegrees(Vec3(0, 180, 0))))),
            1e-3f);
}

TEST_F(SmallBehaviours, OneShotEffectPlaysItsSoundAndGoesOrStays) {
  AudioClip boom, coin;
  boom.name = "sounds/crash.wav", boom.length = 0.5f;
  coin.name = "sounds/coin.wav", coin.length = 0.2f;
  EXPECT_TRUE(qv::DestroyParticle::IsCoinClip(&coin));
  EXPECT_FALSE(qv::DestroyParticle::IsCoinClip(&boom));
  struct Case {
    float timeMore;
    bool staysAfter;
  } cases[] = {{-1, true}, {0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeMore);
    // Voices still busy from the previous case are stopped so that voice 0 is free for this one.
    for (auto* s : Modules::audioSource) s->Stop();
    GameObject* fx = Make("Burst", [&](GameObject* g) {
      auto* ps = g->AddComponent<ParticleSystem>();
      // The 1.5 s is the 0.5 s duration plus the longest life of 1.0 s. With timeMore at 0.5 the
      // object is due to go at 2.0 s; a timeMore of -1 means it stays.
      ps->loop = false, ps->duration = 0.5f, ps->life = Vec2(0.5f, 1.0f);  // lasts 1.5 s
      auto* d = g->AddComponent<qv::DestroyParticle>();
      d->sound = &boom;
      d->timeMore = c.timeMore;
    });
    Frames(1);
    EXPECT_TRUE(Modules::audioSource[0]->isPlaying());
    EXPECT_EQ(Modules::audioSource[0]->clip, &boom);
    Frames(60 * 1);  // 1 s: still within its particles' time
    EXPECT_FALSE(fx->destroyed());
    // With the 61 frames already run this makes 133, about 2.2 s at 60 frames a second.
    Frames(72);  // past 2.0 s
    if (c.staysAfter) {
      // The object is looked up by name because fx must not be read through once the object may be
      // gone.
      EXPECT_EQ(scene->Find("Burst"), fx);
      // Removed by hand, or the next case's search for "Burst" would find this one.
      scene->DestroyImmediate(fx);
    } else {
      EXPECT_EQ(scene->Find("Burst"), nullptr);
    }
  }
}

TEST_F(SmallBehaviours, PooledEffectStartsEveryChildAndTellsWhetherItPlays) {
  qv::PlayParticle* pp = nullptr;
  GameObject* root = scene->CreateObject("Sparkle");
  scene->BeginBuild();  // the fields are in before anything goes live
  std::vector<ParticleSystem*> systems;
  for (int i = 0; i < 3; ++i) {
    GameObject* c = scene->CreateObject("Part", &root->transform);
    auto* ps = c->AddComponent<ParticleSystem>();
    // With playOnAwake off the systems stay idle until Play, so IsPlay can be checked as false
    // first. Each lasts at most 0.2 + 0.2 = 0.4 s, well inside the 60 frames run below.
    ps->playOnAwake = false, ps->loop = false, ps->duration = 0.2f, ps->life = Vec2(0.2f, 0.2f), ps->burst = 4;
    systems.push_back(ps);
  }
  pp = root->AddComponent<qv::PlayParticle>();
  scene->EndBuild(root);
  AudioClip ding;
  ding.name = "sounds/pickup.wav", ding.length = 0.3f;
  pp->audioPlay = &ding;
  EXPECT_FALSE(pp->IsPlay());
  pp->Play(false);
  for (auto* ps : systems) EXPECT_TRUE(ps->isPlaying());
  EXPECT_TRUE(pp->IsPlay());
  EXPECT_EQ(Modules::audioSource[0]->clip, &ding);
  Frames(60);
  EXPECT_FALSE(pp->IsPlay());
}

TEST_F(SmallBehaviours, SelfHidingObjects) {
  ui::Image* avatar = nullptr;
  GameObject* placeholder = Make("Wait", [&](GameObject* g) {
    g->AddComponent<ui::RectTransform>();
    avatar = g->AddComponent<ui::Image>();
    g->AddComponent<qv::AutoDisableMe>()->imageCheck = avatar;
  });
  // While the watched image has no sprite the object stays up; the first frame after one is set
  // must hide it.
  Frames(3);
  EXPECT_TRUE(placeholder->activeSelf());
  ui::Sprite picture;
  avatar->sprite = &picture;
  Frames(1);
  EXPECT_FALSE(placeholder->activeSelf());
}

TEST_F(SmallBehaviours, RandomTriggerOnlyFiresWhileTheMainPageIsUp) {
  GameObject* page = scene->CreateObject("MainPage");
  Modules::containMainGame = page;
  Animator* anim = nullptr;
  qv::CallAniRandom* call = nullptr;
  Make("Sign", [&](GameObject* g) {
    anim = g->AddComponent<Animator>();
    anim->states.push_back({});
    anim->states[0].name = "Idle";
    anim->states.push_back({});
    anim->states[1].name = "Wave";
    // The trigger TriPlay leads from any state to Wave. States and transitions are filled in
    // before Refresh is called.
    anim->transitions.push_back({"any", "Wave", "TriPlay", "", -1, 0});
    anim->Refresh();
    call = g->AddComponent<qv::CallAniRandom>();
    call->myAnimator = anim;
    call->timeRandom = Vec2(1, 2);
  });
  page->SetActive(false);  // a hidden page: it keeps rescheduling without firing
  Frames(60 * 10);
  EXPECT_EQ(call->triggersFired(), 0);
  // The timer must still be pending after ten hidden seconds, otherwise showing the page again
  // would never bring the animation back.
  EXPECT_TRUE(call->IsInvoking("PlayAnimation"));
  page->SetActive(true);
  Frames(60 * 10);
  // Waits of 1 to 2 s fit about five to ten times into 10 s; the lower bound of 4 leaves room for
  // a last one that slips past the end.
  EXPECT_GE(call->triggersFired(), 4);
  EXPECT_LE(call->triggersFired(), 10);
}

TEST_F(SmallBehaviours, PoolVisibilityFollowsTheObject) {
  GameObject* pool = scene->CreateObject("Pool");
  Modules::poolTerrains = pool;
  GameObject* page = Make("Page", [&](GameObject* g) { g->AddComponent<qv::CheckActiveMain>(); });
  page->SetActive(false);
  // No frame is run between the switch and the check, so the pool has to follow at once and not on
  // the next update.
  EXPECT_FALSE(pool->activeSelf());
  page->SetActive(true);
  EXPECT_TRUE(pool->activeSelf());
  Modules::poolTerrains = nullptr;
  page->SetActive(false);  // no pool: nothing to do, nothing breaks
}

TEST_F(SmallBehaviours, FrameRateDisplayKeepsTheLastThirtyLines) {
  ui::Text* text = nullptr;
  Make("Debug", [&](GameObject* g) {
    g->AddComponent<ui::RectTransform>();
    text = g->AddComponent<ui::Text>();
    g->AddComponent<qv::DebugController>()->textDebug = text;
  });
  // Going live is enough for the display to register its own object in Modules::textDebug.
  EXPECT_EQ(Modules::textDebug, text->gameObject());
  Frames(60 * 2 + 1);
  EXPECT_NE(text->text.find("\nFPS:60"), std::string::npos) << text->text;
  // Many lines, then one clear: exactly the last 30 remain.
  std::string many;
  for (int i = 0; i < 75; ++i) {
    if (i) many.push_back('\n');
    many.append(std::to_string(i));
  }
  std::string kept = many;
  qv::DebugController::KeepLastLines(kept, 30);
  // Thirty lines have 29 line breaks between them; of 0 to 74 the last thirty are 45 to 74.
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 29);
  EXPECT_EQ(kept.substr(0, 3), "45\n");
  EXPECT_EQ(kept.substr(kept.size() - 2), "74");
  std::string few = "a\nb";
  qv::DebugController::KeepLastLines(few, 30);
  EXPECT_EQ(few, "a\nb");
  // Through the timers: after a long while the text never holds more than 30 lines.
  Frames(60 * 100);
  EXPECT_LE(std::count(text->text.begin(), text->text.end(), '\n') + 1, 31);
}

TEST_F(SmallBehaviours, SpeedLinesTiltByTheWholeNumberAspect) {
  // The aspect is width / height in whole numbers: 480 / 800 = 0, 800 / 800 = 1, 1600 / 800 = 2.
  // Each whole step adds 25 degrees to -135, and the result stops at -110, so the -85 of quotient
  // 2 comes out the same as quotient 1.
  EXPECT_FLOAT_EQ(qv::RotateParticleSpeed::YawFor(15, {480, 800}), -135);      // portrait: quotient 0
  EXPECT_NEAR(qv::RotateParticleSpeed::YawFor(15, {1600, 800}), -110, 1e-3f);  // -135 + 50, clamped
  EXPECT_NEAR(qv::RotateParticleSpeed::YawFor(15, {800, 800}), -110, 1e-3f);   // -135 + 25
}

}  // namespace
