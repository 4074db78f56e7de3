#pragma once
// An upload owns the port it started with, and a port pulled out under it ends it plainly, for
// any edition, through the real window against fake signs on pseudo-terminals. The ports the
// window lists are links in the program folder to the signs' terminals, as /dev/ttyUSB0 names
// whatever adapter is plugged in.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/mycheckbox.h"
#include "fakesign/fakeSign.h"
#include "link/signLink.h"
#include "mainWindowFixture.h"
#include "platform/notice.h"

namespace glimora::test {

class PortOwnershipFixture : public MainWindowFixture {
protected:
    using Clock = std::chrono::steady_clock;

    // A sign of `signs` answering for receiver 1, plugged in as `name` in the program folder.
    std::unique_ptr<fakesign::FakeSign> PlugIn(fakesign::Edition signs, const QString& name, int unplugAtCommand = -1) {
        fakesign::Options options(signs);
        options.Receivers = {1};
        options.UnplugAtCommand = unplugAtCommand;
        auto sign = std::make_unique<fakesign::FakeSign>(options);
        EXPECT_TRUE(sign->IsValid());
        QFile::remove(InProgramFolder(name));
        EXPECT_TRUE(QFile::link(QString::fromStdString(sign->SlavePath()), InProgramFolder(name)));
        return sign;
    }
    QString Result(int id) {
        const QTableWidgetItem* item = Find<QTableWidget>("StringGrid2")->item(id - 1, 2);
        return item == nullptr ? QString() : item->text();
    }
    // The distinct frames a sign took, once its thread has settled.
    static std::vector<fakesign::Frame> Recorded(const fakesign::FakeSign& sign) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return sign.DistinctFrames();
    }
    // Send, Time and the port box as the user finds them.
    std::vector<bool> SignCommands() {
        return {Find<QToolButton>("ToolButton4")->isEnabled(), Find<QToolButton>("ToolButton6")->isEnabled(),
                Find<QComboBox>("ComboBox9")->isEnabled()};
    }

    // Two signs behind ttyUSB0 and ttyUSB1, the first chosen; `playList` fills the play list.
    // An undisturbed upload to the first is the reference. Then, while a second upload runs, the
    // port box is greyed, and the second port chosen anyway (the box enabled behind the window's
    // back) takes nothing: the first sign rebuilds the same upload bit for bit and the second
    // hears nothing. Once the upload is over the box is back, and the next operation goes to the
    // port chosen then.
    void CheckUploadKeepsItsPort(const EditionTraits& edition, fakesign::Edition signs,
                                 const std::function<void()>& playList) {
        const std::unique_ptr<fakesign::FakeSign> first = PlugIn(signs, QStringLiteral("ttyUSB0"));
        const std::unique_ptr<fakesign::FakeSign> second = PlugIn(signs, QStringLiteral("ttyUSB1"));
        qputenv("GLIMORA_SERIAL_PORTS",
                QFile::encodeName(InProgramFolder("ttyUSB0") + ":" + InProgramFolder("ttyUSB1")));
        Start(edition);
        Timer1()->stop();
        auto* box = Find<QComboBox>("ComboBox9");
        ASSERT_EQ(box->count(), 2);
        ASSERT_EQ(box->currentIndex(), 0);
        QTest::mouseClick(Find<Tmycheckbox>("mycheckbox19"), Qt::LeftButton);
        playList();

        QTest::mouseClick(Find<QToolButton>("ToolButton4"), Qt::LeftButton);
        ASSERT_EQ(Result(1), "SUCCEED");
        const std::vector<fakesign::Upload> reference = first->Uploads();
        ASSERT_EQ(reference.size(), 1u);
        ASSERT_TRUE(reference[0].Faults.empty()) << fakesign::Describe(reference[0]);
        ASSERT_TRUE(reference[0].Ended);
        ASSERT_GE(reference[0].DataPackets, 2) << "an upload of several frames";
        const size_t finished = prompts.messages.size();
        first->ClearFrames();

        std::vector<bool> boxWhileSending;
        QTimer sample;
        sample.setInterval(5);
        QObject::connect(&sample, &QTimer::timeout, [&] {
            if (Main().Link().Uploading()) boxWhileSending.push_back(box->isEnabled());
        });
        sample.start();
        bool chose = false;
        // At the first pass of the message loop, inside the upload's first wait.
        QTimer::singleShot(0, &Main(), [&] {
            chose = Main().Link().Uploading();
            EXPECT_FALSE(box->isEnabled());
            box->setEnabled(true);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Down);
            EXPECT_EQ(box->currentIndex(), 0) << "the box shows the upload's port";
            box->setEnabled(false);
        });
        QTest::mouseClick(Find<QToolButton>("ToolButton4"), Qt::LeftButton);
        sample.stop();

