// The operations on the signs started from the window, against the fake sign on a
// pseudo-terminal named by GLIMORA_SERIAL_PORTS: the clock command, the upload, the results in
// the receiver grid, and the commands that wait while an operation runs.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "controls/controlEvents.h"
#include "controls/mycheckbox.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/animationPanel.h"
#include "editor/receiverPanel.h"
#include "fakesign/fakeSign.h"
#include "link/signLink.h"
#include "mainWindowFixture.h"
#include "platform/gfx/gfx.h"
#include "project/filedata.h"
#include "support/clockPayload.h"
#include "support/displayPictures.h"

namespace glimora::test {
namespace {

using Bytes = std::vector<uint8_t>;
using fakesign::FakeSign;

struct Wire {
    int Target;
    int Command;
    Bytes Payload;
    friend bool operator==(const Wire&, const Wire&) = default;
};

void PrintTo(const Wire& f, std::ostream* os) {
    *os << "{target " << f.Target << ", command " << f.Command << ", " << f.Payload.size() << " bytes}";
}

class SignOps : public MainWindowFixture {
protected:
    // The fake sign answers for `receivers`; the window lists its terminal as the only port.
    void StartWithSign(std::vector<int> receivers, int pacedBaud = 0) {
        fakesign::Options options;
        options.Receivers = std::move(receivers);
        options.PacedBaud = pacedBaud;
        sign = std::make_unique<FakeSign>(std::move(options));
        ASSERT_TRUE(sign->IsValid());
        qputenv("GLIMORA_SERIAL_PORTS", QByteArray::fromStdString(sign->SlavePath()));
        // A recent project of defaults shows the first recent item.
        auto project = std::make_unique<PlayProject>();
        SetAllDefaults(*project);
        ASSERT_TRUE(SaveProject(InProgramFolder("p.plst"), nullptr, *project));
        RecentFilesRecord recent{};
        recent.Entries[0].assign(InProgramFolder("p.plst").toStdString());
        ASSERT_TRUE(SaveRecentFiles(InProgramFolder("CROSSFILE1.DAT"), nullptr, recent));
        Start();
        Timer1Timer();
    }
    // Receiver 1 ticked, on a sign that answers each frame when a 9600-baud line would have
    // brought it, and a play list of one animation of four pictures: an upload of several waits.
    void StartSlowUploadOfFourPictures() {
        StartWithSign({1}, 9600);
        Click(Find<Tmycheckbox>("mycheckbox19"));
        AddFrames(0, {Filled(48, 48, gfx::clRed), Filled(48, 48, gfx::clLime), Filled(48, 48, gfx::clYellow),
                      Filled(48, 48, gfx::clBlack)});
        Project().AnimationList.Count = 1;
        Project().PlayList.Count = 1;
        Project().PlayList.Items[0] = {0, 0};
    }
    // Ticks the boxes of receivers 1 and 2 as the user does.
    void TickFirstTwoReceivers() {
        Click(Find<Tmycheckbox>("mycheckbox19"));
        Click(Find<Tmycheckbox>("mycheckbox20"));
        ASSERT_EQ(Project().ReceiverTable.Receivers[1].Send, 1);
        ASSERT_EQ(Project().ReceiverTable.Receivers[2].Send, 1);
    }
    // The distinct frames the sign took, once its thread has settled.
    std::vector<Wire> Recorded() {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<Wire> wire;
        for (const fakesign::Frame& f : sign->DistinctFrames()) wire.push_back({f.Target, f.Command, f.Payload});
        return wire;
    }
    void ExpectAllFramesValid() {
        for (const fakesign::Frame& f : sign->Frames()) EXPECT_TRUE(f.Valid) << fakesign::Describe(f);
        EXPECT_EQ(sign->JunkBytes(), 0u);
    }
    QString Result(int id) {
        const QTableWidgetItem* item = Find<QTableWidget>("StringGrid2")->item(id - 1, 2);
        return item == nullptr ? QString() : item->text();
    }
    // The commands that wait while an operation runs, with their enabled state.
    std::vector<bool> CommandStates() {
        std::vector<bool> states;
        for (const char* name : {"NewPlayPorject1", "OpenPlayPorject1", "SavePlayPorject1", "SavePlayPorjectAs1",
                                 "Exit1", "Send1", "SyncTime1", "filename0", "Menu1Login"})
            states.push_back(Find<QAction>(name)->isEnabled());
        for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton6"})
            states.push_back(Find<QToolButton>(name)->isEnabled());
        // Add, whose file dialog would hold the operation.
        states.push_back(Find<QWidget>("Addbmp")->isEnabled());
        // The schedule dialogs' "Set".
        for (QWidget* dialog : {static_cast<QWidget*>(FindDialog<TFormbright>("Formbright")),
                                static_cast<QWidget*>(FindDialog<TFormopenclosetime>("Formopenclosetime"))}) {
            QWidget* set = dialog->findChild<QWidget*>(QStringLiteral("DsFancyButton1"));
            EXPECT_NE(set, nullptr);
            if (set != nullptr) states.push_back(set->isEnabled());
        }
        return states;
    }

