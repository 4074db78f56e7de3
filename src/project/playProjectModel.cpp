/*
 * Implements the play-list and animation-list helpers that every ProjectModel shares, and
 * PlayProjectModel, which owns one heap-held PlayProject and hands its fields out by reference.
 * The helpers reach the records only through the virtual accessors, so the same code renumbers and
 * edits any edition's lists. Bulk edits, defaults, sanitising, loading and saving go to free
 * functions over the whole record set, with the edition's rules passed along. Clone and Assign
 * copy the records whole, so a staged copy can later replace the current project.
 */
#include "project/playProjectModel.h"

#include "project/filedata.h"
#include "project/listEdits.h"

namespace glimora {

// ---- Written once over the accessors

int ProjectModel::PlayItems() { return std::clamp(PlayCount(), 0, kMaxPlayItems); }

// A linear scan over the clamped count only, so codes left in places past the count are never
// found.
int ProjectModel::FindPlayItem(int32_t code) {
    const int count = PlayItems();
    for (int i = 0; i < count; ++i)
        if (PlayCode(i) == code) return i;
    return -1;
}

// Reads the raw count, unclamped: a count of 150 reports full, and a negative one does not.
bool ProjectModel::PlayListFull() { return PlayCount() >= kMaxPlayItems; }

int ProjectModel::Animations() { return std::clamp(AnimationCount(), 0, kMaxAnimations); }

bool ProjectModel::AddAnimation(std::string_view fileName) {
    const int added = Animations();
    if (added >= kMaxAnimations) return false;
    // Every place is checked, not only those in use, so a file name left behind past the count
    // still refuses the add.
    for (int j = 0; j < kMaxAnimations; ++j)
        if (Animation(j).FileName.view() == fileName) return false;
    // The record is filled before the count grows, so the new place is never counted while it
    // still holds stale fields.
    StartAnimation(added, fileName);
    AnimationCount() = added + 1;
    return true;
}

ProjectModel::AnimationRemoval ProjectModel::RemoveAnimation(int index) {
    if (index < 0 || index >= Animations()) return AnimationRemoval::NoSuchRecord;
    if (Animation(index).Select != 0) return AnimationRemoval::InPlayList;
    // Later records move up one place, so entries naming them drop by one. With index 3 removed,
    // codes 4 and 99 become 3 and 98. Parking, clock and text codes (100 and up) stay. No entry
    // names the removed record itself, because a selected record returned InPlayList above.
    for (int i = 0; i < PlayItems(); ++i) {
        int32_t& code = PlayCode(i);
        if (code > index && code < kParkingCode) code -= 1;
    }
    DeleteAnimation(index);
    return AnimationRemoval::Removed;
}

// ---- PlayProjectModel

PlayProjectModel::PlayProjectModel(const PlayProjectRules& rules)
    : rules_(rules), records_(std::make_unique<PlayProject>()) {}

int32_t& PlayProjectModel::PlayCount() { return records_->PlayList.Count; }
int32_t& PlayProjectModel::PlayCode(int i) { return RecordAt(records_->PlayList.Items, i).Code; }
int32_t& PlayProjectModel::PlayCounter(int i) { return RecordAt(records_->PlayList.Items, i).Counter; }

void PlayProjectModel::AppendPlayItem(int32_t code) {
    PlayListRecord& list = records_->PlayList;
    // The write place stays within 0..kMaxPlayItems − 1. A count of −5 writes place 0. A full list
    // of 100 has its last entry replaced and stays at 100.
    const int count = std::clamp(list.Count, 0, kMaxPlayItems - 1);
    // Braced in field order: Counter 0, then Code.
    list.Items[count] = {0, code};
    list.Count = count + 1;
}

void PlayProjectModel::RestartPlayItem(int i) { PlayCounter(i) = 0; }

void PlayProjectModel::DeletePlayItem(int index) { glimora::DeletePlayItem(records_->PlayList, index); }
void PlayProjectModel::SwapPlayItems(int a, int b) { glimora::SwapPlayItems(records_->PlayList, a, b); }
void PlayProjectModel::ClearPlayList() { glimora::ClearPlayList(records_->PlayList); }

// The entries carry only their code: they play with their records' settings.
TextRecord PlayProjectModel::PlayItemText(int i) {
    const int32_t code = PlayCode(i);
    // Text codes 104..123 map to Texts[0..19]; for example, code 110 reads Texts[6].
    if (code < kFirstTextCode || code > kLastTextCode) throw std::out_of_range("Play-list entry is no text");
    return records_->DisplaySettings.Texts[code - kFirstTextCode];
}

ClockItemSettings PlayProjectModel::PlayItemClock(int i) {
    const int32_t code = PlayCode(i);
    // Codes 101..103 map to Clock[0..2], the order of ClockItem.
    if (code < kHourCode || code > kTemperatureCode) throw std::out_of_range("Play-list entry is no clock item");
    return records_->DisplaySettings.Clock[code - kHourCode];
}

int32_t& PlayProjectModel::AnimationCount() { return records_->AnimationList.Count; }

AnimationFields PlayProjectModel::Animation(int i) {
    AnimationRecord& r = RecordAt(records_->AnimationList.Records, i);
    // Gray stays nullptr, because these records carry no grey-level flag.
    return {r.Loop, r.Speed, r.Select, r.FileName};
}

void PlayProjectModel::StartAnimation(int i, std::string_view fileName) {
    AnimationRecord& r = RecordAt(records_->AnimationList.Records, i);
    r.Loop = 1;
    r.Speed = 4;
    r.Select = 0;
    r.FileName.assign(fileName);
}

void PlayProjectModel::DeleteAnimation(int index) { glimora::DeleteAnimation(records_->AnimationList, index); }
void PlayProjectModel::ClearAnimationSelection() { glimora::ClearAnimationSelection(records_->AnimationList); }

ParkingFields PlayProjectModel::Parking() {
    AnimationListRecord& a = records_->AnimationList;
    return {a.ParkingDirection, a.Parking, a.LeftArrowName};
}

int32_t& PlayProjectModel::ShowCrosses() { return records_->DisplaySettings.ShowCrosses; }
int32_t& PlayProjectModel::CrossColours() { return records_->DisplaySettings.CrossColours; }
std::span<TextRecord, kTextItems> PlayProjectModel::Texts() { return records_->DisplaySettings.Texts; }
int32_t& PlayProjectModel::ClockSeconds(ClockItem item) {
    return RecordAt(records_->DisplaySettings.Clock, item).Seconds;
}
int32_t& PlayProjectModel::ClockExtra(ClockItem item) { return RecordAt(records_->DisplaySettings.Clock, item).Extra; }
int32_t& PlayProjectModel::ClockColour(ClockItem item) {
    return RecordAt(records_->DisplaySettings.Clock, item).ColourCode;
}

ReceiverTableRecord& PlayProjectModel::Receivers() { return records_->ReceiverTable; }
void PlayProjectModel::ClearReceiverTable() { glimora::ClearReceiverTable(records_->ReceiverTable); }
OpenCloseTimesRecord& PlayProjectModel::OpenCloseTimes() { return records_->OpenCloseTimes; }
std::span<BrightPeriod, 4> PlayProjectModel::BrightPeriods() { return records_->BrightList.Periods; }
// Matches the 0..3 range that SanitizeBrightPeriod is given for these periods.
int PlayProjectModel::BrightLevels() const { return 4; }

void PlayProjectModel::SetAllDefaults() { glimora::SetAllDefaults(*records_, rules_); }
void PlayProjectModel::Sanitize() { SanitizeProject(*records_); }
LoadResult PlayProjectModel::Load(const QString& path) { return LoadProject(path, *records_, rules_); }

bool PlayProjectModel::Save(const QString& path, Notice* error) const { return SaveProject(path, error, *records_); }

// sizeof(PlayProject), 58752 bytes.
qint64 PlayProjectModel::FileSize() const { return qint64(kProjectFileSize); }

std::unique_ptr<ProjectModel> PlayProjectModel::Clone() const {
    auto copy = std::make_unique<PlayProjectModel>(rules_);
    *copy->records_ = *records_;
    return copy;
}

void PlayProjectModel::Assign(const ProjectModel& other) {
    // Only another PlayProjectModel has the same record layout.
    const auto* same = dynamic_cast<const PlayProjectModel*>(&other);
    if (same == nullptr) throw std::invalid_argument("Another edition's project");
    *records_ = *same->records_;
}

}  // namespace glimora
