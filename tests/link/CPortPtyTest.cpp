// The component on a real termios device: a pseudo-terminal whose master plays the far end.

#include "CPortTestHelpers.h"
#include "support/fakeSerialPty.h"

#include "platform/serial/serialPorts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <termios.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace glimora {
namespace {

using test::ProcessEventsFor;
using test::ProcessEventsUntil;
using namespace std::chrono_literals;

// Each test gets a fresh pseudo-terminal and a port aimed at its path; SetUp stops the test if the
// pseudo-terminal could not be made.
class CPortPtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.IsValid());
        port.SetPort(pty.Path());
    }

    test::FakeSerialPty pty;
    TComPort port;
};

TEST_F(CPortPtyTest, OpenWithSettingsPutsTheLineIntoNineSixHundredEightNoneOne) {
    // Start from settings that the open must undo.
    termios t{};
    // Reads the slave's current attributes so that only the listed flags are changed.
    ASSERT_EQ(tcgetattr(pty.Slave(), &t), 0);
    t.c_cflag |= CSTOPB | CRTSCTS;
    t.c_iflag |= IXON | IXOFF;
    t.c_lflag |= ICANON | ECHO;
    // Starting at 38400 means a 9600 reading afterwards proves the open wrote the speed.
    cfsetspeed(&t, B38400);
    ASSERT_EQ(tcsetattr(pty.Slave(), TCSANOW, &t), 0);

    ASSERT_TRUE(port.OpenWithSettings("9600,N,8,1"));
    EXPECT_TRUE(port.Connected());
    ASSERT_EQ(tcgetattr(pty.Slave(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(cfgetispeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    // No parity, one stop bit and no hardware flow control are left after the open.
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    // Raw mode: canonical input and echo are cleared.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
}

TEST_F(CPortPtyTest, SettingsTheDeviceCannotTakeRaiseCode7AndLeaveThePortFree) {
    // A pseudo-terminal carries neither parity nor 7-bit characters.
    try {
        // Even parity with 7 data bits fails on a pseudo-terminal, so the open raises.
        port.OpenWithSettings("4800,E,7,2");
        FAIL() << "no exception";
    } catch (const EComPort& e) {
        EXPECT_EQ(e.ErrorCode, 7);
        // The fixed text, then the device and the system's reason.
        EXPECT_EQ(std::string(e.what()), "The port refused its line settings\n" + pty.Path().toStdString() + ": " +
                                             std::strerror(e.SystemCode));
    }
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(port.PortHandleValid());
    // The probe succeeds afterwards, so the failed open released the device.
    EXPECT_TRUE(ProbeSerialPort(pty.Path()));
}

TEST_F(CPortPtyTest, WritesArriveAndReceivedBytesRaiseOnRxCharOnTheOwnersThread) {
    QByteArray received;
    std::vector<int32_t> counts;
    bool otherThread = false;
    const auto self = std::this_thread::get_id();
    port.OnRxChar = [&](QObject* sender, int32_t count) {
        EXPECT_EQ(sender, &port);
        // Records any call made off the test thread.
        otherThread |= std::this_thread::get_id() != self;
        counts.push_back(count);
        received += port.ReadText(count);
    };
    ASSERT_TRUE(port.OpenWithSettings("9600,N,8,1"));

    port.WriteByte(0x55);
    port.WriteByte(0xAA);
    port.WriteText(QByteArray("\x00\x05payload", 9));
    // Eleven bytes arrive unchanged: two single bytes, then nine bytes of text that start with a
    // NUL.
    EXPECT_EQ(pty.Receive(11), QByteArray("\x55\xAA\x00\x05payload", 11));

    pty.Send(QByteArray("\x66\xDD\x02\x00\x07", 5));
    // The bytes may arrive split across several OnRxChar calls, so the counts are summed.
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() >= 5; }));
    EXPECT_EQ(received, QByteArray("\x66\xDD\x02\x00\x07", 5));
    EXPECT_FALSE(otherThread);
    int32_t total = 0;
    for (int32_t count : counts) {
        EXPECT_GT(count, 0);
        total += count;
    }
    EXPECT_EQ(total, 5);
}

TEST_F(CPortPtyTest, ReadTextPadsWhatIsMissingWithNul) {
    port.SetEvents({});
    ASSERT_TRUE(port.OpenWithSettings("9600,N,8,1"));
    pty.Send("abc");
    // Without an event thread nothing reports the arrival, so this polls up to 500 times at 2 ms
    // each.
    for (int i = 0; i < 500 && port.PendingInput() < 3; ++i) std::this_thread::sleep_for(2ms);
    ASSERT_EQ(port.PendingInput(), 3);
    // Five are asked for and three are there, so two NULs pad the result.
    EXPECT_EQ(port.ReadText(5), QByteArray("abc\0\0", 5));
    EXPECT_EQ(port.ReadText(0), QByteArray());
    // Once the input is empty, every requested byte is a NUL.
    EXPECT_EQ(port.ReadText(2), QByteArray(2, '\0'));
}

TEST_F(CPortPtyTest, WritesSignalTransmitEmpty) {
    int empties = 0;
    port.OnTxEmpty = [&](QObject*) { ++empties; };
    ASSERT_TRUE(port.OpenWithSettings("9600,N,8,1"));
    port.WriteByte(1);
    // A write leads to an OnTxEmpty call once it has gone out.
    ASSERT_TRUE(ProcessEventsUntil([&] { return empties > 0; }));
    EXPECT_EQ(pty.Receive(1), QByteArray(1, '\1'));
}

TEST_F(CPortPtyTest, WithoutEventsNoThreadRunsAndWritesStillGoOut) {
    port.SetEvents({});
    int events = 0;
    port.OnRxChar = [&](QObject*, int32_t) { ++events; };
    ASSERT_TRUE(port.OpenWithSettings("9600,N,8,1"));
    EXPECT_FALSE(port.ThreadStarted());
    port.WriteText("hello");
    EXPECT_EQ(pty.Receive(5), "hello");
    pty.Send("x");
    // With no events the received byte never reaches OnRxChar.
    ProcessEventsFor(50);
    EXPECT_EQ(events, 0);
}

TEST_F(CPortPtyTest, ClosingFromInsideOnRxCharEndsCleanly) {
    int calls = 0;
    bool closedInside = false;
    port.OnRxChar = [&](QObject*, int32_t count) {
        ++calls;
        port.ReadText(count);
        port.ClosePort();
        // From inside the handler, the close has already stopped the thread and disconnected the
        // port.
        closedInside = !port.Connected() && !port.ThreadStarted();
    };
    ASSERT_TRUE(port.OpenWithSettings("9600,N,8,1"));
    pty.Send("ack");
    ASSERT_TRUE(ProcessEventsUntil([&] { return calls > 0; }));
    EXPECT_TRUE(closedInside);
    pty.Send("more");
    ProcessEventsFor(50);
    // Bytes sent after the close produce no further call.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ProbeSerialPort(pty.Path()));
}

TEST_F(CPortPtyTest, ClosingWhileThePeerFloodsEndsCleanly) {
    std::atomic<bool> flooding = true;
    // The peer writes 256-byte chunks every millisecond until flooding is cleared.
    std::thread peer([&] {
        const QByteArray chunk(256, 'z');
        while (flooding) {
            pty.Send(chunk);
            std::this_thread::sleep_for(1ms);
        }
    });
    int64_t received = 0;
    port.OnRxChar = [&](QObject*, int32_t count) { received += port.ReadText(count).size(); };
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(port.OpenWithSettings("9600,N,8,1"));
        const int64_t before = received;
        // Each round waits for more than 1024 new bytes, so the close happens while data is still
        // flowing.
        ASSERT_TRUE(ProcessEventsUntil([&] { return received > before + 1024; }));
        // Close both while events are pending and from inside the owner's event processing.
        port.ClosePort();
        EXPECT_FALSE(port.Connected());
        EXPECT_FALSE(port.ThreadStarted());
    }
    flooding = false;
    peer.join();
}

