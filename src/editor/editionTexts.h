#pragma once
// Where the main window's texts come from: the language file's table, or texts an edition
// builds in. The window asks by what a text is for, never by a table's numbering.

#include <QString>

#include <array>
#include <optional>

namespace glimora {

// The texts of the window's controls that follow the language.
enum class ControlText : int {
    StringGrid2Id,  // receiver grid headings
    StringGrid2Send,
    StringGrid2Rece,
    StringGrid1Select,  // animation grid headings
    StringGrid1Name,
    StringGrid1Loop,
    StringGrid1Speed,
    StringGrid1Gray,  // only where the grid has a grey column
    Label25,          // "Play List"
    MTranBtn9,        // "Up"
    MTranBtn10,       // "Down"
    Preview4,         // "Preview Play List"
    Label2,           // "Animation List"
    Addbmp,
    Deletebmp,
    Label1,             // the select column's label
    Label3,             // "Time(s)"
    Label4,             // "Hour"
    Label5,             // "Date"
    Label6,             // "Temperature"
    Label26,            // "show crosses"
    StringGrid3Select,  // text grid headings
    StringGrid3Texte,
    StringGrid3Fonts,
    StringGrid3Size,
    StringGrid3Color,
    StringGrid3Offset,
    StringGrid3Speed,
    StringGrid3Preview,
    ComboBox4Yes,
    ComboBox4No,
    StringGrid1Hint,
    Label27,  // "Double clic Close"
    Label7,   // the parking loops
    Label8,   // the parking speed
    Label9,   // "parking"
    Label10,  // "Arrows to the plate"
    Label11,  // "Arrows to outside"
    File1,
    NewPlayPorject1,
    OpenPlayPorject1,
    SavePlayPorject1,
    SavePlayPorjectAs1,
    Exit1,
    Control1,
    Send1,
    SyncTime1,
    SetBright1,
    OpenClose1,
    Language1,
    English1,
    French1,
    Italian1,
    Spanish1,
    Greece1,
    Russia1,
    ToolButton1,
    ToolButton2,
    ToolButton3,
    ToolButton4,
    ToolButton6,
    ToolButton5,
    ToolButton7,
    Count
};

// The texts of messages, prompts and the play list's rows.
enum class PromptText : int {
    ProgramName,   // the caption of every message box
    SaveQuestion,  // before a project is closed or replaced
    SaveTitle,     // the title of the save dialogs
    UploadDone,    // after an upload
    HourItem,      // play-list rows of the clock items
    DateItem,
    TemperatureItem,
    TextItem,  // followed by the text item's number 1..20
};

// The brightness dialog's texts in a language.
struct BrightDialogTexts {
    QString Caption;
    QString From;     // the four "From:" labels
    QString Use;      // the four "Use:" labels
    QString Heading;  // Label9
    QString Set;      // DsFancyButton1
    QString Close;    // DsFancyButton2
};

// The open/close dialog's texts in a language. An absent text leaves its control as it was.
struct OpenCloseDialogTexts {
    QString Caption;
    QString First;                               // Label13
    QString Second;                              // Label14
    QString OpenFrom;                            // the open labels Label1 and Label9
    QString CloseFrom;                           // the close labels Label4 and Label10
    QString Set;                                 // DsFancyButton1
    QString Close;                               // DsFancyButton2
    QString DisplayWhenClosed;                   // CheckBox2
    std::optional<QString> AlwaysOpen;           // CheckBox1, never shown
    std::optional<int> AlwaysOpenWidth;          // CheckBox1's width
    std::optional<QString> OpeningDays;          // the heading Label15 above the day boxes
    std::optional<std::array<QString, 7>> Days;  // the day boxes, Sunday (CheckBox10) first
    std::array<QString, 7> Weekdays;             // the weekday chooser's items, Sunday first
};

struct EditionTexts {
    // A control's text in a language (0..5).
    QString (*Control)(ControlText text, int language);
    QString (*Prompt)(PromptText text, int language);
    // The name of colour index `index` in the colour boxes and the text grid.
    QString (*ColourName)(int index, int language);
    // A fixed window caption and the prefix of a named project's caption; nullptr: both are the
    // program's name in the language, with the version, and a language switch sets them.
    const char* FixedCaption;
    const char* FixedTitlePrefix;
    // The schedule dialogs' texts in a language (0..5).
    BrightDialogTexts (*BrightDialog)(int language);
    OpenCloseDialogTexts (*OpenCloseDialog)(int language);
};

// The texts of the language file, MENU.LAG, as its numbers place them (languageFileTexts.cpp).
QString LanguageFileControlText(ControlText text, int language);
QString LanguageFilePromptText(PromptText text, int language);
QString LanguageFileColourName(int index, int language);
BrightDialogTexts LanguageFileBrightDialogTexts(int language);
OpenCloseDialogTexts LanguageFileOpenCloseDialogTexts(int language);

inline constexpr EditionTexts kLanguageFileTexts{
    .Control = &LanguageFileControlText,
    .Prompt = &LanguageFilePromptText,
    .ColourName = &LanguageFileColourName,
    .FixedCaption = nullptr,
    .FixedTitlePrefix = nullptr,
    .BrightDialog = &LanguageFileBrightDialogTexts,
    .OpenCloseDialog = &LanguageFileOpenCloseDialogTexts,
};

}  // namespace glimora
