#pragma once
// Send and Time clicked on a window whose serial port cannot be opened or set up, for any
// edition: the window names the device, says that nothing was sent and why in one error message
// (with no port at all, that none is chosen or found; with its adapter pulled out, that it is
// not connected; held by another program, that it is in use), shows "ERROR" for the ticked
// receivers, puts nothing on the line, leaves no progress bar and gives the commands back. It
// never blames the signs.

#include <gtest/gtest.h>

#include <QFile>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>

#include "controls/mycheckbox.h"
#include "fakesign/fakeSign.h"
#include "link/signLink.h"
#include "mainWindowFixture.h"
#include "platform/serial/serialDevice.h"

namespace glimora::test {

class PortFailureFixture : public MainWindowFixture {
protected:
    QString Result(int id) {
        const QTableWidgetItem* item = Find<QTableWidget>("StringGrid2")->item(id - 1, 2);
        return item == nullptr ? QString() : item->text();
    }

    // Every way the port fails, with both buttons: a fresh window for each, since the window
    // lists its ports at start-up. The port the window lists is a link to a sign's terminal,
    // as /dev/ttyUSB0 names whatever adapter is plugged in.
    void CheckPortFailures(const EditionTraits& edition, fakesign::Edition signs) {
        fakesign::Options options(signs);
        options.Receivers = {1, 2};
        fakesign::FakeSign sign(options);
        ASSERT_TRUE(sign.IsValid());
        const QString port = InProgramFolder(QStringLiteral("ttyGLIMORA0"));
        std::unique_ptr<SerialDevice> holder = CreatePosixSerialDevice();

        struct Case {
            const char* name;
            bool listed;                  // the window finds the port at start-up
            std::function<void()> after;  // what happens to it after the start-up
            std::string text;
        };
        const Case cases[] = {
            {"no serial port", false, nullptr,
             "Nothing was sent: no serial port is chosen or found. Connect the serial adapter, then choose its port "
             "in the list of ports."},
            // Listed at start-up and pulled out since: not connected, as a port absent at start-up.
            {"unplugged since the start-up", true, [&] { QFile::remove(port); },
             "Nothing was sent: the chosen serial port \"" + port.toStdString() +
                 "\" is not connected. Connect its adapter and send again, or choose another port in the list of "
                 "ports."},
            {"held by another program", true,
             [&] { ASSERT_EQ(holder->Open(QFile::encodeName(port).toStdString()), 0); },
             "Nothing was sent: the serial port \"" + port.toStdString() +
                 "\" is in use by another program. Close that program and send again, or choose another port in "
                 "the list of ports."},
            // A setting the port cannot honour: it would raise an event that never comes.
            {"settings refused", true, [&] { Main().Link().Port().SetEventChar('\n'); },
             "Nothing was sent: the serial port \"" + port.toStdString() +
                 "\" does not take the settings the signs need (Invalid argument). Choose another port in the list "
                 "of ports."},
        };
        for (const Case& c : cases) {
            for (const char* button : {"ToolButton4", "ToolButton6"}) {
                SCOPED_TRACE(std::string(c.name) + ", " + button);
                forms.reset();
                QFile::remove(port);
                ASSERT_TRUE(QFile::link(QString::fromStdString(sign.SlavePath()), port));
                qputenv("GLIMORA_SERIAL_PORTS", c.listed ? QFile::encodeName(port) : QByteArray());
                Start(edition);
                Timer1()->stop();
                ASSERT_EQ(Main().Link().Ports().size(), c.listed ? 1 : 0);
                QTest::mouseClick(Find<Tmycheckbox>("mycheckbox19"), Qt::LeftButton);
                QTest::mouseClick(Find<Tmycheckbox>("mycheckbox20"), Qt::LeftButton);
                if (c.after) c.after();
                prompts.messages.clear();

                QTest::mouseClick(Find<QToolButton>(button), Qt::LeftButton);

                ASSERT_EQ(prompts.messages.size(), 1u);
                EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
                EXPECT_EQ(prompts.messages[0].text.toStdString(), c.text);
                EXPECT_EQ(Result(1), "ERROR");
                EXPECT_EQ(Result(2), "ERROR");
                EXPECT_EQ(Result(3), "");
                EXPECT_FALSE(Main().Link().OperationRunning());
                EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
                EXPECT_TRUE(Find<QToolButton>("ToolButton4")->isEnabled());
                EXPECT_TRUE(Find<QToolButton>("ToolButton6")->isEnabled());
                holder->Close();
            }
        }
        EXPECT_TRUE(sign.Frames().empty()) << "nothing reached the line";
        QFile::remove(port);
    }
};

}  // namespace glimora::test
