#pragma once
// The six project records, laid out byte for byte as the ".plst" project file stores them, and
// the recent-projects list. Integers are 32-bit little-endian, flags one byte.

#include "project/fixedString.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace glimora {

static_assert(std::endian::native == std::endian::little, "the records are little-endian file images");

constexpr int kMaxPlayItems = 100;
constexpr int kMaxAnimations = 100;
constexpr int kTextItems = 20;
// The largest text size index the file holds: sizes 12..48. Editions with a shorter size list
// keep such an index as it is and draw it at their largest size.
constexpr int kLastSizeIndex = 36;
constexpr int kReceiverRecords = 256;
constexpr int kRecentFiles = 10;

// Play-list item codes.
enum ItemCode : int32_t {
    kFirstAnimationCode = 0,
    kLastAnimationCode = 99,
    kParkingCode = 100,
    kHourCode = 101,
    kDateCode = 102,
    kTemperatureCode = 103,
    kFirstTextCode = 104,
    kLastTextCode = 123,
};

// The user's colour choice of texts and crosses.
enum ColourIndex : int32_t { kRed = 0, kGreen = 1, kYellow = 2 };

struct OpenCloseDay {
    // Period 1 opening hour, opening minute, closing hour, closing minute, then period 2.
    int32_t Times[8];
};

struct OpenCloseTimesRecord {
    uint8_t FirstByte;          // stored, never interpreted
    uint8_t DisplayWhenClosed;  // 1 = date, time and temperature stay on while closed
    uint8_t Pad[2];
    int32_t DayMask;       // bit 0 Sunday .. bit 6 Saturday
    OpenCloseDay Days[7];  // 0 Sunday .. 6 Saturday
};

struct BrightPeriod {
    int32_t Hour;
    int32_t Minute;
    int32_t Level;  // 0..3, shown as "1".."4"
};

struct BrightListRecord {
    BrightPeriod Periods[4];
};

struct PlayItem {
    int32_t Counter;  // thumbnail and preview tick counter; run-time state
    int32_t Code;     // an ItemCode
};

struct PlayListRecord {
    int32_t FirstWord;   // stored, never interpreted
    int32_t SecondWord;  // stored, never interpreted
    int32_t Count;       // entries in use, 0..100
    PlayItem Items[kMaxPlayItems];
};

struct ReceiverRecord {
    uint8_t Send;  // 1 = the receiver takes part in every sign operation
    FixedString<100> Note;
};

struct ReceiverTableRecord {
    ReceiverRecord Receivers[kReceiverRecords];  // record r is receiver r; record 0 unused
};

struct AnimationRecord {
    int32_t Loop;    // plays per pass of the play list, 1..255
    int32_t Speed;   // ticks per frame, 1..8
    uint8_t Select;  // 1 = in the play list
    FixedString<250> FileName;
};

struct AnimationListRecord {
    int32_t Count;                                // 0..100
    AnimationRecord Records[kMaxAnimations + 1];  // the last one is the spare the delete shift reads
    int32_t ParkingDirection;                     // 0 arrows to the plate (right arrow), 1 to outside
    AnimationRecord Parking;                      // loops, speed, enabled, right-arrow file name
    FixedString<250> LeftArrowName;
    uint8_t Pad;
};

struct TextRecord {
    uint8_t Select;
    uint8_t Pad1[3];
    int32_t SecondWord;   // stored, never interpreted
    int32_t FontIndex;    // 0 "Verdana", 1 "Tahoma", 2 "Arial Narrow"
    int32_t SizeIndex;    // size 12 + index, 0..kLastSizeIndex (an edition may list fewer)
    int32_t StyleBits;    // bit 0 bold, bit 1 italic
    int32_t ColourIndex;  // a ColourIndex
    int32_t OffsetIndex;  // vertical offset index - 16, 0..32
    int32_t Speed;        // 1..5
    FixedString<200> Text;
    uint8_t Pad2[3];
};

struct ClockItemSettings {
    int32_t ColourCode;  // LED colour code of the digits; always 2 (green)
    int32_t Seconds;     // 1..255
    int32_t Extra;       // temperature: correction -10..10; hour and date: kept as loaded
};

enum ClockItem { kClockHour = 0, kClockDate = 1, kClockTemperature = 2 };

