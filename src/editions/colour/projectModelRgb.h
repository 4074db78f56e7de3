#pragma once
// The colour edition's project behind the editor's project interface: its own records, whose
// play-list entries carry a copy of their source's settings and whose brightness periods take
// eight levels.

#include "editions/colour/recordsRgb.h"
#include "project/projectModel.h"

#include <memory>

namespace glimora {

class PlayProjectRgbModel final : public ProjectModel {
public:
    // All records zero, as the program starts before it sets defaults or opens a project.
    PlayProjectRgbModel();

    PlayProjectRgb& Records() { return *records_; }
    const PlayProjectRgb& Records() const { return *records_; }

    int32_t& PlayCount() override;
    int32_t& PlayCode(int i) override;
    int32_t& PlayCounter(int i) override;
    // A new entry of its kind, filled from its source record as the entry rules say; a code of
    // no kind (the parking arrows', which this edition never adds) gives a bare entry.
    void AppendPlayItem(int32_t code) override;
    bool EntriesCarrySettings() const override { return true; }
    // The entry of its kind filled again from its source record; an entry of no kind only
    // restarts.
    void RestartPlayItem(int i) override;
    void DeletePlayItem(int index) override;
    void SwapPlayItems(int a, int b) override;
    // The entry's own copies; a clock entry's colour is its record's, which no entry carries.
    TextRecord PlayItemText(int i) override;
    ClockItemSettings PlayItemClock(int i) override;
    void ClearPlayList() override;

    int32_t& AnimationCount() override;
    AnimationFields Animation(int i) override;
    // Also not grey, whatever the place held.
    void StartAnimation(int i, std::string_view fileName) override;
    void DeleteAnimation(int index) override;
    void ClearAnimationSelection() override;
    ParkingFields Parking() override;

    int32_t& ShowCrosses() override;
    int32_t& CrossColours() override;
    std::span<TextRecord, kTextItems> Texts() override;
    int32_t& ClockSeconds(ClockItem item) override;
    int32_t& ClockExtra(ClockItem item) override;
    int32_t& ClockColour(ClockItem item) override;

    ReceiverTableRecord& Receivers() override;
    void ClearReceiverTable() override;
    OpenCloseTimesRecord& OpenCloseTimes() override;
    std::span<BrightPeriod, 4> BrightPeriods() override;
    int BrightLevels() const override;
    int32_t* BrightControlMode() override { return &records_->BrightList.ControlMode; }

    void SetAllDefaults() override;
    void Sanitize() override;
    LoadResult Load(const QString& path) override;
    bool Save(const QString& path, Notice* error) const override;
    qint64 FileSize() const override;
    std::unique_ptr<ProjectModel> Clone() const override;
    void Assign(const ProjectModel& other) override;

private:
    std::unique_ptr<PlayProjectRgb> records_;
};

}  // namespace glimora
