// The serial adapter pulled out during an operation on the signs, as the window shows it: one
// message that names the port and says it was disconnected during the operation; "ERROR" for
// every ticked receiver; the commands back; and the next operation works once the adapter is
// back.

#include <gtest/gtest.h>

#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "controls/mycheckbox.h"
#include "fakesign/fakeSign.h"
#include "mainWindowFixture.h"

namespace glimora::test {
namespace {

using fakesign::FakeSign;

class SignLineLoss : public MainWindowFixture {
protected:
    // The port the window lists is a link to the sign's terminal, as /dev/ttyUSB0 names whatever
    // adapter is plugged in; plugging in another sign points the link at its terminal.
    void PlugIn(std::vector<int> receivers, int unplugAtCommand = -1) {
        fakesign::Options options;
        options.Receivers = std::move(receivers);
        options.UnplugAtCommand = unplugAtCommand;
        sign = std::make_unique<FakeSign>(std::move(options));
        ASSERT_TRUE(sign->IsValid());
        QFile::remove(PortPath());
        ASSERT_TRUE(QFile::link(QString::fromStdString(sign->SlavePath()), PortPath()));
    }
    QString PortPath() const { return InProgramFolder(QStringLiteral("ttyGLIMORA0")); }
    QString Result(int id) {
        const QTableWidgetItem* item = Find<QTableWidget>("StringGrid2")->item(id - 1, 2);
        return item == nullptr ? QString() : item->text();
    }
    // A click on Time as the mouse gives it: an error reaches the application's handler.
    void ClickTime() { QTest::mouseClick(Find<QToolButton>("ToolButton6"), Qt::LeftButton); }

    std::unique_ptr<FakeSign> sign;
};

TEST_F(SignLineLoss, UnpluggedAdapterIsNamedAndTheNextOperationWorks) {
    PlugIn({1, 2}, 0);  // the plug comes out while the clock frame goes out
    qputenv("GLIMORA_SERIAL_PORTS", PortPath().toLocal8Bit());
    Start();
    Timer1Timer();
    QTest::mouseClick(Find<Tmycheckbox>("mycheckbox19"), Qt::LeftButton);
    QTest::mouseClick(Find<Tmycheckbox>("mycheckbox20"), Qt::LeftButton);
    ASSERT_EQ(Project().ReceiverTable.Receivers[1].Send, 1);
    ASSERT_EQ(Project().ReceiverTable.Receivers[2].Send, 1);

    ClickTime();
    EXPECT_TRUE(sign->Unplugged());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.messages[0].text,
              "The serial port \"" + PortPath() +
                  "\" was disconnected during the operation, which stopped there. The signs may hold only part of "
                  "what was being sent: send again once the port is back.");
    EXPECT_EQ(Result(1), "ERROR");
    EXPECT_EQ(Result(2), "ERROR");
    EXPECT_FALSE(Main().Link().OperationRunning());
    EXPECT_TRUE(Find<QToolButton>("ToolButton6")->isEnabled());
    EXPECT_TRUE(Find<QToolButton>("ToolButton4")->isEnabled());

    PlugIn({1, 2});
    prompts.messages.clear();
    ClickTime();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(Result(1), "SUCCEED");
    EXPECT_EQ(Result(2), "SUCCEED");
}

}  // namespace
}  // namespace glimora::test
