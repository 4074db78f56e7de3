#pragma once
// The weekly open/close schedule dialog.

#include <QDialog>

namespace glimora {

class TFormopenclosetime : public QDialog {
    Q_OBJECT

public:
    explicit TFormopenclosetime(QWidget* parent = nullptr);

    // OpenCloseTimes → the dialog's controls. After a project load or reset.
    void LoadControls();

    // The dialog's controls → OpenCloseTimes. Before a save.
    void StoreControls();
};

// The dialog of the running program; nullptr outside CreateForms.
extern TFormopenclosetime* Formopenclosetime;

}  // namespace glimora
