// TCustomComPort: life cycle, properties, open and close, and applying the settings.

#include "link/CPort.h"

#include "platform/serial/serialPorts.h"

#include <QFile>
#include <QMetaObject>

#include <exception>
#include <utility>

namespace glimora {
namespace {

// Leading and trailing blanks and control characters removed.
QString Trim(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ') ++first;
    while (last > first && text[last - 1].unicode() <= u' ') --last;
    return text.mid(first, last - first);
}

// Gives the value of one digit, or -1 when the character is not a digit; the letters a to f and A
// to F count only in base 16.
int DigitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// The leading integer of `text`: blanks skipped, an optional sign, "$" or "0x" for hexadecimal.
// Reading stops at the first character that cannot continue the number (a digit that would
// overflow included) and the value so far counts; no digits give 0. `stop` is the index of that
// character, or -1 when the whole text was read.
int32_t LeadingNumber(const QString& text, qsizetype& stop) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A negative number may reach 2^31, so "-2147483648" is accepted, while a positive one stops
    // at 2^31 - 1.
    const int64_t limit = negative ? int64_t(1) << 31 : (int64_t(1) << 31) - 1;
    int64_t value = 0;
    for (; i < n; ++i) {
        const int digit = DigitValue(text[i], base);
        // For "99999999999" the tenth 9 would make 9999999999, which is over the limit, so reading
        // stops there with 999999999.
        if (digit < 0 || value * base + digit > limit) break;
        value = value * base + digit;
    }
    // With "9600,N,8,1", reading stops at the comma, so stop is 4; for "1" the whole text is read,
    // so stop is -1.
    stop = i == n ? -1 : i;
    // Negating 2^31 as int64 gives -2147483648, which still fits int32.
    return static_cast<int32_t>(negative ? -value : value);
}

// Deletes through the character where the number stopped; nothing when it took the whole text.
QString AfterNumber(const QString& text, qsizetype stop) { return Trim(stop < 0 ? text : text.mid(stop + 1)); }

SerialParity ToSerialParity(TParityBits bits) {
    switch (bits) {
        case prNone:
            return SerialParity::None;
        case prOdd:
            return SerialParity::Odd;
        case prEven:
            return SerialParity::Even;
        case prMark:
            return SerialParity::Mark;
        case prSpace:
            return SerialParity::Space;
    }
    // Reached only for a value outside the enumeration; it falls back to no parity.
    return SerialParity::None;
}

SerialStopBits ToSerialStopBits(TStopBits bits) {
    switch (bits) {
        case sbOneStopBit:
            return SerialStopBits::One;
        case sbOne5StopBits:
            return SerialStopBits::OneAndHalf;
        case sbTwoStopBits:
            return SerialStopBits::Two;
    }
    return SerialStopBits::One;
}

}  // namespace

TCustomComPort::TCustomComPort(QObject* owner) : TCustomComPort(owner, CreatePosixSerialDevice()) {}

TCustomComPort::TCustomComPort(QObject* owner, std::unique_ptr<SerialDevice> device)
    : QObject(owner), device_(std::move(device)) {}

TCustomComPort::~TCustomComPort() {
    // ClosePort can raise after it has closed, or fail partway; the failure is swallowed because a
    // destructor must not throw.
    try {
        ClosePort();
    } catch (...) {
        // The port is closed below whatever failed.
    }
    // Teardown releases whatever ClosePort left behind, without firing events.
    Teardown();
    // The worker is ended here even while the event thread is held, since nothing can reuse it
    // after destruction.
    TComThread::EndWorker(std::exchange(eventWorker_, nullptr));
}

void TCustomComPort::Teardown() noexcept {
    eventThread_.reset();
    threadStarted_ = false;
    device_->Close();
    connected_ = false;
    // A held worker survives the teardown so that the next open runs its event thread on the same
    // thread.
    if (!holdEventThread_) TComThread::EndWorker(std::exchange(eventWorker_, nullptr));
}

void TCustomComPort::HoldEventThread(bool hold) {
    holdEventThread_ = hold;
    // An open port's event thread keeps its worker until the close.
    if (!hold && !eventThread_) TComThread::EndWorker(std::exchange(eventWorker_, nullptr));
}

void TCustomComPort::BeginLoading() { loading_ = true; }

void TCustomComPort::Loaded() {
    // The flag set while loading only records that the port should open; it is cleared first
    // because OpenPort returns at once when connected_ is already true.
    loading_ = false;
    if (!connected_) return;
    connected_ = false;
    try {
        OpenPort();
    } catch (...) {
        // Loading goes on; the failure reaches the application's handler from the event loop.
        std::exception_ptr failure = std::current_exception();
        // The open failure is rethrown from a queued call, so Loaded itself returns normally and
        // the exception surfaces later from the event loop.
        QMetaObject::invokeMethod(
            this, [failure] { std::rethrow_exception(failure); }, Qt::QueuedConnection);
    }
}

