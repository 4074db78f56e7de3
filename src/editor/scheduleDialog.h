#pragma once
// What the two schedule dialogs (brightness, open/close times) share: a window that stays over
// the main window and runs no message loop of its own, sized by the edition with its Set and
// Close pair centred, texts placed for the window's language, and Set, which stores the controls
// and has the window send the project's schedule to the signs.

#include <QDialog>

#include <cstddef>

#include "editor/rowLayout.h"

class QLabel;

namespace glimora {

class TDsFancyButton;

class ScheduleDialog : public QDialog {
    Q_OBJECT

public:
    ~ScheduleDialog() override;

    // Captions and label places for `language` (0..5); the dialog keeps them until it is given
    // another.
    virtual void ApplyLanguage(int language) = 0;
    // The project's records → the controls. At creation, at each opening, and after a project
    // load or reset.
    virtual void LoadControls() = 0;
    // The controls → the records. Before every save.
    virtual void StoreControls() = 0;
    // True when a store would write what the dialog did not last load or store: an edit the
    // records do not hold yet. What a store only tidies (a value outside the controls' range)
    // is none.
    virtual bool HasUnstoredChanges() const = 0;
    // Stores the controls when they hold such an edit, and says Edited; true then. Nothing
    // otherwise.
    bool StoreChangedControls();

    // Set waits while an operation on the signs runs: `running` true disables it, false gives it
    // back.
    void WaitForSignOperation(bool running);

    // However the dialog closes, an edit that its controls keep for the next save says Edited.
    void done(int result) override;

signals:
    // Set was pressed and the controls are stored: the schedule is to go to the selected signs.
    void SendRequested();
    // An edit reached the records, or the dialog closed with one its controls keep for the next
    // save: the project differs from its file.
    void Edited();

protected:
    explicit ScheduleDialog(QWidget* parent);

    // In 12-pixel Arial from the start. After the form is set up: the client area `width` ×
    // `height`, the Set and Close buttons moved right by half of what the area grew and down to
    // `buttonsTop`; the window stays on top.
    void SetUp(int width, int height, TDsFancyButton* set, TDsFancyButton* close, int buttonsTop);
    // What Set runs: stores the controls, asks for the sending, and closes. Set is disabled
    // meanwhile, so that it cannot start twice, and comes back however the sending ends.
    void SetClicked();
    // StoreControls, saying Edited when the store is an edit.
    void StoreAndTell();

    // A label planned from `left` up to the control it names, as the form places that control;
    // the row rule widens it when its text needs more.
    static PlannedPlace LabelPlace(QLabel* label, int left, QWidget* next);
    // Where `language` stands in a table of the six languages: the first outside it.
    static size_t LanguageColumn(int language);

private:
    TDsFancyButton* set_ = nullptr;
};

}  // namespace glimora
