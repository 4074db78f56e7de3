#pragma once
// The main window's control texts in the six languages, named after the controls they go on.

#include "editions/colour/builtInTexts.h"

#include <QString>

namespace glimora {

enum class WindowText : int {
    StringGrid2Id,       // StringGrid2 (0, 0): "ID"
    StringGrid2Send,     // StringGrid2 (1, 0): "Send"
    StringGrid2Rece,     // StringGrid2 (2, 0): "Receiver"
    StringGrid1Select,   // StringGrid1 (0, 0): "Select"
    StringGrid1Name,     // StringGrid1 (1, 0): "Name"
    StringGrid1Loop,     // StringGrid1 (2, 0): "Loop"
    StringGrid1Speed,    // StringGrid1 (3, 0): "Speed/delay(25)"
    Label25,             // Label25: "Play List"
    MTranBtn9,           // MTranBtn9: "Up"
    MTranBtn10,          // MTranBtn10: "Down"
    Preview4,            // Preview4: "Preview Play List"
    Label2,              // Label2: "Animation List"
    Addbmp,              // Addbmp: "Add"
    Deletebmp,           // Deletebmp: "Delete"
    Label1,              // Label1: "Select"
    Label3,              // Label3: "Time(s)"
    Label4,              // Label4: "Hour"
    Label5,              // Label5: "Date"
    Label6,              // Label6: "Temperature"
    Label26,             // Label26: "show crosses and snake"
    StringGrid3Select,   // StringGrid3 (0, 0): "Select"
    StringGrid3Texte,    // StringGrid3 (1, 0): "Texte"
    StringGrid3Fonts,    // StringGrid3 (2, 0): "Fonts"
    StringGrid3Size,     // StringGrid3 (3, 0): "Size"
    StringGrid3Color,    // StringGrid3 (4, 0): "Color"
    StringGrid3Offset,   // StringGrid3 (5, 0): "Offset"
    StringGrid3Speed,    // StringGrid3 (6, 0): "Speed"
    StringGrid3Preview,  // StringGrid3 (7, 0): "Preview"
    ComboBox4Yes,        // ComboBox4 item 0: "Yes"
    ComboBox4No,         // ComboBox4 item 1: "No"
    StringGrid1Hint,     // hint of StringGrid1: "Double clic on the animation's name in order to see it"
    Label27,             // Label27: "Double clic Close"
    Label7,              // Label7: " N° of loop"
    Label8,              // Label8: "speed"
    Label9,              // Label9: "parking"
    Label10,             // Label10: "Arrows to the plate"
    Label11,             // Label11: "Arrows to outside"
    File1,               // File menu: "File"
    NewPlayPorject1,     // File > item 0: "New Play Project"
    OpenPlayPorject1,    // File > item 2: "Open Play Project"
    SavePlayPorject1,    // File > item 3: "Save Play Project"
    SavePlayPorjectAs1,  // File > item 4: "Save Play Project As"
    Exit1,               // File > item 6: "Exit"
    Control1,            // Control menu: "Control"
    Send1,               // Control > item 0: "Send"
    SyncTime1,           // Control > item 2: "Sync Time"
    SetBright1,          // Control > item 3: "Set Bright"
    OpenClose1,          // Control > item 5: "Open/Close"
    Language1,           // Language menu: "Language"
    English1,            // Language > item 0: "English"
    French1,             // Language > item 1: "French"
    Italian1,            // Language > item 2: "Italian"
    Spanish1,            // Language > item 3: "Spanish"
    Greece1,             // Language > item 4: "Greece"
    Russia1,             // Language > item 5: "Russia"
    ToolButton1,         // ToolButton1: "New"
    ToolButton2,         // ToolButton2: "Open"
    ToolButton3,         // ToolButton3: "Save"
    ToolButton4,         // ToolButton4: "Send"
    ToolButton6,         // ToolButton6: "Time"
    ToolButton5,         // ToolButton5: "Bright"
    ToolButton7,         // ToolButton7: "O/C"
    Count
};

constexpr int kWindowTexts = int(WindowText::Count);

// The table as 8-bit strings, by text and language index.
extern const char* const WindowTexts[kWindowTexts][kLanguagesRgb];

// The animation grid's column 4 heading, the same in every language.
inline constexpr const char* kGrayHeaderRgb = "Gray";

// A control's text in `language`, decoded; a language outside 0..5 reads English.
QString WindowString(WindowText text, int language);

}  // namespace glimora
