// The brightness and open/close dialogs opened from the window: their controls and records, the
// payloads "Set" sends to the fake sign, switching days, languages, and what "Close" keeps.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "controls/DsFancyButton.h"
#include "controls/MyspinEdit.h"
#include "controls/controlEvents.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "fakesign/fakeSign.h"
#include "mainWindowFixture.h"
#include "screenshot.h"

namespace glimora::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Fixture for both schedule dialogs. Each test starts the window through one of the two Start
// helpers and reaches the dialogs and their controls by object name. `sign` stays empty unless
// StartWithSign ran, so Sent must only be called after StartWithSign.
class ScheduleDialogs : public MainWindowFixture {
protected:
    // Makes a fake sign answering as receiver 1 and sets its terminal as the only serial port
    // before Start. It runs the first tick by calling Timer1Timer directly instead of waiting for
    // the window's timer, then ticks receiver 1 so a "Set" has a target.
    void StartWithSign() {
        fakesign::Options options;
        options.Receivers = {1};
        sign = std::make_unique<fakesign::FakeSign>(std::move(options));
        ASSERT_TRUE(sign->IsValid());
        qputenv("GLIMORA_SERIAL_PORTS", QByteArray::fromStdString(sign->SlavePath()));
        Start();
        Timer1Timer();
        Project().ReceiverTable.Receivers[1].Send = 1;
    }
    // Same start without a sign. Tests using it check records, controls and files, never frames.
    void StartPlain() {
        Start();
        Timer1Timer();
    }

    // Opens a dialog through its tool button, as the user does, and runs `inside` while it is
    // shown; a dialog that `inside` left open is closed afterwards.
    void WithDialog(const char* button, QDialog* dialog, const std::function<void()>& inside) {
        // A dialog that kept the handler in a loop of its own is closed after a while.
        QTimer held;
        // The single-shot timer rejects the dialog after 5000 ms. If the click runs the dialog in
        // a modal loop, the click only returns once that timeout has closed it. By then the timer
        // is no longer active, so the assertion below reports the held window instead of hanging
        // the test.
        held.setSingleShot(true);
        QObject::connect(&held, &QTimer::timeout, dialog, &QDialog::reject);
        held.start(5000);
        // A dialog shown without a loop of its own returns here at once, with the timer still
        // running.
        Find<QToolButton>(button)->click();
        ASSERT_TRUE(held.isActive()) << "the dialog held the window until it was closed";
        // Stopped so that it cannot reject the dialog later, in the middle of `inside`.
        held.stop();
        ASSERT_TRUE(dialog->isVisible());
        inside();
        // Tests that close the dialog themselves (reject, close, or a button) skip this. Either
        // way the next WithDialog starts from a hidden dialog.
        if (dialog->isVisible()) dialog->reject();
        EXPECT_FALSE(dialog->isVisible());
    }
    template <typename T>
    T* In(QDialog* dialog, const char* name) {
        // findChild searches all descendants by object name. A missing name is only recorded as a
        // failure, because an ASSERT cannot be used in a function returning a pointer, so the
        // caller still receives the null.
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Control n is "SpinEdit<n>", so n = 5 gives "SpinEdit5". In the brightness dialog, spins 1 to
    // 8 are hour and minute of periods 0 to 3 in turn.
    QSpinBox* Spin(QDialog* d, int n) { return In<QSpinBox>(d, ("SpinEdit" + std::to_string(n)).c_str()); }
    // Chooses a weekday as the user does.
    void ChooseDay(int day) {
        // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice.
        // So the signal is emitted by hand to run the dialog's day handler.
        QComboBox* box = In<QComboBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "ComboBox1");
        box->setCurrentIndex(day);
        emit box->activated(day);
    }
    // The payloads the sign took for `command`.
    std::vector<Bytes> Sent(int command) {
        // Gives frames still travelling through the terminal time to reach the fake sign before
        // its frames are read.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<Bytes> payloads;
        // Only frames with this command and target 0x02 are kept, one payload each.
        for (const fakesign::Frame& f : sign->DistinctFrames())
            if (f.Command == command && f.Target == 0x02) payloads.push_back(f.Payload);
        return payloads;
    }
    void SaveShot(QWidget* w, const char* name) { SaveScreenshot(*w, QLatin1String(name)); }

    std::unique_ptr<fakesign::FakeSign> sign;
};