        EXPECT_TRUE(chose);
        ASSERT_FALSE(boxWhileSending.empty());
        EXPECT_EQ(std::count(boxWhileSending.begin(), boxWhileSending.end(), true), 0) << "greyed while it sends";
        const std::vector<fakesign::Upload> uploads = first->Uploads();
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_TRUE(uploads[0].Faults.empty()) << fakesign::Describe(uploads[0]);
        EXPECT_EQ(uploads[0].Stream, reference[0].Stream);
        ASSERT_EQ(uploads[0].Entries.size(), reference[0].Entries.size());
        for (size_t e = 0; e < uploads[0].Entries.size(); ++e)
            EXPECT_EQ(uploads[0].Entries[e].Raw, reference[0].Entries[e].Raw) << e;
        EXPECT_TRUE(uploads[0].Ended);
        EXPECT_EQ(uploads[0].EndCount, reference[0].EndCount);
        EXPECT_EQ(uploads[0].EndByte, reference[0].EndByte);
        EXPECT_TRUE(Recorded(*second).empty()) << "nothing went to the other port";
        EXPECT_EQ(second->Frames().size(), 0u);
        EXPECT_EQ(Result(1), "SUCCEED");
        ASSERT_EQ(prompts.messages.size(), finished + 1);
        EXPECT_EQ(prompts.messages.back().text, prompts.messages[finished - 1].text) << "the finished message";
        EXPECT_EQ(SignCommands(), std::vector<bool>(3, true));
        EXPECT_EQ(box->currentIndex(), 0);

        // Chosen now, the other port takes the next operation.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), 1);
        first->ClearFrames();
        QTest::mouseClick(Find<QToolButton>("ToolButton6"), Qt::LeftButton);
        EXPECT_EQ(Recorded(*second).size(), 2u) << "the selection and the clock";
        EXPECT_TRUE(first->Frames().empty());
        EXPECT_EQ(Result(1), "SUCCEED");
    }

    // The sign's adapter is pulled out (its terminal closed and its name gone) when the data
    // packet with `command` comes: the upload ends at once, without waiting out its attempts,
    // with one message in the window's language that says the port was disconnected during the
    // operation and that the signs may hold part of it; "ERROR" for the receiver, no progress
    // bar, the commands and the port box back.
    void CheckPortRemovedDuringUpload(const EditionTraits& edition, fakesign::Edition signs, int command,
                                      const char* language, int languageIndex, const std::function<void()>& playList) {
        const QString port = InProgramFolder(QStringLiteral("ttyUSB0"));
        const std::unique_ptr<fakesign::FakeSign> sign = PlugIn(signs, QStringLiteral("ttyUSB0"), command);
        std::atomic<Clock::rep> pulledAt{0};
        sign->SetOnFrame([&](const fakesign::Frame& frame) {
            if (frame.Command != command) return;
            QFile::remove(port);
            pulledAt = Clock::now().time_since_epoch().count();
        });
        qputenv("GLIMORA_SERIAL_PORTS", QFile::encodeName(port));
        Start(edition);
        Timer1()->stop();
        Trigger(language);
        QTest::mouseClick(Find<Tmycheckbox>("mycheckbox19"), Qt::LeftButton);
        playList();

        QTest::mouseClick(Find<QToolButton>("ToolButton4"), Qt::LeftButton);
        const Clock::time_point ended = Clock::now();

        ASSERT_TRUE(sign->Unplugged());
        ASSERT_NE(pulledAt.load(), 0);
        const Clock::time_point pulled{Clock::duration(pulledAt.load())};
        EXPECT_LT(ended - pulled, std::chrono::milliseconds(Main().Link().AckTimeoutMs()))
            << "ended at once, not after the frame's wait";
        const std::vector<fakesign::Frame> frames = sign->Frames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().Command, command) << "nothing was sent after it";
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
        EXPECT_EQ(prompts.messages[0].text, Notice(NoticeId::PortLost, {port}).Text(languageIndex));
        EXPECT_TRUE(prompts.messages[0].text.contains(port));
        EXPECT_EQ(Result(1), "ERROR");
        EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
        EXPECT_FALSE(Main().Link().OperationRunning());
        EXPECT_EQ(SignCommands(), std::vector<bool>(3, true));

        // Plugged in again, the port takes the next upload whole.
        const std::unique_ptr<fakesign::FakeSign> back = PlugIn(signs, QStringLiteral("ttyUSB0"));
        prompts.messages.clear();
        QTest::mouseClick(Find<QToolButton>("ToolButton4"), Qt::LeftButton);
        EXPECT_EQ(Result(1), "SUCCEED");
        ASSERT_EQ(back->Uploads().size(), 1u);
        EXPECT_TRUE(back->Uploads()[0].Faults.empty());
        EXPECT_TRUE(back->Uploads()[0].Ended);
    }
};

}  // namespace glimora::test
