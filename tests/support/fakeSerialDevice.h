#pragma once
// A SerialDevice in memory for the component's tests: it records what the component asks of
// it and plays back scripted input, line states, errors, events and failures.

#include "platform/serial/serialDevice.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace glimora::test {

// Shared between the test and the device the component owns.
struct FakeSerialState {
    std::mutex mutex;
    std::condition_variable changed;

    // Recorded.
    std::vector<std::string> calls;  // "Open <path>", "Close", "ApplyLine", "Purge <flags>", ...
    bool open = false;
    SerialLineSettings line;
    SerialTimeouts timeouts;
    int32_t inputSize = 0;
    int32_t outputSize = 0;
    uint32_t eventMask = 0;
    QByteArray written;
    int eventsTaken = 0;
    std::set<std::thread::id> waiters;  // the threads that waited for events
    int callsWhileClosed = 0;           // calls other than Open and Close while the port was closed

    // The line. Written bytes leave at once, or, at a rate, one after the other (10 bits a byte)
    // from when the line is free; a stalled line lets nothing leave.
    int drainBaud = 0;
    bool stalled = false;
    std::chrono::steady_clock::time_point lineFree{};  // when the last byte written leaves
    uint32_t stalledBytes = 0;
    // Bytes written that have not left at `now`.
    uint32_t PendingAt(std::chrono::steady_clock::time_point now) const;

    // Scripted.
    QByteArray input;
    uint32_t modemLines = 0;
    uint32_t errors = 0;                  // reported and cleared by the next ClearErrors
    std::map<std::string, int> failures;  // operation name -> errno it returns
    bool gone = false;                    // the device went away under its open handle

    // Queues one set of events for WaitEvent.
    void PushEvents(uint32_t mask);
    // Adds bytes to the input and queues an RxChar event.
    void Receive(const QByteArray& bytes);
    std::vector<std::string> Calls();
    int Count(const std::string& call);

    std::deque<uint32_t> pendingEvents;
    bool cancel = false;
};

class FakeSerialDevice final : public SerialDevice {
public:
    explicit FakeSerialDevice(std::shared_ptr<FakeSerialState> state) : state_(std::move(state)) {}

    int Open(const std::string& path) override;
    bool IsOpen() const override;
    void Close() override;
    int ApplyLine(const SerialLineSettings& settings) override;
    int SetQueueSizes(int32_t inputSize, int32_t outputSize) override;
    int SetTimeouts(const SerialTimeouts& timeouts) override;
    int Purge(uint32_t flags) override;
    int ClearErrors(SerialQueueStatus& status) override;
    int ModemStatus(uint32_t& lines) override;
    int Write(std::span<const uint8_t> data, size_t& written) override;
    int PendingOutput(uint32_t& bytes) override;
    int Read(std::span<uint8_t> into, size_t& got) override;
    bool Gone() override;
    int SetEventMask(uint32_t mask) override;
    int WaitEvent(uint32_t& events) override;
    void CancelWait() override;

private:
    // Records `call`; the scripted failure of `operation`, else EBADF when closed, else 0.
    int Enter(const std::string& operation, const std::string& call, bool needsOpen = true);
    std::shared_ptr<FakeSerialState> state_;
};

}  // namespace glimora::test
