// The frame layer and the three commands against the fake sign on a pseudo-terminal: retries,
// dropped receivers, the results, the waits, and one operation at a time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <functional>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <utility>

#include "CPortTestHelpers.h"
#include "SignTestHost.h"
#include "editions/colour/linkRgb.h"
#include "editions/edition48.h"
#include "link/signCommands.h"
#include "platform/serial/serialDevice.h"

namespace glimora::test {
namespace {

using fakesign::FakeSign;
using fakesign::Options;
using fakesign::Silence;
using Bytes = fakesign::Bytes;

Options Receivers(std::vector<int> ids) {
    Options options;
    options.Receivers = std::move(ids);
    return options;
}

class SignLinkTest : public ::testing::Test {
protected:
    void Open(Options options) {
        sign = std::make_unique<FakeSign>(std::move(options));
        ASSERT_TRUE(sign->IsValid());
        host.Plug(link, *sign);
    }
    // The frames of the record, once the sign took in everything the link wrote.
    std::vector<fakesign::Frame> Settled() {
        EXPECT_TRUE(host.Settle());
        return sign->Frames();
    }

    SignTestHost host;
    std::unique_ptr<FakeSign> sign;
    SignLink link{host, kLink48, host.LineDevice()};
};

TEST_F(SignLinkTest, ClockCommandReachesEverySelectedReceiver) {
    Open(Receivers({3, 7}));
    host.Select({3, 7});
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);

    const auto frames = Settled();
    ASSERT_TRUE(AllFramesValid(*sign));
    EXPECT_EQ(Wire(frames), (std::vector<WireFrame>{
                                {0xFF, 1, {0x02, 0x03, 0x07}},
                                {0x02, 0, {0x08, 0x03, 0x05, 0x14, 0x07, 0x09, 0x03}},
                            }));
    EXPECT_EQ(host.Result(3), "SUCCEED");
    EXPECT_EQ(host.Result(7), "SUCCEED");
    EXPECT_EQ(host.Result(4), "");
    EXPECT_FALSE(link.OperationRunning());
    EXPECT_FALSE(link.Port().Connected());
}

TEST_F(SignLinkTest, ScheduleCommandsSendTheirPayloads) {
    Open(Receivers({1}));
    host.Select({1});
    const Bytes brightness{6, 30, 2, 8, 0, 3, 20, 0, 1, 23, 0, 0};
    Bytes openClose(60, 0);
    openClose[59] = 0xF6;
    EXPECT_EQ(link.SendBrightness(brightness), LinkOutcome::Sent);
    EXPECT_EQ(link.SendOpenCloseTimes(openClose), LinkOutcome::Sent);
    ASSERT_TRUE(AllFramesValid(*sign));
    EXPECT_EQ(Wire(Settled()), (std::vector<WireFrame>{
                                   {0xFF, 1, {0x01, 0x01}},
                                   {0x02, 3, brightness},
                                   {0xFF, 1, {0x01, 0x01}},
                                   {0x02, 2, openClose},
                               }));
    EXPECT_EQ(host.Result(1), "SUCCEED");
}

TEST_F(SignLinkTest, SilentReceiversAreRetriedThenDropped) {
    // 3 misses the first two writes of every frame; 7 never answers; 9 always does.
    Open(Receivers({3, 7, 9}));
    sign->AddSilence(Silence{3, 2});
    sign->AddSilence(Silence{7});
    host.Select({3, 7, 9});
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);

