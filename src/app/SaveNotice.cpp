// What the store has to tell the player about their progress (a save that failed, a second game
// on the same folder, progress that no longer verifies), shown as a short message once the menu
// is up, one at a time.
#include "ads/Toast.h"
#include "engine/App.h"
#include "engine/KeyValueStore.h"
#include "lang/AllLanguages.h"
#include "pages/PageMainGame.h"

namespace qv {
namespace {

const LangText* TextOf(engine::StoreNotice n) {
  switch (n) {
    case engine::StoreNotice::saveFailed: return &AllLanguages::saveNotSaved;
    case engine::StoreNotice::folderInUse: return &AllLanguages::saveFolderInUse;
    case engine::StoreNotice::progressUnverified: return &AllLanguages::saveNotVerified;
    default: return nullptr;
  }
}

const bool kHooked = [] {
  engine::App::AddPreFrameHook([] {
    // One comparison a frame while there is nothing to say; the message waits for the menu's
    // scene (the toast lives there) and for the message before it to go.
    if (!engine::KeyValueStore::HasNotice() || !PageMainGame::instance() || !Toast::current().empty()) return;
    if (const LangText* text = TextOf(engine::KeyValueStore::TakeNotice()))
      Toast::showText(AllLanguages::Text(*text), Toast::LENGTH_LONG);
  });
  return true;
}();

}  // namespace
}  // namespace qv
