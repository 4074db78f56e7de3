#pragma once
// The frame layer of the sign link: every operation selects the receivers, writes its frames
// with retries while the GUI keeps running, waits for one acknowledgement per receiver, and
// shows "SUCCEED" or "ERROR" per receiver. The three sign commands (clock, open/close times,
// brightness) are operations of this layer; the play-list upload is one too (upload.h).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "link/CPort.h"
#include "link/linkProfile.h"
#include "link/signFrame.h"

namespace glimora {

struct ReceiverTableRecord;

// What the link needs of the window that runs it. The window implements it; tests fake it.
class SignLinkHost {
public:
    virtual ~SignLinkHost() = default;

    // The receivers whose Send flag is on. Read once, when an operation starts.
    virtual ReceiverSet SelectedReceivers() = 0;
    // Shows `text` ("SUCCEED", "ERROR", or empty to clear) as receiver id's result.
    virtual void ShowReceiverResult(int id, const QString& text) = 0;
    // The path of the chosen port, empty when none is chosen. An operation asks once, when it
    // starts, and keeps that port to its end. The link opens it only while its port list holds it.
    virtual QString ChosenPort() = 0;
    // Lets the GUI run while the link waits: handles what is pending and returns soon (the
    // default waits for the next events, a millisecond at most, and returns once it handled
    // them). The port's events arrive here.
    virtual void ProcessEvents();
    // A millisecond tick that wraps at 2^32, as the system tick count does.
    virtual uint32_t TickCount();
    // The local date and time the clock command sends.
    virtual QDateTime LocalTime();
};

// The receivers with their Send flag on in a receiver table; record 0 is never used.
ReceiverSet SelectedInTable(const ReceiverTableRecord& table);

// How an operation ended.
enum class LinkOutcome {
    Sent,             // the frames went out; the results are shown
    NothingSelected,  // no receiver selected: nothing was sent, no result shown
    Refused,          // another operation was running: nothing happened
    TooBig,           // the play list holds too many frames: nothing was sent
};

inline constexpr const char* kResultSucceed = "SUCCEED";
inline constexpr const char* kResultError = "ERROR";

// What the link is doing: nothing, an operation on the signs, or an upload (an operation too).
enum class LinkState { Idle, Operation, Upload };

class SignLink {
public:
    SignLink(SignLinkHost& host, const LinkProfile& profile);
    // A link whose port drives `device` (tests use a device that models the line).
    SignLink(SignLinkHost& host, const LinkProfile& profile, std::unique_ptr<SerialDevice> device);
    ~SignLink();
    SignLink(const SignLink&) = delete;
    SignLink& operator=(const SignLink&) = delete;

    // One operation at a time. An OperationScope that Started() owns the link until it ends,
    // and the link's state says what runs; it takes the host's chosen port when it starts and
    // every frame of the operation goes to that port, whatever is chosen meanwhile. However it
    // ends, exceptions included, the port is closed, the state goes back to Idle, and when an
    // exception ends it after the selection, every selected receiver shows "ERROR".
    class OperationScope {
    public:
        explicit OperationScope(SignLink& link, LinkState kind = LinkState::Operation);
        ~OperationScope();
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;
        // False when another operation was running: the caller must do nothing.
        bool Started() const { return started_; }

    private:
        SignLink& link_;
        bool started_ = false;
        int exceptions_ = 0;
    };

    // The one busy state of the link and its window. While an operation runs the window refuses
    // its project commands and closing; while an upload runs its clock draws nothing.
    LinkState State() const { return state_; }
    bool OperationRunning() const { return state_ != LinkState::Idle; }
    bool Uploading() const { return state_ == LinkState::Upload; }

    // The ports the link may open, sorted as text.
    const QStringList& Ports() const { return ports_; }
    // Lists the system's ports that can be opened now (each probed without touching its line,
    // through the link's own port), sorted as text, as the link's ports.
    const QStringList& ListPorts();
    // Takes a list as it is, for a set-up that knows its ports.
    void SetPorts(QStringList ports) { ports_ = std::move(ports); }

    // The three commands: selection, the command frame, the results. The clock payload is made
    // from the host's LocalTime() after the selection.
    LinkOutcome SyncTime1Click();
    LinkOutcome SendOpenCloseTimes(std::span<const uint8_t> payload);
    LinkOutcome SendBrightness(std::span<const uint8_t> payload);

    // ---- The frame layer, for the operations.

