// Texts of the character page and the descriptions of the characters and boards. Every row
// is in language order: EN, RU, FR, DE, ES, PT, AR, JA, KO, ZH, VI. Character and board names
// stay in Latin letters, except in Arabic: its font has no Latin letters, so they are spelled
// in Arabic script there.
#include "lang/AllLanguages.h"

namespace qv {

// The position in the list is what ties a text to a language, counting from 0: EN 0, RU 1, FR 2,
// DE 3, ES 4, PT 5, AR 6, JA 7, KO 8, ZH 9, VI 10. The row wraps after PT only for width, so the
// Korean word, third on the second line, is index 6 + 2 = 8. The padding between columns has no
// effect. Keep the comma after each literal: C++ joins adjacent literals, so dropping the one
// after the English word would glue the Russian word to it and move the later languages down one
// place.
const LangText AllLanguages::heroCharacters = {
    "CHARACTERS", "ПЕРСОНАЖИ",    "PERSONNAGES", "FIGUREN", "PERSONAJES", "PERSONAGENS",
    "الشخصيات",   "キャラクター", "캐릭터",      "角色",    "NHÂN VẬT",
};

// Four equal words follow the Russian one because FR, DE, ES and PT all keep the English term.
// They are not spare duplicates: removing one would move Arabic from index 6 to 5 and show it to
// Portuguese players. The other languages have their own term, and menuGetHoverboard and
// menuNoteHoverboard use the same words, Arabic there without its article. A new term for the
// board therefore has to be changed in those rows too, or the player meets two names for one
// thing.
const LangText AllLanguages::heroHoverboard = {
    "HOVERBOARD",   "ХОВЕРБОРД",    "HOVERBOARD", "HOVERBOARD", "HOVERBOARD", "HOVERBOARD",
    "اللوح الطائر", "ホバーボード", "호버보드",   "悬浮滑板",   "VÁN TRƯỢT",
};

// The text does not say what is lacking, so it holds for any price or currency and needs no number
// or noun joined to it. Spanish (index 4) and Portuguese (index 5) happen to share one spelling,
// and both entries must stay, since the place in the list picks the language. Japanese and Korean
// use a short polite sentence where the others have a bare word or phrase, which is normal for
// such a notice.
const LangText AllLanguages::heroNotEnough = {
    "NOT ENOUGH", "НЕДОСТАТОЧНО", "PAS ASSEZ",  "NICHT GENUG", "INSUFICIENTE", "INSUFICIENTE",
    "غير كافٍ",    "足りません",   "부족합니다", "不足",        "KHÔNG ĐỦ",
};

// The word is a finished state, not a command to select. Languages with gender need one fixed form
// here, because the row cannot follow the item it describes: Russian is neuter, French, Spanish
// and Portuguese are masculine, and Arabic is feminine, which agrees with its word for characters
// in heroCharacters. Change a form only after checking what the word stands next to. Vietnamese
// marks the finished state with a separate word in front, so both words belong to the label.
const LangText AllLanguages::heroSelected = {
    "SELECTED", "ВЫБРАНО",    "CHOISI", "AUSGEWÄHLT", "ESCOGIDO", "SELECIONADO",
    "مختارة",   "選択された", "선택된", "选定",       "ĐÃ CHỌN",
};

// Like heroSelected this names a state already reached, with the same fixed genders in Russian,
// French, Spanish and Portuguese. The verb is the one menuNoteShare uses when it promises a free
// character, for example German "freizuschalten" there and FREIGESCHALTET here, so the promise and
// the result read as one action; change them together. Lengths differ a lot: English has 8 letters
// and German 14, so a label sized for the English word alone would be too narrow for the German
// one.
const LangText AllLanguages::heroUnlocked = {
    "UNLOCKED", "ОТКРЫТО",  "DÉBLOQUÉ",    "FREIGESCHALTET", "DESBLOQUEADO", "DESBLOQUEADO",
    "مفتوحة",   "解放済み", "잠금 해제됨", "已解锁",         "ĐÃ MỞ KHÓA",
};

// Selected by a character's noteHero. Runubis, Rock Star and Kiki have no stated gender, so
// the languages that inflect nationality name the country instead.
const LangTable AllLanguages::heroInfoHero = {
    // 0: Max
    LangText{
        "Name: Max\nMale\nEuropean\n14 years old\nHeight: 145 cm\nWeight: 45 kg\nHobbies: Parkour",
        "Имя: Max\nМальчик\nЕвропеец\n14 лет\nРост: 145 см\nВес: 45 кг\nХобби: паркур",
        "Nom : Max\nGarçon\nEuropéen\n14 ans\nTaille : 145 cm\nPoids : 45 kg\nLoisirs : parkour",
        "Name: Max\nJunge\nEuropäer\n14 Jahre alt\nGröße: 145 cm\nGewicht: 45 kg\nHobbys: Parkour",
        "Nombre: Max\nChico\nEuropeo\n14 años\nAltura: 145 cm\nPeso: 45 kg\nAficiones: parkour",
        "Nome: Max\nMenino\nEuropeu\n14 anos\nAltura: 145 cm\nPeso: 45 kg\nHobbies: parkour",
        "الاسم: ماكس\nذكر\nأوروبي\n14 عامًا\nالطول: 145 سم\nالوزن: 45 كغ\nالهوايات: الباركور",
        "名前：Max\n男の子\nヨーロッパ系\n14歳\n身長：145 cm\n体重：45 kg\n趣味：パルクール",
        "이름: Max\n남자\n유럽인\n14세\n키: 145 cm\n몸무게: 45 kg\n취미: 파쿠르",
        "姓名：Max\n男\n欧洲人\n14岁\n身高：145 厘米\n体重：45 公斤\n爱好：跑酷",
        "Tên: Max\nNam\nNgười châu Âu\n14 tuổi\nChiều cao: 145 cm\nCân nặng: 45 kg\nSở thích: Parkour",
    },
    // 1: Stella
    LangText{
        "Name: Stella\nFemale\nHispanic\n13 years old\nHeight: 140 cm\nWeight: 40 kg\nHobbies: Dancing",
        "Имя: Stella\nДевочка\nЛатиноамериканка\n13 лет\nРост: 140 см\nВес: 40 кг\nХобби: танцы",
        "Nom : Stella\nFille\nHispanique\n13 ans\nTaille : 140 cm\nPoids : 40 kg\nLoisirs : danse",
        "Name: Stella\nMädchen\nHispanoamerikanerin\n13 Jahre alt\nGröße: 140 cm\nGewicht: 40 kg\nHobbys: Tanzen",
        "Nombre: Stella\nChica\nHispana\n13 años\nAltura: 140 cm\nPeso: 40 kg\nAficiones: baile",
        "Nome: Stella\nMenina\nHispânica\n13 anos\nAltura: 140 cm\nPeso: 40 kg\nHobbies: dança",
        "الاسم: ستيلا\nأنثى\nلاتينية\n13 عامًا\nالطول: 140 سم\nالوزن: 40 كغ\nالهوايات: الرقص",
        "名前：Stella\n女の子\nヒスパニック系\n13歳\n身長：140 cm\n体重：40 kg\n趣味：ダンス",
        "이름: Stella\n여자\n히스패닉\n13세\n키: 140 cm\n몸무게: 40 kg\n취미: 댄스",
        "姓名：Stella\n女\n拉丁裔\n13岁\n身高：140 厘米\n体重：40 公斤\n爱好：跳舞",
        "Tên: Stella\nNữ\nNgười gốc Latinh\n13 tuổi\nChiều cao: 140 cm\nCân nặng: 40 kg\nSở thích: Khiêu vũ",
    },
    // 2: Tadita
    LangText{
        "Name: Tadita\nFemale\nNative American\n13 years old\nHeight: 148 cm\nWeight: 43 kg\nHobbies: Running",
        "Имя: Tadita\nДевочка\nКоренная американка\n13 лет\nРост: 148 см\nВес: 43 кг\nХобби: бег",
        "Nom : Tadita\nFille\nAmérindienne\n13 ans\nTaille : 148 cm\nPoids : 43 kg\nLoisirs : course à pied",
        "Name: Tadita\nMädchen\nIndigene Amerikanerin\n13 Jahre alt\nGröße: 148 cm\nGewicht: 43 kg\nHobbys: Laufen",
        "Nombre: Tadita\nChica\nNativa americana\n13 años\nAltura: 148 cm\nPeso: 43 kg\nAficiones: correr",
        "Nome: Tadita\nMenina\nNativa americana\n13 anos\nAltura: 148 cm\nPeso: 43 kg\nHobbies: corrida",
        "الاسم: تاديتا\nأنثى\nأمريكية أصلية\n13 عامًا\nالطول: 148 سم\nالوزن: 43 كغ\nالهوايات: الجري",
        "名前：Tadita\n女の子\nネイティブアメリカン\n13歳\n身長：148 cm\n体重：43 kg\n趣味：ランニング",
        "이름: Tadita\n여자\n아메리카 원주민\n13세\n키: 148 cm\n몸무게: 43 kg\n취미: 달리기",
        "姓名：Tadita\n女\n美洲原住民\n13岁\n身高：148 厘米\n体重：43 公斤\n爱好：跑步",
        "Tên: Tadita\nNữ\nNgười Mỹ bản địa\n13 tuổi\nChiều cao: 148 cm\nCân nặng: 43 kg\nSở thích: Chạy bộ",
    },
    // 3: Akio
    LangText{
        "Name: Akio\nMale\nJapanese\n14 years old\nHeight: 138 cm\nWeight: 38 kg\nHobbies: Martial Arts",
        "Имя: Akio\nМальчик\nЯпонец\n14 лет\nРост: 138 см\nВес: 38 кг\nХобби: боевые искусства",
        "Nom : Akio\nGarçon\nJaponais\n14 ans\nTaille : 138 cm\nPoids : 38 kg\nLoisirs : arts martiaux",
        "Name: Akio\nJunge\nJapaner\n14 Jahre alt\nGröße: 138 cm\nGewicht: 38 kg\nHobbys: Kampfsport",
        "Nombre: Akio\nChico\nJaponés\n14 años\nAltura: 138 cm\nPeso: 38 kg\nAficiones: artes marciales",
        "Nome: Akio\nMenino\nJaponês\n14 anos\nAltura: 138 cm\nPeso: 38 kg\nHobbies: artes marciais",
        "الاسم: أكيو\nذكر\nياباني\n14 عامًا\nالطول: 138 سم\nالوزن: 38 كغ\nالهوايات: الفنون القتالية",
        "名前：Akio\n男の子\n日本人\n14歳\n身長：138 cm\n体重：38 kg\n趣味：武道",
        "이름: Akio\n남자\n일본인\n14세\n키: 138 cm\n몸무게: 38 kg\n취미: 무술",
        "姓名：Akio\n男\n日本人\n14岁\n身高：138 厘米\n体重：38 公斤\n爱好：武术",
        "Tên: Akio\nNam\nNgười Nhật\n14 tuổi\nChiều cao: 138 cm\nCân nặng: 38 kg\nSở thích: Võ thuật",
    },
    // 4: Runubis
    LangText{
        "Name: Runubis\nOrigin Egypt\nHeight: 150 cm\nWeight: 48 kg\nHobbies: Mystical Adventures",
        "Имя: Runubis\nРодом из Египта\nРост: 150 см\nВес: 48 кг\nХобби: мистические приключения",
        "Nom : Runubis\nOrigine : Égypte\nTaille : 150 cm\nPoids : 48 kg\nLoisirs : aventures mystiques",
        "Name: Runubis\nHerkunft: Ägypten\nGröße: 150 cm\nGewicht: 48 kg\nHobbys: mystische Abenteuer",
        "Nombre: Runubis\nOrigen: Egipto\nAltura: 150 cm\nPeso: 48 kg\nAficiones: aventuras místicas",
        "Nome: Runubis\nOrigem: Egito\nAltura: 150 cm\nPeso: 48 kg\nHobbies: aventuras místicas",
        "الاسم: رونوبيس\nالأصل: مصر\nالطول: 150 سم\nالوزن: 48 كغ\nالهوايات: المغامرات الغامضة",
        "名前：Runubis\n出身：エジプト\n身長：150 cm\n体重：48 kg\n趣味：神秘的な冒険",
        "이름: Runubis\n출신: 이집트\n키: 150 cm\n몸무게: 48 kg\n취미: 신비한 모험",
        "姓名：Runubis\n出身：埃及\n身高：150 厘米\n体重：48 公斤\n爱好：神秘探险",
        "Tên: Runubis\nNguồn gốc: Ai Cập\nChiều cao: 150 cm\nCân nặng: 48 kg\nSở thích: Phiêu lưu huyền bí",
    },
    // 5: Rock Star
    LangText{
        "Name: Rock Star\nAmerican\nHeight: 140 cm\nWeight: 40 kg\nHobbies: Rock music",
        "Имя: Rock Star\nРодом из США\nРост: 140 см\nВес: 40 кг\nХобби: рок-музыка",
        "Nom : Rock Star\nOrigine : États-Unis\nTaille : 140 cm\nPoids : 40 kg\nLoisirs : musique rock",
        "Name: Rock Star\nHerkunft: USA\nGröße: 140 cm\nGewicht: 40 kg\nHobbys: Rockmusik",
        "Nombre: Rock Star\nEstadounidense\nAltura: 140 cm\nPeso: 40 kg\nAficiones: música rock",
        "Nome: Rock Star\nOrigem: EUA\nAltura: 140 cm\nPeso: 40 kg\nHobbies: rock",
        "الاسم: روك ستار\nالأصل: أمريكا\nالطول: 140 سم\nالوزن: 40 كغ\nالهوايات: موسيقى الروك",
        "名前：Rock Star\nアメリカ人\n身長：140 cm\n体重：40 kg\n趣味：ロック音楽",
        "이름: Rock Star\n미국인\n키: 140 cm\n몸무게: 40 kg\n취미: 록 음악",
        "姓名：Rock Star\n美国人\n身高：140 厘米\n体重：40 公斤\n爱好：摇滚乐",
        "Tên: Rock Star\nNgười Mỹ\nChiều cao: 140 cm\nCân nặng: 40 kg\nSở thích: Nhạc rock",
    },
    // 6: Kiki
    LangText{
        "Name: Kiki\nAmerican\nHeight: 145 cm\nWeight: 42 kg\nHobbies: Loves to Party",
        "Имя: Kiki\nРодом из США\nРост: 145 см\nВес: 42 кг\nХобби: вечеринки",
        "Nom : Kiki\nOrigine : États-Unis\nTaille : 145 cm\nPoids : 42 kg\nLoisirs : faire la fête",
        "Name: Kiki\nHerkunft: USA\nGröße: 145 cm\nGewicht: 42 kg\nHobbys: Partys feiern",
        "Nombre: Kiki\nEstadounidense\nAltura: 145 cm\nPeso: 42 kg\nAficiones: ir de fiesta",
        "Nome: Kiki\nOrigem: EUA\nAltura: 145 cm\nPeso: 42 kg\nHobbies: festas",
        "الاسم: كيكي\nالأصل: أمريكا\nالطول: 145 سم\nالوزن: 42 كغ\nالهوايات: الحفلات",
        "名前：Kiki\nアメリカ人\n身長：145 cm\n体重：42 kg\n趣味：パーティー",
        "이름: Kiki\n미국인\n키: 145 cm\n몸무게: 42 kg\n취미: 파티",
        "姓名：Kiki\n美国人\n身高：145 厘米\n体重：42 公斤\n爱好：开派对",
        "Tên: Kiki\nNgười Mỹ\nChiều cao: 145 cm\nCân nặng: 42 kg\nSở thích: Tiệc tùng",
    },
};

// Selected by a board's noteSkis.
const LangTable AllLanguages::heroInfoHoverboard = {
    // 0: Tourister 2000
    LangText{
        "Tourister 2000\nLength: 75 cm\nWidth: 24 cm\nWeight: 2.0 kg",
        "Tourister 2000\nДлина: 75 см\nШирина: 24 см\nВес: 2,0 кг",
        "Tourister 2000\nLongueur : 75 cm\nLargeur : 24 cm\nPoids : 2,0 kg",
        "Tourister 2000\nLänge: 75 cm\nBreite: 24 cm\nGewicht: 2,0 kg",
        "Tourister 2000\nLongitud: 75 cm\nAncho: 24 cm\nPeso: 2,0 kg",
        "Tourister 2000\nComprimento: 75 cm\nLargura: 24 cm\nPeso: 2,0 kg",
        "توريستر 2000\nالطول: 75 سم\nالعرض: 24 سم\nالوزن: 2.0 كغ",
        "Tourister 2000\n長さ：75 cm\n幅：24 cm\n重さ：2.0 kg",
        "Tourister 2000\n길이: 75 cm\n너비: 24 cm\n무게: 2.0 kg",
        "Tourister 2000\n长度：75 厘米\n宽度：24 厘米\n重量：2.0 公斤",
        "Tourister 2000\nChiều dài: 75 cm\nChiều rộng: 24 cm\nCân nặng: 2,0 kg",
    },
    // 1: Outspace SL
    LangText{
        "Outspace SL\nLength: 70 cm\nWidth: 22 cm\nWeight: 2.5 kg",
        "Outspace SL\nДлина: 70 см\nШирина: 22 см\nВес: 2,5 кг",
        "Outspace SL\nLongueur : 70 cm\nLargeur : 22 cm\nPoids : 2,5 kg",
        "Outspace SL\nLänge: 70 cm\nBreite: 22 cm\nGewicht: 2,5 kg",
        "Outspace SL\nLongitud: 70 cm\nAncho: 22 cm\nPeso: 2,5 kg",
        "Outspace SL\nComprimento: 70 cm\nLargura: 22 cm\nPeso: 2,5 kg",
        "أوتسبيس إس إل\nالطول: 70 سم\nالعرض: 22 سم\nالوزن: 2.5 كغ",
        "Outspace SL\n長さ：70 cm\n幅：22 cm\n重さ：2.5 kg",
        "Outspace SL\n길이: 70 cm\n너비: 22 cm\n무게: 2.5 kg",
        "Outspace SL\n长度：70 厘米\n宽度：22 厘米\n重量：2.5 公斤",
        "Outspace SL\nChiều dài: 70 cm\nChiều rộng: 22 cm\nCân nặng: 2,5 kg",
    },
    // 2: Splitex G Force
    LangText{
        "Splitex G Force\nLength: 65 cm\nWidth: 20 cm\nWeight: 1.5 kg",
        "Splitex G Force\nДлина: 65 см\nШирина: 20 см\nВес: 1,5 кг",
        "Splitex G Force\nLongueur : 65 cm\nLargeur : 20 cm\nPoids : 1,5 kg",
        "Splitex G Force\nLänge: 65 cm\nBreite: 20 cm\nGewicht: 1,5 kg",
        "Splitex G Force\nLongitud: 65 cm\nAncho: 20 cm\nPeso: 1,5 kg",
        "Splitex G Force\nComprimento: 65 cm\nLargura: 20 cm\nPeso: 1,5 kg",
        "سبليتكس جي فورس\nالطول: 65 سم\nالعرض: 20 سم\nالوزن: 1.5 كغ",
        "Splitex G Force\n長さ：65 cm\n幅：20 cm\n重さ：1.5 kg",
        "Splitex G Force\n길이: 65 cm\n너비: 20 cm\n무게: 1.5 kg",
        "Splitex G Force\n长度：65 厘米\n宽度：20 厘米\n重量：1.5 公斤",
        "Splitex G Force\nChiều dài: 65 cm\nChiều rộng: 20 cm\nCân nặng: 1,5 kg",
    },
    // 3: Speedster
    LangText{
        "Speedster\nLength: 80 cm\nWidth: 26 cm\nWeight: 2.2 kg",
        "Speedster\nДлина: 80 см\nШирина: 26 см\nВес: 2,2 кг",
        "Speedster\nLongueur : 80 cm\nLargeur : 26 cm\nPoids : 2,2 kg",
        "Speedster\nLänge: 80 cm\nBreite: 26 cm\nGewicht: 2,2 kg",
        "Speedster\nLongitud: 80 cm\nAncho: 26 cm\nPeso: 2,2 kg",
        "Speedster\nComprimento: 80 cm\nLargura: 26 cm\nPeso: 2,2 kg",
        "سبيدستر\nالطول: 80 سم\nالعرض: 26 سم\nالوزن: 2.2 كغ",
        "Speedster\n長さ：80 cm\n幅：26 cm\n重さ：2.2 kg",
        "Speedster\n길이: 80 cm\n너비: 26 cm\n무게: 2.2 kg",
        "Speedster\n长度：80 厘米\n宽度：26 厘米\n重量：2.2 公斤",
        "Speedster\nChiều dài: 80 cm\nChiều rộng: 26 cm\nCân nặng: 2,2 kg",
    },
    // 4: Impedus Magnus
    LangText{
        "Impedus Magnus\nLength: 82 cm\nWidth: 30 cm\nWeight: 2.5 kg",
        "Impedus Magnus\nДлина: 82 см\nШирина: 30 см\nВес: 2,5 кг",
        "Impedus Magnus\nLongueur : 82 cm\nLargeur : 30 cm\nPoids : 2,5 kg",
        "Impedus Magnus\nLänge: 82 cm\nBreite: 30 cm\nGewicht: 2,5 kg",
        "Impedus Magnus\nLongitud: 82 cm\nAncho: 30 cm\nPeso: 2,5 kg",
        "Impedus Magnus\nComprimento: 82 cm\nLargura: 30 cm\nPeso: 2,5 kg",
        "إمبيدوس ماغنوس\nالطول: 82 سم\nالعرض: 30 سم\nالوزن: 2.5 كغ",
        "Impedus Magnus\n長さ：82 cm\n幅：30 cm\n重さ：2.5 kg",
        "Impedus Magnus\n길이: 82 cm\n너비: 30 cm\n무게: 2.5 kg",
        "Impedus Magnus\n长度：82 厘米\n宽度：30 厘米\n重量：2.5 公斤",
        "Impedus Magnus\nChiều dài: 82 cm\nChiều rộng: 30 cm\nCân nặng: 2,5 kg",
    },
    // 5: Hunny Bunny
    LangText{
        "Hunny Bunny\nLength: 78 cm\nWidth: 25 cm\nWeight: 1.8 kg",
        "Hunny Bunny\nДлина: 78 см\nШирина: 25 см\nВес: 1,8 кг",
        "Hunny Bunny\nLongueur : 78 cm\nLargeur : 25 cm\nPoids : 1,8 kg",
        "Hunny Bunny\nLänge: 78 cm\nBreite: 25 cm\nGewicht: 1,8 kg",
        "Hunny Bunny\nLongitud: 78 cm\nAncho: 25 cm\nPeso: 1,8 kg",
        "Hunny Bunny\nComprimento: 78 cm\nLargura: 25 cm\nPeso: 1,8 kg",
        "هاني باني\nالطول: 78 سم\nالعرض: 25 سم\nالوزن: 1.8 كغ",
        "Hunny Bunny\n長さ：78 cm\n幅：25 cm\n重さ：1.8 kg",
        "Hunny Bunny\n길이: 78 cm\n너비: 25 cm\n무게: 1.8 kg",
        "Hunny Bunny\n长度：78 厘米\n宽度：25 厘米\n重量：1.8 公斤",
        "Hunny Bunny\nChiều dài: 78 cm\nChiều rộng: 25 cm\nCân nặng: 1,8 kg",
    },
    // 6: Rock Guitar
    LangText{
        "Rock Guitar\nLength: 88 cm\nWidth: 23 cm\nWeight: 2.1 kg",
        "Rock Guitar\nДлина: 88 см\nШирина: 23 см\nВес: 2,1 кг",
        "Rock Guitar\nLongueur : 88 cm\nLargeur : 23 cm\nPoids : 2,1 kg",
        "Rock Guitar\nLänge: 88 cm\nBreite: 23 cm\nGewicht: 2,1 kg",
        "Rock Guitar\nLongitud: 88 cm\nAncho: 23 cm\nPeso: 2,1 kg",
        "Rock Guitar\nComprimento: 88 cm\nLargura: 23 cm\nPeso: 2,1 kg",
        "روك غيتار\nالطول: 88 سم\nالعرض: 23 سم\nالوزن: 2.1 كغ",
        "Rock Guitar\n長さ：88 cm\n幅：23 cm\n重さ：2.1 kg",
        "Rock Guitar\n길이: 88 cm\n너비: 23 cm\n무게: 2.1 kg",
        "Rock Guitar\n长度：88 厘米\n宽度：23 厘米\n重量：2.1 公斤",
        "Rock Guitar\nChiều dài: 88 cm\nChiều rộng: 23 cm\nCân nặng: 2,1 kg",
    },
    // 7: Gold Wings of Horus
    LangText{
        "Gold Wings of Horus\nLength: 80 cm\nWidth: 28 cm\nWeight: 0.5 kg",
        "Gold Wings of Horus\nДлина: 80 см\nШирина: 28 см\nВес: 0,5 кг",
        "Gold Wings of Horus\nLongueur : 80 cm\nLargeur : 28 cm\nPoids : 0,5 kg",
        "Gold Wings of Horus\nLänge: 80 cm\nBreite: 28 cm\nGewicht: 0,5 kg",
        "Gold Wings of Horus\nLongitud: 80 cm\nAncho: 28 cm\nPeso: 0,5 kg",
        "Gold Wings of Horus\nComprimento: 80 cm\nLargura: 28 cm\nPeso: 0,5 kg",
        "أجنحة حورس الذهبية\nالطول: 80 سم\nالعرض: 28 سم\nالوزن: 0.5 كغ",
        "Gold Wings of Horus\n長さ：80 cm\n幅：28 cm\n重さ：0.5 kg",
        "Gold Wings of Horus\n길이: 80 cm\n너비: 28 cm\n무게: 0.5 kg",
        "Gold Wings of Horus\n长度：80 厘米\n宽度：28 厘米\n重量：0.5 公斤",
        "Gold Wings of Horus\nChiều dài: 80 cm\nChiều rộng: 28 cm\nCân nặng: 0,5 kg",
    },
    // 8: Kareta
    LangText{
        "Kareta\nLength: 75 cm\nWidth: 40 cm\nWeight: 3.5 kg",
        "Kareta\nДлина: 75 см\nШирина: 40 см\nВес: 3,5 кг",
        "Kareta\nLongueur : 75 cm\nLargeur : 40 cm\nPoids : 3,5 kg",
        "Kareta\nLänge: 75 cm\nBreite: 40 cm\nGewicht: 3,5 kg",
        "Kareta\nLongitud: 75 cm\nAncho: 40 cm\nPeso: 3,5 kg",
        "Kareta\nComprimento: 75 cm\nLargura: 40 cm\nPeso: 3,5 kg",
        "كاريتا\nالطول: 75 سم\nالعرض: 40 سم\nالوزن: 3.5 كغ",
        "Kareta\n長さ：75 cm\n幅：40 cm\n重さ：3.5 kg",
        "Kareta\n길이: 75 cm\n너비: 40 cm\n무게: 3.5 kg",
        "Kareta\n长度：75 厘米\n宽度：40 厘米\n重量：3.5 公斤",
        "Kareta\nChiều dài: 75 cm\nChiều rộng: 40 cm\nCân nặng: 3,5 kg",
    },
    // 9: Turbo GX Sport
    LangText{
        "Turbo GX Sport\nLength: 80 cm\nWidth: 50 cm\nWeight: 3.8 kg",
        "Turbo GX Sport\nДлина: 80 см\nШирина: 50 см\nВес: 3,8 кг",
        "Turbo GX Sport\nLongueur : 80 cm\nLargeur : 50 cm\nPoids : 3,8 kg",
        "Turbo GX Sport\nLänge: 80 cm\nBreite: 50 cm\nGewicht: 3,8 kg",
        "Turbo GX Sport\nLongitud: 80 cm\nAncho: 50 cm\nPeso: 3,8 kg",
        "Turbo GX Sport\nComprimento: 80 cm\nLargura: 50 cm\nPeso: 3,8 kg",
        "توربو جي إكس سبورت\nالطول: 80 سم\nالعرض: 50 سم\nالوزن: 3.8 كغ",
        "Turbo GX Sport\n長さ：80 cm\n幅：50 cm\n重さ：3.8 kg",
        "Turbo GX Sport\n길이: 80 cm\n너비: 50 cm\n무게: 3.8 kg",
        "Turbo GX Sport\n长度：80 厘米\n宽度：50 厘米\n重量：3.8 公斤",
        "Turbo GX Sport\nChiều dài: 80 cm\nChiều rộng: 50 cm\nCân nặng: 3,8 kg",
    },
};

}  // namespace qv
