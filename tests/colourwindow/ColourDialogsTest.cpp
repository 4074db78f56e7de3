// The colour window's brightness and open/close dialogs, opened from its tool buttons and its
// Control menu: eight levels and the control mode on the line, the open/close times' first byte,
// the hidden boxes, and the built-in texts and label places as the Language menu switches.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "colourWindowFixture.h"
#include "controls/DsFancyButton.h"
#include "editions/colour/linkRgb.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "fakesign/fakeSign.h"
#include "screenshot.h"

namespace glimora::test {
namespace {

using Bytes = std::vector<uint8_t>;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Fixture for the colour window's brightness and open/close dialogs, optionally paired with a fake
// colour sign that the fixture owns and that stays null in tests started with StartPlain.
class ColourDialogs : public ColourWindow {
protected:
    // The window is shut down first, while the fake sign it may be talking to still exists; only
    // then is the sign destroyed.
    void TearDown() override {
        ColourWindow::TearDown();
        sign.reset();
    }

    // The colour window with a colour sign on receiver 1, chosen for sending.
    void StartWithSign() {
        // A Colour48 sign answering on receiver 1 only; the port variable is set before StartRgb
        // so the window lists the sign's serial endpoint from the start.
        fakesign::Options options(fakesign::Edition::Colour48);
        options.Receivers = {1};
        sign = std::make_unique<fakesign::FakeSign>(std::move(options));
        ASSERT_TRUE(sign->IsValid());
        qputenv("GLIMORA_SERIAL_PORTS", QByteArray::fromStdString(sign->SlavePath()));
        StartRgb();
        // Runs the window's timer handler once by hand so start-up work is done before the dialogs
        // are opened.
        Timer1Timer();
        Rgb().ReceiverTable.Receivers[1].Send = 1;
    }
    // No fake sign here, so tests using this start must not call Sent, which reads from the sign.
    void StartPlain() {
        StartRgb();
        Timer1Timer();
    }

    // Opens a dialog from the Control menu or its tool button, as the user does.
    void Open(const char* opener, QDialog* dialog) {
        // rfind from position 0 is a prefix test: "ToolButton5" is clicked as a tool button, while
        // names such as "SetBright1" or "OpenClose1" are menu actions fired through Trigger.
        if (std::string(opener).rfind("ToolButton", 0) == 0)
            Find<QToolButton>(opener)->click();
        else
            Trigger(opener);
        // An ASSERT inside a helper only leaves the helper, so the calling test goes on after
        // recording the failure.
        ASSERT_TRUE(dialog->isVisible()) << opener;
    }
    template <typename T>
    static T* In(QDialog* dialog, const char* name) {
        // Looks the child up by object name; a miss is reported with the name and null is
        // returned.
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QString Text(QDialog* dialog, const char* name) {
        // Day boxes are checkboxes and headings are labels, so a checkbox is tried first, e.g.
        // "CheckBox10" gives the box's text and "Label15" the label's.
        if (auto* box = dialog->findChild<QCheckBox*>(QString::fromLatin1(name))) return box->text();
        return In<QLabel>(dialog, name)->text();
    }
    // The payloads the sign took for `command`.
    std::vector<Bytes> Sent(int command) {
        // The short pause lets the fake sign take in frames the window has just written before
        // they are read back.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<Bytes> payloads;
        // Keeps only the payloads whose command matches, in the order the sign reports them.
        for (const fakesign::Frame& f : sign->DistinctFrames())
            if (f.Command == command) payloads.push_back(f.Payload);
        return payloads;
    }

    std::unique_ptr<fakesign::FakeSign> sign;
};

// Eight levels in every period; the control mode goes from the record through the hidden box to
// the 13th byte, so level "8" in period 4 with "software set" ends the payload with 07 00.
TEST_F(ColourDialogs, BrightnessSendsEightLevelsAndTheControlMode) {
    StartWithSign();
    EXPECT_EQ(FindDialog<TFormbright>("Formbright")->size(), QSize(500, 326)) << "client area";
    // Mode 0 opens the dialog from the tool button and mode 1 from the Control menu, so both
    // openers and both control modes are covered.
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Cleared each round, so exactly one brightness frame is expected per round.
        sign->ClearFrames();
        Rgb().BrightList.ControlMode = mode;
        // Periods are {hour, minute, level}; items are "1" to "8" with index equal to the stored
        // level, so level 7 shows as "8".
        Rgb().BrightList.Periods[0] = {6, 30, 7};  // a file's "8" shows as "8"
        Rgb().BrightList.Periods[1] = {9, 0, 3};
        Rgb().BrightList.Periods[2] = {18, 15, 5};
        Rgb().BrightList.Periods[3] = {22, 0, 0};
        Open(mode == 0 ? "ToolButton5" : "SetBright1", FindDialog<TFormbright>("Formbright"));

        auto* modeBox = In<QComboBox>(FindDialog<TFormbright>("Formbright"), "ComboBox7");
        EXPECT_FALSE(modeBox->isVisible());
        ASSERT_EQ(modeBox->count(), 2);
        EXPECT_EQ(modeBox->itemText(0), "software set");
        EXPECT_EQ(modeBox->itemText(1), "hardware contrl");
        EXPECT_EQ(modeBox->currentIndex(), mode);
        for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"}) {
            auto* levels = In<QComboBox>(FindDialog<TFormbright>("Formbright"), name);
            ASSERT_EQ(levels->count(), 8) << name;
            for (int i = 0; i < 8; ++i) EXPECT_EQ(levels->itemText(i), QString::number(i + 1)) << name;
        }
        EXPECT_EQ(In<QComboBox>(FindDialog<TFormbright>("Formbright"), "ComboBox1")->currentText(), "8");

