#pragma once
// The brightness schedule dialog: four periods, each a start time and a brightness level.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormbright;
}

namespace glimora {

class ProjectModel;
struct EditionTraits;

class TFormbright : public QDialog {
    Q_OBJECT

public:
    // Edits the brightness periods of `project` in the shape and texts of `edition`; both outlive
    // the dialog.
    TFormbright(ProjectModel& project, const EditionTraits& edition, QWidget* parent = nullptr);
    ~TFormbright() override;

    std::unique_ptr<Ui::TFormbright> ui;

    // Nothing: the form holds what the dialog needs.
    void FormCreate();
    // Captions and label places for the main window's current language.
    void ApplyLanguage();
    // The brightness periods, and the control mode where the edition has one → the dialog's controls. At creation, at
    // each opening, and after a project load or reset.
    void LoadControls();
    // The dialog's controls → the brightness periods and the control mode. Before a save.
    void StoreControls();
    // StoreControls; true when that changed the records.
    bool StoreChangedControls();
    // "Set": stores, sends the schedule to the selected signs, and closes. Disabled while it
    // runs, so it cannot start twice.
    void DsFancyButton1Click();
    // "Close": stores and closes.
    void DsFancyButton2Click();

private:
    ProjectModel& project_;
    const EditionTraits& edition_;
};

// The dialog of the running program; nullptr outside CreateForms.
extern TFormbright* Formbright;

}  // namespace glimora
