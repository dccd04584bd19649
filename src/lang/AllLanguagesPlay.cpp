// Texts of the run, its HUD banners and its dialogs. Every row is in language order:
// EN, RU, FR, DE, ES, PT, AR, JA, KO, ZH, VI.
#include "lang/AllLanguages.h"

namespace qv {

// The bonus-road banner shows playBonus above playRoad; languages that name the road first
// put that word in the upper line.
const LangText AllLanguages::playBonus = {
    "BONUS", "БОНУСНАЯ", "ROUTE", "BONUS", "RUTA", "ESTRADA", "طريق", "ボーナス", "보너스", "奖励", "ĐƯỜNG",
};

// Lower line of the banner, read together with playBonus at the same language position. English
// gives BONUS over ROAD, while French gives ROUTE over BONUS, so this row holds the word for bonus
// in French, Spanish, Portuguese, Arabic and Vietnamese. Neither row can be used alone as a
// translation of its English word.
const LangText AllLanguages::playRoad = {
    "ROAD", "ДОРОГА", "BONUS", "STRECKE", "BONUS", "BÔNUS", "المكافأة", "ロード", "로드", "之路", "THƯỞNG",
};

// Upper and lower line of the race banner.
const LangText AllLanguages::playWinTop = {
    "YOU", "ВЫ", "VOUS AVEZ", "SIE HABEN", "HA", "VOCÊ", "لقد", "あなたの", "당신의", "你", "BẠN",
};

// Has the same strings as playWinTop in all languages, yet stays a separate row, so a language can
// open the losing line differently without touching the winning one. Its other half is
// playLoseDown.
const LangText AllLanguages::playLoseTop = {
    "YOU", "ВЫ", "VOUS AVEZ", "SIE HABEN", "HA", "VOCÊ", "لقد", "あなたの", "당신의", "你", "BẠN",
};

// Completes playWinTop and must agree with it in grammar. French splits as VOUS AVEZ over GAGNÉ
// and Spanish as HA over GANADO, with the auxiliary verb in the upper line. Russian ПОБЕДИЛИ is
// the form that goes with ВЫ, so changing the pronoun means changing this word too.
const LangText AllLanguages::playWinDown = {
    "WIN", "ПОБЕДИЛИ", "GAGNÉ", "GEWONNEN", "GANADO", "VENCEU", "فزت", "勝ち", "승리", "赢了", "THẮNG",
};

// Completes playLoseTop in the same way, as in SIE HABEN over VERLOREN. Moving an auxiliary verb
// into this row would print it twice unless it also leaves the upper one.
const LangText AllLanguages::playLoseDown = {
    "LOSE", "ПРОИГРАЛИ", "PERDU", "VERLOREN", "PERDIDO", "PERDEU", "خسرت", "負け", "패배", "输了", "THUA",
};

// The result as one self-contained string, not a join of the two banner lines. Spanish HA GANADO
// happens to equal the joined banner, but Russian has the noun ПОБЕДА where the banner reads ВЫ
// ПОБЕДИЛИ. An edit to the banner rows therefore doesn't carry over to this one.
const LangText AllLanguages::playYouWin = {
    "YOU WIN", "ПОБЕДА", "VICTOIRE", "GEWONNEN", "HA GANADO", "VOCÊ VENCEU",
    "لقد فزت", "勝利",   "승리",     "你赢了",   "BẠN THẮNG",
};

// Counterpart of playYouWin and just as independent of the banner: Japanese has 敗北 here but 負け in
// playLoseDown.
const LangText AllLanguages::playYouLose = {
    "YOU LOSE", "ПОРАЖЕНИЕ", "DÉFAITE", "VERLOREN", "HA PERDIDO", "VOCÊ PERDEU",
    "لقد خسرت", "敗北",      "패배",    "你输了",   "BẠN THUA",
};

// Follows "+" and an amount.
const LangText AllLanguages::playCoins = {
    "coins", "монет", "pièces", "Münzen", "monedas", "moedas", "عملة", "コイン", "코인", "金币", "xu",
};

// "?" is replaced by 3, 10 or 30; the wording must read well with each of them.
const LangText AllLanguages::playWinXTimes = {
    "WIN ? TIMES",       "ПОБЕД: ?", "? VICTOIRES", "? SIEGE", "? VICTORIAS", "? VITÓRIAS",
    "عدد الانتصارات: ?", "?回勝利",  "?회 승리",    "胜利?次", "THẮNG ? LẦN",
};

// The word for bonus standing on its own. playBonus can't take its place, because that row would
// give ROUTE in French and the adjective БОНУСНАЯ in Russian.
const LangText AllLanguages::playBonusTitle = {
    "BONUS", "БОНУС", "BONUS", "BONUS", "BONUS", "BÔNUS", "مكافأة", "ボーナス", "보너스", "奖励", "THƯỞNG",
};

const LangText AllLanguages::playBonusButton = {
    "OKAY", "ХОРОШО", "D'ACCORD", "OK", "ACEPTAR", "OK", "حسنًا", "OK", "확인", "好的", "ĐỒNG Ý",
};

// French, German and Portuguese share REVANCHE, and each still needs its own entry to keep the
// later languages in position.
const LangText AllLanguages::playRematch = {
    "REMATCH",      "РЕВАНШ", "REVANCHE", "REVANCHE", "REVANCHA", "REVANCHE",
    "إعادة السباق", "再戦",   "재대결",   "再战",     "TÁI ĐẤU",
};

// The amount 5000 and the name Outspace SL are written into each translation, with no placeholder,
// so a change to the reward has to be made in all of them. The French, German and Portuguese texts
// are split over two adjacent literals, which the compiler joins into one string. A comma between
// the halves would make two entries and shift the languages after them, and the space after
// "Outspace" before the split is what keeps the name as two words.
const LangText AllLanguages::playBonusContent = {
    "You get <color=orange>5000</color> coins and unlock the <color=green>Outspace SL</color> for the first time play.",
    "За первую игру ты получаешь <color=orange>5000</color> монет и открываешь <color=green>Outspace SL</color>.",
    "Pour votre première partie, vous recevez <color=orange>5000</color> pièces et débloquez le <color=green>Outspace "
    "SL</color>.",
    "Für Ihr erstes Spiel erhalten Sie <color=orange>5000</color> Münzen und schalten das <color=green>Outspace "
    "SL</color> frei.",
    "En su primera partida recibe <color=orange>5000</color> monedas y desbloquea el <color=green>Outspace SL</color>.",
    "Na sua primeira partida, você ganha <color=orange>5000</color> moedas e desbloqueia o <color=green>Outspace "
    "SL</color>.",
    "في أول لعبة لك تحصل على <color=orange>5000</color> عملة وتفتح <color=green>أوتسبيس إس إل</color>.",
    "初回プレイ特典として<color=orange>5000</color>コインと<color=green>Outspace SL</color>をプレゼント！",
    "첫 플레이 보상으로 <color=orange>5000</color>코인을 받고 <color=green>Outspace SL</color>이 잠금 해제됩니다.",
    "首次游戏即可获得<color=orange>5000</color>金币，并解锁<color=green>Outspace SL</color>。",
    "Lần chơi đầu tiên, bạn nhận được <color=orange>5000</color> xu và mở khóa <color=green>Outspace SL</color>.",
};

// Labels an existing best score, while otherNewHighScore announces that it was broken: РЕКОРД
// here, НОВЫЙ РЕКОРД there.
const LangText AllLanguages::playHighScore = {
    "HIGH SCORE", "РЕКОРД",     "MEILLEUR SCORE", "HIGHSCORE", "RÉCORD",   "RECORDE",
    "أعلى نتيجة", "ハイスコア", "최고 점수",      "最高分",    "ĐIỂM CAO",
};

// Holds the caption without the number of points. The Japanese and Chinese wordings lead into a
// number that follows them, so showing the number in front would break those two sentences.
const LangText AllLanguages::playToBeat = {
    "POINTS TO BEAT",      "ОЧКОВ ДО ОБГОНА", "POINTS À BATTRE", "PUNKTE ZUM ÜBERHOLEN", "PUNTOS PARA SUPERAR",
    "PONTOS PARA SUPERAR", "نقاط للتفوق",     "抜くまであと",    "추월까지 남은 점수",   "超越还需",
    "ĐIỂM ĐỂ VƯỢT",
};

// Left means the left side of the screen in Arabic too; the direction must not be mirrored because
// the script runs from right to left.
const LangText AllLanguages::playSwipeLeft = {
    "Swipe left",         "Проведи влево",          "Balayez vers la gauche",
    "Nach links wischen", "Deslice a la izquierda", "Deslize para a esquerda",
    "اسحب لليسار",        "左にスワイプ",           "왼쪽으로 스와이프",
    "向左滑动",           "Vuốt sang trái",
};

const LangText AllLanguages::playSwipeRight = {
    "Swipe right",
    "Проведи вправо",
    "Balayez vers la droite",
    "Nach rechts wischen",
    "Deslice a la derecha",
    "Deslize para a direita",
    "اسحب لليمين",
    "右にスワイプ",
    "오른쪽으로 스와이프",
    "向右滑动",
    "Vuốt sang phải",
};

// The four swipe texts are whole phrases because the words around the direction change as well:
// French has "vers la gauche" but "vers le haut". They can't be built from one verb and a
// direction word.
const LangText AllLanguages::playSwipeUp = {
    "Swipe up",          "Проведи вверх", "Balayez vers le haut", "Nach oben wischen", "Deslice hacia arriba",
    "Deslize para cima", "اسحب للأعلى",   "上にスワイプ",         "위로 스와이프",     "向上滑动",
    "Vuốt lên",
};

const LangText AllLanguages::playSwipeDown = {
    "Swipe down",          "Проведи вниз",       "Balayez vers le bas", "Nach unten wischen",
    "Deslice hacia abajo", "Deslize para baixo", "اسحب للأسفل",         "下にスワイプ",
    "아래로 스와이프",     "向下滑动",           "Vuốt xuống",
};

// The \n sets the line break by hand, at a point chosen for each language's word order, and the
// colour tag opens and closes within one line. The coloured name should match the hoverboard entry
// of otherNameItemBonus, as ХОВЕРБОРД and VÁN TRƯỢT do, so that the player recognises the prize.
const LangText AllLanguages::playUseHoverboard = {
    "Double tap to\nuse <color=lime>HOVERBOARD</color>",
    "Коснись дважды,\nчтобы встать на <color=lime>ХОВЕРБОРД</color>",
    "Touchez deux fois pour\nutiliser l'<color=lime>HOVERBOARD</color>",
    "Doppelt tippen, um das\n<color=lime>HOVERBOARD</color> zu nutzen",
    "Toque dos veces para\nusar el <color=lime>HOVERBOARD</color>",
    "Toque duas vezes para\nusar o <color=lime>HOVERBOARD</color>",
    "انقر مرتين\nلاستخدام <color=lime>اللوح الطائر</color>",
    "ダブルタップで\n<color=lime>ホバーボード</color>を使おう",
    "두 번 탭하여\n<color=lime>호버보드</color> 사용",
    "双击屏幕\n使用<color=lime>悬浮滑板</color>",
    "Chạm hai lần để\ndùng <color=lime>VÁN TRƯỢT</color>",
};

// Each language names the vehicle in the first line and gives the instruction in the second. The
// name is the one used in the head start text of otherInfoItemBonus, for example XE BAY in
// Vietnamese, so the two have to be renamed together.
const LangText AllLanguages::playUseHoverbike = {
    "To use <color=lime>HOVERBIKE</color>\nTap the button with the icon",
    "Чтобы сесть на <color=lime>ХОВЕРБАЙК</color>,\nнажми кнопку со значком",
    "Pour utiliser le <color=lime>HOVERBIKE</color>,\nappuyez sur le bouton avec l'icône",
    "Für das <color=lime>HOVERBIKE</color>\ntippen Sie auf den Knopf mit dem Symbol",
    "Para usar la <color=lime>HOVERBIKE</color>,\ntoque el botón con el icono",
    "Para usar a <color=lime>HOVERBIKE</color>,\ntoque no botão com o ícone",
    "لاستخدام <color=lime>الدراجة الطائرة</color>\nاضغط على الزر الذي يحمل الأيقونة",
    "<color=lime>ホバーバイク</color>を使うには\nアイコンのボタンをタップ",
    "<color=lime>호버바이크</color>를 사용하려면\n아이콘 버튼을 탭하세요",
    "要使用<color=lime>悬浮摩托</color>\n请点击带图标的按钮",
    "Để dùng <color=lime>XE BAY</color>\nhãy chạm vào nút có biểu tượng",
};

// Praise in the first line, the coloured call to start in the second. Punctuation belonging to the
// call stays inside the tag, including the opening mark in Spanish, so that it takes the same
// colour.
const LangText AllLanguages::playBeginMove = {
    "Gorgeous moves!\n<color=lime>Let's GO!</color>",
    "Отличные движения!\n<color=lime>ВПЕРЁД!</color>",
    "Superbes mouvements !\n<color=lime>C'est parti !</color>",
    "Tolle Moves!\n<color=lime>LOS GEHT'S!</color>",
    "¡Movimientos geniales!\n<color=lime>¡VAMOS!</color>",
    "Movimentos incríveis!\n<color=lime>VAMOS LÁ!</color>",
    "حركات رائعة!\n<color=lime>هيا بنا!</color>",
    "素晴らしい動き！\n<color=lime>さあ、行こう！</color>",
    "멋진 움직임이에요!\n<color=lime>출발!</color>",
    "动作真漂亮！\n<color=lime>出发吧！</color>",
    "Di chuyển tuyệt vời!\n<color=lime>Bắt đầu nào!</color>",
};

// A cry for help in the familiar form, such as "Rette mich!" and "Sauve-moi !", although the
// German and French instructions elsewhere address the player formally. Making it match them would
// change its tone.
const LangText AllLanguages::playSaveMe = {
    "Save me!", "Спаси меня!", "Sauve-moi !", "Rette mich!", "¡Sálvame!",    "Me salve!",
    "أنقذني!",  "助けて！",    "살려 줘!",    "救救我！",    "Cứu tôi với!",
};

// Lengths differ widely: SETTINGS has 8 letters, EINSTELLUNGEN and CONFIGURAÇÕES have 13, so a
// layout fitted to the English word is too narrow.
const LangText AllLanguages::playSetting = {
    "SETTINGS",  "НАСТРОЙКИ", "PARAMÈTRES", "EINSTELLUNGEN", "AJUSTES", "CONFIGURAÇÕES",
    "الإعدادات", "設定",      "설정",       "设置",          "CÀI ĐẶT",
};

// Translated by sense as the way back to the main screen, not as a house: Russian says "to the
// menu" and German "main menu".
const LangText AllLanguages::playGoHome = {
    "HOME", "В МЕНЮ", "ACCUEIL", "HAUPTMENÜ", "INICIO", "INÍCIO", "الرئيسية", "ホーム", "홈", "主页", "TRANG CHỦ",
};

// Followed by the countdown.
const LangText AllLanguages::playStartIn = {
    "Resume in",      "Продолжение через", "Reprise dans", "Weiter in", "Reanudar en",  "Retomar em",
    "الاستئناف خلال", "再開まで",          "재개까지",     "即将继续",  "Tiếp tục sau",
};

// Followed by a space and the number of keys.
const LangText AllLanguages::playKeyNeed = {
    "NEED KEYS:",         "НУЖНО КЛЮЧЕЙ:",       "CLÉS REQUISES :",    "BENÖTIGTE SCHLÜSSEL:",
    "LLAVES NECESARIAS:", "CHAVES NECESSÁRIAS:", "المفاتيح المطلوبة:", "必要なカギ:",
    "필요한 열쇠:",       "所需钥匙:",           "CẦN CHÌA KHÓA:",
};

}  // namespace qv
