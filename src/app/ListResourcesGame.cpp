/*
 * Publishes the data a scene carries as state shared by the rest of the game. VisitFields exposes
 * the members to the scene data, and OnEnable then copies them into the statics of Modules and
 * AllLanguages, so the fields must be filled before the object is enabled. Mission and letter
 * objects are built on the way: this component owns them, while Modules holds plain pointers to
 * them. OnDestroy therefore withdraws those two lists, provided they are still the ones this
 * holder published.
 */
#include "app/ListResourcesGame.h"

#include "core/Modules.h"
#include "engine/Time.h"
#include "engine/text/Font.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "lang/LanguageFonts.h"
#include "online/ListMissionsClass.h"

namespace qv {

void ListResourcesGame::VisitFields(engine::FieldVisitor& v) {
  v.Field("listIconLang", listIconLang);
  v.Field("listFontLangA", listFontLangA);
  v.Field("listFontLangB", listFontLangB);
  v.Field("listIconItem", listIconItem);
  v.Field("listIconBonus", listIconBonus);
  v.Field("iconHeadStart", iconHeadStart);
  v.Field("iconScoreBooster", iconScoreBooster);
  v.Field("iconAvatarNull", iconAvatarNull);
  v.Field("audioSource", audioSource);
// The macro makes the data key from the member's own name, so renaming a clip member also changes
// the key its scene data must use.
#define QV_CLIP(name) v.Field(#name, name)
  QV_CLIP(audioBackgrond);
  QV_CLIP(audioRoadBonus);
  QV_CLIP(audioButton);
  QV_CLIP(audioTapPlay);
  QV_CLIP(audioOpenBox);
  QV_CLIP(audioSwipeMove);
  QV_CLIP(audioSwipeUp);
  QV_CLIP(audioSwipeDown);
  QV_CLIP(audioUpSkis);
  QV_CLIP(audioCollider);
  QV_CLIP(audioColliderDie);
  QV_CLIP(audioSurprise);
  QV_CLIP(audioShowMessage);
  QV_CLIP(audioRocket);
  QV_CLIP(audioCable);
  QV_CLIP(audioTrapoline);
  QV_CLIP(audioBrokenGlass);
  QV_CLIP(audioParReborn);
  QV_CLIP(audioParColSkis);
  QV_CLIP(audioBonusText);
  QV_CLIP(audioEatBonusBox);
  QV_CLIP(audioPoStart);
  QV_CLIP(audioPoNear);
  QV_CLIP(audioPoFar);
#undef QV_CLIP
  v.Field("listMissions", listMissions);
  v.Field("listChallenge", listChallenge);
  v.Field("textWaiting", textWaiting);
  v.Field("frameRate", frameRate);
}

void ListResourcesGame::OnEnable() {
  // Lists the scene data left empty keep what the language table already had.
  if (!listIconLang.empty()) AllLanguages::listIconLang = listIconLang;
  if (!listFontLangA.empty()) AllLanguages::listFontLangA = listFontLangA;
  if (!listFontLangB.empty()) AllLanguages::listFontLangB = listFontLangB;
  InstallFontFallbacks();
  // Unlike the language lists above, everything from here on is assigned even when empty or null,
  // so the holder enabled last replaces what an earlier one published.
  Modules::listIconItem = listIconItem;
  Modules::listIconBonus = listIconBonus;
  // Enabling again rebuilds the lists instead of appending duplicates. Clearing the owners
  // destroys the old objects, so the pointer lists in Modules must be emptied too before anything
  // reads them.
  missions_.clear();
  letters_.clear();
  Modules::listMissions.clear();
  Modules::listChallenge.clear();
  // Scene order is kept: entry i of the published list is entry i of listMissions.
  for (const MissionItem& m : listMissions) {
    missions_.push_back(std::make_unique<ListMissionsClass>(m.icon, m.model));
    // The pointer stays valid while missions_ grows, since a reallocation moves the unique_ptr and
    // not the object it owns.
    Modules::listMissions.push_back(missions_.back().get());
  }
  for (const ChallengeLetter& l : listChallenge) {
    letters_.push_back(std::make_unique<ListChallengeClass>(l.value, l.model));
    Modules::listChallenge.push_back(letters_.back().get());
  }
  Modules::iconHeadStart = iconHeadStart;
  Modules::iconScoreBooster = iconScoreBooster;
  Modules::iconAvatarNull = iconAvatarNull;
  Modules::audioSource = audioSource;
  Modules::audioBackgrond = audioBackgrond;
  Modules::audioRoadBonus = audioRoadBonus;
  Modules::audioButton = audioButton;
  Modules::audioTapPlay = audioTapPlay;
  Modules::audioOpenBox = audioOpenBox;
  Modules::audioSwipeMove = audioSwipeMove;
  Modules::audioSwipeUp = audioSwipeUp;
  Modules::audioSwipeDown = audioSwipeDown;
  Modules::audioUpSkis = audioUpSkis;
  Modules::audioCollider = audioCollider;
  Modules::audioColliderDie = audioColliderDie;
  Modules::audioSurprise = audioSurprise;
  Modules::audioShowMessage = audioShowMessage;
  Modules::audioRocket = audioRocket;
  Modules::audioCable = audioCable;
  Modules::audioTrapoline = audioTrapoline;
  Modules::audioBrokenGlass = audioBrokenGlass;
  Modules::audioParReborn = audioParReborn;
  Modules::audioParColSkis = audioParColSkis;
  Modules::audioBonusText = audioBonusText;
  Modules::audioEatBonusBox = audioEatBonusBox;
  Modules::audioPoStart = audioPoStart;
  Modules::audioPoNear = audioPoNear;
  Modules::audioPoFar = audioPoFar;
  engine::Time::targetFrameRate = frameRate;
  if (textWaiting) {
    textWaiting->SetText(AllLanguages::Text(AllLanguages::menuWaitMoment));
    const int lang = AllLanguages::CurrentIndex();
    // Reads the shared list, not the member, because an empty member leaves the earlier list in
    // force. An index past its end, or a font that does not load, leaves the label's font as it
    // was.
    if (lang < static_cast<int>(AllLanguages::listFontLangB.size()))
      if (engine::Font* f = engine::Font::LoadAsset(AllLanguages::listFontLangB[static_cast<size_t>(lang)]))
        textWaiting->font = f;
  }
}

// Comparing the first pointers tells whose list is published, as OnEnable always replaces a list
// whole. If another holder has been enabled since, the fronts differ and its list is left alone.
void ListResourcesGame::OnDestroy() {
  // The published lists point into this holder.
  if (!missions_.empty() && !Modules::listMissions.empty() && Modules::listMissions.front() == missions_.front().get())
    Modules::listMissions.clear();
  if (!letters_.empty() && !Modules::listChallenge.empty() && Modules::listChallenge.front() == letters_.front().get())
    Modules::listChallenge.clear();
}

// Defined here because the header only forward-declares the mission and letter types, and
// unique_ptr needs the complete types to delete them.
ListResourcesGame::~ListResourcesGame() = default;

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ListResourcesGame, "ListResourcesGame")
