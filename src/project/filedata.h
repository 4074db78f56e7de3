#pragma once
// Defaults, list edits and file I/O of the project records.

#include <QString>
#include <string_view>

#include "platform/notice.h"
#include "project/listEdits.h"
#include "project/projectRecords.h"

namespace glimora {

// What an edition adds to the shared defaults and load pass of these records; a null rule adds
// nothing.
struct PlayProjectRules {
    // Runs after the display settings' defaults, as part of every SetAllDefaults.
    void (*DisplayDefaults)(PlayProject& project) = nullptr;
    // Runs after the sanitising pass of every load that read a file.
    void (*AfterLoad)(PlayProject& project) = nullptr;
};

// ---- Defaults

// ShowCrosses 0, CrossColours 1, the text records from record 0's defaults, the clock items.
void InitDisplaySettings(PlayProject& p);
// Count 0, records 0..99 from record 0's defaults (the spare untouched), the parking settings.
void InitAnimationList(PlayProject& p);
void ClearAnimationSelection(PlayProject& p);
void InitBrightList(PlayProject& p);
void InitOpenCloseTimes(PlayProject& p);
// First byte 1, display-when-closed 0, Monday to Saturday open, all times 0; every edition's.
void InitOpenCloseTimes(OpenCloseTimesRecord& o);
// Count 0; the entries stay.
void ClearPlayList(PlayProject& p);
void ClearReceiverTable(PlayProject& p);
// No receiver takes part, every note empty; every edition's.
void ClearReceiverTable(ReceiverTableRecord& r);
// All seven defaults in their order, with the edition's display defaults after the display
// settings'.
void SetAllDefaults(PlayProject& p, const PlayProjectRules& rules = {});

// ---- List edits, as project/listEdits.h does them on any edition's lists.

// Moves records index+1..100 down one place and counts one fewer (not below 0).
void DeleteAnimation(int index, PlayProject& p);
// Moves entries index+1..99 down one place and counts one fewer (not below 0).
void DeletePlayItem(int index, PlayProject& p);
// Exchanges two entries, both words.
void SwapPlayItems(int a, int b, PlayProject& p);

// Repairs what a file may hold out of range (counts, string lengths, play-list codes, indexes,
// speeds, loops, clock seconds and correction, schedule hours, minutes and levels, flag bytes)
// and forces the clock colour codes to 2. Play-list entries of animation records past the count
// are dropped, and the animations', texts' and parking arrows' "in the play list" flags follow
// the play list. A valid project passes unchanged.
void SanitizeProject(PlayProject& p);

// The parts of the sanitising pass that every edition's records share.
// The day mask to its seven days, the closed-display flag to 0 or 1, hours 0..23, minutes 0..59.
void SanitizeOpenCloseTimes(OpenCloseTimesRecord& o);
// Hour 0..23, minute 0..59, level 0..levels − 1.
void SanitizeBrightPeriod(BrightPeriod& period, int levels);
// Each of the two colour nibbles (filled crosses, outline crosses) to 0..lastColour; the other
// bits are left alone.
int32_t SanitizeCrossColours(int32_t value, int32_t lastColour);

// ---- Files.

enum class LoadOutcome {
    Loaded,    // the file's records are in place
    Defaults,  // no path or no such file: all defaults were set on the records as they were
    Refused,   // the file could not be read, is no regular file or no project file; nothing changed
};

struct LoadResult {
    LoadOutcome Outcome;
    Notice Error;  // why a file was refused
};

// Loads a project file into `p`. A path that is no regular file (a folder, a pipe, a device) is
// refused without being opened; a file whose size is not exactly 58752 bytes is refused too. A
// path that does not exist runs the seven defaults on `p` as it is, so what they leave alone
// (the hour's and date's Extra, bytes past string lengths) stays. The edition's rules run after
// the sanitising pass, and with the defaults.
LoadResult LoadProject(const QString& path, PlayProject& p, const PlayProjectRules& rules = {});

// How reading a whole record file went.
enum class RecordFileRead {
    Read,     // `target` holds the file
    Missing,  // no path, or nothing at it
    Refused,  // not a regular file, another size, or a failed read; the reason is given
};

// Reads a whole record file of exactly `size` bytes into `target`, for loaders that check a
// staging copy before they take it. Only regular files are opened: a pipe or a device would
// block or do anything on open. After Refused `target` may hold part of the file.
RecordFileRead ReadRecordFile(const QString& path, qint64 size, void* target, Notice* error);

// Writes the project to `path` through a temporary file that replaces the target only when
// everything was written. On failure returns false with a reason; the old file stays.
bool SaveProject(const QString& path, Notice* error, const PlayProject& p);

// Loads CROSSFILE1.DAT; a missing file, one that is no regular file, or one that is not 2510
// bytes gives ten empty entries.
void LoadRecentFiles(const QString& path, RecentFilesRecord& r);

// Puts `path` at the head of the recent list: the last entry already holding it, else the list's
// last entry, drops out and the entries before it move down one place. An empty path, or one an
// entry cannot hold whole (it would come back as another file), leaves the list as it is: false.
bool MoveToFrontOfRecentFiles(RecentFilesRecord& r, std::string_view path);

// Writes the recent list the same safe way as SaveProject.
bool SaveRecentFiles(const QString& path, Notice* error, const RecentFilesRecord& r);

}  // namespace glimora
