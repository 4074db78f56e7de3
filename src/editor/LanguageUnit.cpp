#include "editor/LanguageUnit.h"

namespace glimora {

TLanguageForm* LanguageForm = nullptr;

TLanguageForm::TLanguageForm(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("LanguageForm")); }

}  // namespace glimora
