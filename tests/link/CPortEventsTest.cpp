/*
 * Exercises a serial-port component's open/close lifecycle and event delivery against a fake
 * device. The fake's shared state records each call as text, injects a failure per operation, and
 * supplies modem lines, line errors, input and event sets. Each test opens a FakePort with logging
 * handlers, then checks the handler log, the recorded call order and the Connected, ThreadStarted
 * and PortHandleValid flags. Pushed events go through the port's event thread and are handed to
 * handlers on the owner's side, so tests pump events with ProcessEventsUntil or ProcessEventsFor
 * before reading the log.
 */
#include "CPortTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

namespace glimora {
namespace {

using test::FakePort;
using test::ProcessEventsFor;
using test::ProcessEventsUntil;
using Log = std::vector<std::string>;

// The mask the port sets on open when every event is wanted; the last test checks that it equals
// EventsToCommMask(kAllComEvents).
constexpr uint32_t kAllMaskBits = 0x5FF;

// Where `item` stands in `calls`, or -1.
int IndexOf(const std::vector<std::string>& calls, const std::string& item) {
    // Linear scan that returns the first match, so a call recorded twice reports its earliest
    // position.
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == item) return static_cast<int>(i);
    return -1;
}

TEST(CPortEvents, OpenAndCloseFireInOrderAndACloseWhileClosedFiresNothing) {
    Log log;  // outlives the port, whose destructor may still log
    FakePort fake;
    // CTS and RLSD are raised and DSR is left low, so the open's modem-line report shows both
    // states.
    fake.state->modemLines = serial::kModemCts | serial::kModemRlsd;
    test::LogEvents(fake.port, log);
    fake.port.SetPort("/dev/ttyS1");
    fake.port.OpenPort();
    // After BeforeOpen and AfterOpen, the open reports each modem line once, read from the fake's
    // state.
    EXPECT_EQ(log, (Log{"BeforeOpen", "AfterOpen", "CTS on", "DSR off", "RLSD on"}));
    EXPECT_TRUE(fake.port.Connected());
    EXPECT_TRUE(fake.port.ThreadStarted());
    EXPECT_EQ(fake.state->eventMask, kAllMaskBits);

    log.clear();
    fake.port.ClosePort();
    // Close reports every modem line as off before BeforeClose, whatever the lines were.
    EXPECT_EQ(log, (Log{"CTS off", "DSR off", "RLSD off", "BeforeClose", "AfterClose"}));
    EXPECT_FALSE(fake.port.Connected());
    EXPECT_FALSE(fake.port.ThreadStarted());
    EXPECT_FALSE(fake.port.PortHandleValid());

    // The transfers are cancelled, then the thread clears the mask and both queues, and only
    // then is the device closed.
    const auto calls = fake.state->Calls();
    // Only the first step is asserted present; a missing later step yields -1 and fails the
    // comparison that precedes it.
    const int cancel = IndexOf(calls, "Purge 3");
    const int clearMask = IndexOf(calls, "SetEventMask 0");
    const int clearQueues = IndexOf(calls, "Purge 12");
    const int close = IndexOf(calls, "Close");
    ASSERT_GE(cancel, 0);
    EXPECT_LT(cancel, clearMask);
    EXPECT_LT(clearMask, clearQueues);
    EXPECT_LT(clearQueues, close);

    log.clear();
    // A second close on a closed port fires no handler and does not close the device again.
    fake.port.ClosePort();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(fake.state->Count("Close"), 1);
}

TEST(CPortEvents, NoEventsMeansNoThread) {
    FakePort fake;
    // An empty event set means there is nothing to wait for, so the open starts no thread and sets
    // no full mask.
    fake.port.SetEvents({});
    fake.port.OpenPort();
    EXPECT_TRUE(fake.port.Connected());
    EXPECT_FALSE(fake.port.ThreadStarted());
    EXPECT_EQ(fake.port.EventThread(), nullptr);
    EXPECT_EQ(fake.state->Count("SetEventMask " + std::to_string(kAllMaskBits)), 0);
}

TEST(CPortEvents, ADeviceThatCannotOpenLeavesThePortClosedQuietly) {
    Log log;  // outlives the port, whose destructor may still log
    FakePort fake;
    // ENOENT from the device's Open makes OpenPort return quietly, and only BeforeOpen has fired.
    fake.state->failures["Open"] = ENOENT;
    test::LogEvents(fake.port, log);
    EXPECT_NO_THROW(fake.port.OpenPort());
    EXPECT_EQ(log, Log{"BeforeOpen"});
    EXPECT_FALSE(fake.port.Connected());
}

TEST(CPortEvents, AFailureAfterTheDeviceOpenedClosesItBeforeRaising) {
    struct Case {
        const char* operation;
        int32_t code;
    };
    // Each case fails one step taken after the device opened; codes 7, 8 and 11 match the
    // line-settings, time-outs and modem-lines texts in the settings tests.
    const Case cases[] = {{"SetQueueSizes", 9}, {"ApplyLine", 7}, {"SetTimeouts", 8}, {"ModemStatus", 11}};
    for (const Case& c : cases) {
        FakePort fake;
        fake.state->failures[c.operation] = EIO;
        try {
            fake.port.OpenPort();
            ADD_FAILURE() << c.operation << ": no exception";
        } catch (const EComPort& e) {
            EXPECT_EQ(e.ErrorCode, c.code) << c.operation;
            EXPECT_EQ(e.SystemCode, EIO) << c.operation;
        }
        // Whichever step failed, the port ends with no handle and no thread, and the device saw
        // exactly one Close.
        EXPECT_FALSE(fake.port.Connected()) << c.operation;
        EXPECT_FALSE(fake.port.PortHandleValid()) << c.operation;
        EXPECT_FALSE(fake.port.ThreadStarted()) << c.operation;
        EXPECT_EQ(fake.state->Count("Close"), 1) << c.operation;
    }
}

TEST(CPortEvents, AFailedPurgeStillClosesThenRaises) {
    Log log;  // outlives the port, whose destructor may still log
    FakePort fake;
    fake.port.OpenPort();
    test::LogEvents(fake.port, log);
    // The failure is armed after the open, so only the close's purges fail.
    fake.state->failures["Purge"] = EIO;
    try {
        fake.port.ClosePort();
        ADD_FAILURE() << "no exception";
    } catch (const EComPort& e) {
        // Code 5 is the discard failure that the purge raises.
        EXPECT_EQ(e.ErrorCode, 5);
        EXPECT_EQ(e.SystemCode, EIO);
    }
    EXPECT_FALSE(fake.port.Connected());
    EXPECT_FALSE(fake.port.PortHandleValid());
    EXPECT_FALSE(fake.port.ThreadStarted());
    // Although the purge raised, the close ran through to AfterClose before the exception left
    // ClosePort.
    EXPECT_EQ(log.back(), "AfterClose");
}

TEST(CPortEvents, TheDestructorNeverThrows) {
    // The port is built inside EXPECT_NO_THROW so its destructor runs there, with a failing purge
    // and a throwing OnBeforeClose both pending; the state outlives it so the device flag can be
    // read.
    auto state = std::make_shared<test::FakeSerialState>();
    EXPECT_NO_THROW({
        TComPort port(nullptr, std::make_unique<test::FakeSerialDevice>(state));
        port.OpenPort();
        state->failures["Purge"] = EIO;
        port.OnBeforeClose = [](QObject*) { throw std::runtime_error("handler"); };
    });
    // The destructor still closed the device despite both failures.
    EXPECT_FALSE(state->open);
}

TEST(CPortEvents, OneSetOfEventsReachesTheHandlersInAFixedOrderOnTheOwnersThread) {
    Log log;  // outlives the port, whose destructor may still log
    FakePort fake;
    // A frame error and two input bytes give the Error and RxChar handlers something to report.
    fake.state->errors = serial::kErrFrame;
    fake.state->input = "xy";
    std::vector<std::thread::id> threads;
    test::LogEvents(fake.port, log);
    fake.port.OnRxChar = [&](QObject*, int32_t count) {
        log.push_back("RxChar " + std::to_string(count));
        threads.push_back(std::this_thread::get_id());
        fake.port.ReadText(count);
    };
    fake.port.OpenPort();
    log.clear();
    // TxEmptyFlag is a global that the TxEmpty delivery raises; clearing it lets the final check
    // count this set alone.
    TxEmptyFlag = 0;
    fake.state->PushEvents(kAllMaskBits);
    // Ten entries, one per event of the full set; each reaches the handlers only when this thread
    // processes events.
    ASSERT_TRUE(ProcessEventsUntil([&] { return log.size() >= 10; })) << log.size();
    // The port's fixed order for one set, with the frame error reported as 1 and the modem lines
    // read as off because the fake holds none set.
    EXPECT_EQ(log, (Log{"Error 1", "RxChar 2", "TxEmpty", "Break", "Ring", "CTS off", "DSR off", "RxFlag", "RLSD off",
                        "Rx80Full"}));
    // OnRxChar ran exactly once, on the test's own thread.
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(TxEmptyFlag, 1);
}

TEST(CPortEvents, LineErrorsMapToComErrors) {
    FakePort fake;
    // With no events there is no thread to take the errors first, so TakeErrors sees everything
    // that was set.
    fake.port.SetEvents({});
    fake.port.OpenPort();
    const uint32_t all = serial::kErrFrame | serial::kErrParity | serial::kErrOverrun | serial::kErrRxOver |
                         serial::kErrTxFull | serial::kErrBreak | serial::kErrIO | serial::kErrMode;
    fake.state->errors = all;
    // A parity error counts only while parity is checked.
    EXPECT_EQ(fake.port.TakeErrors(), (TComErrors{ceFrame, ceOverrun, ceRxOver, ceTxFull, ceBreak, ceIO, ceMode}));
    // TakeErrors consumes the errors, so the next call finds none.
    EXPECT_TRUE(fake.port.TakeErrors().empty());
    fake.port.Parity().SetCheck(true);
    fake.state->errors = all;
    // With checking on, all eight flags map, parity included, and give bits 0xFF.
    EXPECT_EQ(fake.port.TakeErrors().bits(), 0xFF);
}

// An event whose query fails because the device went away (the adapter pulled out) fires
// nothing and raises nothing: its hand-over has no caller to tell. On a device that is still
// there the same failure is raised.
TEST(CPortEvents, AQueryOfAPortThatWentAwayFiresNothing) {
    Log log;  // outlives the port, whose destructor may still log
    FakePort fake;
    test::LogEvents(fake.port, log);
    fake.port.OnRxChar = [&](QObject*, int32_t count) { log.push_back("RxChar " + std::to_string(count)); };
    fake.port.SetEvents({});
    fake.port.OpenPort();
    fake.state->input = "xy";
    log.clear();
    // Both queries fail; the gone flag alone decides whether the failure is swallowed or raised.
    fake.state->failures["ClearErrors"] = EIO;
    fake.state->failures["ModemStatus"] = EIO;
    struct Case {
        int32_t code;  // the event's message code
        int32_t error;
    };
    // Codes 1 and 128 need the queue-state query (error 10), while 8, 16 and 32 need the modem
    // lines (error 11).
    for (const Case c : {Case{1, 10}, Case{128, 10}, Case{8, 11}, Case{16, 11}, Case{32, 11}}) {
        SCOPED_TRACE(c.code);
        fake.state->gone = true;
        EXPECT_NO_THROW(fake.port.WndProc(1025, c.code));
        fake.state->gone = false;
        try {
            // The same message on a device that is still present raises the failed query's code.
            fake.port.WndProc(1025, c.code);
            ADD_FAILURE() << "no exception";
        } catch (const EComPort& e) {
            EXPECT_EQ(e.ErrorCode, c.error);
        }
    }
    // Neither pass fired a handler, and the port is still connected.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(fake.port.Connected());
}

TEST(CPortEvents, WindowSyncDeliversThroughTheMessageHandler) {
    Log log;  // outlives the port, whose destructor may still log
    FakePort fake;
    fake.state->input = "q";
    // With window sync each set is delivered through WndProc on the owner's side.
    fake.port.SetSyncMethod(smWindowSync);
    test::LogEvents(fake.port, log);
    fake.port.OnRxChar = [&](QObject*, int32_t count) {
        log.push_back("RxChar " + std::to_string(count));
        fake.port.ReadText(count);
    };
    fake.port.OpenPort();
    log.clear();
    fake.state->PushEvents(serial::kEvRxChar | serial::kEvRing | serial::kEvBreak);
    ASSERT_TRUE(ProcessEventsUntil([&] { return log.size() >= 3; }));
    EXPECT_EQ(log, (Log{"RxChar 1", "Break", "Ring"}));

    // Messages reaching a closed port do nothing.
    fake.port.ClosePort();
    log.clear();
    // A message that arrives after the close finds the port closed and fires nothing.
    fake.port.WndProc(1025, 64);
    EXPECT_TRUE(log.empty());
}

TEST(CPortEvents, WithoutSynchronisationHandlersRunOnTheEventThreadAndMayCloseThePort) {
    FakePort fake;
    fake.state->input = "abc";
    // With no synchronisation the handler runs on the event thread itself, which is why closed is
    // atomic.
    fake.port.SetSyncMethod(smNone);
    std::atomic<bool> closed = false;
    std::thread::id handlerThread;
    fake.port.OnRxChar = [&](QObject*, int32_t count) {
        handlerThread = std::this_thread::get_id();
        fake.port.ReadText(count);
        // The close is made from inside the event thread that is delivering the event.
        fake.port.ClosePort();
    };
    fake.port.OnAfterClose = [&](QObject*) { closed = true; };
    fake.port.OpenPort();
    fake.state->PushEvents(serial::kEvRxChar);
    ASSERT_TRUE(ProcessEventsUntil([&] { return closed.load(); }));
    EXPECT_NE(handlerThread, std::this_thread::get_id());
    EXPECT_FALSE(fake.state->open);
    // The self-stopped thread leaves the closed device alone.
    ProcessEventsFor(50);
    // Zero queue clears means the stopping thread never touched the device that was closed beneath
    // it.
    EXPECT_EQ(fake.state->Count("Purge 12"), 0);
}

// While the port holds its event thread, one thread serves every open: the events of each open
// still reach the handlers, and no call reaches the port between a close and the next open.
TEST(CPortEvents, AHeldEventThreadServesEveryOpenAndLeavesTheClosedPortAlone) {
    FakePort fake;
    QByteArray received;
    fake.port.OnRxChar = [&](QObject*, int32_t count) { received += fake.port.ReadText(count); };
    // Holding keeps one event thread alive across close and reopen, instead of one thread per
    // open.
    fake.port.HoldEventThread(true);
    for (const char* text : {"a", "b", "c"}) {
        fake.port.OpenPort();
        ASSERT_TRUE(fake.port.ThreadStarted());
        fake.state->Receive(text);
        ASSERT_TRUE(ProcessEventsUntil([&] { return received.endsWith(text); })) << text;
        fake.port.ClosePort();
        // Gives the held thread time to settle between the close and the next open.
        ProcessEventsFor(20);
    }
    fake.port.HoldEventThread(false);
    EXPECT_EQ(received, "abc");
    // The fake's containers are read under its mutex because the held thread may still be waiting
    // on them.
    std::lock_guard lock(fake.state->mutex);
    // Exactly one thread waited on the device, and it was not the test thread.
    EXPECT_EQ(fake.state->waiters.size(), 1u);
    EXPECT_EQ(fake.state->waiters.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(fake.state->callsWhileClosed, 0);
    // Each of the three closes still cleared both queues once.
    EXPECT_EQ(std::count(fake.state->calls.begin(), fake.state->calls.end(), "Purge 12"), 3);
}

TEST(CPortEvents, ClosingFromAHandlerStopsTheRestOfTheSet) {
    Log log;  // outlives the port, whose destructor may still log
    FakePort fake;
    fake.state->input = "ok";
    test::LogEvents(fake.port, log);
    fake.port.OnRxChar = [&](QObject*, int32_t count) {
        log.push_back("RxChar");
        fake.port.ReadText(count);
        fake.port.ClosePort();
    };
    fake.port.OpenPort();
    log.clear();
    // Three events in one set; TxEmpty and Ring come after the RxChar handler closes the port.
    fake.state->PushEvents(serial::kEvRxChar | serial::kEvTxEmpty | serial::kEvRing);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !fake.port.Connected(); }));
    // Extra pumping gives any late delivery of the remaining events a chance to show up in the
    // log.
    ProcessEventsFor(50);
    EXPECT_EQ(log, (Log{"RxChar", "CTS off", "DSR off", "RLSD off", "BeforeClose", "AfterClose"}));
    EXPECT_FALSE(fake.port.ThreadStarted());
}

