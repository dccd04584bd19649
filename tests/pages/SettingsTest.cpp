// The settings dialog: each control changes its value and its label at once, and the change
// survives a relaunch; the language list changes every open dialog at once.
#include <gtest/gtest.h>

#include <functional>

#include "TestEnv.h"
#include "core/SaveLoadData.h"
#include "engine/Object.h"
#include "engine/render/Components.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "pages/MessageSetting.h"

using qv::AllLanguages;
using qv::MessageSetting;
using qv::Modules;

namespace {

// Builds a settings dialog out of bare label objects, presses its controls by calling their
// handlers, and checks three things that must agree: the static value in Modules, the text of the
// label, and what a relaunch reads back from the store. SetUp loads the saved data before it
// builds the dialog, since showing the dialog fills the labels from those values. Relaunch repeats
// that sequence over the same data directory, so a value that survives has come from disk and not
// from memory. The render scale is also held by the engine, so the test that changes it checks and
// restores it there too.
class Settings : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Modules::LoadDataSave();
    Build();
  }
  // Runs once from SetUp and again from each Relaunch. It points `setting` at a new dialog with
  // new labels, so pointers taken from the earlier dialog must not be used for later checks.
  void Build() {
    auto* o = scene->CreateObject("Setting");
    setting = o->AddComponent<MessageSetting>();
    // The loop goes over the addresses of the dialog's label fields, so each field gets an object
    // of its own and no two rows share a text.
    for (auto* slot :
         {&setting->valueLanguage, &setting->valueVolumeBG, &setting->valueVolumeAT, &setting->valueReducedEffect,
          &setting->valueCountryEnemy, &setting->valueCurvedWorld, &setting->valueReduceMotion,
          &setting->valueRenderScale, &setting->valueSensitivity, &setting->textTitle}) {
      *slot = scene->CreateObject("Label");
      (*slot)->AddComponent<engine::ui::Text>();
    }
    setting->curvedWorld = scene->CreateObject("Curved");
    // Comes last because showing the dialog writes into the labels made above. Tests rely on this
    // to read a label before pressing anything.
    setting->StartShowMessage();
  }
  static std::string Label(engine::GameObject* o) { return o->GetComponent<engine::ui::Text>()->text; }
  // The order matters: pending writes reach the disk, the values in memory go back to their
  // defaults, and only then is the store opened and read. Without SetDefaults a setting that was
  // never saved would still seem to survive.
  void Relaunch() {
    engine::KeyValueStore::Get().Flush();
    Modules::SetDefaults();
    engine::KeyValueStore::Open(dataDir);
    // The key is static and outlives the reopened store, so it is put back to its initial value
    // before loading, as a new process would have it.
    qv::SaveLoadData::khoaBiMat = qv::SaveLoadData::kInitialKey;
    Modules::LoadDataSave();
    Build();
  }
  MessageSetting* setting = nullptr;
};

TEST_F(Settings, EachControlChangesItsLabelAndSurvivesARelaunch) {
  const std::string on = AllLanguages::Text(AllLanguages::menuOn), off = AllLanguages::Text(AllLanguages::menuOff);
  struct Case {
    const char* name;
    std::function<void(MessageSetting&)> press;
    // A plain pointer is enough here: the fields are static members of Modules and keep their
    // address across a relaunch.
    int* field;
    int want;
    // A pointer to member, not to an object, because Relaunch replaces the dialog;
    // `setting->*c.label` then finds the same label in the new one.
    engine::GameObject* MessageSetting::*label;
    std::string wantLabel;
  } cases[] = {
      {"music", &MessageSetting::ButtonVolumeBGClick, &Modules::volumeBackground, 0, &MessageSetting::valueVolumeBG,
       off},
      {"sounds", &MessageSetting::ButtonVolumeATClick, &Modules::volumeAction, 0, &MessageSetting::valueVolumeAT, off},
      {"effects: High to Low", &MessageSetting::ButtonReducedEffects, &Modules::reducedEffect, 2,
       &MessageSetting::valueReducedEffect, AllLanguages::Text(AllLanguages::menuLow)},
      {"competitor", &MessageSetting::ButtonCountryEnemy, &Modules::countryEnemy, 0, &MessageSetting::valueCountryEnemy,
       AllLanguages::Text(AllLanguages::menuFriend)},
      {"curved world", &MessageSetting::ButtonCurvedWorld, &Modules::curvedWorld, 0, &MessageSetting::valueCurvedWorld,
       off},
      // Off by default; on, it stays on (no shake, no flash) after a relaunch.
      {"reduce motion", &MessageSetting::ButtonReduceMotion, &Modules::reduceMotion, 1,
       &MessageSetting::valueReduceMotion, on},
      {"sensitivity up a tenth", &MessageSetting::ButtonSensitivityUp, &Modules::valueSensitivity, 70,
       &MessageSetting::valueSensitivity, "70"},
  };
  // The cases share one store and earlier changes stay in force, which works because each row
  // presses a different control and checks a different field.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.press(*setting);
    EXPECT_EQ(*c.field, c.want);
    EXPECT_EQ(Label(setting->*c.label), c.wantLabel);
    Relaunch();
    EXPECT_EQ(*c.field, c.want);
    EXPECT_EQ(Label(setting->*c.label), c.wantLabel);
  }
}

