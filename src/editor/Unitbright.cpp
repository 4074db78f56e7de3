#include "editor/Unitbright.h"

namespace glimora {

TFormbright* Formbright = nullptr;

TFormbright::TFormbright(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("Formbright")); }

void TFormbright::LoadControls() {
    // The dialog has no controls yet, so there is nothing to show.
}

void TFormbright::StoreControls() {
    // The dialog has no controls yet, so the record keeps what it holds.
}

}  // namespace glimora
