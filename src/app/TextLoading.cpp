#include "app/TextLoading.h"

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "lang/LanguageFonts.h"

namespace qv {

void TextLoading::VisitFields(engine::FieldVisitor& v) {
  v.Field("textLoading", textLoading);
  v.Field("originText", originText);
  v.Field("numDots", numDots);
  v.Field("startOnEnable", startOnEnable);
}

void TextLoading::Awake() {
  Routine(kUpdateText, &TextLoading::UpdateText);
  if (!textLoading) textLoading = gameObject()->GetComponent<engine::ui::Text>();
  shown_.reserve(64);
}

void TextLoading::OnEnable() {
  if (startOnEnable) CallStart();
}

void TextLoading::CallStart() {
  // The loading scene has read the saved language (LoadDataGame wakes first); --lang, for this
  // run only, must show from the first frame like the menu's.
  const auto& flags = engine::App::options().values;
  if (auto lang = flags.find("lang"); lang != flags.end())
    if (const int i = AllLanguages::IndexOfShort(lang->second); i >= 0) Modules::indexLanguage = i;
  originText = AllLanguages::Text(AllLanguages::topLoading);
  CancelInvoke(kUpdateText);
  numDots = 0;
  // The bare word until the first full stop, not whatever the label held before, in the
  // language's own font (the scene data's cannot draw every script).
  SetLanguageLabel(textLoading, originText);
  Invoke(kUpdateText, 0.25f);
}

void TextLoading::UpdateText() {
  numDots = numDots + 1 >= 4 ? 0 : numDots + 1;
  shown_ = originText;
  shown_.append(static_cast<size_t>(numDots), '.');
  if (textLoading) textLoading->SetText(shown_);
  Invoke(kUpdateText, 1.0f);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::TextLoading, "TextLoading")
