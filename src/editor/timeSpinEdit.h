#pragma once
// The hour and minute boxes of the schedule dialogs: a spin box that shows its value with two
// digits ("07"), as a clock does.

#include <QSpinBox>

namespace glimora {

class TTimeSpinEdit : public QSpinBox {
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override;
};

}  // namespace glimora