    std::unique_ptr<FakeSign> sign;
};

gfx::Bitmap Solid(gfx::Color colour) { return Filled(48, 48, colour); }

TEST_F(SignOps, ClockCommandReachesTheTickedReceivers) {
    StartWithSign({1, 2});
    TickFirstTwoReceivers();
    // The link opens its own list's port; what the box shows plays no part.
    ASSERT_EQ(Main().Link().Ports(), QStringList{QString::fromStdString(sign->SlavePath())});
    Find<QComboBox>("ComboBox9")->setItemText(0, QStringLiteral("/dev/null"));

    const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
    Find<QToolButton>("ToolButton6")->click();
    const QDateTime after = QDateTime::currentDateTime();

    ExpectAllFramesValid();
    const std::vector<Wire> frames = Recorded();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (Wire{0xFF, 1, {0x02, 0x01, 0x02}}));
    EXPECT_EQ(frames[1].Target, 0x02);
    EXPECT_EQ(frames[1].Command, 0);
    ASSERT_EQ(frames[1].Payload.size(), 7u);
    const Bytes& p = frames[1].Payload;
    const QDateTime sent = ClockPayloadTime(p);
    EXPECT_TRUE(sent >= before && sent <= after) << sent.toString().toStdString();
    EXPECT_EQ(p[6], sent.date().dayOfWeek() % 7) << "0 is Sunday";

    EXPECT_EQ(Result(1), "SUCCEED");
    EXPECT_EQ(Result(2), "SUCCEED");
    EXPECT_EQ(Result(3), "");
    EXPECT_FALSE(Main().Link().OperationRunning());
    EXPECT_TRUE(prompts.messages.empty());

