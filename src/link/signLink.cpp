#include "link/signLink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>

#include "platform/serial/serialPorts.h"
#include "platform/serial/serialTiming.h"
#include "project/projectRecords.h"

namespace glimora {
namespace {

// The system's errors of a device that is not there (any more): not found, no such device or
// address, and the input/output error of a line that was hung up under its open handle.
bool IsGoneError(int error) { return error == ENOENT || error == ENODEV || error == ENXIO || error == EIO; }

}  // namespace

void SignLinkHost::ProcessEvents() {
    // Sleeps until events come, a millisecond at most, and handles them: the wait does not spin
    // the processor, and an acknowledgement ends it at once rather than at the next tick.
    QObject guard;
    QTimer::singleShot(1, &guard, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

uint32_t SignLinkHost::TickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QDateTime SignLinkHost::LocalTime() { return QDateTime::currentDateTime(); }

ReceiverSet SelectedInTable(const ReceiverTableRecord& table) {
    ReceiverSet selected;
    for (int id = 1; id < kReceiverRecords; ++id)
        if (table.Receivers[id].Send != 0) selected.set(static_cast<size_t>(id));
    return selected;
}

SignLink::SignLink(SignLinkHost& host, const LinkProfile& profile)
    : SignLink(host, profile, CreatePosixSerialDevice()) {}

SignLink::SignLink(SignLinkHost& host, const LinkProfile& profile, std::unique_ptr<SerialDevice> device)
    : host_(host), profile_(profile), mycomm1_(nullptr, std::move(device)), parser_(profile_) {
    // No flow control and DTR/RTS off are the component's defaults; every event is watched.
    mycomm1_.SetEvents(kAllComEvents);
    mycomm1_.OnRxChar = [this](QObject* sender, int32_t count) { mycomm1RxChar(sender, count); };
}

SignLink::~SignLink() { ClosePortQuietly(); }

SignLink::OperationScope::OperationScope(SignLink& link, LinkState kind)
    : link_(link), started_(!link.OperationRunning()), exceptions_(std::uncaught_exceptions()) {
    if (started_) {
        link_.state_ = kind == LinkState::Idle ? LinkState::Operation : kind;
        link_.selectedCount_ = 0;
        link_.selected_.reset();
        // Taken once: a choice made while the operation runs counts from the next one.
        link_.operationPort_ = link_.host_.ChosenPort();
        link_.operationOpened_ = false;
        // The port opens and closes around every frame; its event thread's own thread is
        // started once for the operation.
        link_.mycomm1_.HoldEventThread(true);
    }
}

SignLink::OperationScope::~OperationScope() {
    if (!started_) return;
    link_.ClosePortQuietly();
    link_.mycomm1_.HoldEventThread(false);
    if (std::uncaught_exceptions() > exceptions_) {
        // The operation did not finish: nobody may read it as a success.
        try {
            for (int id = 1; id < 256; ++id)
                if (link_.selected_.test(static_cast<size_t>(id)))
                    link_.host_.ShowReceiverResult(id, QString::fromLatin1(kResultError));
        } catch (...) {
        }
    }
    link_.state_ = LinkState::Idle;
    link_.operationPort_.clear();
    link_.operationOpened_ = false;
}

const QStringList& SignLink::ListPorts() {
    QStringList ports;
    for (const QString& port : ListSerialPorts())
        if (mycomm1_.PortAvailable(port)) ports.append(port);
    std::sort(ports.begin(), ports.end());
    ports_ = std::move(ports);
    return ports_;
}

void SignLink::SelectReceivers() { SelectReceivers(host_.SelectedReceivers()); }

void SignLink::SelectReceivers(const ReceiverSet& selection) {
    nobodyAnswered_ = false;
    selectedCount_ = 0;
    selected_ = selection;
    selected_.reset(0);
    ackExpected_ = selected_;
    for (int id = 1; id < 256; ++id) host_.ShowReceiverResult(id, QString());
    const std::vector<uint8_t> payload = SelectionPayload(selected_);
    selectedCount_ = static_cast<int32_t>(selected_.count());
    if (selectedCount_ == 0) return;
    SendFrame(profile_.SelectTarget, profile_.SelectCommand, payload);
}

void SignLink::SendFrame(uint8_t target, uint8_t command, std::span<const uint8_t> payload) {
    if (profile_.SkipAfterSilence && nobodyAnswered_) return;
    frameTarget_ = target;
    frameCommand_ = command;
    ackReceived_ &= ~selected_;
    const std::vector<uint8_t> frame = SignFrame{target, command, payload}.Encode(profile_);
    parser_.Clear();

    allAcked_ = false;
    OpenForFrame();
    for (int attempt = 0; attempt < profile_.Attempts && !allAcked_; ++attempt) {
        WriteAttempt(frame);
        WaitForAcks(AckTimeoutMs());
    }
    try {
        mycomm1_.ClosePort();
    } catch (const EComPort& error) {
        // The close of a line that is gone fails: that is the line going away, not the port.
        if (IsGoneError(error.SystemCode)) PortWentAway(error.ErrorCode, error.SystemCode);
        throw;
    }

    if (allAcked_) return;
    nobodyAnswered_ = true;
    for (int id = 1; id < 256; ++id) {
        const auto bit = static_cast<size_t>(id);
        if (!selected_.test(bit)) continue;
        if (ackReceived_.test(bit))
            nobodyAnswered_ = false;
        else
            ackExpected_.reset(bit);
    }
}

QString SignLink::FramePort() { return OperationRunning() ? operationPort_ : host_.ChosenPort(); }

void SignLink::OpenForFrame() {
    const QString port = FramePort();
    // No port to open is a port that cannot be opened, not a line on which nobody answered; with
    // no device to name, the user is told to choose one.
    if (port.isEmpty()) throw EComPort::Worded(1, ENODEV, Notice(NoticeId::NoSerialPort));
    // A port chosen on another day may be gone, or another device may now stand where it stood:
    // only the chosen one is opened, and only while the list holds it.
    if (!ports_.contains(port)) throw EComPort::Worded(1, ENODEV, Notice(NoticeId::ChosenPortMissing, {port}));
    openedPort_ = port;
    mycomm1_.SetPort(port);
    int32_t code = 0;
    int error = 0;
    try {
        // Settings the port refuses raise with the port closed again.
        if (!mycomm1_.OpenWithSettings(QString::fromLatin1(profile_.PortSettings))) {
            code = 1;
            error = mycomm1_.LastOpenError() != 0 ? mycomm1_.LastOpenError() : ENODEV;
        }
    } catch (const EComPort& failure) {
        code = failure.ErrorCode;
        error = failure.SystemCode;
    }
    if (code != 0) RefuseFrame(code, error);
    if (OperationRunning()) operationOpened_ = true;
    // Give the line a moment after the open before the first byte.
    SleepPrecisely(std::chrono::milliseconds(2));
}

void SignLink::RefuseFrame(int32_t code, int error) {
    // A device that is not there is a port that is not connected: before the operation had it,
    // nothing was sent; after, the operation lost it half-way.
    if (IsGoneError(error)) {
        if (operationOpened_) PortWentAway(code, error);
        throw EComPort::Worded(code, error, Notice(NoticeId::ChosenPortMissing, {openedPort_}));
    }
    // Another program holding the port is the usual reason, and the one the user can mend.
    const bool held = error == EBUSY;
    const Notice reason = held ? Notice(NoticeId::InUseByAnotherProgram) : Notice::SystemReason(error);
    if (operationOpened_)
        throw EComPort::Worded(code, error, Notice(NoticeId::PortReopenFailed, {openedPort_, reason}));
    if (held) throw EComPort::Worded(code, error, Notice(NoticeId::PortInUse, {openedPort_}));
    // Code 1 is the open itself; the others, the settings the open puts on the port.
    const NoticeId id = code == 1 ? NoticeId::PortCannotOpen : NoticeId::PortCannotSetUp;
    throw EComPort::Worded(code, error, Notice(id, {openedPort_, reason}));
}

void SignLink::PortWentAway(int32_t code, int error) {
    ClosePortQuietly();
    throw EComPort::Worded(code, error != 0 ? error : EIO, Notice(NoticeId::PortLost, {openedPort_}));
}

void SignLink::CheckLine() {
    if (!mycomm1_.Connected()) return;
    if (const int error = mycomm1_.LastWriteError(); IsGoneError(error)) PortWentAway(2, error);
    if (mycomm1_.PortGone()) PortWentAway(3, EIO);
}

void SignLink::ClosePortQuietly() noexcept {
    try {
        mycomm1_.ClosePort();
    } catch (...) {
    }
}

void SignLink::WriteAttempt(const std::vector<uint8_t>& frame) {
    // The whole frame in one write: every write of the port waits for the transmitter, so a
    // frame written piece by piece leaves the line idle between its pieces.
    mycomm1_.SendBuffer(frame.data(), static_cast<int32_t>(frame.size()));
    CheckLine();
}

bool SignLink::EveryExpectedAcked() const { return (selected_ & ackExpected_ & ~ackReceived_).none(); }

void SignLink::WaitForAcks(int timeoutMs) {
    const uint32_t start = host_.TickCount();
    for (;;) {
        host_.ProcessEvents();
        // A line that went away answers no more: the operation ends now, not after its retries.
        CheckLine();
        const uint32_t now = host_.TickCount();
        allAcked_ = EveryExpectedAcked();
        if (allAcked_ || start > now || int64_t{now} - int64_t{start} >= timeoutMs) return;
    }
}

void SignLink::ShowSendResults() {
    for (int id = 1; id < 256; ++id) {
        const auto bit = static_cast<size_t>(id);
        if (selected_.test(bit))
            host_.ShowReceiverResult(id, QString::fromLatin1(ackExpected_.test(bit) ? kResultSucceed : kResultError));
    }
}

void SignLink::mycomm1RxChar(QObject*, int32_t count) {
    if (count <= 0) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    int32_t got = 0;
    try {
        got = mycomm1_.ReceiveBuffer(bytes.data(), count);
    } catch (const EComPort&) {
        // Lost bytes only cost an acknowledgement, which the retries make up for.
        return;
    }
    // Only what really came in: padding would be parsed as line bytes.
    ParseAcks(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(std::clamp(got, 0, count))));
}

void SignLink::ParseAcks(std::span<const uint8_t> bytes) {
    parser_.Feed(bytes, frameTarget_, frameCommand_, ackReceived_);
}

}  // namespace glimora
