#pragma once
// The project of the red/green 48 × 48 and the green 96 × 96 signs: the six records of the
// 58752-byte project file. The two editions keep the same records and differ only in the display
// defaults and in a rule applied after every load, which the edition hands in.

#include "project/projectModel.h"
#include "project/projectRecords.h"

#include <memory>

namespace glimora {

class PlayProjectModel final : public ProjectModel {
public:
    // All records zero, as a program starts before it sets defaults or opens a project. The
    // edition's rules join the defaults and the load pass.
    explicit PlayProjectModel(const PlayProjectRules& rules = {});

    PlayProject& Records() { return *records_; }
    const PlayProject& Records() const { return *records_; }

    int32_t& PlayCount() override;
    int32_t& PlayCode(int i) override;
    int32_t& PlayCounter(int i) override;
    void AppendPlayItem(int32_t code) override;
    // An entry is its code and counter only.
    bool EntriesCarrySettings() const override { return false; }
    void RestartPlayItem(int i) override;
    void DeletePlayItem(int index) override;
    void SwapPlayItems(int a, int b) override;
    TextRecord PlayItemText(int i) override;
    ClockItemSettings PlayItemClock(int i) override;
    void ClearPlayList() override;

    int32_t& AnimationCount() override;
    AnimationFields Animation(int i) override;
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
    int32_t* BrightControlMode() override { return nullptr; }

    void SetAllDefaults() override;
    void Sanitize() override;
    LoadResult Load(const QString& path) override;
    bool Save(const QString& path, Notice* error) const override;
    qint64 FileSize() const override;
    std::unique_ptr<ProjectModel> Clone() const override;
    void Assign(const ProjectModel& other) override;

private:
    PlayProjectRules rules_;
    std::unique_ptr<PlayProject> records_;
};

}  // namespace glimora