// ---- Properties

void TCustomComPort::SetConnected(bool value) {
    // While loading, the value is only recorded; Loaded opens the port later if it is true.
    if (loading_) {
        connected_ = value;
        return;
    }
    if (value == connected_) return;
    if (value)
        OpenPort();
    else
        ClosePort();
}

void TCustomComPort::SetBaudRate(int32_t value) {
    if (value == baudRate_) return;
    baudRate_ = value;
    ApplyDeviceControl();
}

void TCustomComPort::SetPort(const QString& value) {
    if (value == port_) return;
    port_ = value;
    // When the port is closed, the new name is only stored and is used by the next OpenPort.
    if (connected_ && !loading_) {
        ClosePort();
        OpenPort();
    }
}

void TCustomComPort::SetParity(const TComParity& value) {
    value.AssignTo(parity_);
    ApplyDeviceControl();
}

void TCustomComPort::SetStopBits(TStopBits value) {
    if (value == stopBits_) return;
    stopBits_ = value;
    ApplyDeviceControl();
}

void TCustomComPort::SetDataBits(TDataBits value) {
    if (value == dataBits_) return;
    dataBits_ = value;
    ApplyDeviceControl();
}

void TCustomComPort::SetDiscardNull(bool value) {
    if (value == discardNull_) return;
    discardNull_ = value;
    ApplyDeviceControl();
}

void TCustomComPort::SetEventChar(uint8_t value) {
    if (value == eventChar_) return;
    eventChar_ = value;
    ApplyDeviceControl();
}

void TCustomComPort::SetBuffer(const TComBuffer& value) {
    value.AssignTo(buffer_);
    ApplyQueueSizes();
}

void TCustomComPort::SetFlowControl(const TComFlowControl& value) {
    value.AssignTo(flowControl_);
    ApplyDeviceControl();
}

void TCustomComPort::SetTimeouts(const TComTimeouts& value) {
    value.AssignTo(timeouts_);
    ApplyTimeoutSettings();
}

void TCustomComPort::SetSyncMethod(TSyncMethod value) {
    if (value == syncMethod_) return;
    // A change is refused only while the port is open outside loading; a closed or loading
    // component accepts it.
    if (connected_ && !loading_) throw EComPort(14);
    syncMethod_ = value;
}

// ---- Open and close

bool TCustomComPort::PortAvailable(const QString& name) const { return ProbeSerialPort(name); }

bool TCustomComPort::OpenWithSettings(const QString& settings) {
    QString text = Trim(settings);
    qsizetype stop = -1;
    const int32_t baud = LeadingNumber(text, stop);
    text = AfterNumber(text, stop);
    const QChar parityLetter = text.isEmpty() ? QChar() : text[0].toUpper();
    // "N,8,1" becomes "8,1"; with a single-character parity field the comma is always the second
    // character.
    text = Trim(text.mid(2));  // the letter and its separator
    const int32_t data = LeadingNumber(text, stop);
    text = AfterNumber(text, stop);
    const int32_t stopField = LeadingNumber(text, stop);

    // The baud rate is written straight to the field, without ApplyDeviceControl; it reaches the
    // device through ConfigurePort at the open below.
    baudRate_ = baud;
    // Any data size other than 5, 6 or 7, including a missing field that reads as 0, gives eight
    // data bits.
    SetDataBits(data == 5 ? dbFive : data == 6 ? dbSix : data == 7 ? dbSeven : dbEight);
    // Any stop field other than 1 or 2, including a missing one read as 0, gives 1.5 stop bits.
    SetStopBits(stopField == 1 ? sbOneStopBit : stopField == 2 ? sbTwoStopBits : sbOne5StopBits);
    TParityBits parity = prNone;
    if (parityLetter == u'O')
        parity = prOdd;
    else if (parityLetter == u'E')
        parity = prEven;
    else if (parityLetter == u'M')
        parity = prMark;
    else if (parityLetter == u'S')
        parity = prSpace;
    parity_.SetBits(parity);

    if (PortHandleValid()) ClosePort();
    ApplyDeviceControl();
    OpenPort();
    // The result shows only whether the device opened: OpenPort returns quietly when it cannot.
    return PortHandleValid();
}

void TCustomComPort::OpenPort() {
    if (connected_) return;
    FireBeforeOpen();
    AcquireHandle();
    // A missing, busy or non-terminal device leaves the port closed without notice.
    if (!device_->IsOpen()) return;
    // connected_ must be true before ConfigurePort, because each Apply step checks CanApply and
    // would otherwise do nothing.
    connected_ = true;
    try {
        ConfigurePort();
        threadStarted_ = false;
        // With an empty event set, no event thread runs and ThreadStarted stays false.
        if (!events_.empty()) {
            // While held, the worker is started only on the first open and is reused by every open
            // after it.
            if (holdEventThread_ && !eventWorker_) eventWorker_ = TComThread::StartWorker();
            eventThread_ = std::make_unique<TComThread>(this);
            threadStarted_ = true;
        }
        FireAfterOpen();
        ReportSignalChanges(true);
    } catch (...) {
        // A port that failed to open fully is not left open.
        Teardown();
        throw;
    }
}

