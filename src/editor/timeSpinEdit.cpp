/*
 * Shows spin box values zero-padded to two digits, as a clock does: 7 becomes "07".
 */
#include "editor/timeSpinEdit.h"

namespace glimora {

QString TTimeSpinEdit::textFromValue(int value) const {
    // Negative values keep QSpinBox's own text.
    return value >= 0 ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : QSpinBox::textFromValue(value);
}

}  // namespace glimora
