#include "platform/serial/serialDevice.h"
#include "platform/serial/serialPorts.h"
#include "platform/serial/serialTiming.h"
#include "support/fakeSerialPty.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <termios.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace glimora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The speed bits termios reports for a rate set through termios2.
constexpr speed_t kOtherRate = 0010000;

std::string PathOf(const test::FakeSerialPty& pty) { return QFile::encodeName(pty.Path()).toStdString(); }

class SerialDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.IsValid());
        ASSERT_EQ(device->Open(PathOf(pty)), 0);
    }

    // Runs WaitEvent on a helper thread; cancels it after `limit`.
    uint32_t WaitWithLimit(std::chrono::milliseconds limit) {
        auto waiting = std::async(std::launch::async, [&] {
            uint32_t events = 0;
            const int error = device->WaitEvent(events);
            EXPECT_EQ(error, 0);
            return events;
        });
        if (waiting.wait_for(limit) != std::future_status::ready) device->CancelWait();
        return waiting.get();
    }

    test::FakeSerialPty pty;
    std::unique_ptr<SerialDevice> device = CreatePosixSerialDevice();
};

TEST_F(SerialDeviceTest, OpenIsExclusive) {
    auto second = CreatePosixSerialDevice();
    EXPECT_EQ(second->Open(PathOf(pty)), EBUSY);
    EXPECT_FALSE(ProbeSerialPort(pty.Path()));
    device->Close();
    EXPECT_TRUE(ProbeSerialPort(pty.Path()));
    EXPECT_EQ(second->Open(PathOf(pty)), 0);
}

TEST(SerialDevice, OpenRefusesMissingPathsAndNonTerminals) {
    QTemporaryDir dir;
    auto device = CreatePosixSerialDevice();
    EXPECT_EQ(device->Open(QFile::encodeName(dir.filePath("COM1")).toStdString()), ENOENT);
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(device->Open(QFile::encodeName(plain.fileName()).toStdString()), ENOTTY);
    EXPECT_FALSE(device->IsOpen());
    SerialQueueStatus status;
    EXPECT_EQ(device->ClearErrors(status), EBADF);
}