TEST(CPortEvents, AHandOverPendingAtCloseNeverRunsLater) {
    FakePort fake;
    int received = 0;
    fake.port.OnRxChar = [&](QObject*, int32_t count) {
        ++received;
        fake.port.ReadText(count);
    };
    fake.port.OpenPort();
    fake.state->Receive("a");
    {
        std::unique_lock lock(fake.state->mutex);
        // Waits on the fake's condition variable until the event thread has taken the one event.
        ASSERT_TRUE(
            fake.state->changed.wait_for(lock, std::chrono::seconds(5), [&] { return fake.state->eventsTaken == 1; }));
    }
    // Give the thread time to post its hand-over and wait for it; this thread processes nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The close lands while a hand-over is posted but still unprocessed.
    fake.port.ClosePort();
    fake.port.OpenPort();
    {
        std::lock_guard lock(fake.state->mutex);
        // The input is set under the mutex because the event thread reads it.
        fake.state->input = "b";
    }
    ProcessEventsFor(100);
    // The hand-over from before the close is dropped, not run after the reopen.
    EXPECT_EQ(received, 0);
}

TEST(CPortEvents, WithoutAHandlerReceivedBytesCollectUntilTheLimit) {
    FakePort fake;
    fake.port.OpenPort();
    auto drained = [&] {
        std::lock_guard lock(fake.state->mutex);
        return fake.state->input.isEmpty();
    };
    // A burst of 16385 bytes with no OnRxChar handler is drained without leaving anything in the
    // fallback text.
    fake.state->Receive(QByteArray(16385, 'x'));
    ASSERT_TRUE(ProcessEventsUntil(drained));
    EXPECT_TRUE(RxFallbackText().isEmpty());
    fake.state->Receive("ab");
    ASSERT_TRUE(ProcessEventsUntil(drained));
    fake.state->Receive("c");
    ASSERT_TRUE(ProcessEventsUntil(drained));
    // Later small arrivals append to one another: "ab" then "c".
    EXPECT_EQ(RxFallbackText(), "abc");
}

TEST(CPortEvents, EventMaskConversion) {
    EXPECT_EQ(EventsToCommMask(kAllComEvents), kAllMaskBits);
    // Three events map to exactly these three bits.
    EXPECT_EQ(EventsToCommMask({evTxEmpty, evRLSD, evRx80Full}), 0x4u | 0x20u | 0x400u);
    // Four bits yield only two events; the other bits map to no event.
    EXPECT_EQ(CommMaskToEvents(0x1 | 0x100 | 0x200 | 0x800), (TComEvents{evRxChar, evRing}));
}

}  // namespace
}  // namespace glimora
