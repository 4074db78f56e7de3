/*
 * Base of the schedule dialogs: subclasses supply loading, storing and change detection, and this
 * code decides when Edited goes out. SetClicked relies on SetUp having stored the Set button
 * first.
 */
#include "editor/scheduleDialog.h"

#include <QLabel>

#include <algorithm>

#include "controls/DsFancyButton.h"

namespace glimora {

ScheduleDialog::ScheduleDialog(QWidget* parent) : QDialog(parent) {
    // Given before the controls are made, which then take it as they come.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
}

ScheduleDialog::~ScheduleDialog() = default;

void ScheduleDialog::SetUp(int width, int height, TDsFancyButton* set, TDsFancyButton* close, int buttonsTop) {
    set_ = set;
    // Half of what the window grew, measured from the form's own width: growing from 400 to 500
    // moves each button right by 50.
    const int shift = (width - this->width()) / 2;
    for (QWidget* button : {static_cast<QWidget*>(set), static_cast<QWidget*>(close)})
        button->move(button->x() + shift, buttonsTop);
    setFixedSize(width, height);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void ScheduleDialog::WaitForSignOperation(bool running) {
    if (set_ != nullptr) set_->setEnabled(!running);
}

bool ScheduleDialog::StoreChangedControls() {
    if (!HasUnstoredChanges()) return false;
    StoreControls();
    emit Edited();
    return true;
}

void ScheduleDialog::StoreAndTell() {
    // A store without an edit still tidies what the controls could not show.
    if (!StoreChangedControls()) StoreControls();
}

void ScheduleDialog::done(int result) {
    QDialog::done(result);
    // Checked after the close, so an edit not yet stored still marks the project changed.
    if (HasUnstoredChanges()) emit Edited();
}

void ScheduleDialog::SetClicked() {
    set_->setEnabled(false);
    StoreAndTell();
    // However the sending ends, the button comes back.
    struct Reenable {
        QWidget* button;
        ~Reenable() { button->setEnabled(true); }
    } reenable{set_};
    emit SendRequested();
    accept();
}

PlannedPlace ScheduleDialog::LabelPlace(QLabel* label, int left, QWidget* next) {
    const QRect form = FormPlace(label);
    // Ends three pixels short of the next control: left 10 and next at 100 give width 87, never
    // below 1.
    return {label, QRect(left, form.y(), std::max(1, FormPlace(next).x() - left - 3), form.height())};
}

// Negative or too large values both fall back to column 0.
size_t ScheduleDialog::LanguageColumn(int language) { return language >= 0 && language < 6 ? size_t(language) : 0; }

}  // namespace glimora