TEST_F(Settings, EffectsCycleAndTheSliderStaysInRange) {
  std::vector<std::string> seen;
  // Three presses make a full round: from the default High to Low, then Medium, then High again.
  for (int i = 0; i < 3; ++i) {
    setting->ButtonReducedEffects();
    seen.push_back(Label(setting->valueReducedEffect));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{AllLanguages::Text(AllLanguages::menuLow),
                                            AllLanguages::Text(AllLanguages::menuMedium),
                                            AllLanguages::Text(AllLanguages::menuHigh)}));
  // At ten a press, fifteen presses are more than the whole range of 0 to 100 needs, so the
  // surplus ones must stop at the end and not run past it.
  for (int i = 0; i < 15; ++i) setting->ButtonSensitivityDown();
  EXPECT_EQ(Modules::valueSensitivity, 0);
  for (int i = 0; i < 15; ++i) setting->ButtonSensitivityUp();
  EXPECT_EQ(Modules::valueSensitivity, 100);
  // 0.555 of 100 is 55.5 and 56 is expected, so the slider's value is rounded; cutting off the
  // fraction would give 55.
  setting->sliderValue = 0.555f;
  setting->SliderSensitivity();
  EXPECT_EQ(Modules::valueSensitivity, 56);
  setting->ButtonCurvedWorld();
  EXPECT_FALSE(setting->curvedWorld->activeSelf());
  setting->ButtonCurvedWorld();
  EXPECT_TRUE(setting->curvedWorld->activeSelf());
}

// The 3D resolution row steps Auto, 100 %, 75 %, 50 % and round again, each drawn at once; a new
// process draws at the saved step, and a saved value that is no step is left alone.
TEST_F(Settings, RenderScaleStepsRoundIsDrawnAtOnceAndSurvivesARelaunch) {
  // The engine's scale would carry over into later tests, so the destructor sets it back to 0
  // however this test ends.
  struct Reset {
    ~Reset() { engine::SetRenderScale(0); }
  } reset;
  const std::string autoText = AllLanguages::Text(AllLanguages::menuAuto);
  EXPECT_EQ(Label(setting->valueRenderScale), autoText);
  // `drawn` is the fraction the engine uses and `saved` the same step in percent, with 0 in both
  // for Auto.
  const struct {
    const char* label;
    float drawn;
    int saved;
  } steps[] = {{"100%", 1.0f, 100}, {"75%", 0.75f, 75}, {"50%", 0.5f, 50}, {"", 0.0f, 0}};
  for (const auto& s : steps) {
    setting->ButtonRenderScale();
    const std::string want = *s.label ? s.label : autoText;
    EXPECT_EQ(Label(setting->valueRenderScale), want);
    EXPECT_FLOAT_EQ(engine::RenderScale(), s.drawn);
    EXPECT_EQ(Modules::renderScale, s.saved);
  }
  setting->ButtonRenderScale();
  setting->ButtonRenderScale();  // 75 %
  // With the engine at 0, the 0.75 read below can only come from the saved 75 being applied during
  // the load.
  engine::SetRenderScale(0);     // a new process starts from the setting's default
  Relaunch();
  EXPECT_FLOAT_EQ(engine::RenderScale(), 0.75f);
  EXPECT_EQ(Label(setting->valueRenderScale), "75%");
  // A scale given some other way (settings.ini: 0.6) steps on to the next one below it.
  engine::SetRenderScale(0.6f);
  // The scale was changed behind the dialog's back, so it has to be shown again before its label
  // can read 60%.
  setting->StartShowMessage();
  EXPECT_EQ(Label(setting->valueRenderScale), "60%");
  setting->ButtonRenderScale();
  EXPECT_EQ(Label(setting->valueRenderScale), "50%");

  // 33 is none of the steps 0, 50, 75 and 100: it loads as -1, and the engine keeps the 0 set just
  // before the relaunch.
  qv::SaveLoadData::SaveData("SaveRenderScale", "33", true);
  engine::SetRenderScale(0);
  Relaunch();
  EXPECT_EQ(Modules::renderScale, -1);
  EXPECT_FLOAT_EQ(engine::RenderScale(), 0.0f);
}