// Periods 2 and 3 are set on the record before opening. Periods 0 and 1 are then typed in the
// dialog and sent with DsFancyButton1.
TEST_F(ScheduleDialogs, BrightnessSetSendsTheFourPeriods) {
    StartWithSign();
    Project().BrightList.Periods[2] = {18, 45, 3};
    Project().BrightList.Periods[3] = {23, 59, 0};
    WithDialog("ToolButton5", FindDialog<TFormbright>("Formbright"), [&] {
        // Opening shows the record.
        EXPECT_EQ(Spin(FindDialog<TFormbright>("Formbright"), 5)->value(), 18);
        EXPECT_EQ(Spin(FindDialog<TFormbright>("Formbright"), 6)->value(), 45);
        // Period 2 holds level 3, and the box shows "4": the box shows level plus one.
        EXPECT_EQ(In<QComboBox>(FindDialog<TFormbright>("Formbright"), "ComboBox3")->currentText(), "4");
        EXPECT_EQ(In<QLabel>(FindDialog<TFormbright>("Formbright"), "Label9")->text(), "Bright List");
        EXPECT_EQ(FindDialog<TFormbright>("Formbright")->windowTitle(), "Set Brightness");
        SaveShot(FindDialog<TFormbright>("Formbright"), "bright-dialog.png");

        Spin(FindDialog<TFormbright>("Formbright"), 1)->setValue(6);
        Spin(FindDialog<TFormbright>("Formbright"), 2)->setValue(30);
        // Index 2 shows "3" and stores level 2, which the check on Periods[0].Level confirms.
        In<QComboBox>(FindDialog<TFormbright>("Formbright"), "ComboBox1")->setCurrentIndex(2);  // "3"
        // 99 is limited to 23 and reaches the payload as period 1's hour.
        Spin(FindDialog<TFormbright>("Formbright"), 3)->setValue(99);                           // kept in 0..23
        Click(In<TDsFancyButton>(FindDialog<TFormbright>("Formbright"), "DsFancyButton1"));
    });
    const std::vector<Bytes> sent = Sent(3);
    ASSERT_EQ(sent.size(), 1u);
    // Three bytes per period: hour, minute, level. Period 0 is 6, 30 (0x1E), 2. Period 1 is 23
    // with minute and level 0. Periods 2 and 3 are as set before opening.
    EXPECT_EQ(sent[0], (Bytes{6, 0x1E, 2, 23, 0, 0, 18, 45, 3, 23, 59, 0}));
    EXPECT_EQ(Project().BrightList.Periods[0].Level, 2);
    EXPECT_TRUE(Document().IsModified()) << "the edits Set stored mark the project";
    // The Set button is usable again once the send has finished.
    EXPECT_TRUE(In<TDsFancyButton>(FindDialog<TFormbright>("Formbright"), "DsFancyButton1")->isEnabled());
}

// Unlike the open/close dialog, this dialog's DsFancyButton2 stores the spins into the record:
// spin 8 is period 3's minute.
TEST_F(ScheduleDialogs, BrightnessCloseStoresAndLanguagePlacesLabels) {
    StartPlain();
    Trigger("French1");
    WithDialog("ToolButton5", FindDialog<TFormbright>("Formbright"), [&] {
        // French without a language file reads English, at the French places.
        for (const char* name : {"Label1", "Label5", "Label10", "Label14"})
            EXPECT_EQ(In<QLabel>(FindDialog<TFormbright>("Formbright"), name)->x(), 39) << name;
        for (const char* name : {"Label4", "Label8", "Label13", "Label17"})
            EXPECT_EQ(In<QLabel>(FindDialog<TFormbright>("Formbright"), name)->x(), 271) << name;
        // 17 typed into period 3's minute reaches the record only through the button click below.
        Spin(FindDialog<TFormbright>("Formbright"), 8)->setValue(17);
        Click(In<TDsFancyButton>(FindDialog<TFormbright>("Formbright"), "DsFancyButton2"));
    });
    EXPECT_EQ(Project().BrightList.Periods[3].Minute, 17);
    // The language is switched while the dialog is hidden. The reopened dialog shows the Spanish
    // label places.
    Trigger("Spanish1");
    WithDialog("ToolButton5", FindDialog<TFormbright>("Formbright"), [&] {
        EXPECT_EQ(In<QLabel>(FindDialog<TFormbright>("Formbright"), "Label1")->x(), 63);
        EXPECT_EQ(In<QLabel>(FindDialog<TFormbright>("Formbright"), "Label4")->x(), 266);
    });
}