TEST_F(CPortPtyTest, OpenWriteAndCloseAroundEveryFrame) {
    QByteArray acks;
    port.OnRxChar = [&](QObject*, int32_t count) { acks += port.ReadText(count); };
    std::atomic<bool> answering = true;
    std::thread peer([&] {
        // Answers every 8-byte frame with a 5-byte acknowledgement, however slowly its bytes come.
        QByteArray got;
        while (answering) {
            // Asks only for the bytes still missing from the current frame, so a frame that
            // arrives in pieces is assembled across calls.
            got += pty.Receive(8 - int(got.size()), 50);
            if (got.size() < 8) continue;
            pty.Send(QByteArray("\x66\xDD\x02\x00\x01", 5));
            got.clear();
        }
    });
    for (int frame = 0; frame < 20; ++frame) {
        ASSERT_TRUE(port.OpenWithSettings("9600,N,8,1"));
        // Six bytes, one from WriteText and one more byte make the eight-byte frame the peer waits
        // for.
        for (uint8_t b : {0x55, 0xAA, 0x00, 0x03, 0x02, 0x00}) port.WriteByte(b);
        port.WriteText("\x09");
        port.WriteByte(0x5D);
        // Waits for this frame's five-byte acknowledgement before closing.
        ASSERT_TRUE(ProcessEventsUntil([&] { return acks.size() >= (frame + 1) * 5; })) << frame;
        port.ClosePort();
    }
    answering = false;
    peer.join();
    // Twenty frames at five bytes each give 100.
    EXPECT_EQ(acks.size(), 100);
}

TEST_F(CPortPtyTest, PortAvailableAnswersOnlyForTheNamedDevice) {
    test::FakeSerialPty other;
    ASSERT_TRUE(other.IsValid());
    // Asking about a closed port's own device does not open it.
    EXPECT_TRUE(port.PortAvailable(pty.Path()));
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(port.PortHandleValid());

    ASSERT_TRUE(port.OpenWithSettings("9600,N,8,1"));
    // The component's own open device is busy, and stays open.
    EXPECT_FALSE(port.PortAvailable(pty.Path()));
    EXPECT_TRUE(port.Connected());
    EXPECT_TRUE(port.PortHandleValid());
    // Another free device is available, without touching the open port.
    EXPECT_TRUE(port.PortAvailable(other.Path()));
    EXPECT_TRUE(port.Connected());
    QTemporaryDir dir;
    // A path in an empty temporary directory names no device.
    EXPECT_FALSE(port.PortAvailable(dir.filePath("COM7")));
    port.WriteText("still open");
    EXPECT_EQ(pty.Receive(10), "still open");
}

TEST_F(CPortPtyTest, BytesQueuedBeforeTheOpenAreDropped) {
    // These bytes are queued at the slave before the port opens.
    pty.Send("stale");
    std::this_thread::sleep_for(20ms);
    port.SetEvents({});
    ASSERT_TRUE(port.OpenWithSettings("9600,N,8,1"));
    // The open discarded what was queued before it.
    EXPECT_EQ(port.PendingInput(), 0);
}

}  // namespace
}  // namespace glimora
