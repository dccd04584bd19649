/*
 * Fills and drives the settings dialog and its language list, turns the saved sensitivity into
 * swipe distances, and stretches label backgrounds to their text. A tap comes in through a routine
 * name registered in Awake; the setting handlers change the value in Modules, rewrite the label
 * beside it and save. Modules holds the settings, so StartShowMessage can rebuild the dialog from
 * there at opening and again after a language change. Picking a language runs from a list row
 * through ChangeLanguage, which redraws the dialogs and the main page. A progress import is asked
 * for in one frame and may be answered in a later one, so Update polls for it.
 */
#include "pages/MessageSetting.h"

#include <algorithm>
#include <cmath>

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Fields.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/anim/Animator.h"
#include "engine/os/System.h"
#include "engine/render/Components.h"
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "pages/MessagePauseGame.h"
#include "pages/PageMainGame.h"
#include "pages/PageNav.h"

namespace qv {

namespace {
// An import starts the game scene again, so that every page shows the progress read anew.
constexpr const char* kGameScene = "MainGame";

// Gives null for an index outside the font list, which tells Say to keep the font the label
// already has.
engine::Font* FontFor(int lang) {
  return lang >= 0 && static_cast<size_t>(lang) < AllLanguages::listFontLangA.size()
             ? engine::Font::LoadAsset(AllLanguages::listFontLangA[static_cast<size_t>(lang)])
             : nullptr;
}

// The default language is looked up at each call, so labels follow a language change. A null
// object or one without a Text is skipped, so a dialog may lack some of its labels.
void Say(engine::GameObject* o, const std::string& s, int lang = AllLanguages::CurrentIndex()) {
  if (!o) return;
  if (auto* t = o->GetComponent<engine::ui::Text>()) {
    if (engine::Font* f = FontFor(lang)) t->font = f;
    t->SetText(s);
  }
}

// Only 1 reads as on, the same test the toggles use, so a stray value such as 2 shows Off and the
// next tap makes it 1.
const std::string& OnOff(int v) { return AllLanguages::Text(v == 1 ? AllLanguages::menuOn : AllLanguages::menuOff); }

using PageNav::Click;

// Only the horizontal half changes; centred anchors fall to the default and stay, being their own
// mirror.
engine::ui::TextAnchor MirrorAnchor(engine::ui::TextAnchor a) {
  using A = engine::ui::TextAnchor;
  switch (a) {
    case A::upperLeft: return A::upperRight;
    case A::upperRight: return A::upperLeft;
    case A::middleLeft: return A::middleRight;
    case A::middleRight: return A::middleLeft;
    case A::lowerLeft: return A::lowerRight;
    case A::lowerRight: return A::lowerLeft;
    default: return a;
  }
}

// Mirrors an object and everything under it left to right in its parent: places, anchors,
// pivots and text alignment. Twice is the original layout.
void Mirror(engine::Transform& t) {
  engine::GameObject* o = t.gameObject;
  if (auto* r = o->GetComponent<engine::ui::RectTransform>()) {
    // The two anchors trade places as well as sides, so the old minimum is kept before it is
    // overwritten: 0 and 0.25 become 0.75 and 1. Working from the new minimum would give 0.25 as
    // the maximum, a span turned inside out.
    const float minX = r->anchorMin.x;
    r->anchorMin.x = 1.0f - r->anchorMax.x;
    r->anchorMax.x = 1.0f - minX;
    r->pivot.x = 1.0f - r->pivot.x;
    r->anchoredPosition.x = -r->anchoredPosition.x;
  }
  if (auto* text = o->GetComponent<engine::ui::Text>()) text->alignment = MirrorAnchor(text->alignment);
  // Anchors and positions are relative to the parent, so flipping only the top object would move
  // it without swapping what lies inside it.
  for (engine::Transform* c : t.children()) Mirror(*c);
}

void Open(engine::GameObject* box) { PageMainGame::OpenBox(box); }

// Closes with the dialog's animation (its end hides it), or at once without one.
void Close(engine::GameObject* box) { PageMainGame::CloseBox(box); }

}  // namespace

// A higher sensitivity means a shorter swipe. The offset is added to the origin distances, not the
// current ones, so repeated calls do not pile up: it is 0 at 50, -2 at 60, 10 at 0 and -10 at 100.
// Without a main page nothing is done and the value just stays in Modules.
void Modules::UpdateValueSensitivity() {
  PageMainGame* page = PageMainGame::instance();
  if (!page) return;
  const float d = std::round(2.0f * (50.0f - static_cast<float>(valueSensitivity)) / 10.0f);
  page->minSwipeDistX = page->originSwipeDistX + d;
  page->minSwipeDistY = page->originSwipeDistY + d;
}

// ---- settings ----

void MessageSetting::VisitFields(engine::FieldVisitor& v) {
  // sliderValue and the private flags are not listed: the first is worked out from Modules when
  // the dialog is shown, the others track what this object has done while running.
  v.Field("valueLanguage", valueLanguage);
  v.Field("valueVolumeBG", valueVolumeBG);
  v.Field("valueVolumeAT", valueVolumeAT);
  v.Field("valueReducedEffect", valueReducedEffect);
  v.Field("valueSkyEffect", valueSkyEffect);
  v.Field("valueCountryEnemy", valueCountryEnemy);
  v.Field("valueCurvedWorld", valueCurvedWorld);
  v.Field("valueReduceMotion", valueReduceMotion);
  v.Field("valueRenderScale", valueRenderScale);
  v.Field("valueSensitivity", valueSensitivity);
  v.Field("iconFlag", iconFlag);
  v.Field("sliderFill", sliderFill);
  v.Field("sliderWidth", sliderWidth);
  v.Field("listLanguages", listLanguages);
  v.Field("curvedWorld", curvedWorld);
  v.Field("textTitle", textTitle);
  v.Field("textLanguage", textLanguage);
  v.Field("textBGMusic", textBGMusic);
  v.Field("textAGMusic", textAGMusic);
  v.Field("textLevelEffect", textLevelEffect);
  v.Field("textSkyEffect", textSkyEffect);
  v.Field("textSensitivity", textSensitivity);
  v.Field("textCompetitor", textCompetitor);
  v.Field("textCurvedWorld", textCurvedWorld);
  v.Field("textReduceMotion", textReduceMotion);
  v.Field("textRenderScale", textRenderScale);
  v.Field("textButtonPrivacyPolicy", textButtonPrivacyPolicy);
  v.Field("textButtonQuitGame", textButtonQuitGame);
  v.Field("textButtonExport", textButtonExport);
  v.Field("textButtonImport", textButtonImport);
}

void MessageSetting::Awake() {
  // The page's start call and the plain name lead to the same method, so showing the dialog either
  // way refills it.
  Routine(PageNav::kCallStart, &MessageSetting::StartShowMessage);
  Routine("StartShowMessage", &MessageSetting::StartShowMessage);
  Routine("ButtonLanguageClick", &MessageSetting::ButtonLanguageClick);
  Routine("ButtonVolumeBGClick", &MessageSetting::ButtonVolumeBGClick);
  Routine("ButtonVolumeATClick", &MessageSetting::ButtonVolumeATClick);
  Routine("ButtonReducedEffects", &MessageSetting::ButtonReducedEffects);
  Routine("SliderSensitivity", &MessageSetting::SliderSensitivity);
  Routine("ButtonSensitivityDown", &MessageSetting::ButtonSensitivityDown);
  Routine("ButtonSensitivityUp", &MessageSetting::ButtonSensitivityUp);
  Routine("ButtonCountryEnemy", &MessageSetting::ButtonCountryEnemy);
  Routine("ButtonCurvedWorld", &MessageSetting::ButtonCurvedWorld);
  Routine("ButtonReduceMotion", &MessageSetting::ButtonReduceMotion);
  Routine("ButtonRenderScale", &MessageSetting::ButtonRenderScale);
  Routine("ButtonCloseMessage", &MessageSetting::ButtonCloseMessage);
  Routine("ButtonPrivacyPolicy", &MessageSetting::ButtonPrivacyPolicy);
  Routine("ButtonQuitGame", &MessageSetting::ButtonQuitGame);
  Routine("ButtonExportProgress", &MessageSetting::ButtonExportProgress);
  Routine("ButtonImportProgress", &MessageSetting::ButtonImportProgress);
}

void MessageSetting::Update() {
  // Polled each frame while a request is open, since the player may take a long time over the file
  // chooser; TakeImport clears the flag once an answer comes.
  if (importAsked_) TakeImport();
  // The back key closes the dialog, unless the language list lies over it.
  if (engine::Input::backPressed() && !(listLanguages && listLanguages->activeSelf())) ButtonCloseMessage();
}

std::string MessageSetting::PrivacyUrl() {
  return engine::Settings::Get("privacy-url", engine::Settings::scoreServer() + "/privacy");
}

// Can run again on an open dialog, as ChangeLanguage does: it writes whole texts over the old
// ones, and FaceRows flips the rows only when the direction changes. It reads the settings and
// changes none of them.
void MessageSetting::StartShowMessage() {
  const int lang = AllLanguages::CurrentIndex();
  if (iconFlag)
    if (auto* img = iconFlag->GetComponent<engine::ui::Image>())
      if (static_cast<size_t>(lang) < AllLanguages::listIconLang.size())
        img->sprite = engine::ui::Sprite::LoadAsset(AllLanguages::listIconLang[static_cast<size_t>(lang)]);
  Say(textTitle, AllLanguages::Text(AllLanguages::menuSetting));
  Say(textLanguage, AllLanguages::Text(AllLanguages::menuLanguage));
  Say(textBGMusic, AllLanguages::Text(AllLanguages::menuBGMusic));
  Say(textAGMusic, AllLanguages::Text(AllLanguages::menuActionSound));
  Say(textLevelEffect, AllLanguages::Text(AllLanguages::menuLevelEffect));
  Say(textSkyEffect, AllLanguages::Text(AllLanguages::menuSkyEffect));
  Say(textSensitivity, AllLanguages::Text(AllLanguages::menuSensitivity));
  Say(textCompetitor, AllLanguages::Text(AllLanguages::menuCompititor));
  Say(textCurvedWorld, AllLanguages::Text(AllLanguages::menuCurvedWorld));
  Say(textReduceMotion, AllLanguages::Text(AllLanguages::menuReduceMotion));
  Say(textRenderScale, AllLanguages::Text(AllLanguages::menuRenderScale));
  Say(textButtonPrivacyPolicy, AllLanguages::Text(AllLanguages::menuPrivacyPolicy));
  Say(textButtonQuitGame, AllLanguages::Text(AllLanguages::menuQuitGame));
  Say(textButtonExport, AllLanguages::Text(AllLanguages::menuExportProgress));
  Say(textButtonImport, AllLanguages::Text(AllLanguages::menuImportProgress));

  Say(valueLanguage, AllLanguages::listLangShort[static_cast<size_t>(lang)]);
  Say(valueVolumeBG, OnOff(Modules::volumeBackground));
  Say(valueVolumeAT, OnOff(Modules::volumeAction));
  Say(valueSkyEffect, OnOff(Modules::skyEffect));
  Say(valueCurvedWorld, OnOff(Modules::curvedWorld));
  Say(valueReduceMotion, OnOff(Modules::reduceMotion));
  Say(valueRenderScale, RenderScaleText());
  // The stored level counts the reduction, not the effects: 2 is Low, 1 is Medium, and 0 or
  // anything else is High.
  Say(valueReducedEffect, AllLanguages::Text(Modules::reducedEffect == 2   ? AllLanguages::menuLow
                                             : Modules::reducedEffect == 1 ? AllLanguages::menuMedium
                                                                           : AllLanguages::menuHigh));
  Say(valueCountryEnemy,
      AllLanguages::Text(Modules::countryEnemy == 1 ? AllLanguages::menuCountry : AllLanguages::menuFriend));
  // The stored 0 to 100 becomes the slider's 0 to 1, so 60 gives 0.6. The clamp keeps a value
  // outside that range from drawing the fill wider than its full width.
  sliderValue = std::clamp(static_cast<float>(Modules::valueSensitivity) / 100.0f, 0.0f, 1.0f);
  ShowSlider();
  FaceRows(AllLanguages::RightToLeft(lang));
}

// Mirror undoes itself when run twice, so the flag remembers how the rows lie now. Without the
// early return, a second opening in a right-to-left language would turn the rows back to left to
// right.
void MessageSetting::FaceRows(bool rtl) {
  if (rtl == rowsMirrored_) return;
  rowsMirrored_ = rtl;
  // Each row is a label's parent: its label, value button, flag or slider swap sides within it.
  for (engine::GameObject* label :
       {textLanguage, textBGMusic, textAGMusic, textLevelEffect, textSkyEffect, textCompetitor, textCurvedWorld,
        textReduceMotion, textRenderScale, textSensitivity})
    if (label && label->transform.parent())
      for (engine::Transform* c : label->transform.parent()->children()) Mirror(*c);
}

// The number comes from Modules and the bar from sliderValue, so both must be set before the call:
// 60 and 0.6 with a full width of 200 draw a fill of 120.
void MessageSetting::ShowSlider() {
  Say(valueSensitivity, std::to_string(Modules::valueSensitivity));
  if (sliderFill)
    if (auto* r = sliderFill->GetComponent<engine::ui::RectTransform>()) r->sizeDelta.x = sliderWidth * sliderValue;
}

void MessageSetting::ButtonLanguageClick() {
  Click();
  // The list is filled anew at each opening, so its title follows the current language.
  Open(listLanguages);
  if (listLanguages)
    if (auto* list = listLanguages->GetComponent<MessageListLanguage>()) list->StartShowMessage();
}

void MessageSetting::ButtonVolumeBGClick() {
  Modules::volumeBackground = Modules::volumeBackground == 1 ? 0 : 1;
  Say(valueVolumeBG, OnOff(Modules::volumeBackground));
  // The music starts again from its beginning, at the new volume.
  PageMainGame* page = PageMainGame::instance();
  // The loop is started on the page's music object, or on the page itself when it has none; the
  // dialog's own transform serves only when there is no main page.
  Modules::PlayAudioClipLoop(Modules::audioBackgrond,
                             page ? (page->musicOn ? &page->musicOn->transform : page->transform()) : transform());
  Modules::SaveSettingValue();
  Click();
}

void MessageSetting::ButtonVolumeATClick() {
  Modules::volumeAction = Modules::volumeAction == 1 ? 0 : 1;
  Say(valueVolumeAT, OnOff(Modules::volumeAction));
  Modules::SaveSettingValue();
  Click();
}

void MessageSetting::ButtonReducedEffects() {
  // The steps run 0, 2, 1 and back to 0, so taps show High, Low, Medium and High again. A value
  // outside these goes to 0.
  Modules::reducedEffect = Modules::reducedEffect == 0 ? 2 : Modules::reducedEffect == 2 ? 1 : 0;
  Say(valueReducedEffect, AllLanguages::Text(Modules::reducedEffect == 2   ? AllLanguages::menuLow
                                             : Modules::reducedEffect == 1 ? AllLanguages::menuMedium
                                                                           : AllLanguages::menuHigh));
  Modules::SaveSettingValue();
  Click();
}

// Both step buttons end here too, and their result may lie outside 0 to 1, hence the clamp. The
// integer must be stored before UpdateValueSensitivity and ShowSlider, which read it from Modules.
void MessageSetting::SliderSensitivity() {
  sliderValue = std::clamp(sliderValue, 0.0f, 1.0f);
  // Rounding keeps a float product that falls a hair under a whole number from losing one.
  Modules::valueSensitivity = static_cast<int>(std::lround(sliderValue * 100.0f));
  Modules::UpdateValueSensitivity();
  ShowSlider();
  Modules::SaveSettingValue();
}

void MessageSetting::ButtonSensitivityDown() {
  // Rounds to whole tenths, so a value between two steps lands on one: 0.64 gives 5.4, then 5, and
  // so 0.5. From 0 it gives -0.1, which SliderSensitivity brings back to 0.
  sliderValue = std::round(sliderValue * 10.0f - 1.0f) / 10.0f;
  SliderSensitivity();
}

void MessageSetting::ButtonSensitivityUp() {
  // From 0.64 this gives 7.4, then 7, and so 0.7. From 1 it gives 1.1, which the clamp cuts to 1.
  sliderValue = std::round(sliderValue * 10.0f + 1.0f) / 10.0f;
  SliderSensitivity();
}

void MessageSetting::ButtonCountryEnemy() {
  Modules::countryEnemy = Modules::countryEnemy == 1 ? 0 : 1;
  Say(valueCountryEnemy,
      AllLanguages::Text(Modules::countryEnemy == 1 ? AllLanguages::menuCountry : AllLanguages::menuFriend));
  Modules::SaveSettingValue();
  Click();
}

void MessageSetting::ButtonCurvedWorld() {
  Modules::curvedWorld = Modules::curvedWorld == 1 ? 0 : 1;
  Say(valueCurvedWorld, OnOff(Modules::curvedWorld));
  // The setting takes effect through this object's active state; a dialog without the object still
  // saves the choice.
  if (curvedWorld) curvedWorld->SetActive(Modules::curvedWorld == 1);
  Modules::SaveSettingValue();
  Click();
}

void MessageSetting::ButtonReduceMotion() {
  Modules::reduceMotion = Modules::reduceMotion == 1 ? 0 : 1;
  Say(valueReduceMotion, OnOff(Modules::reduceMotion));
  Modules::SaveSettingValue();
  Click();
}

std::string MessageSetting::RenderScaleText() {
  // What is drawn now: the choice, or --render-scale for this run.
  const int percent = static_cast<int>(std::lround(engine::RenderScale() * 100.0f));
  // Zero stands for Auto, the same code ButtonRenderScale passes to the engine; a scale of 0.75
  // reads as 75%.
  return percent == 0 ? AllLanguages::Text(AllLanguages::menuAuto) : std::to_string(percent) + "%";
}

void MessageSetting::ButtonRenderScale() {
  // Auto, then ever smaller: the next step below what is drawn now, and Auto again after the last.
  const int now = static_cast<int>(std::lround(engine::RenderScale() * 100.0f));
  // Stays 0, meaning Auto, when no listed step is smaller than the current scale.
  int next = 0;
  // No step lies below 0, so from Auto the search would find nothing; the first real step is taken
  // by its index instead.
  if (now == 0)
    next = Modules::kRenderScaleSteps[1];
  else
    for (int step : Modules::kRenderScaleSteps)
      if (step > 0 && step < now) {
        // The first match wins, so this relies on the steps being listed from large to small. From
        // 100 it picks 75, and a run drawn at 60 through --render-scale goes on to 50.
        next = step;
        break;
      }
  Modules::renderScale = next;
  // Modules keeps a percentage while the engine takes a fraction: 75 is passed as 0.75, and 0
  // stays 0 for Auto.
  engine::SetRenderScale(static_cast<float>(next) / 100.0f);
  Say(valueRenderScale, RenderScaleText());
  Modules::SaveSettingValue();
  Click();
}

void MessageSetting::ButtonCloseMessage() {
  Click();
  Close(gameObject());
}

void MessageSetting::ButtonPrivacyPolicy() { engine::App::OpenURL(PrivacyUrl()); }

void MessageSetting::ButtonQuitGame() {
  Click();
  engine::App::Quit(0);
}

void MessageSetting::ButtonExportProgress() {
  Click();
  auto& store = engine::KeyValueStore::Get();
  store.Flush();
  std::string where;
  // The last argument comes back with text for either outcome: the log below prints it as the
  // place on success and as the reason on failure.
  const bool given = engine::os::GiveFileToPlayer(kProgressFileName, store.ExportText(), where);
  if (given)
    engine::Log::Info("progress exported to %s", where.c_str());
  else
    engine::Log::Warn("progress not exported: %s", where.c_str());
  // The title doubles as the message line; the next StartShowMessage puts the dialog's own title
  // back.
  Say(textTitle,
      AllLanguages::Text(given ? AllLanguages::menuProgressExported : AllLanguages::menuProgressNotExported));
}

void MessageSetting::ButtonImportProgress() {
  Click();
  // Raised before the request, so that it is up for whichever call gets the answer: the TakeImport
  // below if the file is there at once, or the one in Update in a later frame.
  importAsked_ = true;
  engine::os::AskFileFromPlayer(kProgressFileName);
  TakeImport();
}

void MessageSetting::TakeImport() {
  std::string text, error;
  // False means there is no answer yet: the flag stays up and Update asks again in the next frame.
  if (!engine::os::TakeFileFromPlayer(text, error)) return;
  // One answer ends the request, good or bad; another try needs another tap.
  importAsked_ = false;
  // An error from fetching the file skips ImportProgress, which otherwise reports its own failure
  // through the same string, so the warning below covers both.
  if (error.empty() && Modules::ImportProgress(text, error)) {
    engine::Log::Info("progress imported; the game scene starts again with it");
    // Modules is filled from the imported store before the scene loads, or its pages would start
    // with the old progress.
    Modules::LoadDataSave();
    engine::App::LoadScene(kGameScene);
    return;
  }
  engine::Log::Warn("progress not imported: %s", error.c_str());
  Say(textTitle, AllLanguages::Text(AllLanguages::menuProgressNotImported));
}

// ---- the language list ----

void MessageListLanguage::VisitFields(engine::FieldVisitor& v) {
  v.Field("settingBox", settingBox);
  v.Field("pauseBox", pauseBox);
  v.Field("contentList", contentList);
  v.Field("textTitle", textTitle);
  v.Field("rowHeight", rowHeight);
}

void MessageListLanguage::Awake() {
  Routine(PageNav::kCallStart, &MessageListLanguage::StartShowMessage);
  Routine("CloseListLanguage", &MessageListLanguage::CloseListLanguage);
}

void MessageListLanguage::Update() {
  if (engine::Input::backPressed()) CloseListLanguage();
}

// Rebuilds the rows from a template: the first child named Item stays, the other children go, and
// each supported language gets a row. Without a template the list is left empty.
void MessageListLanguage::StartShowMessage() {
  Say(textTitle, AllLanguages::Text(AllLanguages::menuLanguage));
  if (!contentList) return;
  engine::GameObject* item = nullptr;
  std::vector<engine::GameObject*> others;
  for (engine::Transform* c : contentList->transform.children()) {
    // The exact name matters: copies are called Item1, Item2 and so on, so a later rebuild can
    // tell them from the template.
    if (c->gameObject->name == "Item" && !item)
      item = c->gameObject;
    else
      others.push_back(c->gameObject);
  }
  // Destroyed only after the walk, so the child list is not altered while it is being read.
  for (engine::GameObject* o : others) engine::Destroy(o);
  if (!item) return;
  // Counts the rows laid, not the languages, so an unsupported one leaves no gap: if language 1 is
  // left out, language 2 takes row 1, at -64 with the default height.
  int row = 0;
  for (int i = 0; i < kLanguageCount; ++i) {
    if (!AllLanguages::listSupport[static_cast<size_t>(i)]) continue;
    engine::GameObject* entry = i == 0 ? item : engine::Instantiate(item, &contentList->transform);
    if (i != 0) entry->name = "Item" + std::to_string(i);
    if (auto* r = entry->GetComponent<engine::ui::RectTransform>()) r->anchoredPosition.y = -rowHeight * row;
    ++row;
    if (engine::GameObject* a = Modules::GetChildGameObject(entry, "Avatar"))
      if (auto* img = a->GetComponent<engine::ui::Image>())
        if (static_cast<size_t>(i) < AllLanguages::listIconLang.size())
          img->sprite = engine::ui::Sprite::LoadAsset(AllLanguages::listIconLang[static_cast<size_t>(i)]);
    // The index picks the font as well as the name, so a language is written in its own letters
    // even when the current language's font lacks them.
    Say(Modules::GetChildGameObject(entry, "Name"), AllLanguages::listLanguage[static_cast<size_t>(i)], i);
    if (auto* b = entry->GetComponent<ButtonLanguage>()) {
      // The row carries its language and its list, because ClickButton has nothing else to go by.
      b->indexLang = i;
      b->listLanguageBox = this;
    }
  }
}

// An index outside the table is dropped before it can be saved. The new index is stored ahead of
// the redraws, since they fetch their texts for the current language.
void MessageListLanguage::ChangeLanguage(int indexLang) {
  if (indexLang < 0 || indexLang >= kLanguageCount) return;
  Modules::indexLanguage = indexLang;
  Modules::SaveSettingValue();
  if (settingBox)
    if (auto* s = settingBox->GetComponent<MessageSetting>()) s->StartShowMessage();
  if (pauseBox)
    if (auto* p = pauseBox->GetComponent<MessagePauseGame>()) p->UpdateLanguages();
  if (PageMainGame* page = PageMainGame::instance()) {
    page->ChangeAllLanguage();
    // The run's captions in the new language and font, laid out now rather than mid-run.
    page->WarmRunDrawing(false);
    page->WarmRunDrawing(true);
  }
  Close(gameObject());
  Click();
}

void MessageListLanguage::CloseListLanguage() {
  Close(gameObject());
  Click();
}

void ButtonLanguage::VisitFields(engine::FieldVisitor& v) {
  v.Field("indexLang", indexLang);
  v.Field("listLanguageBox", listLanguageBox);
}

void ButtonLanguage::Awake() { Routine("ClickButton", &ButtonLanguage::ClickButton); }

void ButtonLanguage::ClickButton() {
  if (listLanguageBox) listLanguageBox->ChangeLanguage(indexLang);
}

// ---- label fitting ----

void AutoScaleUILabel::VisitFields(engine::FieldVisitor& v) {
  v.Field("widthStart", widthStart);
  v.Field("widthPerUnit", widthPerUnit);
  v.Field("background", background);
}

void AutoScaleUILabel::OnEnable() {
  auto* bg = background ? background->GetComponent<engine::ui::RectTransform>() : nullptr;
  auto* me = gameObject()->GetComponent<engine::ui::RectTransform>();
  // The margin is measured from the sizes in the scene: a background of 120 around a label of 100
  // gives 20. Update keeps this difference, so enabling the label again measures the same.
  if (bg && me) deltaWidth_ = bg->sizeDelta.x - me->sizeDelta.x;
}

void AutoScaleUILabel::Update() {
  auto* bg = background ? background->GetComponent<engine::ui::RectTransform>() : nullptr;
  auto* me = gameObject()->GetComponent<engine::ui::RectTransform>();
  auto* text = gameObject()->GetComponent<engine::ui::Text>();
  if (!bg || !me || !text) return;
  // Characters, not bytes: a Korean or Arabic label is as wide as its letters.
  size_t chars = 0;
  // In UTF-8 each byte after a character's first has the form 10xxxxxx, so counting the other
  // bytes counts characters: é is two bytes and adds 1.
  for (unsigned char c : text->text) chars += (c & 0xC0) != 0x80;
  // With the default sizes ten characters give 100 + 10 * 7 = 170, and a margin of 20 then leaves
  // the label 150.
  bg->sizeDelta.x = widthStart + static_cast<float>(chars) * widthPerUnit;
  me->sizeDelta.x = bg->sizeDelta.x - deltaWidth_;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::MessageSetting, "MessageSetting")
QV_REGISTER_COMPONENT_AS(qv::MessageListLanguage, "MessageListLanguage")
QV_REGISTER_COMPONENT_AS(qv::ButtonLanguage, "ButtonLanguage")
QV_REGISTER_COMPONENT_AS(qv::AutoScaleUILabel, "AutoScaleUILabel")
