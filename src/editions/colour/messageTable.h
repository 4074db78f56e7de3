#pragma once
// The colour edition's messages and prompt texts: 13 entries in the six languages.

#include "editions/colour/builtInTexts.h"

#include <QString>

namespace glimora {

enum MessageEntry : int {
    kMessageSaveQuestion = 0,  // the save question before closing, New and Open
    kMessageTimeIsSet = 1,
    kMessageSetBrightness = 2,
    kMessageSyncTime = 3,
    kMessageSend = 4,
    kMessageSavePlayProject = 5,  // title of the save dialogs
    kMessageHour = 6,             // the play-list panel's clock and text items
    kMessageDate = 7,
    kMessageTemperature = 8,
    kMessageText = 9,  // followed by the text item's number 1..20
    kMessageText2 = 10,
    kMessageText3 = 11,
    kMessageInfoAreSet = 12,  // after an upload
    kMessageEntries = 13,
};

// The table as 8-bit strings, by entry and language index.
extern const char* const MessageTable[kMessageEntries][kLanguagesRgb];

// Entry `entry` in `language`, decoded; a language outside 0..5 reads English, an entry outside
// the table is empty.
QString MessageText(int entry, int language);

}  // namespace glimora
