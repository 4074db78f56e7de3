/*
 * The colour edition's model owns one heap-held PlayProjectRgb and serves the editor's project
 * interface mostly by handing out references into it, so edits made through them change the
 * records in place. Play-list entries are built or refilled from the source record their code's
 * kind points to: an animation record, a clock setting or a text record. Defaults, repair, loading
 * and saving go to the project routines on the same records. Clone and Assign copy the records
 * whole, and only between models of this edition.
 */
#include "editions/colour/projectModelRgb.h"

#include "editions/colour/playItemRgb.h"
#include "editions/colour/projectRgb.h"
#include "project/listEdits.h"

namespace glimora {

// Every member dereferences records_ without a check, so it must hold records from here on.
PlayProjectRgbModel::PlayProjectRgbModel() : records_(std::make_unique<PlayProjectRgb>()) {}

int32_t& PlayProjectRgbModel::PlayCount() { return records_->PlayList.Count; }
int32_t& PlayProjectRgbModel::PlayCode(int i) { return RecordAt(records_->PlayList.Items, i).Code; }
int32_t& PlayProjectRgbModel::PlayCounter(int i) { return RecordAt(records_->PlayList.Items, i).Counter; }

void PlayProjectRgbModel::AppendPlayItem(int32_t code) {
    PlayProjectRgb& p = *records_;
    PlayItemRgb entry{};
    switch (EntryKindOf(code)) {
        case EntryKind::Animation:
            // An animation entry's code is the index of its animation record.
            entry = NewAnimationEntry(code, p.AnimationList.Records[code]);
            break;
        case EntryKind::Hour:
        case EntryKind::Date:
        case EntryKind::Temperature:
            // The clock record is chosen by the code's distance from kHourCode, so hour, date and
            // temperature codes must map to Clock indexes 0..2.
            entry = NewClockEntry(code, p.DisplaySettings.Clock[code - kHourCode]);
            break;
        case EntryKind::Text:
            entry = NewTextEntry(code, p.DisplaySettings.Texts[code - kFirstTextCode]);
            break;
        case EntryKind::Invalid:
            entry.Code = code;
            break;
    }
    // A full list does not grow. With Count 100, count becomes 99, entry 99 is overwritten and
    // Count stays 100. A negative Count writes entry 0 and sets Count to 1.
    const int count = std::clamp(p.PlayList.Count, 0, kMaxPlayItems - 1);
    p.PlayList.Items[count] = entry;
    p.PlayList.Count = count + 1;
}

void PlayProjectRgbModel::RestartPlayItem(int i) {
    PlayProjectRgb& p = *records_;
    PlayItemRgb& entry = RecordAt(p.PlayList.Items, i);
    const int32_t code = entry.Code;
    switch (EntryKindOf(code)) {
        case EntryKind::Animation:
            // Refilling copies the source record's current settings over the entry's own copies,
            // so changes made to the record after the entry was added reach it here.
            FillAnimationEntry(entry, code, p.AnimationList.Records[code]);
            break;
        case EntryKind::Hour:
        case EntryKind::Date:
        case EntryKind::Temperature:
            FillClockEntry(entry, code, p.DisplaySettings.Clock[code - kHourCode]);
            break;
        case EntryKind::Text:
            FillTextEntry(entry, code, p.DisplaySettings.Texts[code - kFirstTextCode]);
            break;
        case EntryKind::Invalid:
            // An entry of no kind keeps its fields and only has its tick counter restarted.
            entry.Counter = 0;
            break;
    }
}

void PlayProjectRgbModel::DeletePlayItem(int index) { glimora::DeletePlayItem(records_->PlayList, index); }
void PlayProjectRgbModel::SwapPlayItems(int a, int b) { glimora::SwapPlayItems(records_->PlayList, a, b); }

TextRecord PlayProjectRgbModel::PlayItemText(int i) {
    const PlayItemRgb& entry = RecordAt(records_->PlayList.Items, i);
    // Only a text entry carries text settings; asking for them on any other kind throws.
    if (EntryKindOf(entry.Code) != EntryKind::Text) throw std::out_of_range("Play-list entry is no text");
    return TextOfEntry(entry);
}

ClockItemSettings PlayProjectRgbModel::PlayItemClock(int i) {
    const PlayItemRgb& entry = RecordAt(records_->PlayList.Items, i);
    const EntryKind kind = EntryKindOf(entry.Code);
    if (kind != EntryKind::Hour && kind != EntryKind::Date && kind != EntryKind::Temperature)
        throw std::out_of_range("Play-list entry is no clock item");
    // The colour comes from the shared clock record. The seconds come from the entry's Speed. For
    // example, a temperature entry with Loop -3 gives Extra -3, while an hour entry gives its
    // record's Extra.
    const ClockItemSettingsRgb& record = records_->DisplaySettings.Clock[entry.Code - kHourCode];
    // Only the temperature entry carries its correction (in Loop).
    return {.ColourCode = record.ColourIndex,
            .Seconds = entry.Speed,
            .Extra = kind == EntryKind::Temperature ? entry.Loop : record.Extra};
}
void PlayProjectRgbModel::ClearPlayList() { glimora::ClearPlayList(records_->PlayList); }

int32_t& PlayProjectRgbModel::AnimationCount() { return records_->AnimationList.Count; }

AnimationFields PlayProjectRgbModel::Animation(int i) {
    AnimationRecordRgb& r = RecordAt(records_->AnimationList.Records, i);
    return {r.Loop, r.Speed, r.Select, r.FileName, &r.Gray};
}

void PlayProjectRgbModel::StartAnimation(int i, std::string_view fileName) {
    AnimationRecordRgb& r = RecordAt(records_->AnimationList.Records, i);
    // Loop 1 and speed 4 are the same values InitAnimationList gives an unused record.
    r.Loop = 1;
    r.Speed = 4;
    r.Gray = 0;
    r.Select = 0;
    r.FileName.assign(fileName);
}

void PlayProjectRgbModel::DeleteAnimation(int index) { glimora::DeleteAnimation(records_->AnimationList, index); }

void PlayProjectRgbModel::ClearAnimationSelection() { glimora::ClearAnimationSelection(records_->AnimationList); }

ParkingFields PlayProjectRgbModel::Parking() {
    AnimationListRgb& a = records_->AnimationList;
    // The parking part is kept with the file and can be edited, but this edition never plays it.
    return {a.ParkingDirection, a.Parking, a.LeftArrowName};
}

int32_t& PlayProjectRgbModel::ShowCrosses() { return records_->DisplaySettings.ShowCrosses; }
int32_t& PlayProjectRgbModel::CrossColours() { return records_->DisplaySettings.CrossColours; }
std::span<TextRecord, kTextItems> PlayProjectRgbModel::Texts() { return records_->DisplaySettings.Texts; }

int32_t& PlayProjectRgbModel::ClockSeconds(ClockItem item) {
    return RecordAt(records_->DisplaySettings.Clock, item).Seconds;
}

int32_t& PlayProjectRgbModel::ClockExtra(ClockItem item) {
    return RecordAt(records_->DisplaySettings.Clock, item).Extra;
}

int32_t& PlayProjectRgbModel::ClockColour(ClockItem item) {
    return RecordAt(records_->DisplaySettings.Clock, item).ColourIndex;
}

ReceiverTableRecord& PlayProjectRgbModel::Receivers() { return records_->ReceiverTable; }
void PlayProjectRgbModel::ClearReceiverTable() { glimora::ClearReceiverTable(records_->ReceiverTable); }
OpenCloseTimesRecord& PlayProjectRgbModel::OpenCloseTimes() { return records_->OpenCloseTimes; }
std::span<BrightPeriod, 4> PlayProjectRgbModel::BrightPeriods() { return records_->BrightList.Periods; }
// Brightness periods take a level index of 0..7 in this edition.
int PlayProjectRgbModel::BrightLevels() const { return kBrightLevelsRgb; }

void PlayProjectRgbModel::SetAllDefaults() { glimora::SetAllDefaults(*records_); }
void PlayProjectRgbModel::Sanitize() { SanitizeProject(*records_); }
// A refused file leaves the records as they were, while a missing file resets them to defaults. A
// file that is read is repaired before it replaces them.
LoadResult PlayProjectRgbModel::Load(const QString& path) { return LoadProject(path, *records_); }

bool PlayProjectRgbModel::Save(const QString& path, Notice* error) const { return SaveProject(path, error, *records_); }

qint64 PlayProjectRgbModel::FileSize() const { return qint64(kProjectFileSizeRgb); }

std::unique_ptr<ProjectModel> PlayProjectRgbModel::Clone() const {
    // The copy starts with zeroed records and then takes these records whole, so later edits to
    // either model never reach the other.
    auto copy = std::make_unique<PlayProjectRgbModel>();
    *copy->records_ = *records_;
    return copy;
}

void PlayProjectRgbModel::Assign(const ProjectModel& other) {
    const auto* same = dynamic_cast<const PlayProjectRgbModel*>(&other);
    // A model of another edition throws before anything is copied, so these records stay
    // unchanged.
    if (same == nullptr) throw std::invalid_argument("Another edition's project");
    *records_ = *same->records_;
}

}  // namespace glimora
