#pragma once
// The brightness schedule dialog.

#include <QDialog>

namespace glimora {

class TFormbright : public QDialog {
    Q_OBJECT

public:
    explicit TFormbright(QWidget* parent = nullptr);

    // BrightList → the dialog's controls. After a project load or reset.
    void LoadControls();

    // The dialog's controls → BrightList. Before a save.
    void StoreControls();
};

// The dialog of the running program; nullptr outside CreateForms.
extern TFormbright* Formbright;

}  // namespace glimora
