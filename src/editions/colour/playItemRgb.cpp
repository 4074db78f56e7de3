/*
 * Maps play-list codes to entry kinds and fills PlayItemRgb entries from animation, clock and text
 * records. The Fill routines update an entry in place: they touch only their kind's fields and
 * reset Counter. The New routines start from a zeroed entry and then fill it, so nothing of an
 * earlier entry leaks in. TextOfEntry reads a text entry's fields back into a TextRecord.
 */
#include "editions/colour/playItemRgb.h"

namespace glimora {

EntryKind EntryKindOf(int32_t code) {
    // The two range checks come first, so only codes outside both ranges reach the switch.
    if (code >= kFirstAnimationCode && code <= kLastAnimationCode) return EntryKind::Animation;
    if (code >= kFirstTextCode && code <= kLastTextCode) return EntryKind::Text;
    switch (code) {
        case kHourCode:
            return EntryKind::Hour;
        case kDateCode:
            return EntryKind::Date;
        case kTemperatureCode:
            return EntryKind::Temperature;
        // The parking code 100, and any negative or larger code, ends here.
        default:
            return EntryKind::Invalid;
    }
}

void FillAnimationEntry(PlayItemRgb& entry, int32_t code, const AnimationRecordRgb& record) {
    entry.Code = code;
    entry.Speed = record.Speed;
    // Loop and Gray come from the record; text fields such as FontIndex keep what the entry held.
    entry.Loop = record.Loop;
    entry.Gray = record.Gray;
    entry.Text.clear();
    // Resetting Counter makes a refreshed entry start again from its first tick.
    entry.Counter = 0;
}

void FillClockEntry(PlayItemRgb& entry, int32_t code, const ClockItemSettingsRgb& clock) {
    entry.Code = code;
    entry.Speed = clock.Seconds;
    // Only temperature entries carry the correction in Loop; hour and date entries keep their old
    // Loop.
    if (code == kTemperatureCode) entry.Loop = clock.Extra;
    entry.Text.clear();
    entry.Counter = 0;
}

void FillTextEntry(PlayItemRgb& entry, int32_t code, const TextRecord& record) {
    entry.Code = code;
    entry.FontIndex = record.FontIndex;
    entry.SizeIndex = record.SizeIndex;
    entry.StyleBits = record.StyleBits;
    entry.ColourIndex = record.ColourIndex;
    entry.OffsetIndex = record.OffsetIndex;
    entry.Speed = record.Speed;
    entry.Text.assign(record.Text.view());
    entry.Counter = 0;
}

PlayItemRgb NewAnimationEntry(int32_t code, const AnimationRecordRgb& record) {
    // Value-initialised, so every field the fill does not write starts at zero.
    PlayItemRgb entry{};
    FillAnimationEntry(entry, code, record);
    return entry;
}

PlayItemRgb NewClockEntry(int32_t code, const ClockItemSettingsRgb& clock) {
    PlayItemRgb entry{};
    FillClockEntry(entry, code, clock);
    return entry;
}

PlayItemRgb NewTextEntry(int32_t code, const TextRecord& record) {
    PlayItemRgb entry{};
    FillTextEntry(entry, code, record);
    return entry;
}

// Works as the reverse of FillTextEntry; Code, Counter and the animation fields are not carried
// over.
TextRecord TextOfEntry(const PlayItemRgb& entry) {
    TextRecord record{};
    record.FontIndex = entry.FontIndex;
    record.SizeIndex = entry.SizeIndex;
    record.StyleBits = entry.StyleBits;
    record.ColourIndex = entry.ColourIndex;
    record.OffsetIndex = entry.OffsetIndex;
    record.Speed = entry.Speed;
    record.Text.assign(entry.Text.view());
    return record;
}

}  // namespace glimora
