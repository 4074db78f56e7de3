/*
 * Implements an in-memory serial device over a FakeSerialState that the test shares. Each call
 * takes the state's mutex, records itself and returns a scripted errno, EBADF while closed, or 0.
 * Writes append to the recorded output; at a drain rate they push forward the time the line is
 * free, which PendingOutput turns back into a byte count, while a stalled line only piles up
 * bytes. Receive and PushEvents queue event masks that WaitEvent takes one at a time, and
 * CancelWait wakes it empty-handed. Open drops queued events and any pending cancel, so events
 * must be pushed after Open.
 */
#include "support/fakeSerialDevice.h"

#include <algorithm>
#include <cerrno>

namespace glimora::test {

void FakeSerialState::PushEvents(uint32_t mask) {
    {
        std::lock_guard lock(mutex);
        pendingEvents.push_back(mask);
    }
    // Notifying after the lock is released lets a woken WaitEvent take the mutex without
    // contending with this thread.
    changed.notify_all();
}

void FakeSerialState::Receive(const QByteArray& bytes) {
    {
        std::lock_guard lock(mutex);
        input.append(bytes);
        // The RxChar event is queued whatever the event mask is; WaitEvent applies the mask when
        // it takes the event, so a mask without RxChar yields events of 0.
        pendingEvents.push_back(serial::kEvRxChar);
    }
    changed.notify_all();
}

// Takes no lock itself; PendingOutput calls it with the mutex held.
uint32_t FakeSerialState::PendingAt(std::chrono::steady_clock::time_point now) const {
    // A stalled line reports the piled-up count whatever lineFree says.
    if (stalled) return stalledBytes;
    if (drainBaud <= 0 || now >= lineFree) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(lineFree - now).count();
    // A byte that has started to leave is still pending.
    const int64_t perByte = int64_t{10} * 1000000000 / drainBaud;
    // Rounded up: at 9600 baud perByte is 1041666 ns, so 1.5 ms left gives (1500000 + 1041665) /
    // 1041666 = 2 bytes.
    return static_cast<uint32_t>((left + perByte - 1) / perByte);
}

// Returns a copy under the lock, so the test can look while device threads keep recording.
std::vector<std::string> FakeSerialState::Calls() {
    std::lock_guard lock(mutex);
    return calls;
}

int FakeSerialState::Count(const std::string& call) {
    std::lock_guard lock(mutex);
    // Counts whole entries only: "Write" does not match "Write 5".
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Needs the mutex held. The call is recorded before the failure check, so failed calls appear in
// `calls` too, and a scripted failure wins over EBADF even on a closed port.
int FakeSerialDevice::Enter(const std::string& operation, const std::string& call, bool needsOpen) {
    state_->calls.push_back(call);
    if (needsOpen && !state_->open) ++state_->callsWhileClosed;
    if (auto found = state_->failures.find(operation); found != state_->failures.end()) return found->second;
    return needsOpen && !state_->open ? EBADF : 0;
}

int FakeSerialDevice::Open(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    // Open is not counted as a call while closed; a scripted Open failure returns before the EBUSY
    // check.
    if (const int error = Enter("Open", "Open " + path, false)) return error;
    if (state_->open) return EBUSY;
    state_->open = true;
    // Clearing a leftover cancel and old events keeps the next WaitEvent from returning at once.
    state_->cancel = false;
    state_->pendingEvents.clear();
    return 0;
}

bool FakeSerialDevice::IsOpen() const {
    std::lock_guard lock(state_->mutex);
    return state_->open;
}

void FakeSerialDevice::Close() {
    std::lock_guard lock(state_->mutex);
    // Closing a closed port records nothing, so a double close shows one "Close".
    if (!state_->open) return;
    state_->calls.push_back("Close");
    state_->open = false;
    // What has not left is lost with the port.
    state_->stalledBytes = 0;
    // With lineFree at now, PendingAt reports 0 from here on.
    state_->lineFree = std::chrono::steady_clock::now();
}

int FakeSerialDevice::ApplyLine(const SerialLineSettings& settings) {
    std::lock_guard lock(state_->mutex);
    if (const int error = Enter("ApplyLine", "ApplyLine")) return error;
    state_->line = settings;
    return 0;
}

int FakeSerialDevice::SetQueueSizes(int32_t inputSize, int32_t outputSize) {
    std::lock_guard lock(state_->mutex);
    if (const int error = Enter("SetQueueSizes", "SetQueueSizes")) return error;
    state_->inputSize = inputSize;
    state_->outputSize = outputSize;
    return 0;
}

int FakeSerialDevice::SetTimeouts(const SerialTimeouts& timeouts) {
    std::lock_guard lock(state_->mutex);
    if (const int error = Enter("SetTimeouts", "SetTimeouts")) return error;
    state_->timeouts = timeouts;
    return 0;
}

int FakeSerialDevice::Purge(uint32_t flags) {
    std::lock_guard lock(state_->mutex);
    if (const int error = Enter("Purge", "Purge " + std::to_string(flags))) return error;
    if (flags & serial::kPurgeRxClear) state_->input.clear();
    // Either transmit flag drops pending output; std::min leaves a lineFree already past where it
    // is, so PendingAt returns 0 in both cases.
    if (flags & (serial::kPurgeTxAbort | serial::kPurgeTxClear)) {
        state_->stalledBytes = 0;
        state_->lineFree = std::min(state_->lineFree, std::chrono::steady_clock::now());
    }
    return 0;
}

int FakeSerialDevice::ClearErrors(SerialQueueStatus& status) {
    std::lock_guard lock(state_->mutex);
    // Zeroed before Enter, so a failing call hands back an all-zero status.
    status = {};
    if (const int error = Enter("ClearErrors", "ClearErrors")) return error;
    // inQueue is the unread input; errors are reported once and then reset.
    status.inQueue = static_cast<uint32_t>(state_->input.size());
    status.errors = state_->errors;
    state_->errors = 0;
    return 0;
}

// Neither recorded nor scriptable to fail, and it answers while closed.
bool FakeSerialDevice::Gone() {
    std::lock_guard lock(state_->mutex);
    return state_->gone;
}

int FakeSerialDevice::ModemStatus(uint32_t& lines) {
    std::lock_guard lock(state_->mutex);
    lines = 0;
    if (const int error = Enter("ModemStatus", "ModemStatus")) return error;
    lines = state_->modemLines;
    return 0;
}

int FakeSerialDevice::Write(std::span<const uint8_t> data, size_t& written) {
    std::lock_guard lock(state_->mutex);
    written = 0;
    if (const int error = Enter("Write", "Write " + std::to_string(data.size()))) return error;
    state_->written.append(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    written = data.size();
    // A stalled line keeps every byte pending until a purge or Close.
    if (state_->stalled) {
        state_->stalledBytes += static_cast<uint32_t>(data.size());
    } else if (state_->drainBaud > 0) {
        const auto now = std::chrono::steady_clock::now();
        const auto onLine = std::chrono::nanoseconds(int64_t(data.size()) * 10 * 1000000000 / state_->drainBaud);
        // New bytes queue behind those still on the line: 96 bytes at 9600 baud take 100 ms, so
        // with the line busy for 20 ms more, lineFree becomes now + 120 ms.
        state_->lineFree = std::max(state_->lineFree, now) + onLine;
    }
    return 0;
}

int FakeSerialDevice::PendingOutput(uint32_t& bytes) {
    std::lock_guard lock(state_->mutex);
    bytes = 0;
    // Not recorded: the writes poll it.
    if (auto found = state_->failures.find("PendingOutput"); found != state_->failures.end()) return found->second;
    if (!state_->open) {
        ++state_->callsWhileClosed;
        return EBADF;
    }
    bytes = state_->PendingAt(std::chrono::steady_clock::now());
    return 0;
}

int FakeSerialDevice::Read(std::span<uint8_t> into, size_t& got) {
    std::lock_guard lock(state_->mutex);
    got = 0;
    if (const int error = Enter("Read", "Read " + std::to_string(into.size()))) return error;
    // Never blocks: with no input it returns 0 and got 0; otherwise it takes what fits from the
    // front.
    got = std::min(into.size(), static_cast<size_t>(state_->input.size()));
    std::copy_n(state_->input.constData(), got, into.data());
    state_->input.remove(0, static_cast<qsizetype>(got));
    return 0;
}

int FakeSerialDevice::SetEventMask(uint32_t mask) {
    std::lock_guard lock(state_->mutex);
    if (const int error = Enter("SetEventMask", "SetEventMask " + std::to_string(mask))) return error;
    // The mask is applied when an event is taken, so a new mask also affects events already
    // queued.
    state_->eventMask = mask;
    return 0;
}

int FakeSerialDevice::WaitEvent(uint32_t& events) {
    std::unique_lock lock(state_->mutex);
    events = 0;
    // The thread counts as a waiter even when the port is closed and the call fails.
    state_->waiters.insert(std::this_thread::get_id());
    if (!state_->open) {
        ++state_->callsWhileClosed;
        return EBADF;
    }
    // Waits with no timeout, so only a pushed event or CancelWait releases it.
    state_->changed.wait(lock, [&] { return state_->cancel || !state_->pendingEvents.empty(); });
    // One cancel releases one waiter; it wins over queued events, which stay queued.
    if (state_->cancel) {
        state_->cancel = false;
        return 0;
    }
    // A queued entry is consumed even when masking leaves 0.
    events = state_->pendingEvents.front() & state_->eventMask;
    state_->pendingEvents.pop_front();
    ++state_->eventsTaken;
    // Wakes test threads that wait on `changed` for eventsTaken to grow.
    state_->changed.notify_all();
    return 0;
}

// The cancel flag stays set when nobody waits, so the next WaitEvent returns at once unless Open
// clears it first.
void FakeSerialDevice::CancelWait() {
    {
        std::lock_guard lock(state_->mutex);
        state_->cancel = true;
    }
    state_->changed.notify_all();
}

}  // namespace glimora::test
