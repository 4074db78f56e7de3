#include "editor/decodeunit.h"

namespace glimora {

TdecodeForm* decodeForm = nullptr;

TdecodeForm::TdecodeForm(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("decodeForm")); }

}  // namespace glimora
