/*
 * Copies the advert kit's state and the current toast onto scene objects by polling. Once a frame
 * LateUpdate compares what the kit reports with what was last drawn and touches only what differs.
 * The component keeps no advert state, just the last page, seconds, language and message drawn.
 * Control runs the other way in one place: the close button asks the kit to close, and the card
 * goes away when LateUpdate next finds it no longer showing.
 */
#include "ads/AdCardView.h"

#include <algorithm>
#include <string>

#include "ads/AdKit.h"
#include "ads/Toast.h"
#include "core/Modules.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "lang/LanguageFonts.h"

namespace qv {

namespace {
// The promotion's pages: what the game offers, one feature a page.
struct Page {
  // The two texts below hold one string per language, in the same order on every page, so a new
  // language needs its string at the same place in each list.
  const char* icon;
  LangText title, text;
};
// Indexed by the kit's page number, which Tick keeps between 0 and 4, so the lookup has no range
// check. The order has to match the children of the features object: page 2 lights the third
// child.
const Page kPages[ads::AdKit::kPages] = {
    {"icons/icon_online.png",
     {"RACE ONLINE", "ОНЛАЙН-ГОНКИ", "COURSES EN LIGNE", "ONLINE-RENNEN", "CARRERAS ONLINE", "CORRIDAS ONLINE",
      "سباق عبر الإنترنت", "オンラインレース", "온라인 레이스", "在线比赛", "ĐUA TRỰC TUYẾN"},
     {"Beat real players' best scores", "Побей рекорды настоящих игроков", "Battez les records des joueurs",
      "Schlage die Rekorde echter Spieler", "Supera las marcas de jugadores reales",
      "Supere os recordes de jogadores reais", "تغلب على نتائج لاعبين حقيقيين", "本物のプレイヤーの記録を破れ",
      "진짜 플레이어의 기록을 깨세요", "击败真实玩家的最高分", "Vượt điểm của người chơi thật"}},
    {"icons/bonus_coin.png",
     {"COLLECT COINS", "СОБИРАЙ МОНЕТЫ", "RAMASSE DES PIÈCES", "SAMMLE MÜNZEN", "RECOGE MONEDAS", "PEGUE MOEDAS",
      "اجمع العملات", "コインを集めよう", "코인을 모으세요", "收集金币", "NHẶT XU"},
     {"Lines of coins on every street", "Монеты на каждой улице", "Des pièces dans chaque rue",
      "Münzen in jeder Straße", "Monedas en cada calle", "Moedas em cada rua", "عملات في كل شارع", "どの通りにもコイン",
      "모든 거리에 코인", "每条街都有金币", "Xu trên mọi con phố"}},
    {"icons/power_magnet.png",
     {"POWER-UPS", "УСИЛЕНИЯ", "BONUS", "POWER-UPS", "POTENCIADORES", "POTENCIADORES", "معززات", "パワーアップ",
      "파워업", "道具", "VẬT PHẨM"},
     {"Magnet, jetpack, sneakers and more", "Магнит, джетпак, кроссовки и другое", "Aimant, jetpack, baskets...",
      "Magnet, Jetpack, Sneaker und mehr", "Imán, jetpack, zapatillas y más", "Ímã, jetpack, tênis e mais",
      "مغناطيس وحقيبة نفاثة والمزيد", "マグネット、ジェットパックなど", "자석, 제트팩, 운동화 등",
      "磁铁、喷气背包、跑鞋等", "Nam châm, ba lô phản lực..."}},
    {"icons/bonus_hoverboard.png",
     {"HOVERBOARDS", "ХОВЕРБОРДЫ", "HOVERBOARDS", "HOVERBOARDS", "AEROPATINES", "HOVERBOARDS", "ألواح طائرة",
      "ホバーボード", "호버보드", "悬浮滑板", "VÁN BAY"},
     {"Double-tap to ride and save a crash", "Двойной тап спасает от аварии", "Double-touchez pour rouler",
      "Doppeltippen und Sturz vermeiden", "Toca dos veces y salva un choque", "Toque duas vezes e evite a batida",
      "انقر مرتين لتنجو من الاصطدام", "ダブルタップで衝突を防ごう", "두 번 탭해 충돌을 막으세요", "双击滑行，免于撞车",
      "Chạm hai lần để tránh va chạm"}},
    {"icons/icon_hero.png",
     {"NEW RUNNERS", "НОВЫЕ БЕГУНЫ", "NOUVEAUX COUREURS", "NEUE LÄUFER", "NUEVOS CORREDORES", "NOVOS CORREDORES",
      "عداؤون جدد", "新しいランナー", "새로운 러너", "新跑者", "NHÂN VẬT MỚI"},
     {"Unlock characters in the shop", "Открывай персонажей в магазине", "Débloquez des personnages",
      "Schalte Figuren im Shop frei", "Desbloquea personajes en la tienda", "Desbloqueie personagens na loja",
      "افتح شخصيات في المتجر", "ショップでキャラを解放", "상점에서 캐릭터를 여세요", "在商店解锁角色",
      "Mở khóa nhân vật trong cửa hàng"}},
};

void Say(engine::GameObject* o, const std::string& s) {
  if (!o) return;
  if (auto* t = o->GetComponent<engine::ui::Text>()) SetLanguageLabel(t, s);
}
}  // namespace

// Any of these may stay null: each use tests the pointer first and leaves that part of the screen
// alone.
void AdCardView::VisitFields(engine::FieldVisitor& v) {
  v.Field("card", card);
  v.Field("features", features);
  v.Field("progress", progress);
  v.Field("pageIcon", pageIcon);
  v.Field("pageTitle", pageTitle);
  v.Field("pageText", pageText);
  v.Field("countdown", countdown);
  v.Field("buttonClose", buttonClose);
  v.Field("banner", banner);
  v.Field("bannerText", bannerText);
  v.Field("toast", toast);
  v.Field("toastText", toastText);
}

void AdCardView::Awake() { Routine("ButtonCloseClick", &AdCardView::ButtonCloseClick); }

// The click sounds only when the kit accepted the close; a press before a rewarded card's end is
// refused and silent.
void AdCardView::ButtonCloseClick() {
  if (ads::AdKit::Get().CloseCard()) Modules::PlayAudioClipFree(Modules::audioButton, false);
}

void AdCardView::LateUpdate() {
  // The short message, while it lasts.
  const std::string& msg = Toast::current();
  // An empty message hides the box. The same text sent again while it is up counts as no change.
  if (toast && msg != shownToast_) {
    shownToast_ = msg;
    toast->SetActive(!msg.empty());
    Say(toastText, msg);
  }
  const ads::AdKit& kit = ads::AdKit::Get();
  const ads::AdCard& c = kit.card();
  // Toast and banner are handled before the early return below because both can be up without a
  // card.
  if (banner && banner->activeSelf() != kit.bannerVisible()) {
    banner->SetActive(kit.bannerVisible());
    Say(bannerText, AllLanguages::gameName + "  \u2022  " + AllLanguages::Text(kPages[0].title));
  }
  if (card && card->activeSelf() != c.showing) {
    card->SetActive(c.showing);
    // Neither value is ever -1 in the kit, so this forces the texts to be written afresh for the
    // next card, even one starting on the page last drawn.
    shownPage_ = shownSeconds_ = -1;
  }
  if (!c.showing) return;
  // Texts only when they change: no work per frame beyond the comparisons.
  const int lang = AllLanguages::CurrentIndex();
  // The language is compared too, so a switch while the card is up redraws the same page.
  if (c.page != shownPage_ || lang != shownLang_) {
    shownPage_ = c.page;
    shownLang_ = lang;
    const Page& p = kPages[c.page];
    if (pageIcon)
      if (auto* img = pageIcon->GetComponent<engine::ui::Image>()) img->sprite = engine::ui::Sprite::LoadAsset(p.icon);
    Say(pageTitle, AllLanguages::Text(p.title));
    Say(pageText, AllLanguages::Text(p.text));
    if (features) {
      int i = 0;
      for (engine::Transform* f : features->transform.children()) {
        const bool lit = i++ == c.page;
        f->SetLocalScale(engine::Vec3(lit ? 1.2f : 0.9f));
        if (auto* img = f->gameObject->GetComponent<engine::ui::Image>()) {
          img->color = lit ? engine::Color(1, 0.56f, 0.12f, 1) : engine::Color(0.14f, 0.34f, 0.77f, 0.8f);
          img->SetDirty();
        }
      }
    }
  }
  // A fresh AdCard has length 0, hence the guard before dividing. At 3.75 s of 15 the bar is a
  // quarter full.
  if (progress && c.length > 0) progress->fillAmount = std::min(1.0f, c.elapsed / c.length);
  const int left = c.secondsLeft();
  if (left != shownSeconds_) {
    shownSeconds_ = left;
    // An interstitial counts 5, 4, 3, 2, 1 and then goes blank.
    Say(countdown, left > 0 ? std::to_string(left) : "");
  }
  // An interstitial has its button from the start, a rewarded card only once elapsed reaches
  // length.
  if (buttonClose && buttonClose->activeSelf() != c.closeVisible()) buttonClose->SetActive(c.closeVisible());
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::AdCardView, "AdCardView")
