/*
 * Holds the colour edition's 13 messages in six language columns as 8-bit strings, and MessageText
 * looks one up and decodes it. The entry is checked against the table, and BuiltInLanguage turns
 * the language into a column. That same column then tells BuiltInText how to read the bytes.
 */
#include "editions/colour/messageTable.h"

namespace glimora {

// clang-format off
const char* const MessageTable[kMessageEntries][kLanguagesRgb] = {
    // 0 kMessageSaveQuestion
    {
        "Do you want to save the changes before closing?",
        "Enregistrer les modifications avant de fermer ?",
        "Registrare le modifiche prima di chiudere ?",
        "Guardar las modificaciones antes de cerrar?",
        "\xc8\xdd\xeb\xe5\xf4\xe5 \xed\xe1 \xe1\xf0\xef\xe8\xe7\xea\xe5\xfd\xf3\xe5\xf4\xe5 \xf4\xe9\xf2 \xe1\xeb\xeb\xe1\xe3\xdd\xf2 \xf0\xf1\xe9\xed \xe1\xf0\xfc \xf4\xef \xea\xeb\xe5\xdf\xf3\xe9\xec\xef",  // Θέλετε να αποθηκεύσετε τις αλλαγές πριν από το κλείσιμο
        "\xc2\xfb \xf5\xee\xf2\xe8\xf2\xe5, \xf7\xf2\xee\xe1\xfb \xf1\xee\xf5\xf0\xe0\xed\xe8\xf2\xfc \xe8\xe7\xec\xe5\xed\xe5\xed\xe8\xff \xef\xe5\xf0\xe5\xe4 \xe7\xe0\xea\xf0\xfb\xf2\xe8\xe5\xec?",  // Вы хотите, чтобы сохранить изменения перед закрытием?
    },
    // 1 kMessageTimeIsSet
    {
        "Time is set",
        "Heure r\xe9gl\xe9" "e",  // Heure réglée
        "Ora regolata",
        "Hora ajustada",
        "\xd7\xd1\xcf\xcd\xcf\xd3 \xca\xc1\xc8\xcf\xd1\xc9\xd3\xd4\xc7\xca\xc5",  // ΧΡΟΝΟΣ ΚΑΘΟΡΙΣΤΗΚΕ
        "\xc2\xf0\xe5\xec\xff \xf3\xf1\xf2\xe0\xed\xe0\xe2\xeb\xe8\xe2\xe0\xe5\xf2\xf1\xff",  // Время устанавливается
    },
    // 2 kMessageSetBrightness
    {
        "Set Brightness",
        "R\xe9gler la luminosit\xe9",  // Régler la luminosité
        "Regolare luminosit\xe0",  // Regolare luminosità
        "Ajustar luminosidad",
        "\xca\xc1\xc8\xcf\xd1\xc9\xd3\xcc\xcf\xd3 \xd6\xd9\xd4\xc5\xc9\xcd\xcf\xd4\xc7\xd4\xc1\xd3",  // ΚΑΘΟΡΙΣΜΟΣ ΦΩΤΕΙΝΟΤΗΤΑΣ
        "\xd3\xf1\xf2\xe0\xed\xee\xe2\xe8\xf2\xfc \xff\xf0\xea\xee\xf1\xf2\xfc",  // Установить яркость
    },
    // 3 kMessageSyncTime
    {
        "Sync Time",
        "Synchroniser heure",
        "Sincronizzare ora",
        "Sincronizar hora",
        "\xd3\xd5\xc3\xd7\xd1\xcf\xcd\xc9\xd3\xcc\xcf\xd3",  // ΣΥΓΧΡΟΝΙΣΜΟΣ
        "\xd1\xe8\xed\xf5\xf0\xee\xed\xe8\xe7\xe0\xf6\xe8\xff \xe2\xf0\xe5\xec\xe5\xed\xe8",  // Синхронизация времени
    },
    // 4 kMessageSend
    {
        "Send",
        "Envoi",
        "Inviare",
        "Enviar",
        "\xc1\xd0\xcf\xd3\xd4\xcf\xcb\xc7",  // ΑΠΟΣΤΟΛΗ
        "\xc7\xe0\xe3\xf0\xf3\xe7\xe8\xf2\xfc",  // Загрузить
    },
    // 5 kMessageSavePlayProject
    {
        "Save Play Project",
        "Enregistrer",
        "Registrare",
        "Guardar",
        "\xc1\xd0\xcf\xc8\xc7\xca\xc5\xd5\xd3\xc7 \xc8\xc5\xcc\xc1\xd4\xcf\xd3",  // ΑΠΟΘΗΚΕΥΣΗ ΘΕΜΑΤΟΣ
        "\xd1\xee\xf5\xf0\xe0\xed\xe8\xf2\xfc \xef\xeb\xfd\xe9\xeb\xe8\xf1\xf2 \xea\xe0\xea",  // Сохранить плэйлист как
    },
    // 6 kMessageHour
    {
        "Hour",
        "Heure",
        "Ora",
        "Hora",
        "\xd9\xd1\xc1",  // ΩΡΑ
        "\xf7\xe0\xf1",  // час
    },
    // 7 kMessageDate
    {
        "Date",
        "Date",
        "Data",
        "Fecha",
        "\xc7\xcc\xc5\xd1\xcf\xcc\xc7\xcd\xc9\xc1",  // ΗΜΕΡΟΜΗΝΙΑ
        "\xe4\xe0\xf2\xe0",  // дата
    },
    // 8 kMessageTemperature
    {
        "Temperature",
        "Temp\xe9rature",  // Température
        "Temperatura",
        "Temperatura",
        "\xc8\xc5\xd1\xcc\xcf\xca\xd1\xc1\xd3\xc9\xc1",  // ΘΕΡΜΟΚΡΑΣΙΑ
        "\xf2\xe5\xec\xef\xe5\xf0\xe0\xf2\xf3\xf0\xe0",  // температура
    },
    // 9 kMessageText
    {
        "Text",
        "Texte",
        "Testo",
        "Texto",
        "\xca\xc5\xc9\xcc\xc5\xcd\xcf",  // ΚΕΙΜΕΝΟ
        "\xf2\xe5\xea\xf1\xf2",  // текст
    },
    // 10 kMessageText2
    {
        "Texte2",
        "Texte2",
        "Testo2",
        "Texto2",
        "\xca\xc5\xc9\xcc\xc5\xcd\xcf" "2",  // ΚΕΙΜΕΝΟ2
        "\xf2\xe5\xea\xf1\xf2 2",  // текст 2
    },
    // 11 kMessageText3
    {
        "Texte3",
        "Texte3",
        "Testo3",
        "Texto3",
        "\xca\xc5\xc9\xcc\xc5\xcd\xcf" "3",  // ΚΕΙΜΕΝΟ3
        "\xf2\xe5\xea\xf1\xf2 3",  // текст 3
    },
    // 12 kMessageInfoAreSet
    {
        "info are set",
        "Envoi termin\xe9",  // Envoi terminé
        "info are set",
        "info are set",
        "\xd0\xcb\xc7\xd1\xcf\xd6\xcf\xd1\xc9\xc5\xd3 \xca\xc1\xc8\xcf\xd1\xc9\xd3\xd4\xc7\xca\xc1\xcd",  // ΠΛΗΡΟΦΟΡΙΕΣ ΚΑΘΟΡΙΣΤΗΚΑΝ
        "\xc8\xed\xf4\xee\xf0\xec\xe0\xf6\xe8\xff \xf3\xf1\xf2\xe0\xed\xe0\xe2\xeb\xe8\xe2\xe0\xfe\xf2\xf1\xff",  // Информация устанавливаются
    },
};
// clang-format on

QString MessageText(int entry, int language) {
    // An out-of-range entry gives an empty QString rather than an exception.
    if (entry < 0 || entry >= kMessageEntries) return {};
    // The column, not the raw language, indexes the table; per the declaration, a language outside
    // 0..5 reads the English column.
    const int column = BuiltInLanguage(language);
    // The same column is passed on, so decoding follows the column the string was taken from.
    return BuiltInText(MessageTable[entry][column], column);
}

}  // namespace glimora
