// Texts of the mystery box and new-record screens and of the reminders. Every row is in
// language order: EN, RU, FR, DE, ES, PT, AR, JA, KO, ZH, VI.
#include "lang/AllLanguages.h"

namespace qv {

// Defines constant display texts as plain data, with no logic beyond filling one title. A LangText
// holds one string per language and a LangTable holds one LangText per item, so a string is
// reached by item position first, where there is one, and then by language position. Nothing but
// position ties a string to its language or its prize, so entries can't be reordered, dropped or
// added in one place alone. The prize names and prize descriptions are two parallel tables that
// must change together. These are namespace-scope objects, so initializers in other source files
// can't rely on them being ready yet.
const LangText AllLanguages::otherNewHighScore = {
    "NEW HIGH SCORE",     "НОВЫЙ РЕКОРД",   "NOUVEAU RECORD", "NEUER HIGHSCORE", "NUEVO RÉCORD", "NOVO RECORDE",
    "نتيجة قياسية جديدة", "ハイスコア更新", "신기록",         "新纪录",          "KỶ LỤC MỚI",
};

// The Spanish and Portuguese strings, at positions 4 and 5 counting from 0, are the same on
// purpose of position. Removing one as a duplicate would move Arabic from 6 to 5, and every later
// language would show its neighbour's text.
const LangText AllLanguages::otherTapContinue = {
    "Tap to continue",
    "Нажми, чтобы продолжить",
    "Appuyez pour continuer",
    "Tippen zum Fortfahren",
    "Toque para continuar",
    "Toque para continuar",
    "انقر للمتابعة",
    "タップして続ける",
    "탭하여 계속",
    "点击继续",
    "Chạm để tiếp tục",
};

// The strings are laid out five to a source line, but the line breaks mean nothing; only the
// sequence counts. Portuguese opens the second source line at position 5, and Vietnamese stands
// alone at position 10.
const LangText AllLanguages::otherTapOpen = {
    "Tap to open!",      "Нажми, чтобы открыть!", "Appuyez pour ouvrir!", "Tippen sie zu öffnen!", "Toque para abrir!",
    "Toque para abrir!", "اضغط للفتح!",           "タップして 開く！",    "탭하여여십시오!",       "点击打开！",
    "Chạm để mở hộp!",
};

// The mystery box prizes, in the order coins, keys, hoverboard, head start, score booster.
const LangTable AllLanguages::otherNameItemBonus = {
    LangText{
        "COIN PACKAGE",
        "НАБОР МОНЕТ",
        "LOT DE PIÈCES",
        "MÜNZPAKET",
        "PAQUETE DE MONEDAS",
        "PACOTE DE MOEDAS",
        "حزمة عملات",
        "コインパック",
        "코인 패키지",
        "金币礼包",
        "GÓI XU",
    },
    LangText{
        "KEY PACKAGE",
        "НАБОР КЛЮЧЕЙ",
        "LOT DE CLÉS",
        "SCHLÜSSELPAKET",
        "PAQUETE DE LLAVES",
        "PACOTE DE CHAVES",
        "حزمة مفاتيح",
        "カギパック",
        "열쇠 패키지",
        "钥匙礼包",
        "GÓI CHÌA KHÓA",
    },
    LangText{
        "HOVERBOARD",
        "ХОВЕРБОРД",
        "HOVERBOARD",
        "HOVERBOARD",
        "HOVERBOARD",
        "HOVERBOARD",
        "لوح طائر",
        "ホバーボード",
        "호버보드",
        "悬浮滑板",
        "VÁN TRƯỢT",
    },
    LangText{
        "HEADSTART",
        "БЫСТРЫЙ СТАРТ",
        "DÉPART RAPIDE",
        "SCHNELLSTART",
        "INICIO RÁPIDO",
        "INÍCIO RÁPIDO",
        "بداية سريعة",
        "ヘッドスタート",
        "헤드 스타트",
        "快速起步",
        "KHỞI ĐẦU NHANH",
    },
    LangText{
        "SCOREBOOSTER",
        "УСИЛИТЕЛЬ ОЧКОВ",
        "BOOST DE SCORE",
        "PUNKTE-BOOSTER",
        "POTENCIADOR DE PUNTOS",
        "IMPULSO DE PONTOS",
        "معزز النقاط",
        "スコアブースター",
        "점수 부스터",
        "分数加成",
        "TĂNG ĐIỂM",
    },
};

// Runs parallel to otherNameItemBonus: the text at a given position describes the prize named at
// that position there. Position 3 pairs HEADSTART with the sentence about using the HOVERBIKE, so
// a prize inserted or moved in one table must be inserted or moved in the other. The sentences
// lean on the name for their subject: "Úselas" and "Use-as" agree with "MONEDAS" and "MOEDAS", and
// the Russian, French, Spanish and Portuguese key texts use plural verbs. Renaming a prize can
// therefore force a change of grammar here.
const LangTable AllLanguages::otherInfoItemBonus = {
    LangText{
        "You can use it to shop for items and upgrades.",
        "Трать их в магазине на предметы и улучшения.",
        "Utilisez-les pour acheter des objets et des améliorations.",
        "Damit können Sie Items und Upgrades kaufen.",
        "Úselas para comprar objetos y mejoras.",
        "Use-as para comprar itens e melhorias.",
        "يمكنك استخدامها لشراء العناصر والترقيات.",
        "アイテムやアップグレードの購入に使えます。",
        "아이템과 업그레이드를 구매할 때 사용할 수 있습니다.",
        "可用于购买道具和升级。",
        "Dùng để mua vật phẩm và nâng cấp.",
    },
    LangText{
        "Helps you revive when you crash.",
        "Помогают продолжить забег после столкновения.",
        "Permettent de repartir après un accident.",
        "Damit laufen Sie nach einem Unfall weiter.",
        "Le ayudan a revivir cuando choca.",
        "Ajudam você a reviver quando bater.",
        "تساعدك على مواصلة الجري بعد الاصطدام.",
        "ぶつかったときに復活できます。",
        "부딪혔을 때 부활할 수 있게 해 줍니다.",
        "撞到障碍后可帮助你复活。",
        "Giúp bạn hồi sinh khi va chạm.",
    },
    LangText{
        "Double-click to use when you are running.",
        "Коснись дважды во время забега, чтобы использовать.",
        "Touchez deux fois pendant la course pour l'utiliser.",
        "Zum Benutzen beim Laufen doppelt tippen.",
        "Toque dos veces mientras corre para usarlo.",
        "Toque duas vezes durante a corrida para usar.",
        "انقر مرتين لاستخدامه أثناء الجري.",
        "走っている間にダブルタップで使えます。",
        "달리는 중에 두 번 탭하면 사용할 수 있습니다.",
        "奔跑时双击即可使用。",
        "Chạm hai lần để dùng khi đang chạy.",
    },
    LangText{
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
    },
    LangText{
        "Boost your score on the go.",
        "Увеличивает очки прямо на бегу.",
        "Augmente votre score en pleine course.",
        "Steigert Ihre Punkte unterwegs.",
        "Aumenta su puntuación sobre la marcha.",
        "Aumenta sua pontuação em movimento.",
        "يعزز نقاطك أثناء اللعب.",
        "走りながらスコアアップ。",
        "달리면서 점수를 높여 줍니다.",
        "奔跑中提升得分。",
        "Tăng điểm ngay khi đang chạy.",
    },
};

// The lambda is called on the spot, which lets the row be filled by code and still be const. The
// title is the game name in each language, so it follows kGameName and needs no translation.
// Because this runs during initialization, kGameName must already have its value by then.
const LangText AllLanguages::notifiTitle = [] {
  LangText t;
  // Writes the same string to every language position, so no count of languages is repeated here
  // and the row stays complete if that count changes. A title for one language alone would have to
  // be assigned after this call, since fill overwrites all positions.
  t.fill(std::string{kGameName});
  return t;
}();

// The message that belongs with notifiTitle. It doesn't contain the game name, so that name
// reaches the player through the title alone. The strings hold no placeholder or colour tag and
// can be shown as they are.
const LangText AllLanguages::notifiContent = {
    "You can be the best! Hurry back and put your skills at test!",
    "Ты можешь стать лучшим! Скорее возвращайся и испытай свои силы!",
    "Vous pouvez être le meilleur ! Revenez vite mettre vos talents à l'épreuve !",
    "Sie können der Beste sein! Kommen Sie schnell zurück und zeigen Sie Ihr Können!",
    "¡Puede ser el mejor! ¡Vuelva pronto y ponga a prueba sus habilidades!",
    "Você pode ser o melhor! Volte logo e coloque suas habilidades à prova!",
    "يمكنك أن تكون الأفضل! عد بسرعة واختبر مهاراتك!",
    "君ならトップになれる！早く戻って腕試ししよう！",
    "당신이 최고가 될 수 있어요! 어서 돌아와 실력을 시험해 보세요!",
    "你可以成为最强者！快回来挑战自己的实力吧！",
    "Bạn có thể là người giỏi nhất! Hãy quay lại ngay và thử thách kỹ năng của mình!",
};

// The saved progress: a save that failed, a second game on the same progress, an identifier lost.
const LangText AllLanguages::saveNotSaved = {
    "Progress could not be saved",
    "Не удалось сохранить прогресс",
    "Impossible d'enregistrer la progression",
    "Fortschritt konnte nicht gespeichert werden",
    "No se pudo guardar el progreso",
    "Não foi possível salvar o progresso",
    "تعذّر حفظ التقدم",
    "進行状況を保存できませんでした",
    "진행 상황을 저장하지 못했습니다",
    "无法保存进度",
    "Không thể lưu tiến trình",
};

// Each string gives the cause first and the consequence after the colon: the game is open
// elsewhere, so progress made in this one is lost. The second half is a promise about behaviour,
// so it has to be reworded if a second running game ever becomes able to save.
const LangText AllLanguages::saveFolderInUse = {
    "The game is already open: progress here is not saved",
    "Игра уже открыта: здесь прогресс не сохраняется",
    "Le jeu est déjà ouvert : la progression ici n'est pas enregistrée",
    "Das Spiel ist schon geöffnet: hier wird nichts gespeichert",
    "El juego ya está abierto: aquí no se guarda el progreso",
    "O jogo já está aberto: o progresso aqui não é salvo",
    "اللعبة مفتوحة بالفعل: لن يُحفظ التقدم هنا",
    "ゲームはすでに起動中です：ここでの進行状況は保存されません",
    "게임이 이미 열려 있습니다: 여기서는 진행 상황이 저장되지 않습니다",
    "游戏已经打开：此处的进度不会保存",
    "Trò chơi đang mở: tiến trình ở đây không được lưu",
};

// Concerns progress that was stored earlier, whereas saveNotSaved concerns a save that has just
// failed. The wording says only that the check did not succeed on this device; it doesn't tell the
// player that the progress was deleted or changed, and a new translation should keep to that.
const LangText AllLanguages::saveNotVerified = {
    "Saved progress could not be verified on this device",
    "Сохранённый прогресс не удалось проверить на этом устройстве",
    "La progression enregistrée n'a pas pu être vérifiée sur cet appareil",
    "Der gespeicherte Fortschritt ließ sich auf diesem Gerät nicht prüfen",
    "No se pudo verificar el progreso guardado en este dispositivo",
    "Não foi possível verificar o progresso salvo neste dispositivo",
    "تعذّر التحقق من التقدم المحفوظ على هذا الجهاز",
    "この端末では保存された進行状況を確認できませんでした",
    "이 기기에서 저장된 진행 상황을 확인하지 못했습니다",
    "无法在此设备上验证已保存的进度",
    "Không thể xác minh tiến trình đã lưu trên thiết bị này",
};

}  // namespace qv
