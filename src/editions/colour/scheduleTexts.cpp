#include "editions/colour/scheduleTexts.h"

#include <array>
#include <cstddef>

namespace glimora {
namespace {

struct BrightBytes {
    const char* Caption;
    const char* From;
    const char* Use;
    const char* Heading;
    const char* Set;
    const char* Close;
};

struct OpenCloseBytes {
    const char* Caption;
    const char* AlwaysOpen;
    const char* First;
    const char* Second;
    const char* OpenFrom;
    const char* CloseFrom;
    const char* Set;
    const char* Close;
    const char* DisplayWhenClosed;
    const char* OpeningDays;          // null: not set
    std::array<const char*, 7> Days;  // Monday to Sunday; all null: not set
};

// clang-format off
constexpr BrightBytes kBright[kLanguagesRgb] = {
    // 0 English
    {
        "Set Brightness",
        "From:",
        "Use:",
        "Bright List",
        "Set",
        "Close",
    },
    // 1 French
    {
        "R\xe9gler la luminosit\xe9",  // Régler la luminosité
        "A partir de:",
        "Utiliser:",
        "Luminosit\xe9",  // Luminosité
        "R\xe9gler",  // Régler
        "Fermer",
    },
    // 2 Italian
    {
        "Regolare luminosit\xe0",  // Regolare luminosità
        "Dalle:",
        "Utilizzare:",
        "Luminosit\xe0",  // Luminosità
        "insieme",
        "Chiuso",
    },
    // 3 Spanish
    {
        "Ajustar luminosidad",
        "Desde:",
        "Utilizar:",
        "Luminosidad",
        "Ajustar",
        "Cerrado",
    },
    // 4 Greek
    {
        "\xca\xc1\xc8\xcf\xd1\xc9\xd3\xcc\xcf\xd3 \xd6\xd9\xd4\xc5\xc9\xcd\xcf\xd4\xc7\xd4\xc1\xd3",  // ΚΑΘΟΡΙΣΜΟΣ ΦΩΤΕΙΝΟΤΗΤΑΣ
        "\xc1\xd0\xcf:",  // ΑΠΟ:
        "\xd7\xd1\xc7\xd3\xc7:",  // ΧΡΗΣΗ:
        "\xcb\xc9\xd3\xd4\xc1 \xd6\xd9\xd4\xc5\xc9\xcd\xcf\xd4\xc7\xd4\xc1\xd3",  // ΛΙΣΤΑ ΦΩΤΕΙΝΟΤΗΤΑΣ
        "\xca\xc1\xc8\xcf\xd1\xc9\xd3\xcc\xcf\xd3",  // ΚΑΘΟΡΙΣΜΟΣ
        "\xca\xcb\xc5\xc9\xd3\xd4\xcf",  // ΚΛΕΙΣΤΟ
    },
    // 5 Russian
    {
        "\xcd\xe0\xf1\xf2\xf0\xee\xe9\xea\xe0 \xff\xf0\xea\xee\xf1\xf2\xe8",  // Настройка яркости
        "\xce\xf2:",  // От:
        "\xc8\xf1\xef\xee\xeb\xfc\xe7\xee\xe2\xe0\xf2\xfc:",  // Использовать:
        "\xd0\xe0\xf1\xef\xe8\xf1\xe0\xed\xe8\xe5 \xff\xf0\xea\xee\xf1\xf2\xe8",  // Расписание яркости
        "\xd3\xf1\xf2\xe0\xed\xee\xe2\xe8\xf2\xfc",  // Установить
        "\xc7\xe0\xea\xf0\xfb\xf2\xfc",  // Закрыть
    },
};

constexpr OpenCloseBytes kOpenClose[kLanguagesRgb] = {
    // 0 English
    {
        "Set Cross Open and Close Time",
        "Always Open",
        "FIRST",
        "SECOND",
        "Open From:",
        "And Close From:",
        "Set",
        "Close",
        "When closed, LED display Date,Time and Temperature",
        "Opening Days",
        {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
    },
    // 1 French
    {
        "D\xe9" "finir les heures d'ouverture et de fermeture",  // Définir les heures d'ouverture et de fermeture
        "Toujours ouvert",
        "PREMIER",
        "SECOND",
        "Ouvert de:",
        "Et Ferm\xe9 \xe0:",  // Et Fermé à:
        "R\xe9gler",  // Régler
        "Fermer",
        "Affichage Heure Date Temp\xe9rature hors plages horaires",  // Affichage Heure Date Température hors plages horaires
        "Jours d'ouverture",
        {"Lun", "Mar", "Mer", "Jeu", "Ven", "Sam", "Dim"},
    },
    // 2 Italian
    {
        "Definire orari d'apertura e di chiusura",
        "Sempre Aperto",
        "PRIMO",
        "SECONDO",
        "Aperto di:",
        "E chiuso a:",
        "insieme",
        "Chiuso",
        " Quando chiudi display a LED Data, ora e temperatura",
        "Giorno di apertura",
        {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"},
    },
    // 3 Spanish
    {
        "Definici\xf3n de los horarios de apertura y cerrada",  // Definición de los horarios de apertura y cerrada
        "Siempre abierto",
        "PRIMERO",
        "SEGUNDO",
        "Abierto desde las:",
        "Y cerrado a las:",
        "Ajustar",
        "Cerrado",
        "Cuando est\xe1 cerrado display muestra: hora, fecha y temperatura",  // Cuando está cerrado display muestra: hora, fecha y temperatura
        "Dia di apertura",
        {"Lun", "Mar", "Mie", "Jun", "Vie", "Sab", "Dom"},
    },
    // 4 Greek
    {
        "\xca\xc1\xc8\xcf\xd1\xc9\xd3\xcc\xcf\xd3 \xc1\xcd\xcf\xc9\xd7\xd4\xcf\xd5 \xca\xc1\xc9 \xca\xcb\xc5\xc9\xd3\xd4\xcf\xd5 \xd7\xd1\xcf\xcd\xcf\xd5",  // ΚΑΘΟΡΙΣΜΟΣ ΑΝΟΙΧΤΟΥ ΚΑΙ ΚΛΕΙΣΤΟΥ ΧΡΟΝΟΥ
        "\xd0\xc1\xcd\xd4\xc1 \xc1\xcd\xcf\xc9\xd7\xd4\xcf",  // ΠΑΝΤΑ ΑΝΟΙΧΤΟ
        "\xd0\xd1\xd9\xd4\xcf",  // ΠΡΩΤΟ
        "\xc4\xc5\xd5\xd4\xc5\xd1\xcf",  // ΔΕΥΤΕΡΟ
        "\xc1\xcd\xcf\xc9\xd7\xd4\xcf \xc1\xd0\xcf:",  // ΑΝΟΙΧΤΟ ΑΠΟ:
        "\xca\xc1\xc9 \xca\xcb\xc5\xc9\xd3\xd4\xcf \xc1\xd0\xcf:",  // ΚΑΙ ΚΛΕΙΣΤΟ ΑΠΟ:
        "\xca\xc1\xc8\xcf\xd1\xc9\xd3\xcc\xcf\xd3",  // ΚΑΘΟΡΙΣΜΟΣ
        "\xca\xcb\xc5\xc9\xd3\xd4\xcf",  // ΚΛΕΙΣΤΟ
        "\xcf\xd4\xc1\xcd \xca\xcb\xc5\xc9\xcd\xc5\xc9,\xc5\xd0\xc9\xc4\xc5\xc9\xce\xc7 \xc7\xcc\xc5\xd1\xcf\xcc\xc7\xcd\xc9\xc1\xd3, \xd9\xd1\xc1\xd3 \xca\xc1\xc9 \xc8\xc5\xd1\xcc\xcf\xca\xd1\xc1\xd3\xc9\xc1\xd3.",  // ΟΤΑΝ ΚΛΕΙΝΕΙ,ΕΠΙΔΕΙΞΗ ΗΜΕΡΟΜΗΝΙΑΣ, ΩΡΑΣ ΚΑΙ ΘΕΡΜΟΚΡΑΣΙΑΣ.
        nullptr,
        {},
    },
    // 5 Russian
    {
        "\xc7\xe0\xe4\xe0\xf2\xfc \xf0\xe0\xf1\xef\xe8\xf1\xe0\xed\xe8\xe5 \xf0\xe0\xe1\xee\xf2\xfb \xea\xf0\xe5\xf1\xf2\xe0",  // Задать расписание работы креста
        "\xca\xf0\xf3\xe3\xeb\xee\xf1\xf3\xf2\xee\xf7\xed\xee \xf0\xe0\xe1\xee\xf2\xe0\xf2\xfc",  // Круглосуточно работать
        "\xcf\xe5\xf0\xe2\xfb\xe9 \xe8\xed\xf2\xe5\xf0\xe2\xe0\xeb",  // Первый интервал
        "\xc2\xf2\xee\xf0\xee\xe9 \xe8\xed\xf2\xe5\xf0\xe2\xe0\xeb",  // Второй интервал
        "\xce\xf2\xea\xf0\xfb\xf2\xee \xee\xf2:",  // Открыто от:
        "\xc4\xee:",  // До:
        "\xd3\xf1\xf2\xe0\xed\xee\xe2\xe8\xf2\xfc",  // Установить
        "\xc7\xe0\xea\xf0\xfb\xf2\xfc",  // Закрыть
        "\xcf\xee\xea\xe0\xe7\xfb\xe2\xe0\xf2\xfc \xe4\xe0\xf2\xf3, \xe2\xf0\xe5\xec\xff \xe8 \xf2\xe5\xec\xef\xe5\xf0\xe0\xf2\xf3\xf0\xf3, \xea\xee\xe3\xe4\xe0 \xe2\xfb\xea\xeb\xfe\xf7\xe5\xed",  // Показывать дату, время и температуру, когда выключен
        nullptr,
        {},
    },
};
// clang-format on

// The always-open box's width by language 0..5; 0: not set.
constexpr int kAlwaysOpenWidth[kLanguagesRgb] = {113, 129, 129, 137, 160, 0};

constexpr std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};

}  // namespace

BrightDialogTexts BrightDialogTextsOf(int language) {
    const int L = BuiltInLanguage(language);
    const BrightBytes& b = kBright[L];
    return {.Caption = BuiltInText(b.Caption, L),
            .From = BuiltInText(b.From, L),
            .Use = BuiltInText(b.Use, L),
            .Heading = BuiltInText(b.Heading, L),
            .Set = BuiltInText(b.Set, L),
            .Close = BuiltInText(b.Close, L)};
}

OpenCloseDialogTexts OpenCloseDialogTextsOf(int language) {
    const int L = BuiltInLanguage(language);
    const OpenCloseBytes& b = kOpenClose[L];
    OpenCloseDialogTexts t;
    t.Caption = BuiltInText(b.Caption, L);
    t.First = BuiltInText(b.First, L);
    t.Second = BuiltInText(b.Second, L);
    t.OpenFrom = BuiltInText(b.OpenFrom, L);
    t.CloseFrom = BuiltInText(b.CloseFrom, L);
    t.Set = BuiltInText(b.Set, L);
    t.Close = BuiltInText(b.Close, L);
    t.DisplayWhenClosed = BuiltInText(b.DisplayWhenClosed, L);
    t.AlwaysOpen = BuiltInText(b.AlwaysOpen, L);
    if (kAlwaysOpenWidth[L] != 0) t.AlwaysOpenWidth = kAlwaysOpenWidth[L];
    if (b.OpeningDays != nullptr) t.OpeningDays = BuiltInText(b.OpeningDays, L);
    if (b.Days[0] != nullptr) {
        // The table lists Monday first; the dialog's boxes go Sunday first.
        std::array<QString, 7> days;
        for (size_t d = 0; d < days.size(); ++d) days[d] = BuiltInText(b.Days[(d + 6) % 7], L);
        t.Days = days;
    }
    for (size_t d = 0; d < kWeekdayNames.size(); ++d) t.Weekdays[d] = QString::fromLatin1(kWeekdayNames[d]);
    return t;
}

}  // namespace glimora
