/*
 * These tests cover the colour edition's built-in texts: the message table, the window texts and
 * the captions of the brightness and open/close dialogs, each kept in kLanguagesRgb columns. In
 * that column order, index 0 is English, 1 French, 2 Italian, 3 Spanish, 4 Greek and 5 Russian.
 * Table cells hold bytes in the code page of their language. ExpectGoodCell decodes each cell with
 * BuiltInText and encodes it again with EncodeText to prove the round trip. The other tests pin
 * exact readings by comparing the lookup functions against UTF-8 literals that U has converted.
 */
#include "editions/colour/messageTable.h"
#include "editions/colour/scheduleTexts.h"
#include "editions/colour/windowTexts.h"
#include "platform/codePage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Failures show the texts, not their bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace glimora {
namespace {

// Source literals are UTF-8, so converting them here keeps each expected text independent of the
// code page the tables are stored in.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A cell must read as a text of its language: not empty, no byte its code page leaves undefined
// (those decode to C1 controls), and the same bytes when encoded again (no '?' for a character
// that was typed in the wrong script).
void ExpectGoodCell(const char* bytes, int language, const std::string& where) {
    // ASSERT returns from the helper, so a null cell is reported and never passed on to
    // BuiltInText.
    ASSERT_NE(bytes, nullptr) << where;
    const QString text = BuiltInText(bytes, language);
    EXPECT_FALSE(text.trimmed().isEmpty()) << where;
    for (QChar c : text) EXPECT_FALSE(c.unicode() >= 0x80 && c.unicode() < 0xA0) << where;
    // Round trip, for example: the Western byte 0xB0 decodes to the degree sign and encodes back
    // to 0xB0. A character outside the page would come back as '?' and fail here.
    EXPECT_EQ(EncodeText(text, CodePageOfLanguage(language)), std::string(bytes)) << where;
}

// Every entry is checked in every language, and a failure is labelled with both indices.
TEST(MessageTable, EveryCellReadsInItsLanguage) {
    for (int entry = 0; entry < kMessageEntries; ++entry)
        for (int language = 0; language < kLanguagesRgb; ++language)
            ExpectGoodCell(MessageTable[entry][language], language,
                           "entry " + std::to_string(entry) + " language " + std::to_string(language));
}

TEST(MessageTable, QuestionsAndNotices) {
    // Column 0 is English, 1 French, 4 Greek and 5 Russian, the same order every table in this
    // file uses.
    EXPECT_EQ(MessageText(kMessageSaveQuestion, 0), "Do you want to save the changes before closing?");
    EXPECT_EQ(MessageText(kMessageSaveQuestion, 1), "Enregistrer les modifications avant de fermer ?");
    EXPECT_EQ(MessageText(kMessageSaveQuestion, 4), U("Θέλετε να αποθηκεύσετε τις αλλαγές πριν από το κλείσιμο"));
    EXPECT_EQ(MessageText(kMessageSaveQuestion, 5), U("Вы хотите, чтобы сохранить изменения перед закрытием?"));
    // A plain ASCII expected text compares directly with the QString. Accented or non-Latin ones
    // go through U.
    EXPECT_EQ(MessageText(kMessageSavePlayProject, 1), "Enregistrer");
    EXPECT_EQ(MessageText(kMessageInfoAreSet, 5), U("Информация устанавливаются"));
    EXPECT_EQ(MessageText(kMessageInfoAreSet, 1), U("Envoi terminé"));
    // A language outside the six reads English; an entry outside the table is empty.
    EXPECT_EQ(MessageText(kMessageInfoAreSet, 9), "info are set");
    EXPECT_TRUE(MessageText(13, 0).isEmpty());
}

TEST(MessageTable, PlayListPanelItems) {
    // The four rows are the consecutive entries that start at kMessageHour. Row r is therefore
    // entry kMessageHour + r, and this pins the order Hour, Date, Temperature, Text.
    const char* const expected[4][kLanguagesRgb] = {
        {"Hour", "Heure", "Ora", "Hora", "ΩΡΑ", "час"},
        {"Date", "Date", "Data", "Fecha", "ΗΜΕΡΟΜΗΝΙΑ", "дата"},
        {"Temperature", "Température", "Temperatura", "Temperatura", "ΘΕΡΜΟΚΡΑΣΙΑ", "температура"},
        {"Text", "Texte", "Testo", "Texto", "ΚΕΙΜΕΝΟ", "текст"},
    };
    for (int row = 0; row < 4; ++row)
        for (int language = 0; language < kLanguagesRgb; ++language)
            EXPECT_EQ(MessageText(kMessageHour + row, language), U(expected[row][language]))
                << "entry " << kMessageHour + row << " language " << language;
}

// This is the same per-cell check as for the message table, applied to every window text row.
TEST(WindowTexts, EveryCellReadsInItsLanguage) {
    for (int row = 0; row < kWindowTexts; ++row)
        for (int language = 0; language < kLanguagesRgb; ++language)
            ExpectGoodCell(WindowTexts[row][language], language,
                           "text " + std::to_string(row) + " language " + std::to_string(language));
}

TEST(WindowTexts, TellingRows) {
    // Each Row pairs one WindowText id with its expected reading in each of the language columns.
    struct Row {
        WindowText text;
        const char* readings[kLanguagesRgb];
    };
    // The strings are pinned exactly as stored, so a change to any translation needs the same
    // change in this table.
    const Row rows[] = {
        {WindowText::StringGrid2Id, {"ID", "N°ID Croix", "N°ID Croce", "N°ID Cruz", "ταυτότητα", "ID"}},
        {WindowText::StringGrid1Speed,
         {"Speed/delay(25)", "Vitesse(25)", "Velocità(25)", "Velocidad(25)", "ΤΑΧΥΤΗΤΑ(25)", "Скорость(25)"}},
        {WindowText::Label26,
         {"show crosses and snake", "Afficher croix et serpent", "Pubblicare gli incroci ed il serpente",
          "Mostrar cruces y serpiente", "ΠΑΡΟΥΣΙΑΣΗ ΣΤΑΥΡΟΣ", "показать крест и змею"}},
        {WindowText::ComboBox4Yes, {"Yes", "Oui", "Sì", "Sí", "ΝΑΙ", "Да"}},
        {WindowText::File1, {"File", "Fichier", "Schedario", "Fichero", "ΑΡΧΕΙΟ", "Файл"}},
        {WindowText::SavePlayPorject1,
         {"Save Play Project", "Enregistrer", "Registrare", "Guardar", "ΑΠΟΘΗΚΕΥΣΗ ΘΕΜΑΤΟΣ", "Сохранить плэйлист как"}},
        {WindowText::OpenClose1,
         {"Open/Close", "Ouvrir/Fermer", "Aprire/Chiudere", "Abrir/Cerrar", "ΑΝΟΙΧΤΟ/ΚΛΕΙΣΤΟ", "Задать расписание"}},
        {WindowText::Greece1, {"Greece", "Greece", "la Grece", "Grecia", "Ελλάδα", "Греческий"}},
        {WindowText::ToolButton7, {"O/C", "O/F", "A/C", "A/C", "ΑΝΟΙΧΤΟ/ΚΛΕΙΣΤΟ", "Расписание"}},
        {WindowText::Label27,
         {"Double clic Close", "Double cliquer pour fermer", "Doppio click per chiudere", "Doble clic para Cerrar",
          "Κάντε διπλό κλικ στο κουμπί Κλείσιμο", "Дважды щелкните Закрыть"}},
    };
    // int(row.text) prints the id's number in a failure, because the enum has no printer of its
    // own.
    for (const Row& row : rows)
        for (int language = 0; language < kLanguagesRgb; ++language)
            EXPECT_EQ(WindowString(row.text, language), U(row.readings[language]))
                << "text " << int(row.text) << " language " << language;
}

TEST(WindowTexts, EnglishColumn) {
    // These rows are checked in the English column (language 0) only.
    const std::pair<WindowText, const char*> cases[] = {
        {WindowText::StringGrid2Rece, "Receiver"},
        {WindowText::StringGrid3Texte, "Texte"},
        {WindowText::StringGrid3Preview, "Preview"},
        {WindowText::StringGrid1Hint, "Double clic on the animation's name in order to see it"},
        {WindowText::Label7, " N° of loop"},
        {WindowText::SavePlayPorjectAs1, "Save Play Project As"},
        {WindowText::SetBright1, "Set Bright"},
        {WindowText::Russia1, "Russia"},
        {WindowText::ToolButton6, "Time"},
        {WindowText::ToolButton5, "Bright"},
    };
    for (const auto& [text, reading] : cases) EXPECT_EQ(WindowString(text, 0), U(reading)) << int(text);
    // The degree sign is the Western code page's single byte.
    EXPECT_EQ(std::string(WindowTexts[int(WindowText::Label7)][0]), " N\xb0 of loop");
    // A negative language falls back to the English column, just as language 9 does for messages.
    EXPECT_EQ(WindowString(WindowText::ToolButton7, -1), "O/C");
}

TEST(ScheduleTexts, BrightnessDialog) {
    // Row holds the six expected captions of the brightness dialog for one language.
    struct Row {
        const char* caption;
        const char* from;
        const char* use;
        const char* heading;
        const char* set;
        const char* close;
    };
    const Row rows[kLanguagesRgb] = {
        {"Set Brightness", "From:", "Use:", "Bright List", "Set", "Close"},
        {"Régler la luminosité", "A partir de:", "Utiliser:", "Luminosité", "Régler", "Fermer"},
        {"Regolare luminosità", "Dalle:", "Utilizzare:", "Luminosità", "insieme", "Chiuso"},
        {"Ajustar luminosidad", "Desde:", "Utilizar:", "Luminosidad", "Ajustar", "Cerrado"},
        {"ΚΑΘΟΡΙΣΜΟΣ ΦΩΤΕΙΝΟΤΗΤΑΣ", "ΑΠΟ:", "ΧΡΗΣΗ:", "ΛΙΣΤΑ ΦΩΤΕΙΝΟΤΗΤΑΣ", "ΚΑΘΟΡΙΣΜΟΣ", "ΚΛΕΙΣΤΟ"},
        {"Настройка яркости", "От:", "Использовать:", "Расписание яркости", "Установить", "Закрыть"},
    };
    for (int language = 0; language < kLanguagesRgb; ++language) {
        // SCOPED_TRACE tags every failure with the language index, because the six EXPECTs below
        // carry no message of their own.
        SCOPED_TRACE(language);
        const Row& row = rows[language];
        // BrightDialogTextsOf returns all the captions of one language in one struct.
        const BrightDialogTexts t = BrightDialogTextsOf(language);
        EXPECT_EQ(t.Caption, U(row.caption));
        EXPECT_EQ(t.From, U(row.from));
        EXPECT_EQ(t.Use, U(row.use));
        EXPECT_EQ(t.Heading, U(row.heading));
        EXPECT_EQ(t.Set, U(row.set));
        EXPECT_EQ(t.Close, U(row.close));
    }
}

TEST(ScheduleTexts, OpenCloseDialog) {
    struct Row {
        const char* caption;
        const char* alwaysOpen;
        const char* first;
        const char* second;
        const char* openFrom;
        const char* closeFrom;
        const char* set;
        const char* close;
        const char* displayWhenClosed;
    };
    // The expected open/close dialog captions, one row per language. The weekday names are checked
    // apart because they are the same in every language.
    const Row rows[kLanguagesRgb] = {
        {"Set Cross Open and Close Time", "Always Open", "FIRST", "SECOND", "Open From:", "And Close From:", "Set",
         "Close", "When closed, LED display Date,Time and Temperature"},
        {"Définir les heures d'ouverture et de fermeture", "Toujours ouvert", "PREMIER", "SECOND",
         "Ouvert de:", "Et Fermé à:", "Régler", "Fermer", "Affichage Heure Date Température hors plages horaires"},
        {"Definire orari d'apertura e di chiusura", "Sempre Aperto", "PRIMO", "SECONDO",
         "Aperto di:", "E chiuso a:", "insieme", "Chiuso", " Quando chiudi display a LED Data, ora e temperatura"},
        {"Definición de los horarios de apertura y cerrada", "Siempre abierto", "PRIMERO", "SEGUNDO",
         "Abierto desde las:", "Y cerrado a las:", "Ajustar", "Cerrado",
         "Cuando está cerrado display muestra: hora, fecha y temperatura"},
        {"ΚΑΘΟΡΙΣΜΟΣ ΑΝΟΙΧΤΟΥ ΚΑΙ ΚΛΕΙΣΤΟΥ ΧΡΟΝΟΥ", "ΠΑΝΤΑ ΑΝΟΙΧΤΟ", "ΠΡΩΤΟ", "ΔΕΥΤΕΡΟ", "ΑΝΟΙΧΤΟ ΑΠΟ:",
         "ΚΑΙ ΚΛΕΙΣΤΟ ΑΠΟ:", "ΚΑΘΟΡΙΣΜΟΣ", "ΚΛΕΙΣΤΟ", "ΟΤΑΝ ΚΛΕΙΝΕΙ,ΕΠΙΔΕΙΞΗ ΗΜΕΡΟΜΗΝΙΑΣ, ΩΡΑΣ ΚΑΙ ΘΕΡΜΟΚΡΑΣΙΑΣ."},
        {"Задать расписание работы креста", "Круглосуточно работать", "Первый интервал", "Второй интервал",
         "Открыто от:", "До:", "Установить", "Закрыть", "Показывать дату, время и температуру, когда выключен"},
    };
    for (int language = 0; language < kLanguagesRgb; ++language) {
        SCOPED_TRACE(language);
        const Row& row = rows[language];
        const OpenCloseDialogTexts t = OpenCloseDialogTextsOf(language);
        EXPECT_EQ(t.Caption, U(row.caption));
        EXPECT_EQ(t.AlwaysOpen, U(row.alwaysOpen));
        EXPECT_EQ(t.First, U(row.first));
        EXPECT_EQ(t.Second, U(row.second));
        EXPECT_EQ(t.OpenFrom, U(row.openFrom));
        EXPECT_EQ(t.CloseFrom, U(row.closeFrom));
        EXPECT_EQ(t.Set, U(row.set));
        EXPECT_EQ(t.Close, U(row.close));
        EXPECT_EQ(t.DisplayWhenClosed, U(row.displayWhenClosed));
        // Weekdays is filled for every language and always runs from "Sunday" to "Saturday".
        EXPECT_EQ(t.Weekdays.front(), "Sunday");
        EXPECT_EQ(t.Weekdays.back(), "Saturday");
    }

    // Greek and Russian leave the heading and the day boxes as they were; Russian also the
    // width of the always-open box.
    const OpenCloseDialogTexts french = OpenCloseDialogTextsOf(1);
    // OpeningDays and Days are optionals. The ASSERT guards the dereferences that follow.
    ASSERT_TRUE(french.OpeningDays && french.Days);
    EXPECT_EQ(*french.OpeningDays, "Jours d'ouverture");
    // Sunday first, as the boxes go.
    EXPECT_EQ(french.Days->front(), "Dim");
    EXPECT_EQ(french.Days->at(1), "Lun");
    EXPECT_EQ(french.Days->back(), "Sam");
    // Spanish also fills the day boxes. Index 4 is the fifth box counting from Sunday.
    EXPECT_EQ(OpenCloseDialogTextsOf(3).Days->at(4), "Jun");
    for (int language : {4, 5}) {
        EXPECT_FALSE(OpenCloseDialogTextsOf(language).OpeningDays) << language;
        EXPECT_FALSE(OpenCloseDialogTextsOf(language).Days) << language;
    }
    // The empty braces build an empty optional, so Russian expects no width at all rather than a
    // width of 0.
    const std::pair<int, std::optional<int>> widths[] = {{0, 113}, {1, 129}, {2, 129}, {3, 137}, {4, 160}, {5, {}}};
    for (const auto& [language, width] : widths) EXPECT_EQ(OpenCloseDialogTextsOf(language).AlwaysOpenWidth, width);
}

}  // namespace
}  // namespace glimora