    // Receiver 2 stays silent: it is dropped after five writes of the selection.
    sign->AddSilence(fakesign::Silence{2});
    sign->ClearFrames();
    Find<QAction>("SyncTime1")->trigger();
    ExpectAllFramesValid();
    EXPECT_EQ(Recorded().size(), 2u);
    EXPECT_EQ(sign->Frames().size(), 6u) << "the selection five times, the clock once";
    EXPECT_EQ(Result(1), "SUCCEED");
    EXPECT_EQ(Result(2), "ERROR");
}

TEST_F(SignOps, SendUploadsTheOneAnimationPlayList) {
    StartWithSign({1, 2});
    TickFirstTwoReceivers();
    AddFrames(0, {Solid(gfx::clLime), Solid(gfx::clBlack)});
    Project().AnimationList.Count = 1;
    Project().AnimationList.Records[0].Speed = 3;
    Project().AnimationList.Records[0].Loop = 2;
    Project().PlayList.Count = 1;
    Project().PlayList.Items[0] = {7, 0};

    Find<QToolButton>("ToolButton4")->click();

    // A lime frame lights every green LED and no red one; a black frame lights nothing.
    Bytes stream(640, 0x00);
    std::fill_n(stream.begin() + 160, 160, 0xFF);
    auto packet = [&](uint8_t block, size_t from, size_t n) {
        Bytes p{block};
        p.insert(p.end(), stream.begin() + std::ptrdiff_t(from), stream.begin() + std::ptrdiff_t(from + n));
        return p;
    };
    ExpectAllFramesValid();
    EXPECT_EQ(Recorded(), (std::vector<Wire>{
                              {0xFF, 1, {0x02, 0x01, 0x02}},
                              {0x02, 10, packet(0x02, 0, 256)},
                              {0x02, 11, packet(0x00, 256, 256)},
                              {0x02, 12, packet(0x00, 512, 128)},
                              {0x02, 0x80, {0x00}},
                              {0x02, 5, {0x00, 0x01, 0, 3, 2, 0, 0, 0x00, 0x00, 0x00, 0x02}},
                              {0x02, 4, {'d', 0x01}},
                          }));
    EXPECT_EQ(Result(1), "SUCCEED");
    EXPECT_EQ(Result(2), "SUCCEED");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Glimora") << "the caption of every message box";
    EXPECT_EQ(prompts.messages[0].text, "Info are set");
    EXPECT_EQ(Project().PlayList.Items[0].Counter, 0) << "the entries on screen start again";
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_FALSE(Main().Link().Uploading());
}

// The upload tells how it ended and the window says it: a play list over the limit is refused
// before anything is sent, and an upload that no receiver took says so instead of the finished
// text.
TEST_F(SignOps, TheWindowSaysWhyAnUploadDidNotGetThrough) {
    StartWithSign({1});
    Click(Find<Tmycheckbox>("mycheckbox19"));
    AddFrames(0, std::vector<gfx::Bitmap>(3001, Solid(gfx::clLime)));
    Project().AnimationList.Count = 1;
    Project().PlayList.Count = 1;
    Project().PlayList.Items[0] = {0, 0};
    Find<QToolButton>("ToolButton4")->click();
    EXPECT_TRUE(Recorded().empty());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.messages[0].caption, "Glimora");
    EXPECT_EQ(prompts.messages[0].text, "Play List too big");
    EXPECT_EQ(Result(1), "") << "the receiver column is left alone";
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());

    // A port that is not there (the stored choice is past the list): the missing port is the
    // failure, not the receivers.
    forms.reset();
    StoreSetting("VKDcom", "7");
    Start();
    Timer1Timer();
    Timer1()->stop();
    Click(Find<Tmycheckbox>("mycheckbox19"));
    prompts.messages.clear();
    ASSERT_EQ(Project().PlayList.Count, 0);
    Find<QToolButton>("ToolButton4")->click();
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(Result(1), "ERROR");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.messages[0].text,
              "Nothing was sent: no serial port is chosen or found. Connect the serial adapter, then choose its port "
              "in the list of ports.");
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_EQ(CommandStates(), std::vector<bool>(CommandStates().size(), true));
}

// The finished message, as the Qt dialogs show it, comes once Send, Time and the dialogs' Set
// are back.
TEST_F(SignOps, SendAndTimeAreBackWhenTheFinishedMessageShows) {
    StartWithSign({1});
    Click(Find<Tmycheckbox>("mycheckbox19"));
    AddFrames(0, {Solid(gfx::clRed)});
    Project().AnimationList.Count = 1;
    Project().PlayList.Count = 1;
    Project().PlayList.Items[0] = {0, 0};

    SetPrompts(nullptr);
    QString shown;
    std::vector<bool> states;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        poll.stop();
        shown = box->text();
        states = {Find<QToolButton>("ToolButton4")->isEnabled(), Find<QToolButton>("ToolButton6")->isEnabled()};
        for (QWidget* dialog : {static_cast<QWidget*>(FindDialog<TFormbright>("Formbright")),
                                static_cast<QWidget*>(FindDialog<TFormopenclosetime>("Formopenclosetime"))})
            states.push_back(dialog->findChild<QWidget*>(QStringLiteral("DsFancyButton1"))->isEnabled());
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    Find<QToolButton>("ToolButton4")->click();
    SetPrompts(&prompts);
    EXPECT_EQ(shown, "Info are set");
    EXPECT_EQ(states, std::vector<bool>(4, true)) << "Send, Time and both Set buttons";
    EXPECT_EQ(Result(1), "SUCCEED");
    EXPECT_FALSE(Main().Link().OperationRunning());
}

