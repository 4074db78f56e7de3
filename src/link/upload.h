#pragma once
// The play-list upload: the play list rendered into sign frames and entries, then sent to the
// selected receivers as data packets, entry packets and an end mark. SignUpload runs the steps
// every edition's upload shares; an edition's UploadContent says what is rendered and how its
// frames, entries and end mark look on the line.

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "link/linkProfile.h"
#include "link/signLink.h"
#include "platform/codePage.h"

namespace glimora {

// Cuts the frame stream into data packets: a block number, then up to PacketDataBytes stream
// bytes, each packet handed to the sink with its command.
class DataPacketizer {
public:
    using Sink = std::function<void(uint8_t command, std::span<const uint8_t> payload)>;
    DataPacketizer(const UploadProfile& profile, Sink sink);

    void Append(std::span<const uint8_t> bytes);
    // Sends the last, partly filled packet, then the closing packet unless the last packet
    // sent ended a group. With no data at all only the closing packet goes out.
    void Finish();

private:
    uint8_t CommandOf(int64_t packet) const;
    void StartPacket(int64_t block);
    void Send(uint8_t command);

    UploadProfile profile_;
    Sink sink_;
    std::vector<uint8_t> packet_;
    int64_t p_ = 0;      // index of the packet being filled
    int dataBytes_ = 0;  // stream bytes in it
    bool sentAny_ = false;
    uint8_t lastCommand_ = 0;
};

// How an upload ended.
struct UploadResult {
    LinkOutcome Outcome = LinkOutcome::Refused;
    // Selected receivers that took everything ("SUCCEED"), once the frames were sent.
    int Succeeded = 0;
    friend bool operator==(const UploadResult&, const UploadResult&) = default;
};

// The packets of a table of fixed-size entries (the headers, or another edition's entries),
// given as the entries' wire bytes back to back: each packet holds the index of its first entry,
// the index one past its last, then `perPacket` entries at most. No entries, no packet. A
// `wireBytes` that is not a whole number of entries throws std::invalid_argument.
std::vector<std::vector<uint8_t>> TablePackets(std::span<const uint8_t> wireBytes, size_t entryBytes, int perPacket);

// What an upload needs of the window besides the frame layer.
class UploadHost {
public:
    virtual ~UploadHost() = default;

    // The code page of the project's texts: that of the interface language.
    virtual CodePage TextCodePage() { return CodePage::Western; }
    // The first play-list entry on screen.
    virtual int PlayListTop() { return 0; }
    virtual void ShowProgress(int position, int maximum, bool visible);
    // Enables or disables the Send and Time buttons and the schedule dialogs' Set buttons.
    virtual void EnableSendControls(bool enabled);
    // The upload has ended as `result` says (not when it was refused), while it still holds the
    // link: the window shows its message here.
    virtual void UploadFinished(const UploadResult& result);
};

// An edition's part of an upload.
class UploadContent {
public:
    virtual ~UploadContent() = default;

    // Renders the play list into frames and entries. Frames past the room are counted, not
    // stored: such a play list is refused anyway.
    virtual void Render(UploadHost& host) = 0;
    // True when the rendered play list cannot go to the signs.
    virtual bool TooBig() const = 0;
    // The receivers of the project being sent.
    virtual ReceiverSet Receivers() = 0;
    // Rendered frames, and frame f as it goes on the line (its bytes replace `out`'s).
    virtual int FrameCount() const = 0;
    virtual void WireFrame(int f, std::vector<uint8_t>& out) const = 0;
    // The entry packets and the end mark that follow the frames.
    virtual std::vector<std::vector<uint8_t>> EntryPackets() const = 0;
    virtual std::vector<uint8_t> EndMark() const = 0;
};

class SignUpload {
public:
    // Sends what `content` renders, as `profile` packs it.
    SignUpload(SignLink& link, UploadHost& host, const UploadProfile& profile, UploadContent& content);

    // The upload: refused while another sign operation runs; a play list the content finds too
    // big is refused and nothing is sent; otherwise the selection, the frame stream, the entry
    // packets and the end mark, and the results. The host hears how it ended before the link
    // is given back. The link's state is Upload from the start to the end, and the progress the
    // host shows is hidden at the end, on every way out.
    UploadResult Send1Click();

private:
    void SendStream();
    void SendEntries();

    SignLink& link_;
    UploadHost& host_;
    UploadProfile profile_;
    UploadContent& content_;
};

}  // namespace glimora
