#pragma once
// The serial-port component: a port opened by its device name with line settings, queue sizes
// and time-outs; an event thread that hands line events to the component's own thread; blocking
// writes and reads; the queue, modem-line and error queries; store and load of the settings.
// Failures of the port raise EComPort.

#include "platform/notice.h"
#include "platform/serial/serialDevice.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <thread>

namespace glimora {

class SettingsStore;
class TCustomComPort;

// A set of members of an enumeration; the bit of a member is its ordinal.
template <typename E, typename Bits>
class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> members) {
        for (E member : members) bits_ |= Bit(member);
    }
    static constexpr EnumSet FromBits(Bits bits) {
        EnumSet set;
        set.bits_ = bits;
        return set;
    }
    constexpr Bits bits() const { return bits_; }
    constexpr bool contains(E member) const { return (bits_ & Bit(member)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr EnumSet& insert(E member) {
        bits_ |= Bit(member);
        return *this;
    }
    constexpr EnumSet& erase(E member) {
        bits_ &= static_cast<Bits>(~Bit(member));
        return *this;
    }
    constexpr bool operator==(const EnumSet&) const = default;

private:
    static constexpr Bits Bit(E member) { return static_cast<Bits>(Bits(1) << static_cast<unsigned>(member)); }
    Bits bits_ = 0;
};

enum TStopBits : uint8_t { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TDataBits : uint8_t { dbFive, dbSix, dbSeven, dbEight };
enum TParityBits : uint8_t { prNone, prOdd, prEven, prMark, prSpace };
enum TDTRFlowControl : uint8_t { dtrDisable, dtrEnable, dtrHandshake };
enum TRTSFlowControl : uint8_t { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
enum TFlowControl : uint8_t { fcHardware, fcSoftware, fcNone, fcCustom };
enum TComEvent : uint8_t { evRxChar, evTxEmpty, evRxFlag, evRing, evBreak, evCTS, evDSR, evError, evRLSD, evRx80Full };
using TComEvents = EnumSet<TComEvent, uint16_t>;
enum TComError : uint8_t { ceFrame, ceRxParity, ceOverrun, ceBreak, ceIO, ceMode, ceRxOver, ceTxFull };
using TComErrors = EnumSet<TComError, uint8_t>;
enum TSyncMethod : uint8_t { smThreadSync, smWindowSync, smNone };
// The key groups that store and load write and read.
enum TSettingGroup : uint8_t { sgBasic, sgOther, sgParity, sgBuffer, sgTimeouts, sgFlowControl };
using TSettingGroups = EnumSet<TSettingGroup, uint8_t>;

inline constexpr TComEvents kAllComEvents{evRxChar, evTxEmpty, evRxFlag, evRing, evBreak,
                                          evCTS,    evDSR,     evError,  evRLSD, evRx80Full};

// The modem lines as the port reports them.
struct TComSignals {
    bool CTS = false;
    bool DSR = false;
    bool Ring = false;
    bool RLSD = false;
};

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TRxCharEvent = std::function<void(QObject* Sender, int32_t Count)>;
using TRxBufEvent = std::function<void(QObject* Sender, const void* Buffer, int32_t Count)>;
using TComSignalEvent = std::function<void(QObject* Sender, bool OnOff)>;
using TComErrorEvent = std::function<void(QObject* Sender, TComErrors Errors)>;

// Texts of the error codes 1 to 23, at index code - 1.
extern const std::array<const char*, 23> ComErrorTexts;

// A failure of the serial port. The message is the fixed text of ErrorCode (1 to 23);
// SystemCode is the system's error number at the failure, or -1 when none applies. A failure
// with a system reason, given with the device, adds a second line to the message: the device
// path (when there is one) and the reason ("/dev/ttyUSB0: Input/output error"), so that a user
// can tell what happened.
class EComPort : public NoticeError {
public:
    explicit EComPort(int32_t errorCode, int32_t systemCode = -1);
    EComPort(int32_t errorCode, int32_t systemCode, const QString& device);
    // A failure that names no device, worded by `message` in place of the code's text.
    static EComPort Worded(int32_t errorCode, int32_t systemCode, Notice message);
    int32_t SystemCode;
    int32_t ErrorCode;

private:
    EComPort(Notice message, int32_t errorCode, int32_t systemCode);
};

// Cleared by every write, set by every transmit-empty event; shared by all port components.
extern std::atomic<uint8_t> TxEmptyFlag;
// What came in while no OnRxChar handler was assigned; emptied once it passes 16384 bytes.
QByteArray RxFallbackText();

// The time-outs in milliseconds. A setter stores a changed value and re-applies the time-outs
// to the bound component's open port.
class TComTimeouts {
public:
    TComTimeouts() = default;
    explicit TComTimeouts(TCustomComPort* comPort) : comPort_(comPort) {}
    TComTimeouts(const TComTimeouts&) = delete;
    TComTimeouts& operator=(const TComTimeouts&) = delete;

    // Copies every value into `dest` directly: no setter runs, nothing is re-applied.
    void AssignTo(TComTimeouts& dest) const;

    int32_t ReadInterval() const { return readInterval_; }
    int32_t ReadTotalMultiplier() const { return readTotalMultiplier_; }
    int32_t ReadTotalConstant() const { return readTotalConstant_; }
    int32_t WriteTotalMultiplier() const { return writeTotalMultiplier_; }
    int32_t WriteTotalConstant() const { return writeTotalConstant_; }
    void SetReadInterval(int32_t value);
    void SetReadTotalMultiplier(int32_t value);
    void SetReadTotalConstant(int32_t value);
    void SetWriteTotalMultiplier(int32_t value);
    void SetWriteTotalConstant(int32_t value);

private:
    void Store(int32_t& field, int32_t value);
    TCustomComPort* comPort_ = nullptr;
    int32_t readInterval_ = -1;
    int32_t readTotalMultiplier_ = 0;
    int32_t readTotalConstant_ = 0;
    int32_t writeTotalMultiplier_ = 100;
    int32_t writeTotalConstant_ = 1000;
};

// Handshaking and software flow control; setters re-apply the line settings.
class TComFlowControl {
public:
    TComFlowControl() = default;
    explicit TComFlowControl(TCustomComPort* comPort) : comPort_(comPort) {}
    TComFlowControl(const TComFlowControl&) = delete;
    TComFlowControl& operator=(const TComFlowControl&) = delete;

    void AssignTo(TComFlowControl& dest) const;

    bool OutCTSFlow() const { return outCTSFlow_; }
    bool OutDSRFlow() const { return outDSRFlow_; }
    TDTRFlowControl ControlDTR() const { return controlDTR_; }
    TRTSFlowControl ControlRTS() const { return controlRTS_; }
    bool XonXoffOut() const { return xonXoffOut_; }
    bool XonXoffIn() const { return xonXoffIn_; }
    bool DSRSensitivity() const { return dsrSensitivity_; }
    bool TxContinueOnXoff() const { return txContinueOnXoff_; }
    uint8_t XonChar() const { return xonChar_; }
    uint8_t XoffChar() const { return xoffChar_; }
    void SetOutCTSFlow(bool value);
    void SetOutDSRFlow(bool value);
    void SetControlDTR(TDTRFlowControl value);
    void SetControlRTS(TRTSFlowControl value);
    void SetXonXoffOut(bool value);
    void SetXonXoffIn(bool value);
    void SetDSRSensitivity(bool value);
    void SetTxContinueOnXoff(bool value);
    void SetXonChar(uint8_t value);
    void SetXoffChar(uint8_t value);

    // The shorthand over ControlRTS, OutCTSFlow and the two XON/XOFF flags. Writing any value
    // but fcCustom resets those four first; every write re-applies the line settings.
    TFlowControl FlowControl() const;
    void SetFlowControl(TFlowControl value);

private:
    template <typename T>
    void Store(T& field, T value);
    TCustomComPort* comPort_ = nullptr;
    bool outCTSFlow_ = false;
    bool outDSRFlow_ = false;
    TDTRFlowControl controlDTR_ = dtrDisable;
    TRTSFlowControl controlRTS_ = rtsDisable;
    bool xonXoffOut_ = false;
    bool xonXoffIn_ = false;
    bool dsrSensitivity_ = false;
    bool txContinueOnXoff_ = false;
    uint8_t xonChar_ = 17;
    uint8_t xoffChar_ = 19;
};

// Parity; setters re-apply the line settings.
class TComParity {
public:
    TComParity() = default;
    explicit TComParity(TCustomComPort* comPort) : comPort_(comPort) {}
    TComParity(const TComParity&) = delete;
    TComParity& operator=(const TComParity&) = delete;

    void AssignTo(TComParity& dest) const;

    TParityBits Bits() const { return bits_; }
    bool Check() const { return check_; }
    bool Replace() const { return replace_; }
    uint8_t ReplaceChar() const { return replaceChar_; }
    void SetBits(TParityBits value);
    void SetCheck(bool value);
    void SetReplace(bool value);
    void SetReplaceChar(uint8_t value);

private:
    template <typename T>
    void Store(T& field, T value);
    TCustomComPort* comPort_ = nullptr;
    TParityBits bits_ = prNone;
    bool check_ = false;
    bool replace_ = false;
    uint8_t replaceChar_ = 0;
};

// Sizes in bytes of the driver's receive and transmit queues; setters re-apply them. A
// positive odd size is lowered by one.
class TComBuffer {
public:
    TComBuffer() = default;
    explicit TComBuffer(TCustomComPort* comPort) : comPort_(comPort) {}
    TComBuffer(const TComBuffer&) = delete;
    TComBuffer& operator=(const TComBuffer&) = delete;

    void AssignTo(TComBuffer& dest) const;

    int32_t InputSize() const { return inputSize_; }
    int32_t OutputSize() const { return outputSize_; }
    void SetInputSize(int32_t value);
    void SetOutputSize(int32_t value);

private:
    void Store(int32_t& field, int32_t value);
    TCustomComPort* comPort_ = nullptr;
    int32_t inputSize_ = 1024;
    int32_t outputSize_ = 1024;
};

// The comm-event mask bits of a set of events, and back; other mask bits are dropped.
uint32_t EventsToCommMask(TComEvents events);
TComEvents CommMaskToEvents(uint32_t mask);

// One blocking read or write in progress.
struct AsyncRecord {
    uint8_t Kind = 0;  // 0 write, 1 read
    int32_t Transferred = 0;
    // A write: handed to the port, and abandoned when its bytes have not left by the deadline
    // (none when both write time-outs are 0).
    bool Started = false;
    bool Limited = false;
    std::chrono::steady_clock::time_point Deadline{};
};
using PAsyncRecord = std::unique_ptr<AsyncRecord>;

// The event thread of an open port. It waits for the port's line events and forwards each set
// of them by the port's SyncMethod: under smThreadSync it hands them to the component's thread
// and waits until the handlers have run. Stopping it never waits on that hand-over, so the port
// can be closed from inside a handler or while the component's thread waits for the thread.
// It runs on a thread of its own, or on the worker its port holds (TCustomComPort::
// HoldEventThread), which outlives it and runs the event thread of the port's next open.
class TComThread {
public:
    struct Worker;

    // Sets the port's event mask from its Events and starts the thread.
    explicit TComThread(TCustomComPort* owner);
    // Stops the thread; once it makes no further call on the port, clears the port's event mask
    // and discards both driver queues. Waits for the thread's end unless it runs on a held
    // worker or this is the thread itself.
    ~TComThread();
    TComThread(const TComThread&) = delete;
    TComThread& operator=(const TComThread&) = delete;

    void StopEventThread();
    TCustomComPort* OwnerPort() const;

    // Starts a worker, and ends one: it finishes the event thread it runs, then its own thread
    // is joined (or, on that thread itself, left to end alone).
    static std::shared_ptr<Worker> StartWorker();
    static void EndWorker(const std::shared_ptr<Worker>& worker);

private:
    struct Shared;
    struct Ticket;
    static void Execute(const std::shared_ptr<Shared>& shared);
    static void ForwardEvents(const std::shared_ptr<Shared>& shared, TComEvents events);
    static void PostEventMessages(const std::shared_ptr<Shared>& shared, TComEvents events);
    static void HandOver(const std::shared_ptr<Shared>& shared, const std::shared_ptr<Ticket>& ticket,
                         TComEvents events);
    static void DeliverEvents(const std::shared_ptr<Shared>& shared, TComEvents events,
                              const std::shared_ptr<Ticket>& ticket);

    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Worker> worker_;
    std::thread thread_;
};

class TCustomComPort : public QObject {
public:
    // A component on the termios device of this system.
    explicit TCustomComPort(QObject* owner = nullptr);
    // A component on `device` (tests drive a recording device this way).
    TCustomComPort(QObject* owner, std::unique_ptr<SerialDevice> device);
    // Closes the port; never throws.
    ~TCustomComPort() override;

    // Form building: between BeginLoading and Loaded, property writes never open the port;
    // Loaded opens it when Connected was set. A failed open goes to the application's handler.
    void BeginLoading();
    virtual void Loaded();
    bool IsLoading() const { return loading_; }

    bool Connected() const { return connected_; }
    void SetConnected(bool value);
    int32_t BaudRate() const { return baudRate_; }
    void SetBaudRate(int32_t value);
    // The device path of the port.
    QString Port() const { return port_; }
    // Reopens under the new name when the port is open.
    void SetPort(const QString& value);
    TComParity& Parity() { return parity_; }
    void SetParity(const TComParity& value);
    TStopBits StopBits() const { return stopBits_; }
    void SetStopBits(TStopBits value);
    TDataBits DataBits() const { return dataBits_; }
    void SetDataBits(TDataBits value);
    bool DiscardNull() const { return discardNull_; }
    void SetDiscardNull(bool value);
    uint8_t EventChar() const { return eventChar_; }
    void SetEventChar(uint8_t value);
    // Takes effect at the next open.
    TComEvents Events() const { return events_; }
    void SetEvents(TComEvents value) { events_ = value; }
    TComBuffer& Buffer() { return buffer_; }
    void SetBuffer(const TComBuffer& value);
    TComFlowControl& FlowControl() { return flowControl_; }
    void SetFlowControl(const TComFlowControl& value);
    TComTimeouts& Timeouts() { return timeouts_; }
    void SetTimeouts(const TComTimeouts& value);
    TSyncMethod SyncMethod() const { return syncMethod_; }
    // Raises EComPort 14 while the port is open.
    void SetSyncMethod(TSyncMethod value);
    TSettingGroups SettingGroups() const { return settingGroups_; }
    void SetSettingGroups(TSettingGroups value) { settingGroups_ = value; }

    // While held, the thread that runs the event thread is started once and serves every open
    // until the hold is released: a caller that opens and closes the port around every frame of
    // an operation starts and joins one thread for the operation, not one a frame. Releasing
    // ends that thread (at the close, when the port is open).
    void HoldEventThread(bool hold);
    bool EventThreadHeld() const { return holdEventThread_; }

    bool PortHandleValid() const { return device_->IsOpen(); }
    // The system's error number of the last device open that failed; 0 after one that worked.
    int LastOpenError() const { return openError_; }
    // The system's error number of the last write, which the writes do not report; 0 when it
    // went through.
    int LastWriteError() const { return writeError_; }
    // True while the port is open and its device has gone away under it (the adapter pulled out).
    bool PortGone() const { return connected_ && device_->Gone(); }
    bool ThreadStarted() const { return threadStarted_; }
    TComThread* EventThread() const { return eventThread_.get(); }

    TNotifyEvent OnAfterOpen;
    TNotifyEvent OnAfterClose;
    TNotifyEvent OnBeforeOpen;
    TNotifyEvent OnBeforeClose;
    TRxCharEvent OnRxChar;
    TRxBufEvent OnRxBuf;
    TNotifyEvent OnTxEmpty;
    TNotifyEvent OnBreak;
    TNotifyEvent OnRing;
    TComSignalEvent OnCTSChange;
    TComSignalEvent OnDSRChange;
    TComSignalEvent OnRLSDChange;
    TNotifyEvent OnRxFlag;
    TComErrorEvent OnError;
    TNotifyEvent OnRx80Full;

    // True when the terminal device `name` can be opened exclusively now. Uses a handle of its
    // own: the component's port, open or not, is left alone. Never raises.
    bool PortAvailable(const QString& name) const;
    // Parses "baud,parity,data,stop" (for example "9600,N,8,1"), closes the port if open and
    // opens it with those settings. False when the device could not be opened.
    bool OpenWithSettings(const QString& settings);
    // Opens with the current settings; a device that cannot be opened leaves the port closed
    // without notice. A failure after that closes the device again and raises.
    void OpenPort();
    // Closes the port, also when a step of it fails; that failure is raised afterwards.
    void ClosePort();

    // Store and load of the settings groups chosen by SettingGroups, as text values. The
    // registry pair works in the section `key` of `store`; the INI pair in the section named
    // after the component (its object name). Loading goes through the setters.
    virtual void SaveToRegistry(SettingsStore& store, const QString& key);
    virtual void SaveToIni(const QString& fileName);
    virtual void ReadFromRegistry(SettingsStore& store, const QString& key);
    virtual void ReadFromIni(const QString& fileName);

    // Blocking writes. They return once the bytes have left the port (its transmit queue is
    // empty), having processed the component's thread's events at least once and all the while
    // they wait. The write time-outs bound the wait (WriteTotalMultiplier a byte plus
    // WriteTotalConstant, none when both are 0): a line that does not move by then has the rest
    // of the write dropped. Write failures are not reported.
    void WriteByte(uint8_t value);
    void WriteText(const QByteArray& text);
    int32_t SendBuffer(const void* buffer, int32_t count);
    int32_t StartWrite(const void* buffer, int32_t count, AsyncRecord* record);
    // Blocking reads under the time-outs; a failed read raises EComPort 3.
    // ReadText returns exactly `count` bytes: those received, then NULs.
    QByteArray ReadText(int32_t count);
    int32_t ReceiveBuffer(void* buffer, int32_t count);
    int32_t StartRead(void* buffer, int32_t count, AsyncRecord* record);
    int32_t StartReadText(QByteArray& text, int32_t count, AsyncRecord* record);
    // Waits for a read or write to end; a write ends when its bytes have left the port.
    int32_t AwaitTransfer(AsyncRecord* record);
    void NewAsyncRecord(PAsyncRecord& record);
    void FreeAsyncRecord(PAsyncRecord& record);
    // Raises EComPort 5 when the port refuses.
    void CancelTransfers();

    // Bytes in the input queue; clears the line errors as a side effect. Raises EComPort 10.
    int32_t PendingInput();
    // Raises EComPort 11.
    TComSignals Signals();
    // Line errors since the last query, then cleared. Raises EComPort 10.
    TComErrors TakeErrors();
    // With true, fires the three line events with the present states; with false, with off.
    void ReportSignalChanges(bool open);

    // The message handler of the smWindowSync hand-over: message 1025 with an event code fires
    // that event while the port is connected.
    void WndProc(int32_t message, int32_t code);

    // Push the settings to the open port; nothing while closed or loading. They raise
    // EComPort 7, 8 and 9 when the port refuses.
    virtual void ApplyDeviceControl();
    virtual void ApplyTimeoutSettings();
    virtual void ApplyQueueSizes();

protected:
    virtual void AcquireHandle();
    virtual void DropHandle();
    virtual void ConfigurePort();

    // The event callers: each calls its handler when one is assigned.
    virtual void FireAfterClose();
    virtual void FireAfterOpen();
    virtual void FireBeforeClose();
    virtual void FireBeforeOpen();
    // Without a handler, reads the bytes into RxFallbackText.
    virtual void FireRxChar(int32_t count);
    virtual void FireRxBuf(const void* buffer, int32_t count);
    // Sets TxEmptyFlag first.
    virtual void FireTxEmpty();
    virtual void FireBreak();
    virtual void FireRing();
    virtual void FireRxFlag();
    virtual void FireCTSChange(bool onOff);
    virtual void FireDSRChange(bool onOff);
    virtual void FireError(TComErrors errors);
    virtual void FireRLSDChange(bool onOff);
    virtual void FireRx80Full();

    // The event path: query the port, then call the event caller.
    void FireError();
    void FireRxChar();
    void FireCTSChange();
    void FireDSRChange();
    void FireRLSDChange();

private:
    friend class TComThread;

    bool CanApply() const { return connected_ && !loading_; }
    template <typename Query, typename Fire>
    void FireQueried(Query query, Fire fire);
    // Processes the component's thread's events while a write's bytes leave the port.
    void WaitForOutput(AsyncRecord& record);
    // Raises EComPort `code` for the system error `error` of this port's device.
    [[noreturn]] void RaisePortError(int32_t code, int error) const;
    // Stops the thread and releases the device without events or exceptions.
    void Teardown() noexcept;
    void StoreSettings(SettingsStore& store, const QString& section);
    void LoadSettings(SettingsStore& store, const QString& section, bool missingKeepsValue);
    QString IniSection() const;

    std::unique_ptr<TComThread> eventThread_;
    bool threadStarted_ = false;
    bool holdEventThread_ = false;
    std::shared_ptr<TComThread::Worker> eventWorker_;  // while held, from the first open on
    std::unique_ptr<SerialDevice> device_;
    int openError_ = 0;
    int writeError_ = 0;
    bool connected_ = false;
    bool loading_ = false;
    int32_t baudRate_ = 9600;
    QString port_ = QStringLiteral("COM1");
    TStopBits stopBits_ = sbOneStopBit;
    TDataBits dataBits_ = dbEight;
    bool discardNull_ = false;
    uint8_t eventChar_ = 0;
    TComEvents events_ = kAllComEvents;
    TComBuffer buffer_{this};
    TComParity parity_{this};
    TComTimeouts timeouts_{this};
    TComFlowControl flowControl_{this};
    TSyncMethod syncMethod_ = smThreadSync;
    TSettingGroups settingGroups_{sgBasic};
};

// The published component.
class TComPort : public TCustomComPort {
public:
    using TCustomComPort::TCustomComPort;
};

}  // namespace glimora
