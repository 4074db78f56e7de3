// TCustomComPort: blocking writes and reads, and the queue, modem-line and error queries.

#include "link/CPort.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace glimora {
namespace {

int64_t TickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void TCustomComPort::NewAsyncRecord(PAsyncRecord& record) { record = std::make_unique<AsyncRecord>(); }

void TCustomComPort::FreeAsyncRecord(PAsyncRecord& record) { record.reset(); }

int32_t TCustomComPort::StartWrite(const void* buffer, int32_t count, AsyncRecord* record) {
    if (!record) throw EComPort(4);
    record->Kind = 0;
    record->Transferred = 0;
    TxEmptyFlag = 0;
    size_t written = 0;
    // Write failures are not reported: a write to a port that is not open sends nothing.
    if (buffer && count > 0) device_->Write({static_cast<const uint8_t*>(buffer), static_cast<size_t>(count)}, written);
    record->Transferred = static_cast<int32_t>(written);

    // Let the owner's thread run its events (the transmit-empty one among them), then until the
    // queue is reported empty or the millisecond tick moves on.
    QCoreApplication::processEvents();
    if (TxEmptyFlag) return record->Transferred;
    const int64_t start = TickCount();
    while (TickCount() - start < 1 && !TxEmptyFlag) {
        QCoreApplication::processEvents();
        std::this_thread::yield();
    }
    return record->Transferred;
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
    // Transfers end within their time-outs inside the start routines.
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