    // Starts an operation: takes the selection, clears every result, and sends the selection
    // frame when at least one receiver is selected. Without one, the host's selection.
    void SelectReceivers(const ReceiverSet& selection);
    void SelectReceivers();
    // Writes one frame to `target` with `command` and `payload`: up to Attempts writes, each
    // followed by a wait for every expected receiver once the frame has left the port. Receivers
    // silent through all attempts are dropped; when nobody answered, the operation's later
    // frames are skipped (when the profile says so). The frame goes to the operation's port (the
    // host's chosen port outside an operation).
    // Failures raise EComPort and write nothing more:
    // - no port chosen: code 1, saying that none is chosen or found;
    // - a port the list does not hold, or whose device is gone when the operation opens it
    //   first: code 1, saying that it is not connected, naming it;
    // - a port that goes away after the operation opened it (its device gone, a write or the
    //   line failing as a pulled adapter makes them fail): the code of the step that failed and
    //   the system's error, saying that it was disconnected during the operation, at once;
    // - any other failure to open it or set it up (1, or 7 to 9): naming it, saying that nothing
    //   was sent (or, after the operation's first frame, that it stopped there) and why, "in use
    //   by another program" where the system finds it busy.
    void SendFrame(uint8_t target, uint8_t command, std::span<const uint8_t> payload);
    // Returns when every expected receiver acknowledged, timeoutMs passed, or the tick wrapped.
    void WaitForAcks(int timeoutMs);
    // "SUCCEED" or "ERROR" for every selected receiver.
    void ShowSendResults();
    // The port's OnRxChar handler: reads the waiting bytes and parses them.
    void mycomm1RxChar(QObject* sender, int32_t count);
    // Parses bytes that came in against the frame last sent.
    void ParseAcks(std::span<const uint8_t> bytes);

    int32_t SelectedCount() const { return selectedCount_; }
    const ReceiverSet& Selected() const { return selected_; }
    bool NobodyAnswered() const { return nobodyAnswered_; }
    bool AllAcked() const { return allAcked_; }
    bool AckReceived(int id) const { return InRange(id) && ackReceived_.test(static_cast<size_t>(id)); }
    bool AckExpected(int id) const { return InRange(id) && ackExpected_.test(static_cast<size_t>(id)); }
    // Selected receivers still expected: those that will show "SUCCEED".
    int SucceededCount() const { return static_cast<int>((selected_ & ackExpected_).count()); }
    // The wait per attempt for the current selection.
    int AckTimeoutMs() const { return selectedCount_ * profile_.WaitPerReceiverMs + profile_.WaitBaseMs; }

    const LinkProfile& Profile() const { return profile_; }
    SignLinkHost& Host() { return host_; }
    TComPort& Port() { return mycomm1_; }

private:
    static bool InRange(int id) { return id >= 0 && id < 256; }
    LinkOutcome RunCommand(uint8_t command, std::span<const uint8_t> payload, bool clock);
    // The port the frames go to: the operation's, or the host's chosen one outside an operation.
    QString FramePort();
    // Opens the port for one frame, then lets the line settle; raises EComPort when there is
    // none or it cannot be opened or set up.
    void OpenForFrame();
    // Raises that the port open for a frame failed with `code` (1 the open, 7 to 9 or 11 its set-up)
    // and the system's `error`, in words that say whether anything was sent and why.
    [[noreturn]] void RefuseFrame(int32_t code, int error);
    // Raises that the port went away during the operation, with the failing step's code.
    [[noreturn]] void PortWentAway(int32_t code, int error);
    // Raises PortWentAway when the port's device is gone or the last write failed as a line that
    // is gone makes it fail.
    void CheckLine();
    void ClosePortQuietly() noexcept;
    void WriteAttempt(const std::vector<uint8_t>& frame);
    bool EveryExpectedAcked() const;

    SignLinkHost& host_;
    const LinkProfile profile_;
    TComPort mycomm1_;
    AckParser parser_;

    LinkState state_ = LinkState::Idle;
    QStringList ports_;
    QString operationPort_;         // the port the running operation started with
    QString openedPort_;            // the port open for the current frame
    bool operationOpened_ = false;  // the running operation has had its port open
    uint8_t frameTarget_ = 0;
    uint8_t frameCommand_ = 0;
    ReceiverSet selected_;
    ReceiverSet ackReceived_;
    ReceiverSet ackExpected_;
    bool allAcked_ = false;
    bool nobodyAnswered_ = false;
    int32_t selectedCount_ = 0;
};

}  // namespace glimora
