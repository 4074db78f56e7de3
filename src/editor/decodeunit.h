#pragma once
// The Login dialog in front of the translation editor.

#include <QDialog>

namespace glimora {

class TdecodeForm : public QDialog {
    Q_OBJECT

public:
    explicit TdecodeForm(QWidget* parent = nullptr);
};

// The dialog of the running program; nullptr outside CreateForms.
extern TdecodeForm* decodeForm;

}  // namespace glimora