struct DisplaySettingsRecord {
    int32_t ShowCrosses;   // 0 YES, 1 NO
    int32_t CrossColours;  // low 4 bits: filled crosses, next 4 bits: outline crosses
    int32_t ThirdWord;     // stored, never interpreted
    TextRecord Texts[kTextItems];
    ClockItemSettings Clock[3];  // indexed by ClockItem
};

// The project file: the six records back to back.
struct PlayProject {
    OpenCloseTimesRecord OpenCloseTimes;
    BrightListRecord BrightList;
    PlayListRecord PlayList;
    ReceiverTableRecord ReceiverTable;
    AnimationListRecord AnimationList;
    DisplaySettingsRecord DisplaySettings;
};

// CROSSFILE1.DAT: entry 0 is the most recent project.
struct RecentFilesRecord {
    FixedString<250> Entries[kRecentFiles];
};

// The layout is the file format: every size and offset is fixed.
static_assert(sizeof(FixedString<100>) == 101 && alignof(FixedString<250>) == 1);
static_assert(sizeof(OpenCloseTimesRecord) == 232);
static_assert(offsetof(OpenCloseTimesRecord, DisplayWhenClosed) == 1);
static_assert(offsetof(OpenCloseTimesRecord, DayMask) == 4);
static_assert(offsetof(OpenCloseTimesRecord, Days) == 8 && sizeof(OpenCloseDay) == 32);
static_assert(sizeof(BrightListRecord) == 48 && sizeof(BrightPeriod) == 12);
static_assert(sizeof(PlayItem) == 8 && offsetof(PlayItem, Code) == 4);
static_assert(sizeof(PlayListRecord) == 812);
static_assert(offsetof(PlayListRecord, Count) == 8 && offsetof(PlayListRecord, Items) == 12);
static_assert(sizeof(ReceiverRecord) == 102 && offsetof(ReceiverRecord, Note) == 1);
static_assert(sizeof(ReceiverTableRecord) == 26112);
static_assert(sizeof(AnimationRecord) == 260);
static_assert(offsetof(AnimationRecord, Speed) == 4 && offsetof(AnimationRecord, Select) == 8);
static_assert(offsetof(AnimationRecord, FileName) == 9);
static_assert(sizeof(AnimationListRecord) == 26780);
static_assert(offsetof(AnimationListRecord, Records) == 4);
static_assert(offsetof(AnimationListRecord, ParkingDirection) == 26264);
static_assert(offsetof(AnimationListRecord, Parking) == 26268);
static_assert(offsetof(AnimationListRecord, LeftArrowName) == 26528);
static_assert(offsetof(AnimationListRecord, Pad) == 26779);
static_assert(sizeof(TextRecord) == 236);
static_assert(offsetof(TextRecord, SecondWord) == 4 && offsetof(TextRecord, FontIndex) == 8);
static_assert(offsetof(TextRecord, SizeIndex) == 12 && offsetof(TextRecord, StyleBits) == 16);
static_assert(offsetof(TextRecord, ColourIndex) == 20 && offsetof(TextRecord, OffsetIndex) == 24);
static_assert(offsetof(TextRecord, Speed) == 28 && offsetof(TextRecord, Text) == 32);
static_assert(offsetof(TextRecord, Pad2) == 233);
static_assert(sizeof(ClockItemSettings) == 12);
static_assert(sizeof(DisplaySettingsRecord) == 4768);
static_assert(offsetof(DisplaySettingsRecord, Texts) == 12);
static_assert(offsetof(DisplaySettingsRecord, Clock) == 4732);
static_assert(sizeof(PlayProject) == 58752);
static_assert(offsetof(PlayProject, BrightList) == 232);
static_assert(offsetof(PlayProject, PlayList) == 280);
static_assert(offsetof(PlayProject, ReceiverTable) == 1092);
static_assert(offsetof(PlayProject, AnimationList) == 27204);
static_assert(offsetof(PlayProject, DisplaySettings) == 53984);
static_assert(sizeof(RecentFilesRecord) == 2510);

constexpr size_t kProjectFileSize = sizeof(PlayProject);
constexpr size_t kRecentFilesSize = sizeof(RecentFilesRecord);

}  // namespace glimora