void TCustomComPort::ClosePort() {
    if (!connected_) return;
    // The line events go out as off before the before-close handler runs, while the port is still
    // open.
    ReportSignalChanges(false);
    FireBeforeClose();
    // A before-close handler may have closed the port itself.
    if (!connected_) return;

    std::exception_ptr purgeFailure;
    try {
        // A failure to cancel transfers does not stop the close; it is kept and rethrown after the
        // after-close event.
        CancelTransfers();
    } catch (const EComPort&) {
        purgeFailure = std::current_exception();
    }
    if (threadStarted_) {
        // The event thread must go before DropHandle: its destructor clears the event mask and
        // discards both queues on the device, which must still be open.
        eventThread_.reset();
        threadStarted_ = false;
    }
    // Without a hold, the worker is ended together with the event thread; with one, it waits for
    // the next open.
    if (!holdEventThread_) TComThread::EndWorker(std::exchange(eventWorker_, nullptr));
    DropHandle();
    connected_ = false;
    FireAfterClose();
    if (purgeFailure) std::rethrow_exception(purgeFailure);
}

// Any earlier error number is replaced on each attempt, so it is 0 after an open that worked.
void TCustomComPort::AcquireHandle() { openError_ = device_->Open(QFile::encodeName(port_).toStdString()); }

void TCustomComPort::DropHandle() { device_->Close(); }

void TCustomComPort::ConfigurePort() {
    // The queue sizes, line settings and time-outs are pushed in this order; the first step the
    // device refuses raises its code (9, 7 or 8) and the later steps are skipped.
    ApplyQueueSizes();
    ApplyDeviceControl();
    ApplyTimeoutSettings();
}

void TCustomComPort::ApplyQueueSizes() {
    if (!CanApply()) return;
    if (const int error = device_->SetQueueSizes(buffer_.InputSize(), buffer_.OutputSize())) RaisePortError(9, error);
}

void TCustomComPort::ApplyTimeoutSettings() {
    if (!CanApply()) return;
    SerialTimeouts t;
    t.readInterval = timeouts_.ReadInterval();
    t.readTotalMultiplier = timeouts_.ReadTotalMultiplier();
    t.readTotalConstant = timeouts_.ReadTotalConstant();
    t.writeTotalMultiplier = timeouts_.WriteTotalMultiplier();
    t.writeTotalConstant = timeouts_.WriteTotalConstant();
    if (const int error = device_->SetTimeouts(t)) RaisePortError(8, error);
}

void TCustomComPort::ApplyDeviceControl() {
    if (!CanApply()) return;
    SerialLineSettings s;
    s.baudRate = baudRate_;
    // The ordinal of the data-bits member is offset from five: dbEight, ordinal 3, gives 8.
    s.dataBits = static_cast<uint8_t>(5 + dataBits_);
    s.parity = ToSerialParity(parity_.Bits());
    s.stopBits = ToSerialStopBits(stopBits_);
    s.parityCheck = parity_.Check();
    // Errored bytes are replaced only when parity checking is also on; otherwise the error
    // character is 0.
    s.replaceErrors = parity_.Check() && parity_.Replace();
    s.errorChar = s.replaceErrors ? parity_.ReplaceChar() : 0;
    s.discardNull = discardNull_;
    s.outCtsFlow = flowControl_.OutCTSFlow();
    s.outDsrFlow = flowControl_.OutDSRFlow();
    s.dtrControl = static_cast<SerialDtrControl>(flowControl_.ControlDTR());
    s.rtsControl = static_cast<SerialRtsControl>(flowControl_.ControlRTS());
    s.dsrSensitivity = flowControl_.DSRSensitivity();
    s.txContinueOnXoff = flowControl_.TxContinueOnXoff();
    s.xonXoffOut = flowControl_.XonXoffOut();
    s.xonXoffIn = flowControl_.XonXoffIn();
    s.xonChar = flowControl_.XonChar();
    s.xoffChar = flowControl_.XoffChar();
    s.eventChar = eventChar_;
    // The XON and XOFF limits are both a quarter of the input queue: 1024 bytes gives 256 for
    // each.
    s.xonLimit = buffer_.InputSize() / 4;
    s.xoffLimit = buffer_.InputSize() / 4;
    if (const int error = device_->ApplyLine(s)) RaisePortError(7, error);
}

}  // namespace glimora