TEST_F(Settings, ChoosingALanguageChangesTheOpenDialogAndStays) {
  auto* listObj = scene->CreateObject("List");
  auto* list = listObj->AddComponent<qv::MessageListLanguage>();
  list->settingBox = setting->gameObject();
  list->contentList = scene->CreateObject("Content");
  // One sample row under the content object, with a name label and a button; the list makes its
  // language rows from it.
  auto* item = scene->CreateObject("Item");
  item->transform.SetParent(&list->contentList->transform);
  auto* name = scene->CreateObject("Name");
  name->AddComponent<engine::ui::Text>();
  name->transform.SetParent(&item->transform);
  item->AddComponent<qv::ButtonLanguage>();
  list->StartShowMessage();
  // The table holds one bool for each language, so adding them up counts the supported ones.
  int rows = 0;
  for (bool s : AllLanguages::listSupport) rows += s;
  EXPECT_EQ(static_cast<int>(list->contentList->transform.childCount()), rows);
  list->StartShowMessage();  // shown again: the copies are made again, not added
  Frames(1);
  EXPECT_EQ(static_cast<int>(list->contentList->transform.childCount()), rows);

  // Vietnamese, through its row's button.
  qv::ButtonLanguage* vi = nullptr;
  // The row is looked up by its language index, not by its position, since unsupported languages
  // have no row and shift the ones after them.
  for (engine::Transform* c : list->contentList->transform.children())
    if (auto* b = c->gameObject->GetComponent<qv::ButtonLanguage>(); b && b->indexLang == 10) vi = b;
  ASSERT_NE(vi, nullptr);
  // The test does not show the settings dialog again after this click, so the new label and title
  // prove that the click itself refreshed it.
  vi->ClickButton();
  EXPECT_EQ(Modules::indexLanguage, 10);
  EXPECT_EQ(Label(setting->valueLanguage), "VN");
  EXPECT_EQ(Label(setting->textTitle), AllLanguages::menuSetting[10]);
  Relaunch();
  EXPECT_EQ(Modules::indexLanguage, 10);
}

// Right to left, a row's label moves to the right and aligns right, its controls to the left,
// the slider fills from the right; shown again it stays so, and a left-to-right language puts
// everything back where the scene data has it.
TEST_F(Settings, ArabicRowsAreMirroredAndPutBack) {
  auto* row = scene->CreateObject("Row");
  // Sets only the horizontal position and pivot, the two values that mirroring changes and the
  // checks below read.
  auto place = [&](const char* name, engine::Transform* parent, float x, float pivotX) {
    auto* o = scene->CreateObject(name);
    o->transform.SetParent(parent, false);
    auto* r = o->AddComponent<engine::ui::RectTransform>();
    r->anchoredPosition.x = x;
    r->pivot.x = pivotX;
    return o;
  };
  auto* label = place("Label", &row->transform, -70, 0.5f);
  label->AddComponent<engine::ui::Text>()->alignment = engine::ui::TextAnchor::middleLeft;
  auto* button = place("Button", &row->transform, 112, 0.5f);
  auto* fill = place("Fill", &button->transform, -55, 0.0f);
  // Only the label is handed to the dialog. The button and its fill can be reached from it through
  // the row they share.
  setting->textLanguage = label;
  auto x = [](engine::GameObject* o) { return o->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x; };
  auto align = [&] { return label->GetComponent<engine::ui::Text>()->alignment; };

  const int arabic = qv::AllLanguages::IndexOfShort("SA");
  // The second pass catches mirroring applied on top of itself: negating 70 again would send the
  // label back to -70.
  for (int shown = 0; shown < 2; ++shown) {
    SCOPED_TRACE(shown ? "shown again" : "first show");
    Modules::indexLanguage = arabic;
    setting->StartShowMessage();
    EXPECT_EQ(x(label), 70);
    EXPECT_EQ(align(), engine::ui::TextAnchor::middleRight);
    EXPECT_EQ(x(button), -112);
    EXPECT_EQ(x(fill), 55);
    // A pivot of 0 becomes 1, so the fill is held at its right edge and grows to the left.
    EXPECT_EQ(fill->GetComponent<engine::ui::RectTransform>()->pivot.x, 1.0f);
  }
  Modules::indexLanguage = 0;
  setting->StartShowMessage();
  EXPECT_EQ(x(label), -70);
  EXPECT_EQ(align(), engine::ui::TextAnchor::middleLeft);
  EXPECT_EQ(x(button), 112);
  EXPECT_EQ(x(fill), -55);
  EXPECT_EQ(fill->GetComponent<engine::ui::RectTransform>()->pivot.x, 0.0f);
}

}  // namespace