// Hours and minutes show two digits, as loaded and as typed.
TEST_F(ScheduleDialogs, TimesShowTwoDigits) {
    StartPlain();
    Project().BrightList.Periods[0] = {7, 5, 0};
    Project().OpenCloseTimes.Days[0].Times[0] = 9;
    Project().OpenCloseTimes.Days[0].Times[1] = 0;
    WithDialog("ToolButton5", FindDialog<TFormbright>("Formbright"), [&] {
        EXPECT_EQ(Spin(FindDialog<TFormbright>("Formbright"), 1)->text(), "07");
        EXPECT_EQ(Spin(FindDialog<TFormbright>("Formbright"), 2)->text(), "05");
        QSpinBox* minute = Spin(FindDialog<TFormbright>("Formbright"), 4);
        minute->setFocus();
        minute->selectAll();
        // selectAll makes the typed "3" replace the shown text, and Return commits it. The text
        // then comes back padded as "03".
        QTest::keyClicks(minute, "3");
        QTest::keyClick(minute, Qt::Key_Return);
        EXPECT_EQ(minute->value(), 3);
        EXPECT_EQ(minute->text(), "03");
    });
    WithDialog("ToolButton7", FindDialog<TFormopenclosetime>("Formopenclosetime"), [&] {
        EXPECT_EQ(Spin(FindDialog<TFormopenclosetime>("Formopenclosetime"), 1)->text(), "09");
        EXPECT_EQ(Spin(FindDialog<TFormopenclosetime>("Formopenclosetime"), 2)->text(), "00");
    });
}

// A week whose every time differs: day d, time k holds d * 8 + k, bounded by its range.
int WeekTime(int d, int k) { return k % 2 == 0 ? (d * 3 + k) % 24 : (d * 8 + k) % 60; }

// Every day and time gets a distinct value, so a byte sent from the wrong day or slot would not
// match the payload.
TEST_F(ScheduleDialogs, OpenCloseSetSendsTheWholeWeek) {
    StartWithSign();
    OpenCloseTimesRecord& times = Project().OpenCloseTimes;
    for (int d = 0; d < 7; ++d)
        for (int k = 0; k < 8; ++k) times.Days[d].Times[k] = WeekTime(d, k);
    // Bit d stands for day d, with Sunday as bit 0, which is the layout the checkbox assertions
    // below rely on.
    times.DayMask = 0b0100101;  // Sunday, Tuesday, Friday
    times.DisplayWhenClosed = 0;
    // This main-window value becomes the payload's last byte, 0xFF, which is -1 as an unsigned
    // byte.
    Find<TMyspinEdit>("MyspinEdit4")->SetValue(-1);

    WithDialog("ToolButton7", FindDialog<TFormopenclosetime>("Formopenclosetime"), [&] {
        EXPECT_EQ(FindDialog<TFormopenclosetime>("Formopenclosetime")->CurrentDay(), 0);
        EXPECT_EQ(Spin(FindDialog<TFormopenclosetime>("Formopenclosetime"), 3)->value(), WeekTime(0, 2));
        EXPECT_TRUE(In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox5")->isChecked())
            << "Tuesday";
        EXPECT_FALSE(In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox4")->isChecked())
            << "Monday";
        SaveShot(FindDialog<TFormopenclosetime>("Formopenclosetime"), "openclose-dialog.png");

        // On Tuesday: a new first opening hour, Monday opens, shown while closed.
        ChooseDay(2);
        // Day 2 (Tuesday) is shown at this point, so its first time slot changes. In the payload
        // this is byte 3 + 2 * 8 + 0.
        Spin(FindDialog<TFormopenclosetime>("Formopenclosetime"), 1)->setValue(7);
        In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox4")->setChecked(true);
        In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox2")->setChecked(true);
        Click(In<TDsFancyButton>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "DsFancyButton1"));
    });

    // The mask gains Monday's bit 1 from CheckBox4: 0b0100101 | 0b10 = 0b0100111. The payload is
    // then 3 header bytes, 7 × 8 time bytes and the final byte, 60 in all.
    Bytes expected{0x00, 0x01, 0b0100111};
    for (int d = 0; d < 7; ++d)
        for (int k = 0; k < 8; ++k) expected.push_back(uint8_t(d == 2 && k == 0 ? 7 : WeekTime(d, k)));
    expected.push_back(0xFF);
    const std::vector<Bytes> sent = Sent(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], expected);
    // The dialog is hidden by now but still remembers the day it was left on.
    EXPECT_EQ(FindDialog<TFormopenclosetime>("Formopenclosetime")->CurrentDay(), 2)
        << "the dialog reopens on the day it was left on";
}

