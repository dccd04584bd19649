// Texts of the main page and its dialogs. Every row is in language order:
// EN, RU, FR, DE, ES, PT, AR, JA, KO, ZH, VI.
#include "lang/AllLanguages.h"

#include <string>

namespace qv {

namespace {

// A std::string copy of the game name, so that name + " is a fun..." joins text; two plain
// literals cannot be added. It must stay above menuInforDetail and menuInforEnd: globals in one
// source file that need construction at startup are built in the order they are defined, and those
// rows read this string while being built.
const std::string name{kGameName};

// The invite note carries the coins per friend as they stand when the table is built.
LangText ComposeNoteInvite(int coins) {
  // Converted once and reused in the eleven sentences. std::to_string writes plain digits with no
  // thousands separator, so 1000 becomes "1000" in every language.
  const std::string n = std::to_string(coins);
  // Most sentences are cut in two around the number, and a comma ends a language only after its
  // second half. The green tag opens before the number and closes after it, so both halves must
  // keep their part of the tag. With 50 coins the English row reads "(50 coins/ friend)" in green.
  // Arabic has no brackets and colours the whole phrase about getting the coins. The noun after
  // the number is fixed: Russian "монет" agrees with 50 or 100 but not with 1 or 2, so look at the
  // wording when the amount changes.
  return {
      "Send out invitations to your friends <color=green>(" + n +
          " coins/ friend)</color>. The more friends you invite, the more coins you will get.",
      "Отправь приглашения друзьям <color=green>(" + n +
          " монет за друга)</color>. Чем больше друзей пригласишь, тем больше монет получишь.",
      "Envoyez des invitations à vos amis <color=green>(" + n +
          " pièces par ami)</color>. Plus vous invitez d'amis, plus vous gagnez de pièces.",
      "Senden Sie Einladungen an Ihre Freunde <color=green>(" + n +
          " Münzen pro Freund)</color>. Je mehr Freunde Sie einladen, desto mehr Münzen erhalten Sie.",
      "Envíe invitaciones a sus amigos <color=green>(" + n +
          " monedas por amigo)</color>. Cuantos más amigos invite, más monedas conseguirá.",
      "Envie convites para seus amigos <color=green>(" + n +
          " moedas por amigo)</color>. Quanto mais amigos você convidar, mais moedas vai ganhar.",
      "أرسل دعوات إلى أصدقائك <color=green>واحصل على " + n +
          " عملة لكل صديق</color>. كلما دعوت أصدقاء أكثر، حصلت على عملات أكثر.",
      "友達に招待を送ろう<color=green>（1人につき" + n +
          "コイン）</color>。招待する友達が多いほど、たくさんのコインがもらえます。",
      "친구들에게 초대장을 보내세요 <color=green>(친구 1명당 " + n +
          "코인)</color>. 더 많은 친구를 초대할수록 더 많은 코인을 받을 수 있습니다.",
      "向好友发送邀请<color=green>（每位好友" + n + "金币）</color>。邀请的好友越多，获得的金币就越多。",
      "Gửi lời mời đến bạn bè <color=green>(" + n +
          " xu/ người bạn)</color>. Càng mời nhiều bạn, bạn càng nhận được nhiều xu.",
  };
}

// The share texts go out with the player's score, so they stay in English except Vietnamese.
LangText TenAndVietnamese(const std::string& firstTen, const std::string& vietnamese) {
  // Starts with empty strings; the loop and the line after it together fill each slot exactly
  // once.
  LangText t;
  // Stops one short of the end: with eleven languages i runs from 0 to 9, EN to ZH. The cast turns
  // the int counter into the unsigned index type.
  for (int i = 0; i < kLanguageCount - 1; ++i) t[static_cast<size_t>(i)] = firstTen;
  // Relies on Vietnamese being the last language, index 10 of eleven. A language added after it
  // would receive the Vietnamese text here, and Vietnamese players would get the first one.
  t[kLanguageCount - 1] = vietnamese;
  return t;
}

// For texts that are the same whatever language is chosen. The result still has a slot per
// language, so callers index it like a translated row.
LangText Same(const std::string& text) {
  LangText t;
  // fill writes to every slot whatever their number, so rows built this way need no edit when a
  // language is added.
  t.fill(text);
  return t;
}

}  // namespace

// The dots are three full stops in all eleven rows, not the single ellipsis character, so a font
// needs no extra glyph for them. menuPleaseWait is the firmer wording of the same request, with an
// exclamation mark.
const LangText AllLanguages::menuWaitMoment = {
    "Wait a moment...",
    "Секундочку...",
    "Un instant...",
    "Einen Moment...",
    "Espere un momento...",
    "Aguarde um momento...",
    "انتظر لحظة...",
    "少々お待ちください...",
    "잠시만 기다려 주세요...",
    "请稍候...",
    "Vui lòng đợi một chút...",
};

// Russian is a free rendering, roughly "Let's run!", not a translation of the English, so a
// difference in meaning there does not mean that the row has slipped. The list runs four to a
// line, which puts Arabic third on the second line.
const LangText AllLanguages::menuTapToPlay = {
    "Tap to play",         "Побежали!",        "Appuyez pour jouer", "Tippen sie spielen",
    "Toque para jugar",    "Toque para jogar", "انقر للعب",          "タップして プレイ",
    "재생하려면 탭하세요", "点击开始",         "Táp để chơi",
};

// One line offers two gifts, keys and a hoverboard; menuGetKeys and menuGetHoverboard offer them
// one at a time. Keep the nouns the same in the three rows.
const LangText AllLanguages::menuGetFree = {
    "Get free Keys, Hoverboard",       "Бесплатные ключи и ховерборд",       "Clés et hoverboard gratuits",
    "Schlüssel und Hoverboard gratis", "Llaves y hoverboard gratis",         "Chaves e hoverboard grátis",
    "احصل على مفاتيح ولوح طائر مجانًا", "カギとホバーボードを無料でゲット",   "무료 열쇠와 호버보드 받기",
    "免费获取钥匙和悬浮滑板",          "Nhận miễn phí Chìa khóa, Ván trượt",
};

// Makes a pair with menuOff, and the two should keep matching grammar within a language, as in
// Allumé and Éteint or Ligado and Desligado, so that a switch does not change style when it flips.
const LangText AllLanguages::menuOn = {
    "On", "Вкл", "Allumé", "Ein", "Encendido", "Ligado", "تشغيل", "オン", "켜기", "开", "Bật",
};

// The opposite of menuOn. Russian uses short forms in both, Вкл and Выкл, which differ by one
// letter in the middle, so take care when editing one of them.
const LangText AllLanguages::menuOff = {
    "Off", "Выкл", "Éteint", "Aus", "Apagado", "Desligado", "إيقاف", "オフ", "끄기", "关", "Tắt",
};

// First step of a scale with menuMedium and menuHigh. Arabic uses the feminine form in all three,
// so a reworded step has to keep that gender to fit the others.
const LangText AllLanguages::menuLow = {
    "Low", "Низко", "Bas", "Niedrig", "Bajo", "Baixo", "منخفضة", "低い", "낮은", "低", "Thấp",
};

const LangText AllLanguages::menuMedium = {
    "Medium", "Средне", "Moyen", "Mittel", "Medio", "Médio", "متوسطة", "媒体", "중간", "中", "Thường",
};

// Top step of the scale. Spanish and Portuguese are both "Alto" and each needs its own entry;
// dropping one would shift Arabic and the languages after it.
const LangText AllLanguages::menuHigh = {
    "High", "Высоко", "Haute", "Hoch", "Alto", "Alto", "عالية", "高い", "높음", "高", "Cao",
};

// The English is singular, but Russian, French, German, Spanish, Portuguese and Arabic are plural:
// the label means the group of friends, not one person. socialFriends has the same words in
// capitals.
const LangText AllLanguages::menuFriend = {
    "Friend", "Друзья", "Amis", "Freunde", "Amigos", "Amigos", "الأصدقاء", "フレンド", "친구", "好友", "Bạn bè",
};

// Japanese reads "within the country" and not "country", so it names a scope, and would not fit as
// the caption of a field that holds a country's name.
const LangText AllLanguages::menuCountry = {
    "Country", "Страна", "Pays", "Land", "País", "País", "الدولة", "国内", "국가", "国家", "Quốc gia",
};

// The missions dialog tells its two states apart by these texts: Apply and Cancel must
// differ in every language.
const LangText AllLanguages::menuApply = {
    "Apply", "Принять", "Accepter", "Annehmen", "Aceptar", "Aceitar", "قبول", "挑戦する", "도전", "接受", "Nhận",
};

// The texts must differ from menuApply within one language, not between languages: Spanish and
// Portuguese are both "Cancelar", which is fine because their Apply words are "Aceptar" and
// "Aceitar".
const LangText AllLanguages::menuCancel = {
    "Cancel", "Отмена", "Annuler", "Abbrechen", "Cancelar", "Cancelar", "إلغاء", "キャンセル", "취소", "取消", "Hủy",
};

// The wording is about sharing, not uploading, and takes the same verb as menuShare in the
// languages that have one, such as PARTAGER, TEILEN and COMPARTIR. Change both rows together.
const LangText AllLanguages::menuUpVideo = {
    "SHARE VIDEO",    "ПОДЕЛИТЬСЯ ВИДЕО", "PARTAGER LA VIDÉO", "VIDEO TEILEN", "COMPARTIR VÍDEO", "COMPARTILHAR VÍDEO",
    "مشاركة الفيديو", "動画をシェア",     "영상 공유",         "分享视频",     "CHIA SẺ VIDEO",
};

// English and French are spelled alike, so seeing MISSIONS on screen does not show which of the
// two languages is active.
const LangText AllLanguages::menuMissions = {
    "MISSIONS", "ЗАДАНИЯ",    "MISSIONS", "MISSIONEN", "MISIONES", "MISSÕES",
    "المهام",   "ミッション", "미션",     "任务",      "NHIỆM VỤ",
};

// Singular, where menuMissions is plural in the languages that mark number. Widths range from 4
// letters in French to 15 in German, so size a button by the German word.
const LangText AllLanguages::menuChallenge = {
    "CHALLENGE",  "ИСПЫТАНИЕ", "DÉFI", "HERAUSFORDERUNG", "DESAFÍO", "DESAFIO", "التحدي",
    "チャレンジ", "챌린지",    "挑战", "THỬ THÁCH",
};

// Twin of menuTitleChallenge: same verb, with items as the object instead of letters. The two
// headings tell the player which kind of pickup counts.
const LangText AllLanguages::menuTitleMissions = {
    "Collect items",     "Собери предметы", "Ramassez des objets", "Gegenstände sammeln",
    "Recoja objetos",    "Colete itens",    "اجمع العناصر",        "アイテムを集めよう",
    "아이템을 모으세요", "收集道具",        "Thu thập vật phẩm",
};

// Reuses the verb of menuTitleMissions in each language, so only the noun sets the two headings
// apart; a new verb belongs in both rows.
const LangText AllLanguages::menuTitleChallenge = {
    "Collect letters", "Собери буквы",  "Ramassez des lettres", "Buchstaben sammeln",
    "Recoja letras",   "Colete letras", "اجمع الحروف",          "文字を集めよう",
    "글자를 모으세요", "收集字母",      "Thu thập chữ cái",
};

// Shown for an empty state, so it is a full phrase and not menuMissions with a zero in front.
// Languages with case or gender need their own form after "no", as in Russian "Нет заданий".
const LangText AllLanguages::menuNoMissions = {
    "No missions",  "Нет заданий",    "Aucune mission", "Keine Missionen", "No hay misiones",   "Nenhuma missão",
    "لا توجد مهام", "ミッションなし", "미션 없음",      "暂无任务",        "Không có nhiệm vụ",
};

// The counterpart of menuNoMissions for challenges. Its noun is the one from menuChallenge, put
// into the form that "no" asks for: Russian ИСПЫТАНИЕ becomes "испытаний".
const LangText AllLanguages::menuNoChallenge = {
    "No challenge",    "Нет испытаний",  "Aucun défi",         "Keine Herausforderung",
    "No hay desafíos", "Nenhum desafio", "لا توجد تحديات",     "チャレンジなし",
    "챌린지 없음",     "暂无挑战",       "Không có thử thách",
};

// Long sentences are split over two literals that the compiler joins, so a language ends at the
// comma and not at the line end. The space before a split is part of the text, and without it two
// words would run together. Japanese needs none; its split falls just before the final full stop.
// The sentence says the gift is shown above, so the layout must keep the gift over this text.
const LangText AllLanguages::menuNoteMissions = {
    "While running, you will see different items on your way. Pick them up, if you collect the necessary number, you "
    "will be rewarded with the gift as shown above.",
    "Во время забега тебе будут попадаться разные предметы. Собирай их: когда наберёшь нужное количество, получишь "
    "подарок, показанный выше.",
    "Pendant votre course, vous verrez différents objets sur votre chemin. Ramassez-les : si vous en réunissez le "
    "nombre requis, vous recevrez le cadeau indiqué ci-dessus.",
    "Beim Laufen begegnen Ihnen verschiedene Gegenstände. Sammeln Sie sie ein: Wenn Sie die nötige Anzahl haben, "
    "erhalten Sie das oben gezeigte Geschenk.",
    "Mientras corre, verá distintos objetos en su camino. Recójalos: si reúne la cantidad necesaria, recibirá el "
    "regalo que se muestra arriba.",
    "Durante a corrida, você verá vários itens pelo caminho. Pegue-os: se coletar a quantidade necessária, ganhará o "
    "presente mostrado acima.",
    "أثناء الجري سترى عناصر مختلفة في طريقك. اجمعها، وإذا جمعت العدد المطلوب فستحصل على الهدية الموضحة أعلاه.",
    "走っていると、道にいろいろなアイテムが出てきます。拾って必要な数を集めると、上に表示されたプレゼントがもらえます"
    "。",
    "달리는 동안 길에서 다양한 아이템을 만나게 됩니다. 아이템을 주워 필요한 개수를 모으면 위에 표시된 선물을 받을 수 "
    "있습니다.",
    "奔跑途中，你会在路上看到各种道具。拾取它们，收集到所需数量后，即可获得上方所示的礼物。",
    "Khi chạy, bạn sẽ thấy nhiều vật phẩm khác nhau trên đường. Hãy nhặt chúng, nếu thu thập đủ số lượng cần thiết, "
    "bạn sẽ nhận được phần quà như hình trên.",
};

// Built like menuNoteMissions, with split literals and commas that end a language. It differs in
// two promises: the letters must complete the word displayed above this text, and the gift is
// random, so this text does not point to a gift shown in advance.
const LangText AllLanguages::menuNoteChallenge = {
    "While running, you will see the alphabet shown on the road. Pick them up, if you collect the full letters in the "
    "word above, you will be rewarded with a random gift.",
    "Во время забега на дороге будут появляться буквы. Собирай их: когда соберёшь все буквы слова выше, получишь "
    "случайный подарок.",
    "Pendant votre course, des lettres apparaîtront sur la route. Ramassez-les : si vous réunissez toutes les lettres "
    "du mot ci-dessus, vous recevrez un cadeau surprise.",
    "Beim Laufen erscheinen Buchstaben auf der Straße. Sammeln Sie sie ein: Wenn Sie alle Buchstaben des Wortes oben "
    "haben, erhalten Sie ein zufälliges Geschenk.",
    "Mientras corre, verá letras en el camino. Recójalas: si reúne todas las letras de la palabra de arriba, recibirá "
    "un regalo aleatorio.",
    "Durante a corrida, você verá letras na pista. Pegue-as: se coletar todas as letras da palavra acima, ganhará um "
    "presente aleatório.",
    "أثناء الجري سترى حروفًا على الطريق. اجمعها، وإذا جمعت كل حروف الكلمة أعلاه فستحصل على هدية عشوائية.",
    "走っていると、道に文字が現れます。拾って上の単語の文字をすべて集めると、ランダムなプレゼントがもらえます。",
    "달리는 동안 길 위에 알파벳이 나타납니다. 글자를 주워 위 단어의 모든 글자를 모으면 무작위 선물을 받을 수 있습니다.",
    "奔跑途中，路上会出现字母。拾取它们，集齐上方单词的所有字母，即可获得随机礼物。",
    "Khi chạy, bạn sẽ thấy các chữ cái xuất hiện trên đường. Hãy nhặt chúng, nếu thu thập đủ các chữ cái của từ bên "
    "trên, bạn sẽ nhận được một phần quà ngẫu nhiên.",
};

// Most rows do not translate "run": Russian, Spanish and Portuguese say "records", French, German,
// Japanese, Korean and Chinese "ranking" or "leaderboard". Judge a new wording against that
// meaning.
const LangText AllLanguages::menuTopRun = {
    "TOP RUN",      "РЕКОРДЫ",    "CLASSEMENT", "BESTENLISTE", "RÉCORDS",  "RECORDES",
    "أفضل النتائج", "ランキング", "랭킹",       "排行榜",      "XẾP HẠNG",
};

// Vietnamese uses "character", the same words as in heroCharacters, while the other languages say
// "hero". The two rows therefore look identical in Vietnamese only.
const LangText AllLanguages::menuHero = {
    "HERO", "ГЕРОЙ", "HÉROS", "HELD", "HÉROE", "HERÓI", "البطل", "ヒーロー", "영웅", "英雄", "NHÂN VẬT",
};

// German keeps the English word, so entries 0 and 3 are equal on purpose.
const LangText AllLanguages::menuShop = {
    "SHOP", "МАГАЗИН", "BOUTIQUE", "SHOP", "TIENDA", "LOJA", "المتجر", "ショップ", "상점", "商店", "CỬA HÀNG",
};

// English, German and Portuguese share one spelling; all three entries are needed to keep Arabic
// at index 6.
const LangText AllLanguages::menuOnline = {
    "ONLINE",       "ОНЛАЙН",     "EN LIGNE", "ONLINE", "EN LÍNEA",   "ONLINE",
    "عبر الإنترنت", "オンライン", "온라인",   "在线",   "TRỰC TUYẾN",
};

// The word is an action, with a verb in most languages, and Chinese says "start". It would not do
// as a noun meaning a game or a match.
const LangText AllLanguages::menuPlay = {
    "PLAY", "ИГРАТЬ", "JOUER", "SPIELEN", "JUGAR", "JOGAR", "العب", "プレイ", "플레이", "开始", "CHƠI",
};

// An action label whose noun must match the coloured word in menuNoteHoverboard, because that note
// explains the same gift. Russian, for instance, has ХОВЕРБОРД in both.
const LangText AllLanguages::menuGetHoverboard = {
    "GET HOVERBOARD",       "ПОЛУЧИТЬ ХОВЕРБОРД", "OBTENIR UN HOVERBOARD", "HOVERBOARD HOLEN",
    "CONSEGUIR HOVERBOARD", "GANHAR HOVERBOARD",  "احصل على لوح طائر",     "ホバーボードをゲット",
    "호버보드 받기",        "获取悬浮滑板",       "NHẬN VÁN TRƯỢT",
};

// Same verb as menuGetHoverboard within each language, with keys as the noun. The noun returns in
// colour in menuNoteKeys.
const LangText AllLanguages::menuGetKeys = {
    "GET KEYS",        "ПОЛУЧИТЬ КЛЮЧИ", "OBTENIR DES CLÉS", "SCHLÜSSEL HOLEN", "CONSEGUIR LLAVES", "GANHAR CHAVES",
    "احصل على مفاتيح", "カギをゲット",   "열쇠 받기",        "获取钥匙",        "NHẬN CHÌA KHÓA",
};

// The bare verb or noun; menuButtonShare is the longer call to do it now.
const LangText AllLanguages::menuShare = {
    "SHARE",  "ПОДЕЛИТЬСЯ", "PARTAGER", "TEILEN", "COMPARTIR", "COMPARTILHAR",
    "مشاركة", "シェア",     "공유",     "分享",   "CHIA SẺ",
};

// Adds "now" to menuShare except in Russian, where the two rows are identical. Code must not tell
// the heading from the button by comparing their texts.
const LangText AllLanguages::menuButtonShare = {
    "SHARE NOW", "ПОДЕЛИТЬСЯ",   "PARTAGER MAINTENANT", "JETZT TEILEN", "COMPARTIR AHORA", "COMPARTILHAR AGORA",
    "شارك الآن", "今すぐシェア", "지금 공유",           "立即分享",     "CHIA SẺ NGAY",
};

// The green tags are markup around the character's name and must be opened and closed in each
// language. The name stays "Stella" in Latin letters except in Arabic, which also spells Facebook
// in Arabic script. The reward is written into the sentence, so giving away another character
// means editing all eleven rows.
const LangText AllLanguages::menuNoteShare = {
    "Share this game with your friends on your Facebook page to unlock <color=green>Stella</color> for free.",
    "Поделись игрой с друзьями на своей странице Facebook и бесплатно открой <color=green>Stella</color>.",
    "Partagez ce jeu avec vos amis sur votre page Facebook pour débloquer <color=green>Stella</color> gratuitement.",
    "Teilen Sie dieses Spiel mit Ihren Freunden auf Ihrer Facebook-Seite, um <color=green>Stella</color> kostenlos "
    "freizuschalten.",
    "Comparta este juego con sus amigos en su página de Facebook para desbloquear a <color=green>Stella</color> "
    "gratis.",
    "Compartilhe este jogo com seus amigos na sua página do Facebook para desbloquear <color=green>Stella</color> "
    "grátis.",
    "شارك هذه اللعبة مع أصدقائك على صفحتك في فيسبوك لفتح <color=green>ستيلا</color> مجانًا.",
    "Facebookページでこのゲームを友達にシェアすると、<color=green>Stella</color>が無料で解放されます。",
    "Facebook 페이지에서 친구들에게 이 게임을 공유하고 <color=green>Stella</color>를 무료로 잠금 해제하세요.",
    "在你的 Facebook 主页上与好友分享这款游戏，即可免费解锁<color=green>Stella</color>。",
    "Chia sẻ trò chơi này với bạn bè trên trang Facebook của bạn để mở khóa miễn phí <color=green>Stella</color>.",
};

// Short form of menuButtonInvite. These are translated, unlike menuTitleInvite, which is English
// for every language.
const LangText AllLanguages::menuInvite = {
    "INVITE", "ПРИГЛАСИТЬ", "INVITER", "EINLADEN", "INVITAR", "CONVIDAR", "دعوة", "招待", "초대", "邀请", "MỜI",
};

// Russian again leaves out "now" and equals menuInvite, as happens with menuShare and
// menuButtonShare.
const LangText AllLanguages::menuButtonInvite = {
    "INVITE NOW", "ПРИГЛАСИТЬ", "INVITER MAINTENANT", "JETZT EINLADEN", "INVITAR AHORA", "CONVIDAR AGORA",
    "ادعُ الآن",   "今すぐ招待", "지금 초대",          "立即邀请",       "MỜI NGAY",
};

// Built once at startup from the default bonus. The row is const, so its number stays the same for
// the whole run even if a different bonus applies later. ComposeNoteInvite is visible only in this
// file, so a text with another amount has to be made here.
const LangText AllLanguages::menuNoteInvite = ComposeNoteInvite(kDefaultCoinBonusInvite);

// French is the widest at 23 characters against 14 in English, which matters for a button.
// Vietnamese stands alone on the last line only because the list runs five to a line.
const LangText AllLanguages::menuFindOpponents = {
    "FIND OPPONENTS",      "НАЙТИ СОПЕРНИКОВ", "TROUVER DES ADVERSAIRES", "GEGNER FINDEN", "BUSCAR RIVALES",
    "ENCONTRAR OPONENTES", "ابحث عن منافسين",  "対戦相手を探す",          "상대 찾기",     "寻找对手",
    "TÌM ĐỐI THỦ",
};

// A noun, "review", despite the field's name; the verb for the button is in menuButtonRate.
const LangText AllLanguages::menuRate = {
    "REVIEW", "ОТЗЫВ", "AVIS", "BEWERTUNG", "RESEÑA", "AVALIAÇÃO", "مراجعة", "レビュー", "리뷰", "评价", "NHẬN XÉT",
};

// The verb that goes with the noun in menuRate. Japanese, Korean and Chinese build it from the
// same root that is coloured in menuNoteRate.
const LangText AllLanguages::menuButtonRate = {
    "RATE", "ОЦЕНИТЬ", "NOTER", "BEWERTEN", "VALORAR", "AVALIAR", "قيّم", "評価する", "평가하기", "去评分", "ĐÁNH GIÁ",
};

// The coloured word comes first in all eleven rows. The tag closes right after the stem in
// Japanese and Korean, so the particle or ending that follows stays uncoloured; moving the closing
// tag would colour grammar along with the word.
const LangText AllLanguages::menuNoteRate = {
    "<color=green>Rate</color> and review.",
    "<color=green>Оцени</color> игру и оставь отзыв.",
    "<color=green>Notez</color> le jeu et donnez votre avis.",
    "<color=green>Bewerten</color> Sie das Spiel und schreiben Sie eine Rezension.",
    "<color=green>Valore</color> el juego y deje su reseña.",
    "<color=green>Avalie</color> e comente.",
    "<color=green>قيّم</color> اللعبة واكتب مراجعة.",
    "<color=green>評価</color>とレビューをお願いします。",
    "<color=green>평가</color>하고 리뷰를 남겨 주세요.",
    "<color=green>评分</color>并发表评价。",
    "<color=green>Đánh giá</color> và nhận xét.",
};

// Says that the button is below, so the text has to stay above its button. The coloured word is in
// capitals where the script has them, like the label in menuGetHoverboard. Green marks the
// hoverboard here and orange marks the keys in menuNoteKeys.
const LangText AllLanguages::menuNoteHoverboard = {
    "Click the button below to get free <color=green>HOVERBOARD</color>.",
    "Нажми кнопку ниже, чтобы бесплатно получить <color=green>ХОВЕРБОРД</color>.",
    "Appuyez sur le bouton ci-dessous pour obtenir un <color=green>HOVERBOARD</color> gratuit.",
    "Tippen Sie auf die Schaltfläche unten, um ein kostenloses <color=green>HOVERBOARD</color> zu erhalten.",
    "Toque el botón de abajo para conseguir un <color=green>HOVERBOARD</color> gratis.",
    "Toque no botão abaixo para ganhar um <color=green>HOVERBOARD</color> grátis.",
    "اضغط على الزر أدناه للحصول على <color=green>لوح طائر</color> مجانًا.",
    "下のボタンを押すと、<color=green>ホバーボード</color>が無料でもらえます。",
    "아래 버튼을 눌러 <color=green>호버보드</color>를 무료로 받으세요.",
    "点击下方按钮，免费获取<color=green>悬浮滑板</color>。",
    "Nhấn nút bên dưới để nhận <color=green>VÁN TRƯỢT</color> miễn phí.",
};

// Same sentence as menuNoteHoverboard with orange tags and a plural noun. That plural changes the
// words around it, as in French "des CLÉS gratuites" against "un HOVERBOARD gratuit", so one row
// cannot be made from the other by swapping the noun.
const LangText AllLanguages::menuNoteKeys = {
    "Click the button below to get free <color=orange>KEYS</color>.",
    "Нажми кнопку ниже, чтобы бесплатно получить <color=orange>КЛЮЧИ</color>.",
    "Appuyez sur le bouton ci-dessous pour obtenir des <color=orange>CLÉS</color> gratuites.",
    "Tippen Sie auf die Schaltfläche unten, um kostenlose <color=orange>SCHLÜSSEL</color> zu erhalten.",
    "Toque el botón de abajo para conseguir <color=orange>LLAVES</color> gratis.",
    "Toque no botão abaixo para ganhar <color=orange>CHAVES</color> grátis.",
    "اضغط على الزر أدناه للحصول على <color=orange>مفاتيح</color> مجانًا.",
    "下のボタンを押すと、<color=orange>カギ</color>が無料でもらえます。",
    "아래 버튼을 눌러 <color=orange>열쇠</color>를 무료로 받으세요.",
    "点击下方按钮，免费获取<color=orange>钥匙</color>。",
    "Nhấn nút bên dưới để nhận <color=orange>CHÌA KHÓA</color> miễn phí.",
};

// Punctuation follows each language: French puts a space before the exclamation mark, Spanish
// opens with an inverted one, and Japanese and Chinese use the full-width form. Do not even them
// out.
const LangText AllLanguages::menuPleaseWait = {
    "Please wait!",   "Минутку!",         "Veuillez patienter !", "Bitte warten!", "¡Espere, por favor!", "Aguarde!",
    "يرجى الانتظار!", "お待ちください！", "잠시 기다려 주세요!",  "请稍候！",      "Vui lòng chờ!",
};

// The verb means watching, as in French "regarder" or Portuguese "assistir", so the row suits
// something that plays and not a page to read.
const LangText AllLanguages::menuClickView = {
    "Click view",          "Нажми для просмотра", "Appuyez pour regarder", "Zum Ansehen tippen", "Toque para ver",
    "Toque para assistir", "اضغط للمشاهدة",       "タップして視聴",        "눌러서 보기",        "点击观看",
    "Nhấn để xem",
};

// Title for the settings as a whole. Lengths run from two characters in Japanese, Korean and
// Chinese to 13 letters in German and Portuguese.
const LangText AllLanguages::menuSetting = {
    "SETTINGS",  "НАСТРОЙКИ", "PARAMÈTRES", "EINSTELLUNGEN", "AJUSTES", "CONFIGURAÇÕES",
    "الإعدادات", "設定",      "설정",       "设置",          "CÀI ĐẶT",
};

// Spanish and Portuguese share one word, so this caption alone does not show which of them is
// active.
const LangText AllLanguages::menuLanguage = {
    "LANGUAGE", "ЯЗЫК", "LANGUE", "SPRACHE", "IDIOMA", "IDIOMA", "اللغة", "言語", "언어", "语言", "NGÔN NGỮ",
};

// Japanese uses the Latin abbreviation BGM, the everyday term there, so it is not an untranslated
// entry. This row covers music only; the other sounds are named by menuActionSound.
const LangText AllLanguages::menuBGMusic = {
    "BACKGROUND MUSIC", "ФОНОВАЯ МУЗЫКА",  "MUSIQUE DE FOND",  "HINTERGRUNDMUSIK",
    "MÚSICA DE FONDO",  "MÚSICA DE FUNDO", "الموسيقى الخلفية", "BGM",
    "배경 음악",        "背景音乐",        "NHẠC NỀN",
};

// The wording covers the game's sounds in general, not one action. Japanese and Chinese say "sound
// effects", which keeps it apart from menuBGMusic.
const LangText AllLanguages::menuActionSound = {
    "GAME SOUNDS",  "ЗВУКИ ИГРЫ", "SONS DU JEU", "SPIELSOUNDS", "SONIDOS DEL JUEGO", "SONS DO JOGO",
    "أصوات اللعبة", "効果音",     "게임 사운드", "游戏音效",    "ÂM THANH TRÒ CHƠI",
};

// Names a degree, not an on or off choice. Its word for effects is shared with menuSkyEffect in
// most languages, so change the term in both.
const LangText AllLanguages::menuLevelEffect = {
    "LEVEL OF EFFECTS", "УРОВЕНЬ ЭФФЕКТОВ", "NIVEAU DES EFFETS", "EFFEKTSTUFE", "NIVEL DE EFECTOS", "NÍVEL DE EFEITOS",
    "مستوى المؤثرات",   "エフェクトレベル", "효과 수준",         "特效等级",    "MỨC HIỆU ỨNG",
};

// Narrower than menuLevelEffect: only the effects of the sky.
const LangText AllLanguages::menuSkyEffect = {
    "SKY EFFECTS",   "ЭФФЕКТЫ НЕБА",   "EFFETS DU CIEL", "HIMMELSEFFEKTE", "EFECTOS DEL CIELO", "EFEITOS DO CÉU",
    "مؤثرات السماء", "空のエフェクト", "하늘 효과",      "天空特效",       "HIỆU ỨNG BẦU TRỜI",
};

// The widest entry is Russian with 16 letters, while Japanese and Korean take two characters, so a
// fixed column has to be sized for Russian.
const LangText AllLanguages::menuSensitivity = {
    "SENSITIVITY",  "ЧУВСТВИТЕЛЬНОСТЬ", "SENSIBILITÉ", "EMPFINDLICHKEIT",
    "SENSIBILIDAD", "SENSIBILIDADE",    "الحساسية",    "感度",
    "감도",         "灵敏度",           "ĐỘ NHẠY",
};

// English says "jump up", and the others simply say jump speed. The label is about how fast the
// jump goes, not how high.
const LangText AllLanguages::menuSpeedJump = {
    "JUMP UP SPEED", "СКОРОСТЬ ПРЫЖКА", "VITESSE DE SAUT", "SPRUNGTEMPO", "VELOCIDAD DE SALTO", "VELOCIDADE DO PULO",
    "سرعة القفز",    "ジャンプ速度",    "점프 속도",       "跳跃速度",    "TỐC ĐỘ NHẢY",
};

// Two lines in one string: the label, then after \n a note that the change needs a restart. The
// control must have room for both lines. Arabic writes the note without brackets, and Japanese and
// Chinese use full-width ones.
const LangText AllLanguages::menuCompititor = {
    "COMPETITOR\n(Need to reset)",   "СОПЕРНИКИ\n(нужен перезапуск)", "ADVERSAIRES\n(redémarrage requis)",
    "GEGNER\n(Neustart nötig)",      "RIVALES\n(requiere reiniciar)", "ADVERSÁRIOS\n(requer reinício)",
    "المنافسون\nيلزم إعادة التشغيل", "対戦相手\n（リセットが必要）",  "경쟁자\n(재시작 필요)",
    "对手\n（需重新开始）",          "ĐỐI THỦ\n(Cần chơi lại)",
};

// Spanish and Portuguese are identical and both entries stay, as the order of the row demands.
const LangText AllLanguages::menuCurvedWorld = {
    "CURVED WORLD",   "ИЗОГНУТЫЙ МИР",  "MONDE COURBÉ", "GEKRÜMMTE WELT", "MUNDO CURVO",   "MUNDO CURVO",
    "العالم المنحني", "カーブワールド", "곡면 월드",    "弯曲世界",       "THẾ GIỚI CONG",
};

// Japanese literally says "reduce the parallax effect", a familiar wording there for this kind of
// setting, so it is not a mismatch with the other rows.
const LangText AllLanguages::menuReduceMotion = {
    "REDUCE MOTION",      "МЕНЬШЕ ДВИЖЕНИЯ",   "RÉDUIRE LES ANIMATIONS", "BEWEGUNG REDUZIEREN",
    "REDUCIR MOVIMIENTO", "REDUZIR MOVIMENTO", "تقليل الحركة",           "視差効果を減らす",
    "동작 줄이기",        "减弱动态效果",      "GIẢM CHUYỂN ĐỘNG",
};

// German is cut down to "data protection", far shorter than French at 28 characters or Russian at
// 27. Leave room for those two.
const LangText AllLanguages::menuPrivacyPolicy = {
    "PRIVACY POLICY", "ПОЛИТИКА КОНФИДЕНЦИАЛЬНОСТИ", "POLITIQUE DE CONFIDENTIALITÉ",
    "DATENSCHUTZ",    "POLÍTICA DE PRIVACIDAD",      "POLÍTICA DE PRIVACIDADE",
    "سياسة الخصوصية", "プライバシーポリシー",        "개인정보 처리방침",
    "隐私政策",       "CHÍNH SÁCH BẢO MẬT",
};

// Means leaving the program, not ending one run, so it should not be reused for giving up a race.
const LangText AllLanguages::menuQuitGame = {
    "QUIT GAME",        "ВЫЙТИ ИЗ ИГРЫ", "QUITTER LE JEU", "SPIEL BEENDEN", "SALIR DEL JUEGO", "SAIR DO JOGO",
    "الخروج من اللعبة", "ゲームを終了",  "게임 종료",      "退出游戏",      "THOÁT TRÒ CHƠI",
};

// Order: English, Russian, French, German, Spanish, Portuguese, Arabic, Japanese, Korean, Chinese, Vietnamese.
const LangText AllLanguages::menuExportProgress = {
    "EXPORT PROGRESS",    "ЭКСПОРТ ПРОГРЕССА",  "EXPORTER LA PARTIE", "FORTSCHRITT EXPORTIEREN",
    "EXPORTAR PROGRESO",  "EXPORTAR PROGRESSO", "تصدير التقدم",       "進行状況を書き出す",
    "진행 상황 내보내기", "导出进度",           "XUẤT TIẾN TRÌNH",
};

// The reverse of menuExportProgress. French changes the article from "la partie" to "une partie":
// the player exports the current game but imports some saved one.
const LangText AllLanguages::menuImportProgress = {
    "IMPORT PROGRESS",    "ИМПОРТ ПРОГРЕССА",   "IMPORTER UNE PARTIE", "FORTSCHRITT IMPORTIEREN",
    "IMPORTAR PROGRESO",  "IMPORTAR PROGRESSO", "استيراد التقدم",      "進行状況を読み込む",
    "진행 상황 가져오기", "导入进度",           "NHẬP TIẾN TRÌNH",
};

// Result text for an export that worked. It speaks of saving and not of exporting, and so does its
// opposite, menuProgressNotExported.
const LangText AllLanguages::menuProgressExported = {
    "PROGRESS SAVED",    "ПРОГРЕСС СОХРАНЁН", "PARTIE ENREGISTRÉE", "GESPEICHERT", "PROGRESO GUARDADO",
    "PROGRESSO SALVO",   "تم حفظ التقدم",     "保存しました",       "저장됨",      "进度已保存",
    "ĐÃ LƯU TIẾN TRÌNH",
};

// The failed counterpart of menuProgressExported. Japanese says "cannot save" and Korean "saving
// failed", while the others state that nothing was saved. Arabic ends the first line here, since
// seven texts fit on it.
const LangText AllLanguages::menuProgressNotExported = {
    "NOT SAVED",      "НЕ СОХРАНЕНО", "NON ENREGISTRÉ", "NICHT GESPEICHERT", "NO GUARDADO", "NÃO SALVO", "لم يتم الحفظ",
    "保存できません", "저장 실패",    "未保存",         "CHƯA LƯU",
};

// Blames the chosen file: it is not a saved game, or not a valid one. The text therefore suits an
// import that was refused because of its content, and would mislead for a cancelled choice.
const LangText AllLanguages::menuProgressNotImported = {
    "NOT A SAVED GAME",  "ЭТО НЕ СОХРАНЕНИЕ", "FICHIER INVALIDE", "KEIN SPIELSTAND",
    "ARCHIVO NO VÁLIDO", "ARQUIVO INVÁLIDO",  "ملف غير صالح",     "読み込めません",
    "불러올 수 없음",    "无效的存档",        "TỆP KHÔNG HỢP LỆ",
};

// The name is joined on while the row is built, so it cannot follow a later change.
// TenAndVietnamese puts the English sentence in the first ten slots. The Vietnamese one is written
// without accents, in plain ASCII letters.
const LangText AllLanguages::menuInforDetail =
    TenAndVietnamese(name + " is a fun, addicting, endless running game.",
                     name + " rat vui. hap dan, mot the loai tro choi chay vo han.");

const LangText AllLanguages::menuInforStart = TenAndVietnamese("I scored", "Toi dat duoc");

// Follows the score, which is why it begins in lower case with the word "points". The game name
// sits in the middle, so each language has two literals around name.
const LangText AllLanguages::menuInforEnd =
    TenAndVietnamese("points, in " + name + ", what about you?", "diem, trong tro choi " + name + ", con ban thi sao?");

// The message goes to another person, whose language is not known here, and the same English text
// is used for every player, Vietnamese included.
const LangText AllLanguages::menuMessageInvite = Same("Come play this great game!");

// English in every slot, matching menuMessageInvite, so the title and the message it belongs to
// stay in one language.
const LangText AllLanguages::menuTitleInvite = Same("INVITE FRIENDS");

// The friends dialog (login, friend codes, the player's name).

const LangText AllLanguages::socialFriends = {
    "FRIENDS", "ДРУЗЬЯ", "AMIS", "FREUNDE", "AMIGOS", "AMIGOS", "الأصدقاء", "フレンド", "친구", "好友", "BẠN BÈ",
};

// An action, as opposed to the state in socialLoggedIn. Spanish and Portuguese use "enter", and
// French uses the noun for connection.
const LangText AllLanguages::socialLogIn = {
    "LOG IN",       "ВОЙТИ",    "CONNEXION", "ANMELDEN", "ENTRAR",    "ENTRAR",
    "تسجيل الدخول", "ログイン", "로그인",    "登录",     "ĐĂNG NHẬP",
};

// The state after socialLogIn has succeeded. Russian addresses the player, "you have logged in",
// where the others use a participle or a short phrase.
const LangText AllLanguages::socialLoggedIn = {
    "LOGGED IN", "ВЫ ВОШЛИ",   "CONNECTÉ", "ANGEMELDET", "CONECTADO",    "CONECTADO",
    "تم الدخول", "ログイン中", "로그인됨", "已登录",     "ĐÃ ĐĂNG NHẬP",
};

// A caption for the player's own code, not a friend's. Korean says "my code", the usual viewpoint
// for such labels there, and socialYourName does the same.
const LangText AllLanguages::socialYourCode = {
    "YOUR CODE", "ВАШ КОД",        "TON CODE", "DEIN CODE", "TU CÓDIGO",  "SEU CÓDIGO",
    "رمزك",      "あなたのコード", "내 코드",  "你的代码",  "MÃ CỦA BẠN",
};

// Stands in for the code while the player is logged out, and tells them that logging in is what
// provides one.
const LangText AllLanguages::socialNoteLogIn = {
    "Log in for your friend code",
    "Войдите, чтобы получить код для друзей",
    "Connecte-toi pour obtenir ton code ami",
    "Melde dich an für deinen Freundescode",
    "Inicia sesión para tener tu código de amigo",
    "Entre para receber seu código de amigo",
    "سجّل الدخول لتحصل على رمز الصداقة",
    "ログインしてフレンドコードをもらおう",
    "로그인하고 친구 코드를 받으세요",
    "登录以获取你的好友代码",
    "Đăng nhập để nhận mã kết bạn",
};

// Uses the same possessive as socialYourCode in each language, so the two captions look alike when
// both are on screen.
const LangText AllLanguages::socialYourName = {
    "YOUR NAME", "ВАШЕ ИМЯ",     "TON NOM", "DEIN NAME", "TU NOMBRE",   "SEU NOME",
    "اسمك",      "あなたの名前", "내 이름", "你的名字",  "TÊN CỦA BẠN",
};

// An action for adding a friend. Depending on the case the outcome is reported by
// socialFriendAdded or socialFriendRequested.
const LangText AllLanguages::socialAdd = {
    "ADD", "ДОБАВИТЬ", "AJOUTER", "HINZUFÜGEN", "AÑADIR", "ADICIONAR", "أضف", "追加", "추가", "添加", "THÊM",
};

// The Russian entry is typed in Cyrillic letters that look just like the Latin OK. The strings are
// not equal, so comparing a label with "OK" would fail in Russian.
const LangText AllLanguages::socialOk = {
    "OK", "ОК", "OK", "OK", "OK", "OK", "حسنًا", "OK", "확인", "确定", "OK",
};

// Two texts to a line here, so Arabic opens the fourth line. The message speaks of the server and
// not of the internet, so it also holds when only the server cannot be reached.
const LangText AllLanguages::socialNoConnection = {
    "No connection to the server",  "Нет связи с сервером",
    "Pas de connexion au serveur",  "Keine Verbindung zum Server",
    "Sin conexión con el servidor", "Sem conexão com o servidor",
    "لا يوجد اتصال بالخادم",        "サーバーに接続できません",
    "서버에 연결할 수 없습니다",    "无法连接服务器",
    "Không kết nối được máy chủ",
};

// The 8 is typed into each sentence, not inserted as ComposeNoteInvite does with its number. If
// the length of a code changes, all eleven rows must be edited by hand.
const LangText AllLanguages::socialCodeLength = {
    "A friend code has 8 letters and digits",
    "Код друга: 8 букв и цифр",
    "Un code ami a 8 lettres et chiffres",
    "Ein Freundescode hat 8 Buchstaben und Ziffern",
    "Un código de amigo tiene 8 letras y cifras",
    "Um código de amigo tem 8 letras e números",
    "رمز الصديق من 8 حروف وأرقام",
    "フレンドコードは英数字8文字です",
    "친구 코드는 영문자와 숫자 8자입니다",
    "好友代码由8个字母和数字组成",
    "Mã bạn bè gồm 8 chữ cái và chữ số",
};

// Says that the friendship already exists, so it must not be used while the other player still has
// to accept; socialFriendRequested covers that case.
const LangText AllLanguages::socialFriendAdded = {
    "You are friends now!", "Теперь вы друзья!",       "Vous êtes amis !",       "Ihr seid jetzt Freunde!",
    "¡Ya sois amigos!",     "Agora vocês são amigos!", "أصبحتما صديقين!",        "フレンドになりました！",
    "이제 친구입니다!",     "你们现在是好友了！",      "Giờ hai bạn là bạn bè!",
};

// Adding by a friend's code asks them: friends once they accept (or add this player's code too).
const LangText AllLanguages::socialFriendRequested = {
    "Request sent: friends once they accept",
    "Запрос отправлен: вы станете друзьями, когда его примут",
    "Demande envoyée : amis dès qu'elle est acceptée",
    "Anfrage gesendet: Freunde, sobald sie angenommen wird",
    "Solicitud enviada: seréis amigos cuando la acepte",
    "Pedido enviado: serão amigos quando aceitarem",
    "تم إرسال الطلب: تصبحان صديقين عندما يقبله",
    "リクエストを送りました。承認されるとフレンドです",
    "요청을 보냈습니다. 상대가 수락하면 친구가 됩니다",
    "已发送请求：对方接受后即成为好友",
    "Đã gửi lời mời: thành bạn bè khi họ chấp nhận",
};

// The friends dialog's list of players waiting for an answer.
const LangText AllLanguages::socialRequests = {
    "REQUESTS", "ЗАПРОСЫ",    "DEMANDES", "ANFRAGEN", "SOLICITUDES", "PEDIDOS",
    "الطلبات",  "リクエスト", "요청",     "请求",     "LỜI MỜI",
};

// Explains the list under socialRequests. Japanese and Korean say that friend requests have
// arrived instead of describing the players, so the line only makes sense when the list has
// entries; socialNoRequests is for an empty one.
const LangText AllLanguages::socialRequestsNote = {
    "These players want to be your friends",
    "Эти игроки хотят дружить с вами",
    "Ces joueurs veulent être vos amis",
    "Diese Spieler möchten deine Freunde sein",
    "Estos jugadores quieren ser tus amigos",
    "Estes jogadores querem ser seus amigos",
    "هؤلاء اللاعبون يريدون مصادقتك",
    "フレンド申請が届いています",
    "친구 요청이 도착했습니다",
    "这些玩家想和你成为好友",
    "Những người chơi này muốn kết bạn",
};

// The empty case of the requests list. It speaks of requests that are waiting, so it does not
// claim that none was ever received.
const LangText AllLanguages::socialNoRequests = {
    "No requests waiting",    "Нет ожидающих запросов",        "Aucune demande en attente",
    "Keine offenen Anfragen", "No hay solicitudes pendientes", "Nenhum pedido pendente",
    "لا توجد طلبات بانتظارك", "届いたリクエストはありません",  "받은 요청이 없습니다",
    "没有待处理的请求",       "Không có lời mời nào",
};

// Confirms the player's own refusal of a request. It is in the past tense, so it belongs after the
// refusal has gone through.
const LangText AllLanguages::socialDeclined = {
    "Request declined",    "Запрос отклонён", "Demande refusée",    "Anfrage abgelehnt",
    "Solicitud rechazada", "Pedido recusado", "تم رفض الطلب",       "リクエストを断りました",
    "요청을 거절했습니다", "已拒绝请求",      "Đã từ chối lời mời",
};

// Signing out keeps the saved progress; only the login on this device ends.
const LangText AllLanguages::socialSignOut = {
    "SIGN OUT",     "ВЫЙТИ",      "DÉCONNEXION", "ABMELDEN", "CERRAR SESIÓN", "SAIR",
    "تسجيل الخروج", "ログアウト", "로그아웃",    "退出登录", "ĐĂNG XUẤT",
};

// Three steps in one text: the question, the promise that progress stays, and what a new login
// gives back. The promise must stay true to what signing out does. French, German and Spanish are
// split over two literals, and the space before the split keeps the words apart.
const LangText AllLanguages::socialSignOutNote = {
    "Sign out on this device? Your progress stays saved here. Log in again to see friends and post scores.",
    "Выйти на этом устройстве? Прогресс останется сохранён. Войдите снова, чтобы видеть друзей и отправлять рекорды.",
    "Se déconnecter sur cet appareil ? Votre progression reste enregistrée. Reconnectez-vous pour voir vos amis et "
    "envoyer vos scores.",
    "Auf diesem Gerät abmelden? Dein Fortschritt bleibt gespeichert. Melde dich wieder an, um Freunde zu sehen und "
    "Punkte zu senden.",
    "¿Cerrar sesión en este dispositivo? Tu progreso sigue guardado. Vuelve a entrar para ver a tus amigos y enviar "
    "puntuaciones.",
    "Sair neste aparelho? Seu progresso continua salvo. Entre de novo para ver amigos e enviar pontuações.",
    "تسجيل الخروج على هذا الجهاز؟ يبقى تقدمك محفوظًا هنا. سجّل الدخول مجددًا لرؤية أصدقائك وإرسال نتائجك.",
    "この端末でログアウトしますか？進行状況は保存されたままです。フレンドとスコア送信には再ログインしてください。",
    "이 기기에서 로그아웃할까요? 진행 상황은 그대로 저장됩니다. 친구와 점수 전송은 다시 로그인하면 됩니다.",
    "要在此设备上退出登录吗？你的进度会保留。重新登录即可查看好友并上传分数。",
    "Đăng xuất trên thiết bị này? Tiến trình vẫn được lưu. Đăng nhập lại để xem bạn bè và gửi điểm.",
};

// Concerns the other devices only; leaving this one is socialSignOut. French is the longest at 32
// characters, and Spanish leaves out the word for session to save room.
const LangText AllLanguages::socialSignOutOthers = {
    "SIGN OUT OTHER DEVICES",
    "ВЫЙТИ НА ДРУГИХ УСТРОЙСТВАХ",
    "DÉCONNECTER LES AUTRES APPAREILS",
    "ANDERE GERÄTE ABMELDEN",
    "CERRAR EN OTROS DISPOSITIVOS",
    "SAIR NOS OUTROS APARELHOS",
    "الخروج من الأجهزة الأخرى",
    "他の端末をログアウト",
    "다른 기기 로그아웃",
    "退出其他设备",
    "ĐĂNG XUẤT THIẾT BỊ KHÁC",
};

// Followed by the number of other devices signed out.
const LangText AllLanguages::socialSignedOutOthers = {
    "Other devices signed out:", "Выход на других устройствах:", "Autres appareils déconnectés :",
    "Andere Geräte abgemeldet:", "Otros dispositivos cerrados:", "Outros aparelhos desconectados:",
    "الأجهزة الأخرى التي خرجت:", "ログアウトした他の端末:",      "로그아웃된 다른 기기:",
    "已退出的其他设备：",        "Thiết bị khác đã đăng xuất:",
};

// The invite, copied; followed by the day code's end.
const LangText AllLanguages::menuInviteCopied = {
    "Copied: paste it in a message.",
    "Скопировано: вставьте в сообщение.",
    "Copié : collez-le dans un message.",
    "Kopiert: in eine Nachricht einfügen.",
    "Copiado: pégalo en un mensaje.",
    "Copiado: cole numa mensagem.",
    "تم النسخ: الصقه في رسالة.",
    "コピーしました。メッセージに貼り付けてください。",
    "복사했습니다. 메시지에 붙여 넣으세요.",
    "已复制：粘贴到消息中发送。",
    "Đã sao chép: dán vào tin nhắn.",
};

// Followed by the local date and time the day's code stops working.
const LangText AllLanguages::menuInviteUntil = {
    "The code works until", "Код действует до",        "Le code est valable jusqu'au",
    "Der Code gilt bis",    "El código vale hasta el", "O código vale até",
    "يعمل الرمز حتى",       "コードの有効期限:",       "코드 유효 기한:",
    "代码有效期至",         "Mã có hiệu lực đến",
};

}  // namespace qv
