#include "editor/Unitopenclosetime.h"

namespace glimora {

TFormopenclosetime* Formopenclosetime = nullptr;

TFormopenclosetime::TFormopenclosetime(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Formopenclosetime"));
}

void TFormopenclosetime::LoadControls() {
    // The dialog has no controls yet, so there is nothing to show.
}

void TFormopenclosetime::StoreControls() {
    // The dialog has no controls yet, so the record keeps what it holds.
}

}  // namespace glimora
