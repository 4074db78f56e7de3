#pragma once
// The translation editor.

#include <QDialog>

namespace glimora {

class TLanguageForm : public QDialog {
    Q_OBJECT

public:
    explicit TLanguageForm(QWidget* parent = nullptr);
};

// The editor of the running program; nullptr outside CreateForms.
extern TLanguageForm* LanguageForm;

}  // namespace glimora
