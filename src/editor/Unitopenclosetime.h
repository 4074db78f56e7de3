#pragma once
// The weekly open/close schedule dialog: two opening periods per weekday, the days the sign
// opens at all, and whether it shows the date, time and temperature while closed.

#include <cstdint>
#include <memory>

#include "editor/scheduleDialog.h"
#include "project/projectRecords.h"

namespace Ui {
class TFormopenclosetime;
}

namespace glimora {

class ProjectModel;
struct EditionTraits;

class TFormopenclosetime : public ScheduleDialog {
    Q_OBJECT

public:
    // Edits the open/close times of `project` in the shape and texts of `edition`; both outlive
    // the dialog. Its controls show the records from the start.
    TFormopenclosetime(ProjectModel& project, const EditionTraits& edition, QWidget* parent = nullptr);
    ~TFormopenclosetime() override;

    // The weekday whose times the spin boxes show: 0 Sunday .. 6 Saturday. It stays between
    // openings.
    int32_t CurrentDay() const { return currentDay_; }

    // Sunday is shown.
    void FormCreate();
    // Captions, day names and label places for `language`; the day chosen stays chosen.
    void ApplyLanguage(int language) override;
    // OpenCloseTimes → the controls, the times of CurrentDay. At creation, at each opening, and
    // after a project load or reset. The never-shown boxes end unchecked.
    void LoadControls() override;
    // The controls → OpenCloseTimes, the times into CurrentDay. Before a save. Where the edition
    // says so, also the always-open box, unchecked first, into the record's first byte.
    void StoreControls() override;
    bool HasUnstoredChanges() const override;
    // The always-open and opening-days boxes are never shown; their handlers, which the
    // display-when-closed box shares, do nothing: a click only toggles the box.
    void CheckBox1Click();
    void CheckBox3Click();
    // Another day chosen: the day shown so far is stored, then the chosen one shown.
    void ComboBox1Change();
    // "Set": stores, has the whole week sent to the selected signs, and closes.
    void DsFancyButton1Click();
    // "Close": closes without storing. The controls keep what was typed, as after the close
    // box; the next save stores it.
    void DsFancyButton2Click();

private:
    // `record` with what the controls show in place of what the dialog edits, as StoreControls
    // leaves it.
    OpenCloseTimesRecord Collected(OpenCloseTimesRecord record) const;

    std::unique_ptr<Ui::TFormopenclosetime> ui;
    ProjectModel& project_;
    const EditionTraits& edition_;
    int32_t currentDay_ = 0;
    OpenCloseTimesRecord stored_{};  // what the dialog last loaded or stored, as a store writes it
};

}  // namespace glimora
