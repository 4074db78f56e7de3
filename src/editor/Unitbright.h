#pragma once
// The brightness schedule dialog: four periods, each a start time and a brightness level, and the
// control mode where the edition's records have one.

#include <array>
#include <cstdint>
#include <memory>

#include "editor/scheduleDialog.h"
#include "project/projectRecords.h"

namespace Ui {
class TFormbright;
}

namespace glimora {

class ProjectModel;
struct EditionTraits;

class TFormbright : public ScheduleDialog {
    Q_OBJECT

public:
    // Edits the brightness periods of `project` in the shape and texts of `edition`; both outlive
    // the dialog. Its controls show the records from the start.
    TFormbright(ProjectModel& project, const EditionTraits& edition, QWidget* parent = nullptr);
    ~TFormbright() override;

    // Nothing: the form holds what the dialog needs.
    void FormCreate();
    void ApplyLanguage(int language) override;
    // The brightness periods, and the control mode where the edition has one → the controls.
    void LoadControls() override;
    // The controls → the brightness periods and the control mode.
    void StoreControls() override;
    bool HasUnstoredChanges() const override;
    // "Set": stores, has the schedule sent to the selected signs, and closes.
    void DsFancyButton1Click();
    // "Close": stores and closes.
    void DsFancyButton2Click();

private:
    // What a store writes: the four periods and the control mode (0 where the edition has none).
    struct Stored {
        std::array<BrightPeriod, 4> Periods{};
        int32_t Mode = 0;
        bool operator==(const Stored& other) const;
    };
    Stored Collected() const;

    std::unique_ptr<Ui::TFormbright> ui;
    ProjectModel& project_;
    const EditionTraits& edition_;
    Stored stored_;  // what the dialog last loaded or stored, as a store writes it
};

}  // namespace glimora