TEST_F(SignOps, CommandsWaitWhileAnUploadRuns) {
    StartWithSign({1});
    Click(Find<Tmycheckbox>("mycheckbox19"));
    AddFrames(0, {Solid(gfx::clRed)});
    Project().AnimationList.Count = 1;
    Project().PlayList.Count = 1;
    Project().PlayList.Items[0] = {0, 0};
    const std::vector<bool> allEnabled(CommandStates().size(), true);
    ASSERT_EQ(CommandStates(), allEnabled);

    // Runs at the first pass of the message loop, which is inside the upload's first wait.
    bool ran = false;
    QTimer::singleShot(0, &Main(), [&] {
        ran = true;
        TmainForm& w = Main();
        EXPECT_TRUE(w.Link().Uploading());
        EXPECT_TRUE(w.Link().OperationRunning());
        EXPECT_EQ(CommandStates(), std::vector<bool>(allEnabled.size(), false));
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(w.isVisible());
        // Commands that come anyway do nothing: the disabled ones as the user tries them, and
        // the same ones enabled behind the window's back.
        Click(Find<QWidget>("Addbmp"));
        for (const char* name : {"NewPlayPorject1", "SyncTime1", "Send1", "SavePlayPorjectAs1"}) {
            SCOPED_TRACE(name);
            Trigger(name);
            Find<QAction>(name)->setEnabled(true);
            Trigger(name);
            Find<QAction>(name)->setEnabled(false);
        }
        EXPECT_EQ(Project().PlayList.Count, 1);
        // A box ticked now counts from the next operation.
        Click(Find<Tmycheckbox>("mycheckbox20"));
        EXPECT_EQ(Project().ReceiverTable.Receivers[2].Send, 1);
    });
    Trigger("Send1");
    ASSERT_TRUE(ran);

    EXPECT_EQ(Recorded().size(), 6u) << "selection, two data packets, closing, headers, end mark";
    EXPECT_EQ(Recorded()[0], (Wire{0xFF, 1, {0x01, 0x01}}));
    EXPECT_EQ(Result(1), "SUCCEED");
    EXPECT_EQ(Result(2), "");
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_TRUE(prompts.dialogTitles.empty()) << "no file dialog was opened";
    EXPECT_EQ(CommandStates(), allEnabled);
    EXPECT_FALSE(Main().Link().Uploading());
    EXPECT_FALSE(Main().Link().OperationRunning());
    Document().SetModified(false);
    EXPECT_TRUE(Main().close());
}

// One rule over every action of the window: while an operation runs, each waits (disabled, with
// the tool button that runs it, and doing nothing when it comes anyway) but those that cannot
// hold the line, which run: the languages and the schedule dialogs' openers.
TEST_F(SignOps, EveryActionWaitsDuringAnOperationButThoseThatCannotHoldTheLine) {
    StartWithSign({1});
    Click(Find<Tmycheckbox>("mycheckbox19"));
    const QList<QAction*> actions = Main().findChildren<QAction*>();
    std::vector<bool> before;
    for (const QAction* action : actions) before.push_back(action->isEnabled());
    const QStringList running = {"English1", "French1", "Italian1",   "Spanish1",
                                 "Greece1",  "Russia1", "SetBright1", "OpenClose1"};
    const std::vector<std::pair<const char*, const char*>> toolButtons = {
        {"ToolButton1", "NewPlayPorject1"}, {"ToolButton2", "OpenPlayPorject1"}, {"ToolButton3", "SavePlayPorject1"},
        {"ToolButton4", "Send1"},           {"ToolButton6", "SyncTime1"},        {"ToolButton5", "SetBright1"},
        {"ToolButton7", "OpenClose1"}};
    // A modal loop that a command should not have started is closed, so that the test ends.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    guard.start(500);

    int walked = 0;
    bool ran = false;
    QTimer::singleShot(0, &Main(), [&] {
        ran = true;
        ASSERT_TRUE(Main().Link().OperationRunning());
        const int entries = Project().PlayList.Count;
        for (QAction* action : actions) {
            if (action->menu() != nullptr || action->isSeparator()) continue;
            const QString name = action->objectName();
            SCOPED_TRACE(name.toStdString());
            ++walked;
            if (running.contains(name)) {
                EXPECT_TRUE(action->isEnabled());
                continue;
            }
            EXPECT_FALSE(action->isEnabled());
            // Enabled behind the window's back and triggered, it still does nothing.
            action->setEnabled(true);
            action->trigger();
            action->setEnabled(false);
            EXPECT_TRUE(prompts.questions.empty());
            EXPECT_TRUE(prompts.dialogTitles.empty());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_TRUE(Main().isVisible());
            EXPECT_EQ(Project().PlayList.Count, entries);
        }
        for (const auto& [button, action] : toolButtons)
            EXPECT_EQ(Find<QToolButton>(button)->isEnabled(), running.contains(action)) << button;
        // What runs, runs: a language, and a schedule dialog whose Set waits.
        Trigger("French1");
        EXPECT_EQ(Language(), 1);
        Click(Find<QWidget>("ToolButton5"));
        auto* bright = FindDialog<TFormbright>("Formbright");
        EXPECT_TRUE(bright->isVisible());
        EXPECT_FALSE(bright->findChild<QWidget*>(QStringLiteral("DsFancyButton1"))->isEnabled());
        bright->close();
    });
    Trigger("SyncTime1");
    ASSERT_TRUE(ran);
    EXPECT_GE(walked, 30) << "the menus' items and the Login item";
    EXPECT_EQ(Result(1), "SUCCEED") << "the operation went on";
    for (qsizetype i = 0; i < actions.size(); ++i)
        EXPECT_EQ(actions[i]->isEnabled(), before[size_t(i)]) << actions[i]->objectName().toStdString();
    for (const auto& [button, action] : toolButtons) EXPECT_TRUE(Find<QToolButton>(button)->isEnabled()) << button;
}

