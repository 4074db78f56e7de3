// The window's texts as the language file numbers them.

#include "editor/editionTexts.h"
#include "editor/languageTable.h"

#include <array>

namespace glimora {
namespace {

// The text number of each control text, in the order of ControlText; −1: the file has none.
constexpr std::array<int, size_t(ControlText::Count)> kControlNumbers = {
    20, 7,  21,                      // receiver grid
    22, 23, 24, 25, -1,              // animation grid
    26, 27, 28, 29, 30, 31, 32, 22,  // Label25 .. Label1
    33, 34, 35, 36, 42,              // Label3 .. Label26
    22, 43, 44, 45, 46, 47, 25, 48,  // text grid
    49, 50, 60, 61,                  // ComboBox4, the hint, Label27
    41, 25, 38, 39, 40,              // Label7 .. Label11
    0,  1,  2,  3,  4,  5,           // File menu
    6,  7,  8,  9,  10,              // Control menu
    11, 12, 92, 93, 94, 95, 96,      // Language menu
    13, 14, 15, 16, 17, 18, 19,      // tool buttons
};

constexpr int kFirstColourText = 51;
constexpr int kFileColours = 3;

}  // namespace

QString LanguageFileControlText(ControlText text, int language) {
    const int number = kControlNumbers[size_t(text)];
    if (number < 0) return {};
    const QString found = LanguageString(language, number);
    // The Language menu stays readable whatever the file holds.
    if (found.isEmpty() && text >= ControlText::Language1 && text <= ControlText::Russia1)
        return LanguageString(0, number);
    return found;
}

QString LanguageFilePromptText(PromptText text, int language) {
    switch (text) {
        case PromptText::ProgramName:
            return LanguageString(language, kTextProgramName);
        case PromptText::SaveQuestion:
            return LanguageString(language, kTextSaveQuestion);
        case PromptText::SaveTitle:
            return LanguageString(language, kTextSaveProject);
        case PromptText::UploadDone:
            return LanguageString(language, kTextInfoAreSet);
        case PromptText::HourItem:
            return LanguageString(language, 34);
        case PromptText::DateItem:
            return LanguageString(language, 35);
        case PromptText::TemperatureItem:
            return LanguageString(language, 36);
        case PromptText::TextItem:
            return LanguageString(language, kTextTexte);
    }
    return {};
}

QString LanguageFileColourName(int index, int language) {
    return index >= 0 && index < kFileColours ? LanguageString(language, kFirstColourText + index) : QString();
}

BrightDialogTexts LanguageFileBrightDialogTexts(int language) {
    const auto T = [language](int number) { return LanguageString(language, number); };
    return {.Caption = T(85), .From = T(86), .Use = T(87), .Heading = T(88), .Set = T(68), .Close = T(69)};
}

// The file has no texts for the always-open box and the days' heading, which these dialogs do
// not show.
OpenCloseDialogTexts LanguageFileOpenCloseDialogTexts(int language) {
    const auto T = [language](int number) { return LanguageString(language, number); };
    OpenCloseDialogTexts texts;
    texts.Caption = T(63);
    texts.First = T(64);
    texts.Second = T(65);
    texts.OpenFrom = T(66);
    texts.CloseFrom = T(67);
    texts.Set = T(68);
    texts.Close = T(69);
    texts.DisplayWhenClosed = T(70);
    std::array<QString, 7> days;
    for (size_t d = 0; d < days.size(); ++d) {
        days[d] = T(71 + int(d));
        texts.Weekdays[d] = T(78 + int(d));
    }
    texts.Days = days;
    return texts;
}

}  // namespace glimora