TEST_F(SerialDeviceTest, LineSettingsReadBackOnASecondDescriptor) {
    // Start from settings that the device must undo.
    termios t{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &t), 0);
    t.c_cflag |= CSTOPB | CRTSCTS | HUPCL;
    t.c_iflag |= IXON | IXOFF;
    t.c_lflag |= ICANON | ECHO;
    cfsetspeed(&t, B38400);
    ASSERT_EQ(tcsetattr(pty.Slave(), TCSANOW, &t), 0);

    ASSERT_EQ(device->ApplyLine(SerialLineSettings{}), 0);
    ASSERT_EQ(tcgetattr(pty.Slave(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS | HUPCL), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);

    // Settings changed behind the port's back are put right by the next apply, not assumed.
    cfsetspeed(&t, B4800);
    ASSERT_EQ(tcsetattr(pty.Slave(), TCSANOW, &t), 0);
    ASSERT_EQ(device->ApplyLine(SerialLineSettings{}), 0);
    ASSERT_EQ(tcgetattr(pty.Slave(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B9600);

    SerialLineSettings fast;
    fast.baudRate = 250000;
    ASSERT_EQ(device->ApplyLine(fast), 0);
    ASSERT_EQ(tcgetattr(pty.Slave(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), kOtherRate);
}

TEST_F(SerialDeviceTest, SettingsTheDriverDropsAreRefused) {
    // A pseudo-terminal has no parity and only 8-bit characters.
    SerialLineSettings even;
    even.parity = SerialParity::Even;
    EXPECT_EQ(device->ApplyLine(even), EINVAL);
    SerialLineSettings seven;
    seven.dataBits = 7;
    EXPECT_EQ(device->ApplyLine(seven), EINVAL);
    SerialLineSettings zero;
    zero.baudRate = 0;
    EXPECT_EQ(device->ApplyLine(zero), EINVAL);
}

TEST_F(SerialDeviceTest, APortWithoutModemLinesReportsNoLinesAndNoErrors) {
    uint32_t lines = 0xFFFF;
    EXPECT_EQ(device->ModemStatus(lines), 0);
    EXPECT_EQ(lines, 0u);
    SerialLineSettings dtrOn;
    dtrOn.dtrControl = SerialDtrControl::Enable;
    dtrOn.rtsControl = SerialRtsControl::Enable;
    EXPECT_EQ(device->ApplyLine(dtrOn), 0);

    pty.Send("abc");
    SerialQueueStatus status;
    for (int i = 0; i < 200 && status.inQueue < 3; ++i) {
        ASSERT_EQ(device->ClearErrors(status), 0);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(status.inQueue, 3u);
    EXPECT_EQ(status.errors, 0u);
}

TEST_F(SerialDeviceTest, WritesAndReads) {
    const uint8_t out[] = {0x55, 0xAA, 0x00, 0xFF};
    size_t written = 0;
    ASSERT_EQ(device->Write(out, written), 0);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(pty.Receive(4), QByteArray("\x55\xAA\x00\xFF", 4));

    // The default time-outs return at once with what is queued.
    uint8_t in[8] = {};
    size_t got = 99;
    ASSERT_EQ(device->Read(in, got), 0);
    EXPECT_EQ(got, 0u);
    pty.Send("xyz");
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(device->Read(in, got), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(in), static_cast<qsizetype>(got)), "xyz");
}

// A pseudo-terminal hands written bytes straight to the other end: nothing waits for the line.
// Its queue is the driver's own, one page at least; a larger one cannot be had.
TEST_F(SerialDeviceTest, OutputLeavesAPseudoTerminalAtOnceAndItsQueueCannotGrow) {
    const QByteArray frame(263, '\x5A');
    size_t written = 0;
    ASSERT_EQ(device->Write(std::span(reinterpret_cast<const uint8_t*>(frame.data()), frame.size()), written), 0);
    uint32_t pending = 99;
    EXPECT_EQ(device->PendingOutput(pending), 0);
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(pty.Receive(frame.size()), frame);

    EXPECT_EQ(device->SetQueueSizes(1024, 1024), 0);
    EXPECT_EQ(device->SetQueueSizes(1024, 4096), 0);
    EXPECT_EQ(device->SetQueueSizes(1024, 1 << 20), EINVAL);
    device->Close();
    EXPECT_EQ(device->PendingOutput(pending), EBADF);
}

// A frame written just before the port closes still reaches the other end, as does one written
// before a purge of transfers in flight: neither takes back what the other end already holds.
TEST_F(SerialDeviceTest, BytesWrittenRightBeforeACloseOrAPurgeStillArrive) {
    const QByteArray frame(263, '\x5A');
    size_t written = 0;
    ASSERT_EQ(device->Write(std::span(reinterpret_cast<const uint8_t*>(frame.data()), frame.size()), written), 0);
    ASSERT_EQ(device->Purge(serial::kPurgeTxAbort | serial::kPurgeRxAbort), 0);
    device->Close();
    EXPECT_EQ(pty.Receive(frame.size()), frame);
}

TEST_F(SerialDeviceTest, ReadTimeoutsWaitForTheTotalAndEndEarlyWhenAllBytesCame) {
    SerialTimeouts t;
    t.readInterval = 0;
    t.readTotalMultiplier = 0;
    t.readTotalConstant = 150;
    ASSERT_EQ(device->SetTimeouts(t), 0);
    uint8_t in[4] = {};
    size_t got = 0;

    auto start = Clock::now();
    ASSERT_EQ(device->Read(in, got), 0);
    EXPECT_EQ(got, 0u);
    EXPECT_GE(Clock::now() - start, 140ms);

    std::thread sender([&] {
        std::this_thread::sleep_for(20ms);
        pty.Send("abcd");
    });
    start = Clock::now();
    ASSERT_EQ(device->Read(in, got), 0);
    sender.join();
    EXPECT_EQ(got, 4u);
    EXPECT_LT(Clock::now() - start, 140ms);
}

TEST_F(SerialDeviceTest, EveryArrivalIsReportedOnceEvenWhenLeftUnread) {
    ASSERT_EQ(device->SetEventMask(serial::kEvRxChar), 0);
    pty.Send("abc");
    EXPECT_EQ(WaitWithLimit(2000ms), serial::kEvRxChar);
    // Nothing new: the unread bytes do not raise the event again.
    EXPECT_EQ(WaitWithLimit(100ms), 0u);
    pty.Send("de");
    EXPECT_EQ(WaitWithLimit(2000ms), serial::kEvRxChar);

    // Bytes that came while the reader was busy still count as new after it read the rest.
    uint8_t in[16];
    size_t got = 0;
    ASSERT_EQ(device->Read(in, got), 0);
    EXPECT_EQ(got, 5u);
    pty.Send("f");
    EXPECT_EQ(WaitWithLimit(2000ms), serial::kEvRxChar);
}

TEST_F(SerialDeviceTest, TransmitEmptyFollowsAWrite) {
    ASSERT_EQ(device->SetEventMask(serial::kEvTxEmpty | serial::kEvRxChar), 0);
    const uint8_t out[] = {1, 2, 3};
    size_t written = 0;
    ASSERT_EQ(device->Write(out, written), 0);
    EXPECT_EQ(WaitWithLimit(2000ms), serial::kEvTxEmpty);
    EXPECT_EQ(pty.Receive(3).size(), 3);
}

TEST_F(SerialDeviceTest, AHungUpLineDoesNotRaiseEventsForever) {
    ASSERT_EQ(device->SetEventMask(serial::kEvRxChar | serial::kEvCts | serial::kEvErr), 0);
    pty.HangUp();
    // The wait goes on until it is cancelled.
    EXPECT_EQ(WaitWithLimit(150ms), 0u);
}

TEST_F(SerialDeviceTest, CancelBeforeTheWaitStillEndsIt) {
    ASSERT_EQ(device->SetEventMask(serial::kEvRxChar), 0);
    device->CancelWait();
    uint32_t events = 1;
    EXPECT_EQ(device->WaitEvent(events), 0);
    EXPECT_EQ(events, 0u);
}

TEST_F(SerialDeviceTest, PurgeDropsQueuedInput) {
    pty.Send("stale");
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(device->Purge(serial::kPurgeRxClear | serial::kPurgeTxClear), 0);
    SerialQueueStatus status;
    ASSERT_EQ(device->ClearErrors(status), 0);
    EXPECT_EQ(status.inQueue, 0u);
}

TEST(SerialDevice, InputBeforeTheOpenIsDiscarded) {
    test::FakeSerialPty pty;
    ASSERT_TRUE(pty.IsValid());
    pty.Send("old");
    std::this_thread::sleep_for(20ms);
    auto device = CreatePosixSerialDevice();
    ASSERT_EQ(device->Open(PathOf(pty)), 0);
    SerialQueueStatus status;
    ASSERT_EQ(device->ClearErrors(status), 0);
    EXPECT_EQ(status.inQueue, 0u);
}

// The settle after an open is never cut short, however close to the scheduler's own steps it
// is, and the thread keeps the timer slack it had.
TEST(SerialTiming, APreciseSleepNeverEndsEarlyAndGivesTheSlackBack) {
    ::prctl(PR_SET_TIMERSLACK, 70000UL, 0, 0, 0);
    for (const std::chrono::microseconds duration : {0us, 1us, 149us, 150us, 151us, 2000us, 5000us}) {
        SCOPED_TRACE(duration.count());
        for (int run = 0; run < 5; ++run) {
            const Clock::time_point start = Clock::now();
            SleepPrecisely(duration);
            EXPECT_GE(Clock::now() - start, duration);
        }
        EXPECT_EQ(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 70000);
    }
    ::prctl(PR_SET_TIMERSLACK, 0UL, 0, 0, 0);
}

}  // namespace
}  // namespace glimora
