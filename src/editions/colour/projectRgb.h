#pragma once
// Defaults, list edits and files of the full-colour edition's project. The open/close schedule,
// the receiver table and the list edits are every edition's (project/filedata.h,
// project/listEdits.h); the recent-projects list is read and written by the shared routines.

#include "editions/colour/recordsRgb.h"
#include "project/filedata.h"
#include "project/listEdits.h"

#include <QString>

#include <functional>

namespace glimora {

// ---- Defaults

// ShowCrosses 0, CrossColours 1, EndByte and Reserved 0; text record 0 with FontIndex one below
// the screen's font count, size index 4, GREEN, offset index 16, speed 4, copied whole into
// records 1..19; each clock item 3 seconds and GREEN, the temperature correction 0 (the hour's
// and the date's Extra are kept).
void InitDisplaySettings(PlayProjectRgb& p);
// Count 0; records 0..99 {loop 1, speed 4, not grey, unselected, no file}, the spare record 100
// untouched; parking direction 0, loops 1, speed 4, off, both arrow names empty.
void InitAnimationList(PlayProjectRgb& p);
// Unselects animation records 0..99.
void ClearAnimationSelection(PlayProjectRgb& p);
// All 13 words zero: software control, every period 00:00 at the lowest level.
void InitBrightList(PlayProjectRgb& p);
// The seven defaults in the order of a start without a project: display settings, animation
// list, receiver table, brightness list, open/close schedule, play list, animation selection.
void SetAllDefaults(PlayProjectRgb& p);

// Number of font families the platform lists (0 without a GUI application). The default text
// font index is one less; the text editor brings an index past its own list back to 0.
int ScreenFontCount();
// Replaces where ScreenFontCount comes from (tests); an empty function returns to the platform's.
void SetScreenFontCount(std::function<int()> count);

// ---- Files

// Repairs what a file may hold out of range: counts, string lengths, play-list codes (invalid,
// parking and repeated entries are dropped), grey flags, indexes, speeds, loops, levels, clock
// seconds and correction; forces the clock colours to GREEN. A valid project passes unchanged.
void SanitizeProject(PlayProjectRgb& p);

// Loads a colour project file into `p`. An empty path or a missing file sets all defaults on `p`
// as it is. A file that is not a regular file of exactly 83164 bytes, or cannot be read, is
// refused with the reason and `p` stays as it was.
LoadResult LoadProject(const QString& path, PlayProjectRgb& p);

// Writes the project through a temporary file that replaces `path` only when everything was
// written; on failure returns false with the reason and the old file stays whole.
bool SaveProject(const QString& path, Notice* error, const PlayProjectRgb& p);

}  // namespace glimora
