#pragma once
// What a colour play-list entry carries, by the kind of thing it plays. The window's add
// handlers and refresh routines and the upload go through these, so an entry never carries
// other fields than its kind's.

#include "editions/colour/recordsRgb.h"

#include <cstdint>

namespace glimora {

enum class EntryKind { Animation, Hour, Date, Temperature, Text, Invalid };

// The kind of an entry by its code: 0..99 animation, 101 hour, 102 date, 103 temperature,
// 104..123 text; anything else, the parking arrows' 100 included, is invalid in this edition.
EntryKind EntryKindOf(int32_t code);

// Each Fill routine writes the fields its kind carries and restarts the tick counter; the fields
// the kind does not carry keep what the entry held, as a refresh of an entry in place needs.
//   animation: Code, Speed, Loop, Gray, empty Text
//   hour, date: Code, Speed (the seconds), empty Text
//   temperature: Code, Speed (the seconds), Loop (the correction), empty Text
//   text: Code, FontIndex, SizeIndex, StyleBits, ColourIndex, OffsetIndex, Speed, Text
void FillAnimationEntry(PlayItemRgb& entry, int32_t code, const AnimationRecordRgb& record);
void FillClockEntry(PlayItemRgb& entry, int32_t code, const ClockItemSettingsRgb& clock);
void FillTextEntry(PlayItemRgb& entry, int32_t code, const TextRecord& record);

// A new entry: 248 zero bytes, then its kind's fields. Nothing of what a list place held before
// (a removed temperature entry's correction, say) travels with the new entry.
PlayItemRgb NewAnimationEntry(int32_t code, const AnimationRecordRgb& record);
PlayItemRgb NewClockEntry(int32_t code, const ClockItemSettingsRgb& clock);
PlayItemRgb NewTextEntry(int32_t code, const TextRecord& record);

// The text settings a text entry carries, as a text record: font, size, style, colour, offset,
// speed and text; the rest of the record zero.
TextRecord TextOfEntry(const PlayItemRgb& entry);

}  // namespace glimora