    std::vector<std::pair<int, int>> writes;  // (frame, attempt)
    for (const auto& f : Settled()) writes.emplace_back(f.Number, f.Attempt);
    // The selection goes out five times for 7; the clock frame only until 3 answers, since
    // nobody waits for 7 any more.
    EXPECT_EQ(writes,
              (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(host.Result(3), "SUCCEED");
    EXPECT_EQ(host.Result(7), "ERROR");
    EXPECT_EQ(host.Result(9), "SUCCEED");
    EXPECT_TRUE(link.AckExpected(3));
    EXPECT_FALSE(link.AckExpected(7));
}

TEST_F(SignLinkTest, FrameNobodyAcknowledgesEndsTheSending) {
    Open(Receivers({2}));
    sign->AddSilence(Silence{-1, std::numeric_limits<int>::max(), -1, 3});  // nobody answers command 3
    host.Select({2});
    EXPECT_EQ(link.SendBrightness(Bytes(12, 0)), LinkOutcome::Sent);
    EXPECT_TRUE(link.NobodyAnswered());
    EXPECT_EQ(host.Result(2), "ERROR");
    EXPECT_EQ(Settled().size(), 6u) << "the selection once, the brightness five times";

    // A later frame of the same operation is not written at all.
    sign->ClearFrames();
    link.SendFrame(0x02, 4, Bytes{'d', 0});
    EXPECT_TRUE(Settled().empty());
}

// The adapter is pulled out while the clock frame goes out: the operation ends at once, without
// waiting out the frame's attempts, saying that the port was disconnected during it and naming
// it; every selected receiver ends "ERROR", and once the adapter is back the next operation
// works.
TEST_F(SignLinkTest, UnpluggedAdapterNamesTheDeviceAndTheNextOperationWorks) {
    Options options = Receivers({3, 7});
    options.UnplugAtCommand = 0;
    Open(options);
    const QString path = link.Ports().first();
    host.Select({3, 7});
    try {
        link.SyncTime1Click();
        FAIL() << "no exception";
    } catch (const EComPort& e) {
        EXPECT_EQ(e.SystemCode, EIO);
        EXPECT_EQ(std::string(e.what()),
                  "The serial port \"" + path.toStdString() +
                      "\" was disconnected during the operation, which stopped there. The signs may hold only part "
                      "of what was being sent: send again once the port is back.");
    }
    EXPECT_TRUE(sign->Unplugged());
    EXPECT_EQ(sign->Frames().size(), 2u) << "the selection, and the clock frame once";
    EXPECT_EQ(host.Result(3), "ERROR");
    EXPECT_EQ(host.Result(7), "ERROR");
    EXPECT_FALSE(link.OperationRunning());
    EXPECT_FALSE(link.Port().Connected());

    Open(Receivers({3, 7}));
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    EXPECT_EQ(host.Result(3), "SUCCEED");
    EXPECT_EQ(host.Result(7), "SUCCEED");
    EXPECT_TRUE(AllFramesValid(*sign));
}

// An operation keeps the port it started with: a port chosen while it runs takes no frame of it,
// and the next operation goes there.
TEST_F(SignLinkTest, AnOperationKeepsThePortItStartedWith) {
    Open(Receivers({2}));
    FakeSign other(Receivers({2}));
    ASSERT_TRUE(other.IsValid());
    const QString first = QString::fromStdString(sign->SlavePath());
    const QString second = QString::fromStdString(other.SlavePath());
    link.SetPorts({first, second});
    host.Select({2});
    host.onWaitPass = [&] { host.chosenPort = second; };
    EXPECT_EQ(link.SendBrightness(Bytes(12, 0)), LinkOutcome::Sent);
    EXPECT_EQ(Wire(Settled()), (std::vector<WireFrame>{{0xFF, 1, {0x01, 0x02}}, {0x02, 3, Bytes(12, 0)}}));
    EXPECT_EQ(host.Result(2), "SUCCEED");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(other.Frames().empty());

    host.onWaitPass = nullptr;
    sign->ClearFrames();
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    ASSERT_TRUE(other.WaitForFrames(2, std::chrono::seconds(2)));
    EXPECT_EQ(host.Result(2), "SUCCEED");
    EXPECT_TRUE(sign->Frames().empty());
}

TEST_F(SignLinkTest, NoReceiverSelectedSendsNothingAndClearsTheResults) {
    Open(Receivers({1}));
    host.results[5] = "SUCCEED";
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::NothingSelected);
    EXPECT_TRUE(Settled().empty());
    EXPECT_EQ(host.resultWrites, 255);
    for (int id = 1; id < 256; ++id) EXPECT_EQ(host.Result(id), "") << id;
}

// A port that cannot be opened or set up ends the operation before anything is written, in words
// that name the port, say that nothing was sent and why: it is the port's failure, not receivers
// that did not answer. A port another program holds, by the lock the probe takes or by its own
// open, is said to be in use. The port is left free for the next operation.
TEST_F(SignLinkTest, PortFailuresNameTheDeviceAndTheReason) {
    Open(Receivers({4, 6}));
    const QString pty = link.Ports().first();
    auto busy = CreatePosixSerialDevice();
    int locked = -1;  // another program's handle, locked as the probe locks it
    LinkProfile evenParity = kLink48;
    evenParity.PortSettings = "9600,E,8,1";  // a pseudo-terminal has no parity
    struct Case {
        const char* name;
        QStringList ports;
        QString chosen;
        const LinkProfile& profile;
        std::function<void(SignLink&)> prepare;
        int code;
        int error;
        std::string text;
    };
    // No port chosen names none: the user is told to choose one. A chosen port that the list
    // does not hold is named, and nothing else is opened in its place.
    const std::string none =
        "Nothing was sent: no serial port is chosen or found. Connect the serial adapter, then choose its port in "
        "the list of ports.";
    const auto away = [](const QString& port) {
        return "Nothing was sent: the chosen serial port \"" + port.toStdString() +
               "\" is not connected. Connect its adapter and send again, or choose another port in the list of "
               "ports.";
    };
    const std::string inUse = "Nothing was sent: the serial port \"" + pty.toStdString() +
                              "\" is in use by another program. Close that program and send again, or choose another "
                              "port in the list of ports.";
    const std::string refused = "Nothing was sent: the serial port \"" + pty.toStdString() +
                                "\" does not take the settings the signs need (Invalid argument). Choose another port "
                                "in the list of ports.";
    const auto busyPort = [&](SignLink&) { ASSERT_EQ(busy->Open(QFile::encodeName(pty).toStdString()), 0); };
    const auto lockedPort = [&](SignLink&) {
        locked = ::open(QFile::encodeName(pty).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(locked, 0);
        ASSERT_EQ(::flock(locked, LOCK_EX | LOCK_NB), 0);
    };
    const auto eventChar = [](SignLink& l) { l.Port().SetEventChar('\n'); };
    const auto bigQueue = [](SignLink& l) { l.Port().Buffer().SetOutputSize(1 << 20); };
    // clang-format off
    const Case cases[] = {
        {"none chosen", {pty}, "", kLink48, nullptr, 1, ENODEV, none},
        {"none chosen, none listed", {}, "", kLink48, nullptr, 1, ENODEV, none},
        {"chosen port not listed", {pty}, "/dev/ttyUSB7", kLink48, nullptr, 1, ENODEV, away("/dev/ttyUSB7")},
        {"chosen port, none listed", {}, pty, kLink48, nullptr, 1, ENODEV, away(pty)},
        {"listed, but no such device", {"/nonexistent/ttyS99"}, "/nonexistent/ttyS99", kLink48, nullptr, 1, ENOENT,
         away("/nonexistent/ttyS99")},
        {"not a terminal", {"/dev/null"}, "/dev/null", kLink48, nullptr, 1, ENOTTY,
         "Nothing was sent: the serial port \"/dev/null\" cannot be opened (Inappropriate ioctl for device). Check "
         "the port and send again, or choose another port in the list of ports."},
        {"held by another program's open", {pty}, pty, kLink48, busyPort, 1, EBUSY, inUse},
        {"locked by another program", {pty}, pty, kLink48, lockedPort, 1, EBUSY, inUse},
        {"line settings refused", {pty}, pty, evenParity, nullptr, 7, EINVAL, refused},
        {"event character refused", {pty}, pty, kLink48, eventChar, 7, EINVAL, refused},
        {"output queue refused", {pty}, pty, kLink48, bigQueue, 9, EINVAL, refused},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignLink failing(host, c.profile);
        failing.SetPorts(c.ports);
        if (c.prepare) c.prepare(failing);
        host.chosenPort = c.chosen;
        host.Select({4, 6});
        host.results.clear();
        host.waitPasses = 0;
        try {
            failing.SyncTime1Click();
            ADD_FAILURE() << "no exception";
        } catch (const EComPort& e) {
            EXPECT_EQ(e.ErrorCode, c.code);
            EXPECT_EQ(e.SystemCode, c.error);
            EXPECT_EQ(std::string(e.what()), c.text);
        }
        EXPECT_EQ(host.waitPasses, 0) << "nothing was written, so nothing was waited for";
        EXPECT_EQ(host.Result(4), "ERROR");
        EXPECT_EQ(host.Result(6), "ERROR");
        EXPECT_FALSE(failing.OperationRunning());
        EXPECT_FALSE(failing.Port().Connected());
        busy->Close();
        if (locked >= 0) ::close(std::exchange(locked, -1));
    }
    EXPECT_TRUE(Settled().empty());

    // The same link on the port that works.
    host.chosenPort = pty;
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    EXPECT_EQ(host.Result(4), "SUCCEED");
    EXPECT_EQ(host.Result(6), "SUCCEED");
}

// The link opens its port for every frame: another program that takes it between two frames
// stops the operation there, and the words say so, not that nothing was sent.
TEST_F(SignLinkTest, APortTakenBetweenFramesStopsTheOperationThere) {
    Open(Receivers({2}));
    const QString path = link.Ports().first();
    host.Select({2});
    // From the selection frame's wait on, the port is another program's.
    host.onWaitPass = [&] { host.RefuseOpens(EBUSY); };
    try {
        link.SendBrightness(Bytes(12, 0));
        FAIL() << "no exception";
    } catch (const EComPort& e) {
        EXPECT_EQ(e.ErrorCode, 1);
        EXPECT_EQ(e.SystemCode, EBUSY);
        EXPECT_EQ(std::string(e.what()),
                  "The serial port \"" + path.toStdString() +
                      "\" could not be opened again during the operation, which stopped there (in use by another "
                      "program). The signs may hold only part of what was being sent: send again once the port is "
                      "free.");
    }
    EXPECT_EQ(Wire(Settled()), (std::vector<WireFrame>{{0xFF, 1, {0x01, 0x02}}})) << "the selection went out";
    EXPECT_EQ(host.Result(2), "ERROR");
    EXPECT_FALSE(link.OperationRunning());
    EXPECT_FALSE(link.Port().Connected());
}

TEST_F(SignLinkTest, AcknowledgementsSurviveGarbageAndSplitReads) {
    Options options = Receivers({3, 7});
    options.Garbage = {0x13, 0x66, 0x66, 0xDD, 0x07, 0x66, 0xDD};
    options.SplitAcks = true;
    Open(options);
    host.Select({3, 7});
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    for (const auto& f : Settled()) EXPECT_EQ(f.Attempt, 1) << fakesign::Describe(f);
    EXPECT_EQ(host.Result(3), "SUCCEED");
    EXPECT_EQ(host.Result(7), "SUCCEED");
}

TEST_F(SignLinkTest, LateAnswerWithinTheWaitCounts) {
    Options options = Receivers({1});
    // An answer on its way passes at the wall's pace: a quarter of the wait of 1160 ms.
    options.AnswerDelay = std::chrono::milliseconds(300);
    Open(options);
    host.Select({1});
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    for (const auto& f : Settled()) EXPECT_EQ(f.Attempt, 1);
    EXPECT_EQ(host.Result(1), "SUCCEED");
}

// The wait per write is (selected receivers × 160 + 1000) ms, on a clock that moves one
// millisecond per pass of the wait.
TEST_F(SignLinkTest, EachWriteWaitsTheReceiverFormula) {
    Open(Receivers({3, 7}));
    sign->AddSilence(Silence{});
    host.steppedClock = true;
    // The stepped waits take no time, and closing the port drops what the line has not carried
    // yet: the sign takes each write in before its wait goes on.
    host.onWaitPass = [this] {
        const int pass = host.waitPasses - 1;
        if (pass % 1320 == 0) sign->WaitForFrames(size_t(pass / 1320 + 1), std::chrono::seconds(2));
    };
    host.Select({3, 7});
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    EXPECT_EQ(link.AckTimeoutMs(), 2 * 160 + 1000);
    EXPECT_EQ(host.steppedNow, 5u * 1320u);
    ASSERT_TRUE(sign->WaitForFrames(5, std::chrono::seconds(2)));
    const auto frames = Settled();
    ASSERT_EQ(frames.size(), 5u) << "the clock frame is skipped";
    EXPECT_EQ(frames.back().Attempt, 5);
    EXPECT_EQ(frames.back().Command, 1);
}

TEST_F(SignLinkTest, TickCounterWrapEndsTheWait) {
    Open(Receivers({3}));
    sign->AddSilence(Silence{});
    host.steppedClock = true;
    host.steppedNow = 0xFFFFFFFFu - 100;
    host.Select({3});
    link.SyncTime1Click();
    // The first wait ends when the counter wraps, 101 passes in; the other four wait in full.
    EXPECT_EQ(host.waitPasses, 101 + 4 * 1160);
}

TEST_F(SignLinkTest, SecondOperationIsRefusedWhileOneWaits) {
    Open(Receivers({1}));
    host.Select({1});
    std::vector<LinkOutcome> nested;
    host.onWaitPass = [&] {
        EXPECT_TRUE(link.OperationRunning());
        if (nested.size() < 3) {
            nested.push_back(link.SyncTime1Click());
            nested.push_back(link.SendBrightness(Bytes(12, 0)));
        }
    };
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    host.onWaitPass = nullptr;
    EXPECT_EQ(nested, (std::vector<LinkOutcome>(4, LinkOutcome::Refused)));
    EXPECT_EQ(Settled().size(), 2u);
    EXPECT_EQ(host.Result(1), "SUCCEED");
    EXPECT_FALSE(link.OperationRunning());
}

TEST_F(SignLinkTest, SelectionIsTakenOnceAtTheStart) {
    Open(Receivers({1, 2}));
    host.Select({1});
    // Ticking another receiver while the operation runs changes nothing for it.
    host.onWaitPass = [&] { host.Select({1, 2}); };
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    host.onWaitPass = nullptr;
    EXPECT_EQ(host.Result(1), "SUCCEED");
    EXPECT_EQ(host.Result(2), "");
    EXPECT_EQ(Settled().front().Payload, (Bytes{0x01, 0x01}));
}

TEST_F(SignLinkTest, ExceptionMidOperationShowsErrorsAndClosesThePort) {
    Open(Receivers({5}));
    host.Select({5});
    host.onWaitPass = [] { throw std::runtime_error("window gone"); };
    EXPECT_THROW(link.SyncTime1Click(), std::runtime_error);
    host.onWaitPass = nullptr;
    EXPECT_FALSE(link.OperationRunning());
    EXPECT_FALSE(link.Port().Connected());
    EXPECT_EQ(host.Result(5), "ERROR");
    // The link is usable again.
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    EXPECT_EQ(host.Result(5), "SUCCEED");
}

// Every attempt puts the whole frame on the line as it is encoded, in order, and nothing comes
// between two frames: the shortest and the longest frames of both line shapes, each written
// three times before the sign answers it.
TEST(SignLinkWrites, EveryAttemptPutsTheWholeFrameOnTheLine) {
    Bytes ramp(256);
    std::iota(ramp.begin(), ramp.end(), uint8_t{0});
    struct Sent {
        uint8_t Target;
        uint8_t Command;
        Bytes Payload;
    };
    struct Case {
        const char* Name;
        const LinkProfile& Profile;
        fakesign::Edition Signs;
        std::vector<Sent> Frames;
        Bytes LastOnTheLine;  // the last frame, by hand
    };
    Bytes data48{0x02};
    data48.insert(data48.end(), ramp.begin(), ramp.end());
    Bytes dataRgb{0x00, 0x00};
    dataRgb.insert(dataRgb.end(), ramp.rbegin(), ramp.rend());
    const std::vector<Case> cases{
        {"with a target byte",
         kLink48,
         fakesign::Edition::RedGreen48,
         {{0x02, 10, data48}, {0x02, 0x80, {0x00}}},
         {0x55, 0xAA, 0x00, 0x03, 0x02, 0x80, 0x00, 0x7E}},
        {"without a target byte",
         kLinkRgb,
         fakesign::Edition::Colour48,
         {{0, 16, dataRgb}, {0, 64, {}}},
         {0x55, 0xAA, 0x00, 0x01, 0x40, 0xBE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Options options(c.Signs);
        options.Receivers = {1};
        FakeSign sign(options);
        ASSERT_TRUE(sign.IsValid());
        sign.AddSilence(Silence{-1, 2});
        SignTestHost host;
        host.Select({1});
        SignLink link(host, c.Profile, host.LineDevice());
        host.Plug(link, sign);
        {
            SignLink::OperationScope scope(link);
            ASSERT_TRUE(scope.Started());
            link.SelectReceivers();
            for (const Sent& f : c.Frames) link.SendFrame(f.Target, f.Command, f.Payload);
            link.ShowSendResults();
        }

        std::vector<Bytes> expected;
        const Bytes selection{0x01, 0x01};
        expected.push_back(SignFrame{c.Profile.SelectTarget, c.Profile.SelectCommand, selection}.Encode(c.Profile));
        for (const Sent& f : c.Frames) expected.push_back(SignFrame{f.Target, f.Command, f.Payload}.Encode(c.Profile));
        ASSERT_TRUE(host.Settle());
        const auto frames = sign.Frames();
        ASSERT_EQ(frames.size(), 3 * expected.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(frames[i].Valid) << fakesign::Describe(frames[i], options.Wire);
            EXPECT_EQ(frames[i].Attempt, int(i % 3) + 1) << i;
            EXPECT_EQ(frames[i].Raw, expected[i / 3]) << i;
        }
        EXPECT_EQ(frames.back().Raw, c.LastOnTheLine);
        EXPECT_EQ(sign.JunkBytes(), 0u);
        EXPECT_EQ(host.Result(1), "SUCCEED");
    }
}

// On a line that carries 960 bytes a second, every wait for acknowledgements starts once the
// frame's last byte has left, and lasts its full time from there: a receiver that answers only
// the second write of a 264-byte data frame still gets the whole wait after the first. The
// link's event loop keeps running while the bytes leave.
TEST(SignLinkLine, EachWaitStartsOnceTheFrameHasLeftTheLine) {
    using Clock = std::chrono::steady_clock;
    auto line = std::make_shared<FakeSerialState>();
    line->drainBaud = 9600;
    SignTestHost host;  // its clock runs ten times the wall clock: a wait of 1160 is 116 ms
    host.Select({1});
    SignLink link(host, kLink48, std::make_unique<FakeSerialDevice>(line));
    host.Plug(link, {QStringLiteral("/dev/ttyS0")});

    struct WaitStart {
        uint32_t pending;        // bytes not yet on the line at the wait's first pass
        Clock::time_point at;    // that pass
        Clock::time_point left;  // when the last byte written left
        qsizetype written;       // bytes written so far
    };
    std::vector<WaitStart> waits;
    qsizetype seen = 0;
    host.onWaitPass = [&] {
        std::unique_lock lock(line->mutex);
        if (line->written.size() == seen) return;
        seen = line->written.size();
        const Clock::time_point now = Clock::now();
        waits.push_back({line->PendingAt(now), now, line->lineFree, seen});
        lock.unlock();
        // The sign answers the selection, and the data frame's second write only.
        if (waits.size() == 1) line->Receive(QByteArray("\x66\xDD\xFF\x01\x01", 5));
        if (waits.size() == 3) line->Receive(QByteArray("\x66\xDD\x02\x0A\x01", 5));
    };
    int ticksWhileLeaving = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        std::lock_guard lock(line->mutex);
        if (line->PendingAt(Clock::now()) > 0) ++ticksWhileLeaving;
    });
    ticker.start(5);

    const Bytes data(257, 0x5A);  // a block byte and 256 data bytes
    {
        SignLink::OperationScope scope(link);
        ASSERT_TRUE(scope.Started());
        link.SelectReceivers();
        link.SendFrame(0x02, 10, data);
        link.ShowSendResults();
    }
    ticker.stop();

    EXPECT_EQ(host.Result(1), "SUCCEED");
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[0].written, 9);
    EXPECT_EQ(waits[1].written, 9 + 264);
    EXPECT_EQ(waits[2].written, 9 + 2 * 264);
    for (const WaitStart& w : waits) {
        EXPECT_EQ(w.pending, 0u);
        EXPECT_GE(w.at, w.left);
    }
    // The second write came a whole wait after the first one's last byte left, and its own
    // 264 bytes took 275 ms on the line.
    const auto onLine = std::chrono::microseconds(264 * 10 * 1000000 / 9600);
    const Clock::time_point secondWrite = waits[2].left - onLine;
    // The host's clock moves in steps of 10: its wait may end up to a millisecond early.
    EXPECT_GE(secondWrite - waits[1].left, std::chrono::milliseconds(link.AckTimeoutMs() / 10 - 1));
    EXPECT_GE(ticksWhileLeaving, 20) << "the event loop ran while the frames left";
    std::lock_guard lock(line->mutex);
    EXPECT_EQ(line->waiters.size(), 1u) << "one event thread's thread for the operation's two opens";
    EXPECT_EQ(line->callsWhileClosed, 0);
}

}  // namespace
}  // namespace glimora::test
