#pragma once
// The full-colour edition's project records, laid out byte for byte as its ".plst" file stores
// them. The open/close schedule, the receiver table and the text records are every edition's;
// the brightness list, the play list, the animation list and the display settings have a layout
// of their own here: brightness gains a control mode and eight levels, every play-list entry
// carries a copy of the settings of what it plays, every animation record gains a grey flag, and
// the display settings gain a word and keep the clock settings in another order.

#include "project/fixedString.h"
#include "project/projectRecords.h"

#include <cstddef>
#include <cstdint>

namespace glimora {

constexpr int kColoursRgb = 7;          // ColourTable: 0 RED, 1 GREEN, 2 YELLOW, 3 BLUE, 4 PURPLE, 5 CYAN, 6 WHITE
constexpr int32_t kClockColourRgb = 1;  // the clock digits are always GREEN
constexpr int kBrightLevelsRgb = 8;     // level index 0..7, shown as "1".."8"

struct BrightListRgb {
    int32_t ControlMode;      // 0 "software set", 1 "hardware contrl"
    BrightPeriod Periods[4];  // level index 0..7 in this edition
};

// One play-list entry: the entry's code and its own copy of the settings of what it plays.
struct PlayItemRgb {
    int32_t Reserved;       // no reader; kept with the file
    int32_t Counter;        // thumbnail and preview tick counter; run-time state
    int32_t Code;           // an ItemCode; this edition never adds the parking arrows
    int32_t FontIndex;      // text entries
    int32_t SizeIndex;      // text entries: size 12 + index
    int32_t StyleBits;      // text entries: 1 bold, 2 italic
    int32_t ColourIndex;    // text entries: ColourTable index 0..6
    int32_t OffsetIndex;    // text entries: vertical offset index - 16
    int32_t Speed;          // animation: ticks per frame; text: scrolling speed; clock items: seconds shown
    int32_t Loop;           // animation: plays per pass; temperature: correction
    int32_t Gray;           // animation: copy of its record's grey flag
    FixedString<200> Text;  // text entries; empty for the others
    uint8_t Pad[3];
};

struct PlayListRgb {
    int32_t Reserved1;  // kept with the file, never defaulted
    int32_t Reserved2;
    int32_t Count;  // entries in use, 0..100
    PlayItemRgb Items[kMaxPlayItems];
};

struct AnimationRecordRgb {
    int32_t Loop;    // plays per pass of the play list, 1..255
    int32_t Speed;   // ticks per frame, 1..8
    int32_t Gray;    // 1 = every picture goes to the sign as eight grey-level frames
    uint8_t Select;  // 1 = in the play list
    FixedString<250> FileName;
};

// The parking part (direction, record, left-arrow name) is that of the other editions' animation
// list, byte for byte; this edition keeps it but never plays it.
struct AnimationListRgb {
    int32_t Count;                                   // 0..100
    AnimationRecordRgb Records[kMaxAnimations + 1];  // the last one is the spare the delete shift reads
    int32_t ParkingDirection;                        // 0 arrows to the plate, 1 to outside
    AnimationRecord Parking;                         // loops, speed, enabled, right-arrow file name
    FixedString<250> LeftArrowName;
    uint8_t Pad;
};

struct ClockItemSettingsRgb {
    int32_t Seconds;      // 1..255
    int32_t Extra;        // temperature: correction -10..10; hour and date: no use
    int32_t ColourIndex;  // ColourTable index of the digits; always GREEN
};

struct DisplaySettingsRgb {
    int32_t ShowCrosses;   // 0 YES, 1 NO
    int32_t CrossColours;  // low nibble: filled crosses, high nibble: outline crosses, each 0..6
    int32_t EndByte;       // its low byte ends the upload; no editor sets it
    int32_t Reserved;
    TextRecord Texts[kTextItems];   // ColourIndex is a ColourTable index 0..6
    ClockItemSettingsRgb Clock[3];  // indexed by ClockItem
};

// The colour project file: the six records back to back.
struct PlayProjectRgb {
    OpenCloseTimesRecord OpenCloseTimes;
    BrightListRgb BrightList;
    PlayListRgb PlayList;
    ReceiverTableRecord ReceiverTable;
    AnimationListRgb AnimationList;
    DisplaySettingsRgb DisplaySettings;
};

// The layout is the file format: every size and offset is fixed.
static_assert(sizeof(BrightListRgb) == 52);
static_assert(offsetof(BrightListRgb, Periods) == 4 && sizeof(BrightPeriod) == 12);
static_assert(offsetof(BrightPeriod, Minute) == 4 && offsetof(BrightPeriod, Level) == 8);

static_assert(sizeof(PlayItemRgb) == 248);
static_assert(offsetof(PlayItemRgb, Counter) == 4 && offsetof(PlayItemRgb, Code) == 8);
static_assert(offsetof(PlayItemRgb, FontIndex) == 12 && offsetof(PlayItemRgb, SizeIndex) == 16);
static_assert(offsetof(PlayItemRgb, StyleBits) == 20 && offsetof(PlayItemRgb, ColourIndex) == 24);
static_assert(offsetof(PlayItemRgb, OffsetIndex) == 28 && offsetof(PlayItemRgb, Speed) == 32);
static_assert(offsetof(PlayItemRgb, Loop) == 36 && offsetof(PlayItemRgb, Gray) == 40);
static_assert(offsetof(PlayItemRgb, Text) == 44 && offsetof(PlayItemRgb, Pad) == 245);

static_assert(sizeof(PlayListRgb) == 24812);
static_assert(offsetof(PlayListRgb, Reserved2) == 4 && offsetof(PlayListRgb, Count) == 8);
static_assert(offsetof(PlayListRgb, Items) == 12);

static_assert(sizeof(AnimationRecordRgb) == 264);
static_assert(offsetof(AnimationRecordRgb, Speed) == 4 && offsetof(AnimationRecordRgb, Gray) == 8);
static_assert(offsetof(AnimationRecordRgb, Select) == 12 && offsetof(AnimationRecordRgb, FileName) == 13);

static_assert(sizeof(AnimationListRgb) == 27184);
static_assert(offsetof(AnimationListRgb, Records) == 4);
static_assert(offsetof(AnimationListRgb, ParkingDirection) == 26668);
static_assert(offsetof(AnimationListRgb, Parking) == 26672);
static_assert(offsetof(AnimationListRgb, Parking) + offsetof(AnimationRecord, Speed) == 26676);
static_assert(offsetof(AnimationListRgb, Parking) + offsetof(AnimationRecord, Select) == 26680);
static_assert(offsetof(AnimationListRgb, Parking) + offsetof(AnimationRecord, FileName) == 26681);
static_assert(offsetof(AnimationListRgb, LeftArrowName) == 26932);
static_assert(offsetof(AnimationListRgb, Pad) == 27183);
// The parking part has the other editions' layout, from its direction word to the end.
static_assert(sizeof(AnimationListRgb) - offsetof(AnimationListRgb, ParkingDirection) ==
              sizeof(AnimationListRecord) - offsetof(AnimationListRecord, ParkingDirection));
static_assert(offsetof(AnimationListRgb, LeftArrowName) - offsetof(AnimationListRgb, ParkingDirection) ==
              offsetof(AnimationListRecord, LeftArrowName) - offsetof(AnimationListRecord, ParkingDirection));

static_assert(sizeof(ClockItemSettingsRgb) == 12);
static_assert(offsetof(ClockItemSettingsRgb, Extra) == 4 && offsetof(ClockItemSettingsRgb, ColourIndex) == 8);

static_assert(sizeof(DisplaySettingsRgb) == 4772);
static_assert(offsetof(DisplaySettingsRgb, CrossColours) == 4 && offsetof(DisplaySettingsRgb, EndByte) == 8);
static_assert(offsetof(DisplaySettingsRgb, Reserved) == 12 && offsetof(DisplaySettingsRgb, Texts) == 16);
static_assert(offsetof(DisplaySettingsRgb, Clock) == 4736);

static_assert(sizeof(PlayProjectRgb) == 83164);
static_assert(offsetof(PlayProjectRgb, BrightList) == 232);
static_assert(offsetof(PlayProjectRgb, PlayList) == 284);
static_assert(offsetof(PlayProjectRgb, ReceiverTable) == 25096);
static_assert(offsetof(PlayProjectRgb, AnimationList) == 51208);
static_assert(offsetof(PlayProjectRgb, DisplaySettings) == 78392);

constexpr size_t kProjectFileSizeRgb = sizeof(PlayProjectRgb);

}  // namespace glimora