// Choosing another day writes the shown spins and ticks into the record before loading the chosen
// day.
TEST_F(ScheduleDialogs, SwitchingDaysStoresTheDayLeft) {
    StartPlain();
    WithDialog("ToolButton7", FindDialog<TFormopenclosetime>("Formopenclosetime"), [&] {
        const std::vector<int> sunday{8, 0, 12, 30, 14, 0, 20, 15};
        for (int k = 0; k < 8; ++k)
            Spin(FindDialog<TFormopenclosetime>("Formopenclosetime"), k + 1)->setValue(sunday[size_t(k)]);
        In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox10")->setChecked(true);  // Sunday
        // Monday is copied before the switch so the spins can be compared with what was loaded
        // from the record.
        const OpenCloseDay mondayBefore = Project().OpenCloseTimes.Days[1];

        ChooseDay(1);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(Project().OpenCloseTimes.Days[0].Times[k], sunday[size_t(k)]) << k;
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(Spin(FindDialog<TFormopenclosetime>("Formopenclosetime"), k + 1)->value(), mondayBefore.Times[k])
                << k;
        EXPECT_TRUE(In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox10")->isChecked())
            << "the days are the same on Monday";
        // The mask is stored on a day switch as well. 0x7F means every day's bit is set, Sunday's
        // bit 0 from CheckBox10 included.
        EXPECT_EQ(Project().OpenCloseTimes.DayMask, 0x7F);

        // Choosing the day shown stores nothing.
        Spin(FindDialog<TFormopenclosetime>("Formopenclosetime"), 2)->setValue(42);
        // Monday is already shown, so this choice leaves the typed 42 in the spin only.
        ChooseDay(1);
        EXPECT_NE(Project().OpenCloseTimes.Days[1].Times[1], 42);

        // A language switch in between keeps Thursday chosen.
        ChooseDay(4);
        // Closed with Thursday (index 4) chosen. Reopening after the language switch must keep
        // that index with all 7 days listed.
        FindDialog<TFormopenclosetime>("Formopenclosetime")->reject();
    });
    Trigger("Greece1");
    WithDialog("ToolButton7", FindDialog<TFormopenclosetime>("Formopenclosetime"), [&] {
        EXPECT_EQ(In<QComboBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "ComboBox1")->currentIndex(), 4);
        EXPECT_EQ(FindDialog<TFormopenclosetime>("Formopenclosetime")->CurrentDay(), 4);
        EXPECT_EQ(In<QComboBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "ComboBox1")->count(), 7);
        EXPECT_EQ(In<QLabel>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "Label1")->x(), 10);
        EXPECT_EQ(In<QLabel>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "Label10")->x(), 242);
    });
}

TEST_F(ScheduleDialogs, OpenCloseCloseKeepsWhatWasTypedForTheNextSave) {
    StartPlain();
    // "Close", and the window's close box.
    for (bool closeBox : {false, true}) {
        // The loop runs twice: once closing with the Close button, once with the window's close
        // box. Each run saves to its own file, so the two results cannot mix.
        SCOPED_TRACE(closeBox);
        const QString file = InProgramFolder(closeBox ? "box.plst" : "close.plst");
        Document().SetFileName(file);
        Project().OpenCloseTimes.Days[0].Times[0] = 9;
        Project().OpenCloseTimes.DayMask = 1;
        // The bytes of this one field can only come from the record, so the saved file shows
        // whether the save rewrote the record from the controls or kept it.
        Project().OpenCloseTimes.FirstByte = 0x5A;  // no control stores it: the file's byte stays
        // The whole record is copied so that memcmp below covers every field, FirstByte included.
        const OpenCloseTimesRecord before = Project().OpenCloseTimes;
        WithDialog("ToolButton7", FindDialog<TFormopenclosetime>("Formopenclosetime"), [&] {
            Spin(FindDialog<TFormopenclosetime>("Formopenclosetime"), 1)->setValue(21);
            In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox8")
                ->setChecked(true);  // Friday
            if (closeBox)
                FindDialog<TFormopenclosetime>("Formopenclosetime")->close();
            else
                Click(In<TDsFancyButton>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "DsFancyButton2"));
        });
        // Neither way of closing writes the typed values into the record.
        EXPECT_EQ(std::memcmp(&Project().OpenCloseTimes, &before, sizeof before), 0) << "closing stores nothing";
        EXPECT_EQ(Spin(FindDialog<TFormopenclosetime>("Formopenclosetime"), 1)->value(), 21)
            << "the controls keep what was typed";

        // ToolButton3 saves to the name set above. The saved bytes carry the typed 21 and Friday,
        // so the save takes what the dialog's controls still hold.
        Find<QToolButton>("ToolButton3")->click();
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        ASSERT_EQ(bytes.size(), qsizetype(kProjectFileSize));
        OpenCloseTimesRecord stored;
        // The open/close record is read from the start of the saved file.
        std::memcpy(&stored, bytes.constData(), sizeof stored);
        EXPECT_EQ(stored.Days[0].Times[0], 21);
        // Sunday's bit 0 as loaded, plus Friday's bit 5 ticked through CheckBox8: 1 | 32 = 33.
        EXPECT_EQ(stored.DayMask, 1 | 1 << 5);
        EXPECT_EQ(stored.FirstByte, 0x5A);
    }
}

}  // namespace
}  // namespace glimora::test