// The port box waits while an upload sends: greyed, a click does not open it; opened anyway
// behind the window's back, it shows the list the upload counts in, and the port the upload
// holds open between its writes is not probed, found busy and dropped from under it.
TEST_F(SignOps, ThePortBoxWaitsDuringAnUploadAndLeavesItsPortAlone) {
    StartSlowUploadOfFourPictures();
    auto* box = Find<QComboBox>("ComboBox9");
    bool ran = false;
    QTimer::singleShot(0, &Main(), [&] {
        ran = true;
        ASSERT_TRUE(Main().Link().Uploading());
        EXPECT_FALSE(box->isEnabled());
        ::glimora::test::Click(box);
        EXPECT_FALSE(box->view()->isVisible());
        box->showPopup();
        EXPECT_EQ(box->count(), 1);
        EXPECT_EQ(box->currentIndex(), 0);
        box->hidePopup();
    });
    Find<QToolButton>("ToolButton4")->click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(Result(1), "SUCCEED");
    EXPECT_EQ(Recorded().size(), 9u) << "selection, five data packets, closing, headers, end mark";
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Info are set");
}

// A window the user opens while an upload sends does not hold the line: opened on the way and
// left open, it lets the upload end in the time it takes without it, and the schedule dialogs'
// Set waits until the upload is over.
TEST_F(SignOps, AWindowOpenedDuringAnUploadDoesNotHoldIt) {
    StartSlowUploadOfFourPictures();
    const auto upload = [&] {
        sign->ClearFrames();
        const auto start = std::chrono::steady_clock::now();
        Find<QToolButton>("ToolButton4")->click();
        return std::chrono::steady_clock::now() - start;
    };
    const auto alone = upload();
    const std::vector<Wire> sent = Recorded();
    ASSERT_EQ(Result(1), "SUCCEED");
    // One frame's wait: the time the link gives a frame's acknowledgement.
    const auto oneWait = std::chrono::milliseconds(Main().Link().AckTimeoutMs());

    struct Window {
        const char* opener;
        QDialog* window;
    };
    for (const Window& w : {Window{"ToolButton5", FindDialog<TFormbright>("Formbright")},
                            Window{"ToolButton7", FindDialog<TFormopenclosetime>("Formopenclosetime")},
                            Window{"Preview4", FindDialog<TFormPreview>("FormPreview")}}) {
        SCOPED_TRACE(w.opener);
        QWidget* set = w.window->findChild<QWidget*>(QStringLiteral("DsFancyButton1"));
        std::vector<bool> setWhileSending;
        bool opened = false;
        bool forced = false;
        // Opened as the user does, at the first pass of the message loop inside the upload.
        QTimer::singleShot(0, &Main(), [&] {
            ::glimora::test::Click(Find<QWidget>(w.opener));
            opened = Main().Link().Uploading();
        });
        QTimer sample;
        sample.setInterval(10);
        QObject::connect(&sample, &QTimer::timeout, [&] {
            if (Main().Link().Uploading() && w.window->isVisible() && set != nullptr)
                setWhileSending.push_back(set->isEnabled());
        });
        sample.start();
        // A window that held the upload in its own loop is closed after a while, so that the
        // test ends and reports the time the upload took.
        QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(alone + 3 * oneWait), w.window, [&] {
            forced = w.window->isVisible() && Main().Link().Uploading();
            w.window->close();
        });
        const auto withWindow = upload();
        sample.stop();

        EXPECT_TRUE(opened);
        EXPECT_FALSE(forced) << "the window held the upload";
        EXPECT_LE(withWindow, alone + oneWait);
        EXPECT_TRUE(w.window->isVisible()) << "the window stays open after the upload";
        EXPECT_EQ(Recorded(), sent);
        EXPECT_EQ(Result(1), "SUCCEED");
        if (set != nullptr) {
            EXPECT_FALSE(setWhileSending.empty());
            EXPECT_EQ(std::count(setWhileSending.begin(), setWhileSending.end(), true), 0)
                << "Set waits while the upload sends";
            EXPECT_TRUE(set->isEnabled()) << "and comes back with the end of the upload";
        }
        w.window->close();
    }
}

