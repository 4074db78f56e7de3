/*
 * Holds the language table as one fixed-layout record and moves it to and from the language file
 * as raw bytes. Loading reads into a staging copy and replaces the live table only after a
 * complete read and repair. Any failure resets the table to the built-in English texts instead.
 * Texts are stored in each language's code page, and every get or set decodes or encodes them.
 */
#include "editor/languageTable.h"

#include "platform/codePage.h"
#include "platform/saveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <memory>

namespace glimora {

// The shared table that the default arguments refer to. It has no usable texts until
// InitLanguageTable or LoadLanguageFile fills it.
LanguageTableRecord LanguageTable{};

namespace {

// The built-in English texts, in code page 1252.
// clang-format off
constexpr std::array<const char*, kBuiltInTexts> kEnglish = {
    "File", "New Play Project", "Open Play Project", "Save Play Project", "Save Play Project As", "Exit",
    "Control", "Send", "Sync Time", "Set Bright", "Open/Close", "Language", "English", "New", "Open", "Save",
    "Send", "Time", "Bright", "O/C", "ID", "Receiver", "Select", "Name", "Loop", "Speed", "Play List", "Up",
    "Down", "Preview Play List", "Animation List", "Add", "Delete", "Time(s)", "Hour", "Date", "Temperature",
    "Humidity", "Parking", "Arrows to the plate", "Arrows to outside",
    "N\xB0 of loop",  // the degree sign in code page 1252
    "show crosses", "Texte", "Fonts", "Size", "Color", "Offset", "Preview", "Yes", "No", "RED", "GREEN",
    "YELLOW", "BLUE", "PURPLE", "CYAN", "WHITE", "Do you want to save the changes before closing?",
    "Info are set", "Double click on the animation's name in order to see it", "Double click Close",
    "Time is set", "Set Cross Open and Close Time", "FIRST", "SECOND", "Open From:", "And Close From:", "Set",
    "Close", "When closed, LED display Date,Time,Temperature and Humidity", "Sun", "Mon", "Tue", "Wed", "Thu",
    "Fri", "Sat", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
    "Set Brightness", "From:", "Use:", "Bright List", "SUCCESS", "ERROR", "Glimora", "French", "Italian",
    "Spanish", "Greece", "Russia",
};
// clang-format on

bool InTable(int language, int number) {
    // Checks both indices, so callers may pass any int and get nothing back for a bad one.
    return language >= 0 && language < kLanguages && number >= 0 && number < kLanguageTexts;
}

}  // namespace

void InitLanguageTable(LanguageTableRecord& table) {
    // Count becomes the built-in count, so ApplyEnglishFallback afterwards fills only texts 0..96.
    table.Count = kBuiltInTexts;
    for (auto& language : table.Texts)
        for (auto& text : language) text.clear();
    // Only language 0 gets texts here. Every other language stays empty until a file or the
    // translation editor supplies them.
    for (int k = 0; k < kBuiltInTexts; ++k) table.Texts[0][k].assign(kEnglish[size_t(k)]);
}

LanguageFileLoad LoadLanguageFile(const QString& path, LanguageTableRecord& table) {
    using Outcome = LanguageFileLoad::Outcome;
    const QFileInfo info(path);
    // An empty path counts as missing too, and is reported as a regular file of size 0.
    if (path.isEmpty() || !info.exists()) {
        InitLanguageTable(table);
        return {Outcome::Missing, true, 0, {}};
    }
    // Built before the checks, so every Ignored result carries the path's kind and size.
    LanguageFileLoad ignored{Outcome::Ignored, info.isFile(), info.size(), {}};
    QFile file(path);
    // The size must match exactly. Shorter and longer files are refused before anything is read.
    if (!info.isFile() || file.size() != qint64(kLanguageFileSize)) {
        InitLanguageTable(table);
        return ignored;
    }
    // The 151504-byte staging record lives on the heap, and a short or failed read never touches
    // the live table.
    auto staging = std::make_unique<LanguageTableRecord>();
    if (!file.open(QIODevice::ReadOnly) ||
        file.read(reinterpret_cast<char*>(staging.get()), qint64(kLanguageFileSize)) != qint64(kLanguageFileSize)) {
        InitLanguageTable(table);
        ignored.ReadError = file.errorString();
        return ignored;
    }
    // The file's count is pulled into 0..150, and clampLength repairs over-long length bytes,
    // before the record replaces the table.
    staging->Count = std::clamp<int32_t>(staging->Count, 0, kLanguageTexts);
    for (auto& language : staging->Texts)
        for (auto& text : language) text.clampLength();
    table = *staging;
    return {Outcome::Loaded, true, 0, {}};
}

QString FreeNameBeside(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Counts up from 1 until a name is free. Worked: with MENU-1.LAG present, MENU.LAG gives
    // MENU-2.LAG. A name without a suffix gets no dot.
    for (int n = 1;; ++n) {
        const QString candidate =
            info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + QString::number(n) + suffix);
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

bool SaveLanguageFile(const QString& path, Notice* error, const LanguageTableRecord& table) {
    // The record is written as its raw bytes, the same layout LoadLanguageFile reads back.
    return SaveFileContents(path, BytesOf(table), error);
}

void ApplyEnglishFallback(int language, LanguageTableRecord& table) {
    // English itself (0) and indices outside the table are left untouched.
    if (language <= 0 || language >= kLanguages) return;
    const int count = std::clamp<int32_t>(table.Count, 0, kLanguageTexts);
    for (int k = 0; k < count; ++k) {
        // Copies the English text's stored bytes as they are into the empty slot.
        if (table.Texts[language][k].empty()) table.Texts[language][k].assign(table.Texts[0][k].view());
    }
}

QString LanguageString(int language, int number, const LanguageTableRecord& table) {
    if (!InTable(language, number)) return {};
    // The code page is chosen by the language index, so the same bytes decode differently from one
    // language to another.
    return DecodeText(table.Texts[language][number].view(), CodePageOfLanguage(language));
}

void SetLanguageString(int language, int number, const QString& text, LanguageTableRecord& table) {
    if (!InTable(language, number)) return;
    // The text is stored as encoded bytes, so its length and the cut are counted in code-page
    // bytes, not in characters.
    table.Texts[language][number].assign(EncodeText(text, CodePageOfLanguage(language)));
}

}  // namespace glimora
