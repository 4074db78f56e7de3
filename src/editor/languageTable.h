#pragma once
// The texts of the main window and the schedule dialogs in up to ten languages, and their file
// MENU.LAG, the raw image of the table.

#include "platform/notice.h"
#include "project/fixedString.h"

#include <QString>

#include <cstdint>

namespace glimora {

constexpr int kLanguages = 10;
constexpr int kUsedLanguages = 6;  // English, French, Italian, Spanish, Greek, Russian
constexpr int kLanguageTexts = 150;
constexpr int kBuiltInTexts = 97;

struct LanguageTableRecord {
    int32_t Count;  // texts in use
    FixedString<100> Texts[kLanguages][kLanguageTexts];
};
static_assert(sizeof(LanguageTableRecord) == 151504);
static_assert(offsetof(LanguageTableRecord, Texts) == 4);

constexpr size_t kLanguageFileSize = sizeof(LanguageTableRecord);

extern LanguageTableRecord LanguageTable;

// Text numbers that code refers to by name.
enum LanguageText : int {
    kTextSaveProject = 3,
    kTextTexte = 43,
    kTextSaveQuestion = 58,
    kTextInfoAreSet = 59,
    kTextProgramName = 91,
};

// The built-in table: 97 English texts, every other text empty (length 0, other bytes kept).
void InitLanguageTable(LanguageTableRecord& table = LanguageTable);

// What became of a language file at start-up.
struct LanguageFileLoad {
    enum class Outcome {
        Loaded,   // the table is the file's
        Missing,  // no path, or nothing there: the built-in table
        Ignored,  // something there that is no language file: the built-in table
    };
    Outcome State = Outcome::Missing;
    // Ignored: whether it is a regular file, its size, and why it could not be read when that
    // was the trouble (else empty).
    bool RegularFile = true;
    qint64 Size = 0;
    QString ReadError;
};

// Loads MENU.LAG. No file, or one that is not a regular file of 151504 bytes, gives the built-in
// table; length bytes above 100 and a count outside 0..150 are repaired.
LanguageFileLoad LoadLanguageFile(const QString& path, LanguageTableRecord& table = LanguageTable);

// The first free name beside `path` of the form NAME-1.EXT, NAME-2.EXT, ...
QString FreeNameBeside(const QString& path);

// Writes the table through a temporary file; false with a reason when that failed.
bool SaveLanguageFile(const QString& path, Notice* error = nullptr, const LanguageTableRecord& table = LanguageTable);

// Fills every empty text 0..Count-1 of `language` with the English one; the table keeps them.
void ApplyEnglishFallback(int language, LanguageTableRecord& table = LanguageTable);

// Text `number` of `language`, decoded in that language's code page; an index outside the
// table gives an empty text.
QString LanguageString(int language, int number, const LanguageTableRecord& table = LanguageTable);

// Stores `text` as text `number` of `language` in the language's code page, cut to 100 bytes.
void SetLanguageString(int language, int number, const QString& text, LanguageTableRecord& table = LanguageTable);

}  // namespace glimora
