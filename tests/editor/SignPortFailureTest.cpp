// A port that cannot be opened or set up, as the red/green window shows it from Send and Time,
// and from every operation in the window's language; and "No receiver answered" only from a line
// that worked.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QTest>
#include <QToolButton>
#include <functional>
#include <utility>

#include "controls/controlEvents.h"
#include "editions/edition48.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "portFailureChecks.h"

namespace glimora::test {
namespace {

class SignPortFailure : public PortFailureFixture {};

TEST_F(SignPortFailure, SendAndTimeNameThePortAndTheReason) {
    CheckPortFailures(kEdition48, fakesign::Edition::RedGreen48);
}

// In Greek, with the port locked by another program as the probe locks it: Send, Time and both
// schedule dialogs' Set each say in Greek, naming the port, that nothing was sent because another
// program uses it.
TEST_F(SignPortFailure, APortHeldByAnotherProgramIsSaidInTheWindowsLanguage) {
    fakesign::Options options(fakesign::Edition::RedGreen48);
    options.Receivers = {1};
    fakesign::FakeSign sign(options);
    ASSERT_TRUE(sign.IsValid());
    const QString port = QString::fromStdString(sign.SlavePath());
    qputenv("GLIMORA_SERIAL_PORTS", QFile::encodeName(port));
    Start(kEdition48);
    Timer1()->stop();
    Find<QAction>("Greece1")->trigger();
    QTest::mouseClick(Find<Tmycheckbox>("mycheckbox19"), Qt::LeftButton);
    const int held = ::open(QFile::encodeName(port).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    const auto set = [this](const char* opener, QWidget* dialog) {
        return [this, opener, dialog] {
            Find<QToolButton>(opener)->click();
            ASSERT_TRUE(dialog->isVisible());
            Click(dialog->findChild<QWidget*>(QStringLiteral("DsFancyButton1")));
        };
    };
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"Send", [this] { QTest::mouseClick(Find<QToolButton>("ToolButton4"), Qt::LeftButton); }},
        {"Time", [this] { QTest::mouseClick(Find<QToolButton>("ToolButton6"), Qt::LeftButton); }},
        {"brightness Set", set("ToolButton5", FindDialog<TFormbright>("Formbright"))},
        {"open/close Set", set("ToolButton7", FindDialog<TFormopenclosetime>("Formopenclosetime"))},
    };
    const QString said = QString::fromUtf16(u"Δεν στάλθηκε τίποτα: η σειριακή θύρα «") + port +
                         QString::fromUtf16(
                             u"» χρησιμοποιείται από άλλο πρόγραμμα. Κλείστε εκείνο το πρόγραμμα και στείλτε ξανά, ή "
                             u"επιλέξτε άλλη θύρα από τη λίστα θυρών.");
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        prompts.messages.clear();
        operation();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
        EXPECT_EQ(prompts.messages[0].text.toStdString(), said.toStdString());
        EXPECT_EQ(Result(1), "ERROR");
        EXPECT_FALSE(Main().Link().OperationRunning());
    }
    ::close(held);
    EXPECT_TRUE(sign.Frames().empty()) << "nothing reached the line";
}

// The line works and the sign stays silent: that, and only that, is an upload nobody took.
TEST_F(SignPortFailure, ASilentSignOnAWorkingLineIsNoReceiverAnswered) {
    const std::unique_ptr<fakesign::FakeSign> sign = SilentSignAsThePort();
    ASSERT_TRUE(sign->IsValid());
    Start(kEdition48);
    Timer1()->stop();
    QTest::mouseClick(Find<Tmycheckbox>("mycheckbox19"), Qt::LeftButton);

    QTest::mouseClick(Find<QToolButton>("ToolButton4"), Qt::LeftButton);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.messages[0].text, "No receiver answered");
    EXPECT_EQ(Result(1), "ERROR");
    ASSERT_TRUE(sign->WaitForFrames(5, std::chrono::seconds(2)));
    EXPECT_EQ(sign->Frames().size(), 5u) << "the selection, five times";
}

}  // namespace
}  // namespace glimora::test