// A message the user brings up while an upload sends (Delete refused for an animation in the
// play list), as the Qt dialogs show it, waits until the upload has ended: its box, which the
// user leaves open a while, does not hold the line.
TEST_F(SignOps, AMessageDuringAnUploadWaitsForItsEnd) {
    StartSlowUploadOfFourPictures();
    Project().AnimationList.Records[0].FileName.assign("a.gif");
    Project().AnimationList.Records[0].Select = 1;
    Document().NotifyRecordsChanged();
    Find<QTableWidget>("StringGrid1")->setCurrentCell(0, 1);
    // The time the line was busy: from the click to the last byte of the end mark.
    const auto upload = [&] {
        sign->ClearFrames();
        const auto start = std::chrono::steady_clock::now();
        Find<QToolButton>("ToolButton4")->click();
        const std::vector<fakesign::Frame> frames = sign->Frames();
        EXPECT_FALSE(frames.empty());
        return frames.empty() ? std::chrono::steady_clock::duration{} : frames.back().LastByte - start;
    };
    const auto alone = upload();
    const auto oneWait = std::chrono::milliseconds(Main().Link().AckTimeoutMs());

    SetPrompts(nullptr);
    struct Box {
        QString text;
        bool duringOperation;
    };
    std::vector<Box> boxes;
    QMessageBox* open = nullptr;
    QElapsedTimer openFor;
    // The finished message is answered at once; any other box is left open a while.
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        if (box != open) {
            open = box;
            openFor.start();
            boxes.push_back({box->text(), Main().Link().OperationRunning()});
        }
        if (box->text() == "Info are set" || openFor.elapsed() > 2 * oneWait.count())
            box->button(QMessageBox::Ok)->click();
    });
    user.start();
    bool refused = false;
    QTimer::singleShot(0, &Main(), [&] {
        ::glimora::test::Click(Find<QWidget>("Deletebmp"));
        refused = Main().Link().Uploading() && Project().AnimationList.Count == 1;
    });
    const auto withMessage = upload();
    user.stop();
    SetPrompts(&prompts);

    EXPECT_TRUE(refused);
    EXPECT_LE(withMessage, alone + oneWait);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Info are set");
    EXPECT_EQ(boxes[1].text, "The animation can't be delete because it is selected!");
    EXPECT_FALSE(boxes[1].duringOperation) << "shown once the upload has ended";
    EXPECT_EQ(Result(1), "SUCCEED");
}

TEST_F(SignOps, NoReceiverTickedSendsNothingAndSaysSo) {
    StartWithSign({1});
    // What an earlier operation left in the column.
    Find<QTableWidget>("StringGrid2")->setItem(0, 2, new QTableWidgetItem(QStringLiteral("ERROR")));
    Find<QAction>("SyncTime1")->trigger();
    Find<QAction>("Send1")->trigger();
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(Result(1), "");
    const QString said =
        "Nothing was sent: no receiver is ticked. Tick the receivers in the receiver list and try again.";
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, said);
    EXPECT_EQ(prompts.messages[1].text, said);
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_EQ(CommandStates(), std::vector<bool>(CommandStates().size(), true));
}

}  // namespace
}  // namespace glimora::test