        // Index 7 in period 4 stores level 7, turning {22, 0, 0} into {22, 0, 7}.
        Choose(In<QComboBox>(FindDialog<TFormbright>("Formbright"), "ComboBox4"), 7);
        // DsFancyButton1 stores the dialog, sends the brightness payload and closes the dialog.
        Click(In<TDsFancyButton>(FindDialog<TFormbright>("Formbright"), "DsFancyButton1"));
        EXPECT_FALSE(FindDialog<TFormbright>("Formbright")->isVisible());

        const std::vector<Bytes> sent = Sent(kLinkRgb.BrightnessCommand);
        ASSERT_EQ(sent.size(), 1u);
        // Twelve bytes for the four periods in order, then the control mode as the thirteenth
        // byte.
        const Bytes expected{6, 30, 7, 9, 0, 3, 18, 15, 5, 22, 0, 7, uint8_t(mode)};
        EXPECT_EQ(sent[0], expected);
        EXPECT_EQ(Rgb().BrightList.Periods[3].Level, 7);
        EXPECT_EQ(Rgb().BrightList.ControlMode, mode);
    }
}

// A mode the box has no item for is stored as "software set", as a level out of range is
// stored as the first.
TEST_F(ColourDialogs, BrightnessCloseStoresAModeOutOfRangeAsTheFirst) {
    StartPlain();
    Rgb().BrightList.ControlMode = 9;
    Rgb().BrightList.Periods[2].Level = 8;
    Open("ToolButton5", FindDialog<TFormbright>("Formbright"));
    // Mode 9 has no item, so the hidden box shows no selection.
    EXPECT_EQ(In<QComboBox>(FindDialog<TFormbright>("Formbright"), "ComboBox7")->currentIndex(), -1);
    // DsFancyButton2 is Close; it still stores the boxes, so index -1 becomes mode 0 and level 8,
    // which has no item among eight, becomes 0.
    Click(In<TDsFancyButton>(FindDialog<TFormbright>("Formbright"), "DsFancyButton2"));
    EXPECT_FALSE(FindDialog<TFormbright>("Formbright")->isVisible());
    EXPECT_EQ(Rgb().BrightList.ControlMode, 0);
    EXPECT_EQ(Rgb().BrightList.Periods[2].Level, 0);
}

// Every store of the open/close dialog writes the never-checked always-open box into the first
// byte: on Set, on a change of day, and before a save.
TEST_F(ColourDialogs, OpenCloseStoresClearTheFirstByte) {
    StartWithSign();
    EXPECT_EQ(FindDialog<TFormopenclosetime>("Formopenclosetime")->size(), QSize(537, 403)) << "client area";
    // Giving the document this file name makes the save store write week.plst, whose first byte is
    // read back at the end.
    const QString file = InProgramFolder("week.plst");
    Document().SetFileName(file);
    // std::map orders the keys as "Set", "day switch", "save" (upper case sorts first), so Set
    // runs first and is the only store that sends.
    const std::map<std::string, std::function<void()>> stores = {
        {"Set",
         [&] { Click(In<TDsFancyButton>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "DsFancyButton1")); }},
        {"day switch",
         [&] {
             auto* days = In<QComboBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "ComboBox1");
             // Moves to the next day, wrapping Saturday (6) to Sunday (0), so the combo always
             // changes.
             days->setCurrentIndex((FindDialog<TFormopenclosetime>("Formopenclosetime")->CurrentDay() + 1) % 7);
             // setCurrentIndex alone does not emit activated, the user-choice signal the dialog
             // reacts to, so it is emitted by hand.
             emit days->activated(days->currentIndex());
         }},
        {"save", [&] { Find<QToolButton>("ToolButton3")->click(); }},
    };
    for (const auto& [name, store] : stores) {
        SCOPED_TRACE(name);
        // Reseeded each round so every store's effect is seen afresh: first byte 0x5A, days Sunday
        // (bit 0) and Saturday (bit 6).
        Rgb().OpenCloseTimes.FirstByte = 0x5A;
        Rgb().OpenCloseTimes.DayMask = 0b1000001;
        Open("OpenClose1", FindDialog<TFormopenclosetime>("Formopenclosetime"));
        for (const char* hidden : {"CheckBox1", "CheckBox3"}) {
            auto* box = In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), hidden);
            EXPECT_FALSE(box->isVisible()) << hidden;
            EXPECT_FALSE(box->isChecked()) << hidden;
        }
        // Adds Tuesday as bit 2, so the stored mask becomes 0b1000001 | 0b100 = 0b1000101.
        In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox5")->setChecked(true);  // Tuesday
        store();
        EXPECT_EQ(Rgb().OpenCloseTimes.FirstByte, 0);
        EXPECT_EQ(Rgb().OpenCloseTimes.DayMask, 0b1000101) << "the rest of the store";
        // Only stores that leave the dialog open need it closed, so the next round's Open shows it
        // anew.
        if (FindDialog<TFormopenclosetime>("Formopenclosetime")->isVisible())
            FindDialog<TFormopenclosetime>("Formopenclosetime")->reject();
    }
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file starts with the cleared first byte.
    EXPECT_EQ(saved.read(1), QByteArray(1, '\0'));

    // Set sent the colour payload, which starts with 0x00 whatever the record's first byte.
    const std::vector<Bytes> sent = Sent(kLinkRgb.OpenCloseCommand);
    ASSERT_EQ(sent.size(), 1u);
    // The sent payload's byte 2 holds the day mask set in the Set round.
    ASSERT_EQ(sent[0].size(), 60u);
    EXPECT_EQ(sent[0][0], 0x00);
    EXPECT_EQ(sent[0][2], 0b1000101);
}

