// TCustomComPort: the event callers and the event path from the port to them.

#include "link/CPort.h"

#include <mutex>

namespace glimora {
namespace {

// WndProc drops any message whose id is not this one; the event thread's window hand-over posts
// each event with this id and the event's mask bit as the code.
constexpr int32_t kComMessage = 1025;
// The shared fallback text is cleared whole, not trimmed, once it passes this size. For example,
// 16000 bytes held plus 500 read makes 16500, which is over 16384, so everything is dropped and
// the next read starts from empty.
constexpr qsizetype kRxFallbackLimit = 16384;

// Function-local statics give one mutex and one text for all ports, created on first use.
std::mutex& FallbackMutex() {
    static std::mutex mutex;
    return mutex;
}

QByteArray& FallbackText() {
    static QByteArray text;
    return text;
}

}  // namespace

// FireTxEmpty on any port sets this to 1, and nothing here sets it back to 0, so a reader has to
// reset it itself.
std::atomic<uint8_t> TxEmptyFlag{0};

// Returns a copy taken under the lock, so the caller keeps a fixed snapshot while the event thread
// goes on appending.
QByteArray RxFallbackText() {
    std::lock_guard lock(FallbackMutex());
    return FallbackText();
}

// ---- Event callers

void TCustomComPort::FireAfterClose() {
    if (OnAfterClose) OnAfterClose(this);
}

void TCustomComPort::FireAfterOpen() {
    if (OnAfterOpen) OnAfterOpen(this);
}

void TCustomComPort::FireBeforeClose() {
    if (OnBeforeClose) OnBeforeClose(this);
}

void TCustomComPort::FireBeforeOpen() {
    if (OnBeforeOpen) OnBeforeOpen(this);
}

// With a handler, the handler receives only the count and must read the bytes itself. Without one,
// the bytes are read here anyway, so they still leave the port's queue.
void TCustomComPort::FireRxChar(int32_t count) {
    if (OnRxChar) {
        OnRxChar(this, count);
        return;
    }
    const QByteArray text = ReadText(count);
    // Under smNone this runs on the event thread, and every port shares the text.
    std::lock_guard lock(FallbackMutex());
    QByteArray& fallback = FallbackText();
    fallback.append(text);
    if (fallback.size() > kRxFallbackLimit) fallback.clear();
}

void TCustomComPort::FireRxBuf(const void* buffer, int32_t count) {
    if (OnRxBuf) OnRxBuf(this, buffer, count);
}

void TCustomComPort::FireTxEmpty() {
    // Set before the handler runs, so the handler already sees 1.
    TxEmptyFlag = 1;
    if (OnTxEmpty) OnTxEmpty(this);
}

void TCustomComPort::FireBreak() {
    if (OnBreak) OnBreak(this);
}

void TCustomComPort::FireRing() {
    if (OnRing) OnRing(this);
}

void TCustomComPort::FireRxFlag() {
    if (OnRxFlag) OnRxFlag(this);
}

void TCustomComPort::FireCTSChange(bool onOff) {
    if (OnCTSChange) OnCTSChange(this, onOff);
}

void TCustomComPort::FireDSRChange(bool onOff) {
    if (OnDSRChange) OnDSRChange(this, onOff);
}

void TCustomComPort::FireError(TComErrors errors) {
    if (OnError) OnError(this, errors);
}

void TCustomComPort::FireRLSDChange(bool onOff) {
    if (OnRLSDChange) OnRLSDChange(this, onOff);
}

void TCustomComPort::FireRx80Full() {
    if (OnRx80Full) OnRx80Full(this);
}

// ---- Event path

// Runs an event's query; a query that fails because the device went away (the adapter pulled
// out) fires nothing: the owner finds the loss where it uses the port, and a hand-over has no
// one to tell it to.
template <typename Query, typename Fire>
void TCustomComPort::FireQueried(Query query, Fire fire) {
    // The query's result type is default-constructed first so that it can be assigned inside the
    // try block and used after it.
    decltype(query()) value{};
    try {
        value = query();
    } catch (const EComPort&) {
        // Only a failure that PortGone reports as a lost device is swallowed; every other EComPort
        // is rethrown to the caller.
        if (PortGone()) return;
        throw;
    }
    fire(value);
}

void TCustomComPort::FireError() {
    FireQueried([this] { return TakeErrors(); },
                [this](TComErrors errors) {
                    // TakeErrors consumes the pending errors, and an empty set fires no handler.
                    if (!errors.empty()) FireError(errors);
                });
}

void TCustomComPort::FireRxChar() {
    FireQueried([this] { return PendingInput(); },
                [this](int32_t count) {
                    // The queue can already be empty when the event arrives, for example after an
                    // earlier handler read it; a count of 0 fires nothing.
                    if (count > 0) FireRxChar(count);
                });
}

void TCustomComPort::FireCTSChange() {
    // Each of the three line events queries Signals separately, so one set of events with CTS, DSR
    // and RLSD makes three queries.
    FireQueried([this] { return Signals(); }, [this](TComSignals lines) { FireCTSChange(lines.CTS); });
}

void TCustomComPort::FireDSRChange() {
    FireQueried([this] { return Signals(); }, [this](TComSignals lines) { FireDSRChange(lines.DSR); });
}

void TCustomComPort::FireRLSDChange() {
    FireQueried([this] { return Signals(); }, [this](TComSignals lines) { FireRLSDChange(lines.RLSD); });
}

// When open, the lines are read from the port. When closed, all three are reported off without
// touching the device.
void TCustomComPort::ReportSignalChanges(bool open) {
    if (open) {
        FireCTSChange();
        FireDSRChange();
        FireRLSDChange();
    } else {
        FireCTSChange(false);
        FireDSRChange(false);
        FireRLSDChange(false);
    }
}

void TCustomComPort::WndProc(int32_t message, int32_t code) {
    // A message posted before a close but taken after it is dropped here.
    if (message != kComMessage || !connected_) return;
    // Each case value must equal the mask bit the event thread posts for that event. A code with
    // several bits set falls to default and is ignored.
    switch (code) {
        case 1:
            FireRxChar();
            break;
        case 2:
            FireRxFlag();
            break;
        case 4:
            FireTxEmpty();
            break;
        case 8:
            FireCTSChange();
            break;
        case 16:
            FireDSRChange();
            break;
        case 32:
            FireRLSDChange();
            break;
        case 64:
            FireBreak();
            break;
        case 128:
            FireError();
            break;
        case 256:
            FireRing();
            break;
        case 1024:
            FireRx80Full();
            break;
        default:
            break;
    }
}

}  // namespace glimora
