// Texts of the results and score pages and of the shop. Every row is in language order:
// EN, RU, FR, DE, ES, PT, AR, JA, KO, ZH, VI.
#include <algorithm>
#include <cstdint>
#include <string>

#include "lang/AllLanguages.h"

namespace qv {

// Supplies captions as rows of strings, one row per caption, and builds the default player name. A
// string is picked by language index, so its position alone ties it to its language: an entry
// moved or left out shifts the later languages of that row. Some rows are pieces of a longer line
// (topNoteGetStart, shopTotal, shopDetailUpgrades) and have to be worded together with what
// follows them. DefaultName is the one function here; it takes its word from topDefaultName and
// its number from a hash of the seed.
const LangText AllLanguages::topScore = {
    "SCORE", "ОЧКИ", "SCORE", "PUNKTE", "PUNTOS", "PONTOS", "النتيجة", "スコア", "점수", "得分", "ĐIỂM",
};

// Also the player's name until Facebook gives one.
const LangText AllLanguages::topNoName = {
    "No name",  "Без имени", "Sans nom",  "Namenlos", "Sin nombre", "Sem nome",
    "بدون اسم", "名無し",    "이름 없음", "无名氏",   "Không tên",
};

// The word of a new player's name ("Runner 4821").
const LangText AllLanguages::topDefaultName = {
    "Runner", "Бегун", "Coureur", "Läufer", "Corredor", "Corredor", "عدّاء", "ランナー", "러너", "跑者", "Người chạy",
};

// The language picks the word and the seed alone decides the number, so a player who switches
// language keeps the number. Different seeds can share a number, so the name does not identify a
// player.
std::string AllLanguages::DefaultName(int language, std::string_view seed) {
  // FNV-1a: the same seed gives the same name on every platform.
  uint32_t h = 2166136261u;
  // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
  // change the hash. The multiplication is meant to wrap at 32 bits.
  for (char c : seed) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  // An index outside the table is pulled to its nearest end: -1 gives the English word.
  const size_t i = static_cast<size_t>(std::clamp(language, 0, kLanguageCount - 1));
  // The remainder is 0 to 8999, so the number has four digits, 1000 to 9999. Seed "a" hashes to
  // 3826002220, which leaves 3220 and gives "Runner 4220" in English.
  return topDefaultName[i] + " " + std::to_string(1000 + h % 9000);
}

// The factor two is part of the wording, as a digit in Japanese and Korean and as a word in the
// other nine, so another factor means rewriting the whole row.
const LangText AllLanguages::topDoubleCoin = {
    "Double coins",   "Удвоить монеты", "Doubler les pièces", "Münzen verdoppeln", "Doblar monedas", "Dobrar moedas",
    "مضاعفة العملات", "コイン2倍",      "코인 2배",           "金币翻倍",          "Nhân đôi xu",
};

// The loading label appends its dots to this.
const LangText AllLanguages::topLoading = {
    "Loading",     "Загрузка",   "Chargement", "Lädt",   "Cargando", "Carregando",
    "جارٍ التحميل", "読み込み中", "로딩 중",    "加载中", "Đang tải",
};

// A leaderboard that could not be fetched, and its button to ask again.
const LangText AllLanguages::topLoadFailed = {
    "Could not load",    "Не удалось загрузить", "Échec du chargement",  "Laden fehlgeschlagen", "No se pudo cargar",
    "Falha ao carregar", "تعذّر التحميل",         "読み込めませんでした", "불러오지 못했습니다",  "加载失败",
    "Không tải được",
};

// In capitals where the script has them, as a button caption; topLoadFailed above is a message and
// keeps sentence case.
const LangText AllLanguages::topRetry = {
    "RETRY",          "ПОВТОРИТЬ", "RÉESSAYER", "ERNEUT", "REINTENTAR", "TENTAR DE NOVO",
    "إعادة المحاولة", "再試行",    "다시 시도", "重试",   "THỬ LẠI",
};

const LangText AllLanguages::topRaceRun = {
    "RACE", "ГОНКА", "COURSE", "RENNEN", "CARRERA", "CORRIDA", "سابِق", "レース", "레이스", "比赛", "ĐUA",
};

// The results page's title after a run: the figures are this run's, not the best.
const LangText AllLanguages::topThisRun = {
    "THIS RUN",   "ЭТОТ ЗАБЕГ", "CETTE COURSE", "DIESER LAUF", "ESTA CARRERA", "ESTA CORRIDA",
    "هذه الجولة", "今回のラン", "이번 달리기",  "本局成绩",    "LƯỢT NÀY",
};

// The results page's tabs. The Arabic ones are a word each, like the Japanese: a longer caption
// shrinks to fit its tab and is hard to read on a phone.
const LangText AllLanguages::topTopFriend = {
    "TOP FRIEND", "ТОП ДРУЗЕЙ", "TOP AMIS",  "TOP FREUNDE", "TOP AMIGOS", "TOP AMIGOS",
    "الأصدقاء",   "フレンド",   "친구 랭킹", "好友排行",    "TOP BẠN BÈ",
};

// Arabic and Japanese drop the word for "top" and name just the scope ("the country", "domestic"),
// while Korean and Chinese keep a word for ranking.
const LangText AllLanguages::topTopCountry = {
    "TOP COUNTRY", "ТОП СТРАНЫ", "TOP PAYS",  "TOP LAND", "TOP PAÍS",     "TOP PAÍS",
    "الدولة",      "国内",       "국가 랭킹", "国家排行", "TOP QUỐC GIA",
};

// The Arabic and Japanese entries say just "the world", so they make sense as a ranking only
// beside the other tabs.
const LangText AllLanguages::topTopWorld = {
    "TOP WORLD", "ТОП МИРА", "TOP MONDE", "TOP WELT", "TOP MUNDIAL",  "TOP MUNDIAL",
    "العالم",    "世界",     "세계 랭킹", "世界排行", "TOP THẾ GIỚI",
};

// Soft hyphens (U+00AD): the tab is two lines high, so the long words break there with a hyphen
// rather than shrink to one small line.
const LangText AllLanguages::topTopMultiplayer = {
    "MULTI\u00ADPLAYER",
    "МУЛЬТИ\u00ADПЛЕЕР",
    "MULTI\u00ADJOUEUR",
    "MEHR\u00ADSPIELER",
    "MULTI\u00ADJUGADOR",
    "MULTI\u00ADJOGADOR",
    "جماعي",
    "マルチプレイ",
    "멀티플레이",
    "多人对战",
    "NHIỀU NGƯỜI CHƠI",
};

// The brand name stays in Latin letters except in Arabic, where it is transliterated and joined to
// its preposition, so a plain text replacement of the name would miss that entry.
const LangText AllLanguages::topLoginFacebook = {
    "FACEBOOK LOG IN",     "ВОЙТИ ЧЕРЕЗ FACEBOOK", "CONNEXION FACEBOOK",   "FACEBOOK-LOGIN",
    "ENTRAR CON FACEBOOK", "ENTRAR COM FACEBOOK",  "تسجيل الدخول بفيسبوك", "Facebookでログイン",
    "Facebook 로그인",     "Facebook 登录",        "ĐĂNG NHẬP FACEBOOK",
};

// Shown as topNoteGetStart + " 10000 " + topNoteGetEnd.
const LangText AllLanguages::topNoteGetStart = {
    "GET",      "ПОЛУЧИ", "OBTENEZ",   "SOFORT",   "CONSIGA",   "GANHE",
    "احصل على", "今すぐ", "지금 바로", "立即获得", "NHẬN NGAY",
};

// The split around the number follows each language's word order, so both halves change together.
// English says "immediately" here, while German has it in the first half and ends on the verb:
// "SOFORT 10000 MÜNZEN ERHALTEN". Neither half carries a space at the join, because the spaces
// come with the number.
const LangText AllLanguages::topNoteGetEnd = {
    "COINS IMMEDIATELY",
    "МОНЕТ СРАЗУ",
    "PIÈCES TOUT DE SUITE",
    "MÜNZEN ERHALTEN",
    "MONEDAS AL INSTANTE",
    "MOEDAS NA HORA",
    "عملة فورًا",
    "コインをゲット",
    "코인 받기",
    "金币",
    "XU",
};

// Spanish and Portuguese are the same word, so a caption cannot be mapped back to its language.
const LangText AllLanguages::shopButtonBuy = {
    "BUY", "КУПИТЬ", "ACHETER", "KAUFEN", "COMPRAR", "COMPRAR", "شراء", "購入", "구매", "购买", "MUA",
};

// The Russian entry is the noun "items" without a verb, so this row works as a heading rather than
// as a command.
const LangText AllLanguages::shopBuyItem = {
    "BUY ITEMS",    "ПРЕДМЕТЫ",     "ACHETER DES OBJETS", "ITEMS KAUFEN", "COMPRAR OBJETOS", "COMPRAR ITENS",
    "شراء العناصر", "アイテム購入", "아이템 구매",        "购买道具",     "MUA VẬT PHẨM",
};

// Stands alone as a heading, unlike shopDetailUpgrades, which is the start of a line about one
// good.
const LangText AllLanguages::shopUpgrades = {
    "UPGRADES", "УЛУЧШЕНИЯ",      "AMÉLIORATIONS", "UPGRADES", "MEJORAS",  "MELHORIAS",
    "الترقيات", "アップグレード", "업그레이드",    "升级",     "NÂNG CẤP",
};

// The Russian adjective is plural and agrees with an unstated "items", so it suits a group of
// goods and not a single one.
const LangText AllLanguages::shopSingleUse = {
    "SINGLE USE",   "ОДНОРАЗОВЫЕ", "USAGE UNIQUE", "EINMALIG", "UN SOLO USO",  "USO ÚNICO",
    "استخدام واحد", "使い切り",    "1회용",        "一次性",   "DÙNG MỘT LẦN",
};

// Followed by a space and the count.
const LangText AllLanguages::shopTotal = {
    "Total:", "Всего:", "Total :", "Gesamt:", "Total:", "Total:", "المجموع:", "合計:", "합계:", "总计:", "Tổng:",
};

// Russian and German say that the good takes effect right after the purchase, the others that it
// is used then; a new wording should keep the sense that buying it starts it.
const LangText AllLanguages::shopUseRight = {
    "Use right after purchase",
    "Действует сразу после покупки",
    "Utilisé dès l'achat",
    "Sofort nach dem Kauf aktiv",
    "Se usa justo tras la compra",
    "Usado logo após a compra",
    "يُستخدم فور الشراء",
    "購入後すぐに使用",
    "구매 즉시 사용",
    "购买后立即使用",
    "Dùng ngay sau khi mua",
};

const LangText AllLanguages::shopNotEnough = {
    "Not enough coin",      "Недостаточно монет",   "Pas assez coin", "Nicht genug münze",
    "No suficiente moneda", "Não moeda suficiente", "لا يكفي عملة",   "コインが 足りない",
    "충분하지 동전",        "没有足够的硬币",       "Không đủ xu",
};

// The limit of an upgrade's level, as opposed to shopMaxNumber, which is about a quantity.
const LangText AllLanguages::shopMaxLevel = {
    "Maximum level", "Максимальный уровень", "Niveau maximum", "Höchste Stufe", "Nivel máximo",  "Nível máximo",
    "أقصى مستوى",    "最大レベル",           "최대 레벨",      "已达最高等级",  "Cấp độ tối đa",
};

// The Chinese entries here and in shopMaxLevel say that the limit "has been reached", so these
// rows report a state and do not read well as labels in front of a figure.
const LangText AllLanguages::shopMaxNumber = {
    "Maximum number",    "Максимальное количество",
    "Quantité maximale", "Höchstanzahl",
    "Cantidad máxima",   "Quantidade máxima",
    "أقصى عدد",          "最大数",
    "최대 수량",         "已达最大数量",
    "Số lượng tối đa",
};

// The goods' names also follow shopDetailUpgrades and a space ("Increase time to use JETPACK").
const LangText AllLanguages::shopHoverboard = {
    "HOVERBOARD", "ХОВЕРБОРД",    "HOVERBOARD", "HOVERBOARD", "HOVERBOARD", "HOVERBOARD",
    "لوح طائر",   "ホバーボード", "호버보드",   "悬浮滑板",   "VÁN TRƯỢT",
};

// Japanese and Chinese share the same two characters. The Chinese name also appears inside
// shopDetailChestbox, so a new name has to be carried over there.
const LangText AllLanguages::shopChestBox = {
    "CHEST BOX",   "СУНДУК", "COFFRE",    "SCHATZTRUHE", "COFRE",     "BAÚ",
    "صندوق الكنز", "宝箱",   "보물 상자", "宝箱",        "RƯƠNG BÁU",
};

// The name of the good itself; its description, shopDetailHeadstart, speaks of the hoverbike
// instead.
const LangText AllLanguages::shopHeadStart = {
    "HEADSTART",   "БЫСТРЫЙ СТАРТ",  "DÉPART RAPIDE", "SCHNELLSTART", "INICIO RÁPIDO",  "INÍCIO RÁPIDO",
    "بداية سريعة", "ヘッドスタート", "헤드 스타트",   "快速起步",     "KHỞI ĐẦU NHANH",
};

// Needs a name distinct from shop2xMultiplier in each language, since both concern the score:
// Vietnamese has "raise score" here and "multiply score by 2" there.
const LangText AllLanguages::shopScoreBooster = {
    "SCOREBOOSTER",          "УСИЛИТЕЛЬ ОЧКОВ",   "BOOST DE SCORE", "PUNKTE-BOOSTER",
    "POTENCIADOR DE PUNTOS", "IMPULSO DE PONTOS", "معزز النقاط",    "スコアブースター",
    "점수 부스터",           "分数加成",          "TĂNG ĐIỂM",
};

// Written without an article, so that it can follow the prefix directly: "Längere Wirkung für
// JETPACK".
const LangText AllLanguages::shopJetpack = {
    "JETPACK",     "ДЖЕТПАК",        "JETPACK", "JETPACK",  "JETPACK",       "JETPACK",
    "حقيبة نفاثة", "ジェットパック", "제트팩",  "喷气背包", "BALO PHẢN LỰC",
};

// Plural in Russian, French and Spanish, where a pair of shoes is meant, so text placed around
// this name should not assume a singular.
const LangText AllLanguages::shopSneaker = {
    "SUPER SNEAKER", "СУПЕРКРОССОВКИ",     "SUPER BASKETS", "SUPER-SNEAKER", "SÚPER ZAPATILLAS", "SUPERTÊNIS",
    "حذاء خارق",     "スーパースニーカー", "슈퍼 운동화",   "超级跑鞋",      "SIÊU GIÀY",
};

const LangText AllLanguages::shopCoinMagnet = {
    "COIN MAGNET",     "МАГНИТ ДЛЯ МОНЕТ", "AIMANT À PIÈCES", "MÜNZMAGNET", "IMÁN DE MONEDAS", "ÍMÃ DE MOEDAS",
    "مغناطيس العملات", "コインマグネット", "코인 자석",       "金币磁铁",   "NAM CHÂM HÚT XU",
};

// The factor is a digit in nine entries and a word for "double" in Arabic and Chinese; searching
// for "2" does not find them all.
const LangText AllLanguages::shop2xMultiplier = {
    "2X MULTIPLIER", "МНОЖИТЕЛЬ X2", "MULTIPLICATEUR X2", "2X-MULTIPLIKATOR", "MULTIPLICADOR X2", "MULTIPLICADOR 2X",
    "مضاعفة النقاط", "スコア2倍",    "2배 점수",          "双倍得分",         "NHÂN 2 ĐIỂM",
};

// Repeated inside shopDetailHeadstart, in Arabic with the article added, so renaming it means
// editing both rows.
const LangText AllLanguages::shopHoverbike = {
    "HOVERBIKE",   "ХОВЕРБАЙК",    "HOVERBIKE",  "HOVERBIKE", "HOVERBIKE", "HOVERBIKE",
    "دراجة طائرة", "ホバーバイク", "호버바이크", "悬浮摩托",  "XE BAY",
};

// Followed by a space and the name of the good, so it ends where a name can follow.
const LangText AllLanguages::shopDetailUpgrades = {
    "Increase time to use",   "Дольше действует:",      "Durée prolongée :",      "Längere Wirkung für",
    "Más tiempo de uso para", "Mais tempo de uso para", "زيادة مدة استخدام",      "使用時間アップ：",
    "사용 시간 증가:",        "延长使用时间：",         "Tăng thời gian sử dụng",
};

// French, German and Spanish address the player formally here, and the other descriptions do so
// wherever they address the player; Russian uses the familiar form. The sentence states a game
// rule and has to change if that rule does.
const LangText AllLanguages::shopDetailHoverboard = {
    "If you hit an object while riding a hoverboard, your run won't end.",
    "Если на ховерборде врежешься в препятствие, забег не закончится.",
    "Si vous heurtez un obstacle sur un hoverboard, votre course continue.",
    "Wenn Sie auf dem Hoverboard gegen ein Hindernis prallen, endet Ihr Lauf nicht.",
    "Si choca con un objeto mientras va en hoverboard, su carrera no terminará.",
    "Se você bater em algo enquanto estiver no hoverboard, sua corrida não termina.",
    "إذا اصطدمت بعائق أثناء ركوب اللوح الطائر، فلن تنتهي جولتك.",
    "ホバーボードに乗っている間は、障害物にぶつかってもランが終わりません。",
    "호버보드를 타는 동안에는 장애물에 부딪혀도 달리기가 끝나지 않습니다.",
    "乘坐悬浮滑板时撞到障碍物，奔跑也不会结束。",
    "Nếu va phải vật cản khi đang đi ván trượt, lượt chạy của bạn sẽ không kết thúc.",
};

// The list of prizes is left open in all eleven languages ("and more"), so a new kind of prize
// needs no edit, but dropping coins, keys or hoverboards does.
const LangText AllLanguages::shopDetailChestbox = {
    "It is a mystery gift box, with random prizes inside, such as, coins, keys, hoverboards and more.",
    "Таинственный сундук со случайными призами: монетами, ключами, ховербордами и не только.",
    "Un coffre mystère rempli de prix aléatoires : pièces, clés, hoverboards et plus encore.",
    "Eine geheimnisvolle Truhe mit zufälligen Preisen wie Münzen, Schlüsseln, Hoverboards und mehr.",
    "Es un cofre misterioso con premios aleatorios: monedas, llaves, hoverboards y mucho más.",
    "É um baú misterioso com prêmios aleatórios, como moedas, chaves, hoverboards e muito mais.",
    "صندوق هدايا غامض يحتوي على جوائز عشوائية مثل العملات والمفاتيح والألواح الطائرة وغير ذلك.",
    "ミステリーボックスです。コイン、カギ、ホバーボードなど、ランダムな賞品が入っています。",
    "코인, 열쇠, 호버보드 등 무작위 상품이 들어 있는 미스터리 상자입니다.",
    "神秘宝箱，内含金币、钥匙、悬浮滑板等随机奖品。",
    "Đây là rương quà bí ẩn chứa các phần thưởng ngẫu nhiên như xu, chìa khóa, ván trượt và nhiều hơn nữa.",
};

// Uses the name from shopHoverbike, in capitals where the script has them, so that the player can
// match it to the good.
const LangText AllLanguages::shopDetailHeadstart = {
    "Lets you use HOVERBIKE at any time.",
    "Позволяет в любой момент сесть на ХОВЕРБАЙК.",
    "Permet d'utiliser le HOVERBIKE à tout moment.",
    "Damit können Sie das HOVERBIKE jederzeit nutzen.",
    "Le permite usar la HOVERBIKE en cualquier momento.",
    "Permite usar a HOVERBIKE a qualquer momento.",
    "يتيح لك استخدام الدراجة الطائرة في أي وقت.",
    "いつでもホバーバイクを使えます。",
    "언제든지 호버바이크를 사용할 수 있습니다.",
    "可随时使用悬浮摩托。",
    "Cho phép dùng XE BAY bất cứ lúc nào.",
};

// Gives no figure, so the text holds whatever the size of the boost, unlike shop2xMultiplier.
const LangText AllLanguages::shopDetailScoreBooster = {
    "Boost your score while running.",
    "Увеличивает очки во время забега.",
    "Augmente votre score pendant la course.",
    "Steigert Ihre Punkte beim Laufen.",
    "Aumenta su puntuación mientras corre.",
    "Aumenta sua pontuação durante a corrida.",
    "يعزز نقاطك أثناء الجري.",
    "走っている間、スコアがアップします。",
    "달리는 동안 점수를 높여 줍니다.",
    "奔跑时提升你的得分。",
    "Tăng điểm khi đang chạy.",
};

}  // namespace qv
