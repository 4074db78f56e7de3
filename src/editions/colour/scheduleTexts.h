#pragma once
// The texts and label places of the brightness and open/close dialogs in the six languages.

#include "editions/colour/builtInTexts.h"

#include <QString>

#include <array>
#include <optional>

namespace glimora {

struct BrightDialogTexts {
    QString Caption;
    QString From;     // the four "From:" labels
    QString Use;      // the four "Use:" labels
    QString Heading;  // Label9
    QString Set;      // DsFancyButton1
    QString Close;    // DsFancyButton2
    int FromLeft;     // left edge of the "From:" labels
    int UseLeft;      // left edge of the "Use:" labels
};

struct OpenCloseDialogTexts {
    QString Caption;
    QString AlwaysOpen;         // CheckBox1 (never visible)
    QString First;              // Label13
    QString Second;             // Label14
    QString OpenFrom;           // the open labels Label1 and Label9
    QString CloseFrom;          // the close labels Label4 and Label10
    QString Set;                // DsFancyButton1
    QString Close;              // DsFancyButton2
    QString DisplayWhenClosed;  // CheckBox2
    // Absent for Greek and Russian: the heading Label15 and the day boxes keep the texts they had.
    std::optional<QString> OpeningDays;
    std::optional<std::array<QString, 7>> Days;  // the day boxes, Monday (CheckBox4) to Sunday (CheckBox10)
    int OpenLeft;                                // left edge of the open labels
    int CloseLeft;                               // left edge of the close labels
    std::optional<int> AlwaysOpenWidth;          // CheckBox1's width; absent for Russian: left as it is
};

// The dialogs' texts in `language`, decoded; a language outside 0..5 reads English.
BrightDialogTexts BrightDialogTextsOf(int language);
OpenCloseDialogTexts OpenCloseDialogTextsOf(int language);

// The weekday chooser of the open/close dialog, Sunday first, in every language.
inline constexpr std::array<const char*, 7> kWeekdayNamesRgb = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                                "Thursday", "Friday", "Saturday"};
// The brightness dialog's control-mode box, by ControlMode, in every language.
inline constexpr std::array<const char*, 2> kControlModeItemsRgb = {"software set", "hardware contrl"};

}  // namespace glimora