// The display-when-closed box shares the hidden boxes' empty handler: a click toggles it and
// changes nothing else until the next store.
TEST_F(ColourDialogs, DisplayWhenClosedBoxOnlyToggles) {
    StartPlain();
    Rgb().OpenCloseTimes.DisplayWhenClosed = 0;
    Rgb().OpenCloseTimes.FirstByte = 3;
    Open("ToolButton7", FindDialog<TFormopenclosetime>("Formopenclosetime"));
    // Cleared so that any store made by the click would show up as a modified document.
    Document().SetModified(false);
    const OpenCloseTimesRecord before = Rgb().OpenCloseTimes;
    auto* box = In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox2");
    ASSERT_TRUE(box->isVisible());
    // The first click checks the box, the second unchecks it.
    for (const bool checked : {true, false}) {
        Click(box);
        EXPECT_EQ(box->isChecked(), checked);
        EXPECT_EQ(std::memcmp(&Rgb().OpenCloseTimes, &before, sizeof before), 0) << "nothing stored";
        EXPECT_FALSE(Document().IsModified());
        EXPECT_TRUE(FindDialog<TFormopenclosetime>("Formopenclosetime")->isVisible());
        EXPECT_FALSE(In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox1")->isChecked());
        EXPECT_FALSE(In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox3")->isChecked());
    }
    // A third click leaves it checked; Close must not write that into the record, so
    // DisplayWhenClosed stays 0.
    Click(box);
    Click(In<TDsFancyButton>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "DsFancyButton2"));
    EXPECT_EQ(Rgb().OpenCloseTimes.DisplayWhenClosed, 0) << "Close stores nothing";
}

// The built-in texts follow the Language menu. Greek and Russian set neither the days' heading
// nor the day boxes, which keep the last language's; Russian keeps the always-open box's width.
// The weekday chooser reads English throughout.
TEST_F(ColourDialogs, OpenCloseTextsFollowTheLanguageMenu) {
    StartPlain();
    // One language switch: menu item, expected caption and heading texts, day box texts, label
    // positions, box width and an optional screenshot name.
    struct Step {
        const char* item;
        const char* caption;
        const char* heading;
        std::vector<const char*> days;  // Sunday (CheckBox10) first
        int openLeft;
        int closeLeft;
        int alwaysOpenWidth;
        const char* shot;
    };
    const std::vector<const char*> english{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const std::vector<const char*> french{"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};
    // The rows run in this order and depend on it: Greek and Russian expect the French heading and
    // days only because French was chosen just before them.
    const Step steps[] = {
        {"English1", "Set Cross Open and Close Time", "Opening Days", english, 49, 255, 113, "colour-openclose-en.png"},
        {"French1", "Définir les heures d'ouverture et de fermeture", "Jours d'ouverture", french, 55, 287, 129,
         nullptr},
        {"Greece1", "ΚΑΘΟΡΙΣΜΟΣ ΑΝΟΙΧΤΟΥ ΚΑΙ ΚΛΕΙΣΤΟΥ ΧΡΟΝΟΥ", "Jours d'ouverture", french, 10, 242, 160,
         "colour-openclose-el.png"},
        {"Russia1", "Задать расписание работы креста", "Jours d'ouverture", french, 30, 350, 160, nullptr},
        {"Spanish1",
         "Definición de los horarios de apertura y cerrada",
         "Dia di apertura",
         {"Dom", "Lun", "Mar", "Mie", "Jun", "Vie", "Sab"},
         7,
         255,
         137,
         nullptr},
    };
    // Sunday first, matching the order of each step's day texts.
    const char* const dayBoxes[] = {"CheckBox10", "CheckBox4", "CheckBox5", "CheckBox6",
                                    "CheckBox7",  "CheckBox8", "CheckBox9"};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        Trigger(step.item);
        Open("OpenClose1", FindDialog<TFormopenclosetime>("Formopenclosetime"));
        EXPECT_EQ(FindDialog<TFormopenclosetime>("Formopenclosetime")->windowTitle(), U(step.caption));
        EXPECT_EQ(Text(FindDialog<TFormopenclosetime>("Formopenclosetime"), "Label15"), U(step.heading));
        EXPECT_TRUE(In<QLabel>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "Label15")->isVisible());
        for (size_t d = 0; d < 7; ++d)
            EXPECT_EQ(Text(FindDialog<TFormopenclosetime>("Formopenclosetime"), dayBoxes[d]), U(step.days[d])) << d;
        auto* weekdays = In<QComboBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "ComboBox1");
        ASSERT_EQ(weekdays->count(), 7);
        EXPECT_EQ(weekdays->itemText(0), "Sunday");
        EXPECT_EQ(weekdays->itemText(3), "Wednesday");
        EXPECT_EQ(weekdays->itemText(6), "Saturday");
        // Both opening-time labels sit at the same left edge for a language, as do the two
        // closing-time labels below.
        for (const char* name : {"Label1", "Label9"})
            EXPECT_EQ(In<QLabel>(FindDialog<TFormopenclosetime>("Formopenclosetime"), name)->x(), step.openLeft);
        for (const char* name : {"Label4", "Label10"})
            EXPECT_EQ(In<QLabel>(FindDialog<TFormopenclosetime>("Formopenclosetime"), name)->x(), step.closeLeft);
        EXPECT_EQ(In<QCheckBox>(FindDialog<TFormopenclosetime>("Formopenclosetime"), "CheckBox1")->width(),
                  step.alwaysOpenWidth);
        if (step.shot != nullptr)
            SaveScreenshot(*FindDialog<TFormopenclosetime>("Formopenclosetime"), QLatin1String(step.shot));
        // Closed each round so the next language's Open shows the dialog with its new texts.
        FindDialog<TFormopenclosetime>("Formopenclosetime")->reject();
    }
}

