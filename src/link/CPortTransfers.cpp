// TCustomComPort: blocking writes and reads, and the queue, modem-line and error queries.

#include "link/CPort.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace glimora {
namespace {

using Clock = std::chrono::steady_clock;

// How long a write waits between two looks at the port's queue at most, so that the events keep
// their pace while a long write leaves.
constexpr int64_t kOutputPollMs = 5;

// Handles the events that come within `ms` milliseconds, and returns once some came (or the time
// is up): the wait neither spins the processor nor holds the events back.
void ProcessEventsWithin(int64_t ms) {
    QObject guard;
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &guard, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

void TCustomComPort::NewAsyncRecord(PAsyncRecord& record) { record = std::make_unique<AsyncRecord>(); }

void TCustomComPort::FreeAsyncRecord(PAsyncRecord& record) { record.reset(); }

int32_t TCustomComPort::StartWrite(const void* buffer, int32_t count, AsyncRecord* record) {
    if (!record) throw EComPort(4);
    record->Kind = 0;
    record->Transferred = 0;
    TxEmptyFlag = 0;
    // The time-outs count from the start of the write to its last byte on the line.
    const uint64_t multiplier = static_cast<uint32_t>(timeouts_.WriteTotalMultiplier());
    const uint64_t constant = static_cast<uint32_t>(timeouts_.WriteTotalConstant());
    const uint64_t bytes = count > 0 ? static_cast<uint64_t>(count) : 0;
    record->Limited = multiplier != 0 || constant != 0;
    record->Deadline =
        Clock::now() + std::chrono::milliseconds(std::min<uint64_t>(multiplier * bytes + constant, uint64_t(1) << 40));
    size_t written = 0;
    // Write failures are not reported: a write to a port that is not open sends nothing. The
    // reason is kept for a caller that asks (LastWriteError).
    writeError_ = 0;
    if (buffer && count > 0)
        writeError_ = device_->Write({static_cast<const uint8_t*>(buffer), static_cast<size_t>(count)}, written);
    record->Transferred = static_cast<int32_t>(written);
    record->Started = written > 0;

    // The owner's thread runs its events at least once for every write.
    QCoreApplication::processEvents();
    return record->Transferred;
}

void TCustomComPort::WaitForOutput(AsyncRecord& record) {
    const int64_t rate = std::max<int32_t>(baudRate_, 1);
    for (;;) {
        uint32_t pending = 0;
        // A port that cannot tell (closed, or gone) has nothing left to wait for.
        if (device_->PendingOutput(pending) != 0 || pending == 0) return;
        const Clock::time_point now = Clock::now();
        if (record.Limited && now >= record.Deadline) {
            // The port abandons a write whose time-outs ran out: what has not left is dropped.
            device_->Purge(serial::kPurgeTxAbort);
            record.Transferred = std::max<int32_t>(0, record.Transferred - static_cast<int32_t>(pending));
            return;
        }
        // About the time the bytes still need on the line, a few milliseconds at most.
        int64_t wait = std::clamp<int64_t>((int64_t(pending) * 10 * 1000 + rate - 1) / rate, 1, kOutputPollMs);
        if (record.Limited) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(record.Deadline - now).count();
            wait = std::clamp<int64_t>(left, 1, wait);
        }
        ProcessEventsWithin(wait);
    }
}

int32_t TCustomComPort::SendBuffer(const void* buffer, int32_t count) {
    PAsyncRecord record;
    NewAsyncRecord(record);
    StartWrite(buffer, count, record.get());
    return AwaitTransfer(record.get());
}

void TCustomComPort::WriteByte(uint8_t value) { SendBuffer(&value, 1); }

void TCustomComPort::WriteText(const QByteArray& text) {
    SendBuffer(text.constData(), static_cast<int32_t>(text.size()));
}

int32_t TCustomComPort::StartRead(void* buffer, int32_t count, AsyncRecord* record) {
    if (!record) throw EComPort(4);
    record->Kind = 1;
    record->Transferred = 0;
    size_t got = 0;
    const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
    if (const int error = device_->Read({static_cast<uint8_t*>(buffer), size}, got)) RaisePortError(3, error);
    record->Transferred = static_cast<int32_t>(got);
    return record->Transferred;
}

int32_t TCustomComPort::StartReadText(QByteArray& text, int32_t count, AsyncRecord* record) {
    text = QByteArray(count > 0 ? count : 0, '\0');
    if (count <= 0) return 0;
    return StartRead(text.data(), count, record);
}

int32_t TCustomComPort::ReceiveBuffer(void* buffer, int32_t count) {
    PAsyncRecord record;
    NewAsyncRecord(record);
    StartRead(buffer, count, record.get());
    return AwaitTransfer(record.get());
}

QByteArray TCustomComPort::ReadText(int32_t count) {
    PAsyncRecord record;
    NewAsyncRecord(record);
    QByteArray text;
    StartReadText(text, count, record.get());
    AwaitTransfer(record.get());
    // Bytes past what came in stay NUL.
    return text;
}

int32_t TCustomComPort::AwaitTransfer(AsyncRecord* record) {
    if (!record) throw EComPort(4);
    // Reads end within their time-outs inside StartRead; a write ends once its bytes have left.
    if (record->Kind == 0 && record->Started) {
        WaitForOutput(*record);
        record->Started = false;
    }
    return record->Transferred;
}

void TCustomComPort::CancelTransfers() {
    if (const int error = device_->Purge(serial::kPurgeTxAbort | serial::kPurgeRxAbort)) RaisePortError(5, error);
}

int32_t TCustomComPort::PendingInput() {
    SerialQueueStatus status;
    if (const int error = device_->ClearErrors(status)) RaisePortError(10, error);
    return static_cast<int32_t>(status.inQueue);
}

TComSignals TCustomComPort::Signals() {
    uint32_t lines = 0;
    if (const int error = device_->ModemStatus(lines)) RaisePortError(11, error);
    TComSignals states;
    states.CTS = (lines & serial::kModemCts) != 0;
    states.DSR = (lines & serial::kModemDsr) != 0;
    states.Ring = (lines & serial::kModemRing) != 0;
    states.RLSD = (lines & serial::kModemRlsd) != 0;
    return states;
}

TComErrors TCustomComPort::TakeErrors() {
    SerialQueueStatus status;
    if (const int error = device_->ClearErrors(status)) RaisePortError(10, error);
    TComErrors errors;
    if (status.errors & serial::kErrFrame) errors.insert(ceFrame);
    if ((status.errors & serial::kErrParity) && parity_.Check()) errors.insert(ceRxParity);
    if (status.errors & serial::kErrOverrun) errors.insert(ceOverrun);
    if (status.errors & serial::kErrRxOver) errors.insert(ceRxOver);
    if (status.errors & serial::kErrTxFull) errors.insert(ceTxFull);
    if (status.errors & serial::kErrBreak) errors.insert(ceBreak);
    if (status.errors & serial::kErrIO) errors.insert(ceIO);
    if (status.errors & serial::kErrMode) errors.insert(ceMode);
    return errors;
}

}  // namespace glimora
