#pragma once
// The project as the editor's window, its schedule dialogs, the playback clock, the decoders and
// the upload see it, whatever an edition's records look like. The records every edition shares
// (open/close times, receivers, texts, brightness periods, the parking arrows) are handed out
// whole; the fields whose place differs between editions (play-list entries, animation records,
// clock settings, the cross choice) each through one accessor. Each edition's project implements
// it once: PlayProjectModel over the red/green and green records, the colour edition its own.
//
// Accessors taking an index throw std::out_of_range outside the places of the list; they do not
// care about the count, which a caller keeps to.

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "project/filedata.h"
#include "project/fixedString.h"
#include "project/projectRecords.h"

namespace glimora {

// The fields of an animation record that every edition has.
struct AnimationFields {
    int32_t& Loop;    // plays per pass of the play list
    int32_t& Speed;   // ticks per frame
    uint8_t& Select;  // 1 = in the play list
    FixedString<250>& FileName;
    int32_t* Gray = nullptr;  // 1 = sent as grey-level frames; none where the records have no such flag
};

// The parking arrows: every edition keeps them laid out alike.
struct ParkingFields {
    int32_t& Direction;       // 0 arrows to the plate (right arrow), 1 to outside (left arrow)
    AnimationRecord& Record;  // loops, speed, switched on (Select), the right arrow's file name
    FixedString<250>& LeftArrowName;
};

class ProjectModel {
public:
    virtual ~ProjectModel() = default;

    // ---- The play list: PlayCount() entries in use of kMaxPlayItems places.
    virtual int32_t& PlayCount() = 0;
    virtual int32_t& PlayCode(int i) = 0;
    // The entry's tick counter, of its thumbnail and preview.
    virtual int32_t& PlayCounter(int i) = 0;
    // Appends the entry of `code` with its counter 0, carrying what the edition's entries carry
    // of its source; the caller has made sure there is room.
    virtual void AppendPlayItem(int32_t code) = 0;
    // True where an entry carries its own copy of its source's settings (an animation's loops and
    // speed, a clock item's time, a text's font and text), which later edits copy into it.
    virtual bool EntriesCarrySettings() const = 0;
    // Restarts entry i (its counter 0) and, where entries carry settings, copies them again from
    // its source record.
    virtual void RestartPlayItem(int i) = 0;
    // Moves entries index+1.. down one place and counts one fewer (not below 0); the freed last
    // place holds nothing of a removed entry.
    virtual void DeletePlayItem(int index) = 0;
    // Exchanges two entries whole.
    virtual void SwapPlayItems(int a, int b) = 0;
    // What text entry i plays with: its own font, size, style, colour, offset, speed and text
    // where entries carry settings, else its text record's. Throws std::out_of_range when the
    // entry is no text entry.
    virtual TextRecord PlayItemText(int i) = 0;
    // What clock entry i plays with, its own where entries carry settings, else its record's:
    // Seconds on show and Extra (the temperature's correction). Throws std::out_of_range when
    // the entry is no clock entry.
    virtual ClockItemSettings PlayItemClock(int i) = 0;
    // Count 0; the entries stay.
    virtual void ClearPlayList() = 0;

    // ---- The animation list: AnimationCount() records in use of kMaxAnimations, and a spare
    // record (place kMaxAnimations) that only the delete shift reads.
    virtual int32_t& AnimationCount() = 0;
    virtual AnimationFields Animation(int i) = 0;
    // Record i as a newly added animation of the file: one loop, speed 4, not in the play list,
    // and whatever else the edition's records start with.
    virtual void StartAnimation(int i, std::string_view fileName) = 0;
    // Moves records index+1..kMaxAnimations down one place and counts one fewer (not below 0).
    virtual void DeleteAnimation(int index) = 0;
    // Unselects the usable records.
    virtual void ClearAnimationSelection() = 0;
    virtual ParkingFields Parking() = 0;

    // ---- Display settings
    virtual int32_t& ShowCrosses() = 0;   // 0 crosses behind clock and text items, 1 black
    virtual int32_t& CrossColours() = 0;  // low nibble filled crosses, high nibble outline crosses
    virtual std::span<TextRecord, kTextItems> Texts() = 0;
    virtual int32_t& ClockSeconds(ClockItem item) = 0;
    // Temperature: the correction; hour and date: kept as loaded.
    virtual int32_t& ClockExtra(ClockItem item) = 0;
    // The colour of the item's digits in the edition's terms: an LED colour code on the
    // red/green and green signs, a colour-table index on the colour signs.
    virtual int32_t& ClockColour(ClockItem item) = 0;

    // ---- Receivers and schedules
    virtual ReceiverTableRecord& Receivers() = 0;
    // No receiver takes part, every note empty.
    virtual void ClearReceiverTable() = 0;
    virtual OpenCloseTimesRecord& OpenCloseTimes() = 0;
    virtual std::span<BrightPeriod, 4> BrightPeriods() = 0;
    // The brightness levels a period may take: its Level lies in 0..BrightLevels() − 1.
    virtual int BrightLevels() const = 0;
    // The brightness list's control mode (0 set by the software, 1 by the sign's hardware), or
    // nullptr where the edition's list has none.
    virtual int32_t* BrightControlMode() = 0;

    // ---- Defaults and files
    // The seven defaults in their order: display settings, animation list, receiver table,
    // brightness list, open/close times, play list, animation selection.
    virtual void SetAllDefaults() = 0;
    // Repairs what a file may hold out of range; a valid project passes unchanged.
    virtual void Sanitize() = 0;
    // Loads a project file: Loaded (sanitised, with the edition's after-load rules applied),
    // Defaults (no path or no such file: the seven defaults set on the records as they were) or
    // Refused (a file that is no project file of this edition: nothing changed, with a reason).
    virtual LoadResult Load(const QString& path) = 0;
    // Writes the records through a temporary file that replaces `path` only once everything was
    // written; on failure false with a reason, and the old file stays whole.
    virtual bool Save(const QString& path, Notice* error) const = 0;
    // The bytes of the edition's project file.
    virtual qint64 FileSize() const = 0;
    // A copy of the records, for staging a load; Assign takes back a copy made by Clone (another
    // edition's project throws std::invalid_argument).
    virtual std::unique_ptr<ProjectModel> Clone() const = 0;
    virtual void Assign(const ProjectModel& other) = 0;

    // ---- Written once over the accessors
    // The entries in use, PlayCount() kept to 0..kMaxPlayItems.
    int PlayItems();
    // The first entry holding `code`, or −1.
    int FindPlayItem(int32_t code);
    bool PlayListFull();
    // The records in use, AnimationCount() kept to 0..kMaxAnimations.
    int Animations();

    // Adds a record of the file after the ones in use, as StartAnimation makes it. Refused (false)
    // when the list is full or any of its places, also one past the count, already names the file.
    bool AddAnimation(std::string_view fileName);

    enum class AnimationRemoval {
        Removed,
        NoSuchRecord,  // the index names no record in use
        InPlayList,    // a record in the play list stays until it is taken out of it
    };
    // Removes record `index` (0-based) of the ones in use: the later records move up one place and
    // the play-list entries that name them follow; the parking entries stay as they are.
    AnimationRemoval RemoveAnimation(int index);
};

}  // namespace glimora