TEST_F(ColourDialogs, BrightnessTextsFollowTheLanguageMenu) {
    StartPlain();
    struct Step {
        const char* item;
        const char* caption;
        const char* from;
        const char* use;
        const char* heading;
        int fromLeft;
        int useLeft;
        const char* shot;
    };
    const Step steps[] = {
        {"English1", "Set Brightness", "From:", "Use:", "Bright List", 71, 287, "colour-bright-en.png"},
        {"Greece1", "ΚΑΘΟΡΙΣΜΟΣ ΦΩΤΕΙΝΟΤΗΤΑΣ", "ΑΠΟ:", "ΧΡΗΣΗ:", "ΛΙΣΤΑ ΦΩΤΕΙΝΟΤΗΤΑΣ", 39, 271, "colour-bright-el.png"},
        // Italian plans "Use:" at 258, on the minutes' "m" (252 to 265): it stands clear of it.
        {"Italian1", "Regolare luminosità", "Dalle:", "Utilizzare:", "Luminosità", 71, 268, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        Trigger(step.item);
        Open("SetBright1", FindDialog<TFormbright>("Formbright"));
        EXPECT_EQ(FindDialog<TFormbright>("Formbright")->windowTitle(), U(step.caption));
        EXPECT_EQ(Text(FindDialog<TFormbright>("Formbright"), "Label9"), U(step.heading));
        // The four "From:" labels, one per period, share both text and left edge, as do the four
        // "Use:" labels below.
        for (const char* name : {"Label1", "Label5", "Label10", "Label14"}) {
            EXPECT_EQ(Text(FindDialog<TFormbright>("Formbright"), name), U(step.from)) << name;
            EXPECT_EQ(In<QLabel>(FindDialog<TFormbright>("Formbright"), name)->x(), step.fromLeft) << name;
        }
        for (const char* name : {"Label4", "Label8", "Label13", "Label17"}) {
            EXPECT_EQ(Text(FindDialog<TFormbright>("Formbright"), name), U(step.use)) << name;
            EXPECT_EQ(In<QLabel>(FindDialog<TFormbright>("Formbright"), name)->x(), step.useLeft) << name;
        }
        // Screenshots are saved only for rows that name a file.
        if (step.shot != nullptr) SaveScreenshot(*FindDialog<TFormbright>("Formbright"), QLatin1String(step.shot));
        FindDialog<TFormbright>("Formbright")->reject();
    }
}

}  // namespace
}  // namespace glimora::test
