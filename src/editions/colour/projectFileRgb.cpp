#include "editions/colour/playItemRgb.h"
#include "editions/colour/projectRgb.h"
#include "platform/saveFile.h"

#include <algorithm>
#include <memory>

namespace glimora {
namespace {

void Clamp(int32_t& value, int32_t low, int32_t high) { value = std::clamp(value, low, high); }

// The text settings that a text record and a text entry share, by the same field names.
template <typename TextFields>
void SanitizeTextFields(TextFields& t) {
    // Past the font list is the text editor's to repair (it shows the first font); only a
    // negative index would break the lookup.
    t.FontIndex = std::max<int32_t>(t.FontIndex, 0);
    Clamp(t.SizeIndex, 0, 20);
    Clamp(t.ColourIndex, 0, kColoursRgb - 1);
    Clamp(t.OffsetIndex, 0, 32);
    Clamp(t.Speed, 1, 5);
}

void SanitizeAnimationSettings(int32_t& loop, int32_t& speed) {
    Clamp(loop, 1, 255);
    Clamp(speed, 1, 8);
}

// The grey encoder takes any non-zero flag as grey, so a damaged flag reads as set.
void SanitizeGray(int32_t& gray) {
    if (gray != 0) gray = 1;
}

// An entry's fields are held to its kind's ranges; the fields its kind does not carry stay as
// the file holds them.
void SanitizeEntry(PlayItemRgb& e) {
    switch (EntryKindOf(e.Code)) {
        case EntryKind::Animation:
            SanitizeAnimationSettings(e.Loop, e.Speed);
            SanitizeGray(e.Gray);
            break;
        case EntryKind::Hour:
        case EntryKind::Date:
            Clamp(e.Speed, 1, 255);
            break;
        case EntryKind::Temperature:
            Clamp(e.Speed, 1, 255);
            Clamp(e.Loop, -10, 10);
            break;
        case EntryKind::Text:
            SanitizeTextFields(e);
            break;
        case EntryKind::Invalid:
            break;
    }
}

void SanitizePlayList(PlayListRgb& l, int32_t animationCount) {
    // The parking arrows (100) are no entry of this edition: its preview would stop on one. An
    // animation code must name a record in use, or the grid could not take it out again.
    KeepValidPlayItems<kLastTextCode>(l, [animationCount](int32_t code) {
        return EntryKindOf(code) != EntryKind::Invalid && (code > kLastAnimationCode || code < animationCount);
    });
    for (int i = 0; i < l.Count; ++i) SanitizeEntry(l.Items[i]);
    for (PlayItemRgb& e : l.Items) e.Text.clampLength();
}

void SanitizeAnimationList(AnimationListRgb& a) {
    Clamp(a.Count, 0, kMaxAnimations);
    // Records past the count hold whatever the deletes shifted into them; only used ones matter.
    for (int i = 0; i < a.Count; ++i) {
        SanitizeAnimationSettings(a.Records[i].Loop, a.Records[i].Speed);
        SanitizeGray(a.Records[i].Gray);
    }
    for (AnimationRecordRgb& r : a.Records) r.FileName.clampLength();
    Clamp(a.ParkingDirection, 0, 1);
    SanitizeAnimationSettings(a.Parking.Loop, a.Parking.Speed);
    a.Parking.FileName.clampLength();
    a.LeftArrowName.clampLength();
}

void SanitizeDisplaySettings(DisplaySettingsRgb& d) {
    d.CrossColours = SanitizeCrossColours(d.CrossColours, kColoursRgb - 1);
    for (TextRecord& t : d.Texts) {
        SanitizeTextFields(t);
        t.Text.clampLength();
    }
    for (ClockItemSettingsRgb& c : d.Clock) {
        c.ColourIndex = kClockColourRgb;
        Clamp(c.Seconds, 1, 255);
    }
    Clamp(d.Clock[kClockTemperature].Extra, -10, 10);
}

void SanitizeBrightList(BrightListRgb& b) {
    Clamp(b.ControlMode, 0, 1);
    for (BrightPeriod& period : b.Periods) SanitizeBrightPeriod(period, kBrightLevelsRgb);
}

}  // namespace

void SanitizeProject(PlayProjectRgb& p) {
    SanitizeOpenCloseTimes(p.OpenCloseTimes);
    SanitizeBrightList(p.BrightList);
    SanitizeAnimationList(p.AnimationList);
    SanitizePlayList(p.PlayList, p.AnimationList.Count);
    MatchSelectFlagsToPlayList(p.PlayList, p.AnimationList, p.DisplaySettings.Texts);
    for (ReceiverRecord& r : p.ReceiverTable.Receivers) {
        // The boxes and the link both take any non-zero byte as "send".
        r.Send = r.Send != 0 ? 1 : 0;
        r.Note.clampLength();
    }
    SanitizeDisplaySettings(p.DisplaySettings);
}

LoadResult LoadProject(const QString& path, PlayProjectRgb& p) {
    // Staged, so that a refused file leaves the current project whole.
    auto staging = std::make_unique<PlayProjectRgb>();
    Notice error;
    switch (ReadRecordFile(path, qint64(kProjectFileSizeRgb), staging.get(), &error)) {
        case RecordFileRead::Missing:
            SetAllDefaults(p);
            return {LoadOutcome::Defaults, {}};
        case RecordFileRead::Refused:
            return {LoadOutcome::Refused, error};
        case RecordFileRead::Read:
            break;
    }
    SanitizeProject(*staging);
    p = *staging;
    return {LoadOutcome::Loaded, {}};
}

bool SaveProject(const QString& path, Notice* error, const PlayProjectRgb& p) {
    return SaveFileContents(path, BytesOf(p), error);
}

}  // namespace glimora
