/*
 * Shared helpers for the serial-port tests. ProcessEventsUntil runs Qt events until a condition
 * holds or a deadline passes. FakePort pairs a component with a fake device whose shared state the
 * test can inspect. LogEvents turns each event handler's firing into a line of text.
 */
#pragma once
// Helpers of the serial-port component's tests.

#include "link/CPort.h"
#include "support/fakeSerialDevice.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace glimora::test {

// Processes this thread's events until `done` holds or `timeoutMs` passed; true when done.
template <typename Predicate>
bool ProcessEventsUntil(Predicate done, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // The deadline is checked only after done(), so the condition is tried at least once even
        // when timeoutMs is 0.
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Each pass handles events for up to 10 ms and then sleeps 1 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline void ProcessEventsFor(int milliseconds) {
    // The predicate is never true, so this always runs for the full time and the false result is
    // discarded.
    ProcessEventsUntil([] { return false; }, milliseconds);
}

// A component on a recording fake device.
struct FakePort {
    // This is declared before port, so the state exists when the device is built from it. The test
    // keeps the same pointer to see what the device recorded.
    std::shared_ptr<FakeSerialState> state = std::make_shared<FakeSerialState>();
    TComPort port{nullptr, std::make_unique<FakeSerialDevice>(state)};
};

// Records every event of `port` by name, with its arguments.
inline void LogEvents(TCustomComPort& port, std::vector<std::string>& log) {
    // Every handler captures log by reference, so the vector must outlive the port or the handlers
    // must be replaced.
    port.OnBeforeOpen = [&log](QObject*) { log.push_back("BeforeOpen"); };
    port.OnAfterOpen = [&log](QObject*) { log.push_back("AfterOpen"); };
    port.OnBeforeClose = [&log](QObject*) { log.push_back("BeforeClose"); };
    port.OnAfterClose = [&log](QObject*) { log.push_back("AfterClose"); };
    port.OnCTSChange = [&log](QObject*, bool on) { log.push_back(on ? "CTS on" : "CTS off"); };
    port.OnDSRChange = [&log](QObject*, bool on) { log.push_back(on ? "DSR on" : "DSR off"); };
    port.OnRLSDChange = [&log](QObject*, bool on) { log.push_back(on ? "RLSD on" : "RLSD off"); };
    port.OnTxEmpty = [&log](QObject*) { log.push_back("TxEmpty"); };
    port.OnBreak = [&log](QObject*) { log.push_back("Break"); };
    port.OnRing = [&log](QObject*) { log.push_back("Ring"); };
    port.OnRxFlag = [&log](QObject*) { log.push_back("RxFlag"); };
    port.OnRx80Full = [&log](QObject*) { log.push_back("Rx80Full"); };
    // The error set is logged as its raw bit value.
    port.OnError = [&log](QObject*, TComErrors errors) { log.push_back("Error " + std::to_string(errors.bits())); };
}

}  // namespace glimora::test
