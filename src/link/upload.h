#pragma once
// The play-list upload: every play-list entry rendered into sign frames and headers, then sent
// to the selected receivers as data packets, header packets and an end mark.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "link/linkProfile.h"
#include "link/signLink.h"
#include "platform/codePage.h"
#include "platform/gfx/bitmap.h"
#include "project/projectRecords.h"

namespace glimora {

class Tgifinfo;
class TreadCrossimage;

// One header per rendered entry (two for the parking arrows).
struct AnimationHeader {
    uint8_t TextWidth;   // text items: byte columns of the encoded line; 0 otherwise
    uint8_t Code;        // the item code when above 100, else 0
    uint8_t Speed;       // animations and arrows: ticks per frame; clock items: seconds; texts: text speed
    uint8_t Loops;       // animations and arrows: loops; clock items: the extra value; texts: 1
    int32_t Part;        // 0; the parking arrows' two headers: 1 and 2
    int32_t FirstFrame;  // index of the entry's first frame
    int32_t FrameCount;  // frames of the entry
};
static_assert(sizeof(AnimationHeader) == 16);

inline constexpr int kHeaderWireBytes = 9;

// A header on the line: Code, Speed, Loops, Part's low byte, TextWidth, FirstFrame and
// FrameCount as 16 bits each, high byte first.
std::array<uint8_t, kHeaderWireBytes> HeaderBytes(const AnimationHeader& header);

// The upload's work area, reused by every upload: the header table and the frames. Frames are
// counted past the area's room but not stored; such an upload is refused anyway.
class UploadBuffer {
public:
    UploadBuffer(int frameCapacity, int headerCapacity, int frameBytes);

    int32_t HeaderCount = 0;
    int32_t FrameCount = 0;

    // Both counters to 0.
    void Reset() { HeaderCount = FrameCount = 0; }
    int FrameCapacity() const { return frameCapacity_; }
    int HeaderCapacity() const { return static_cast<int>(headers_.size()); }
    int FrameBytes() const { return frameBytes_; }
    // Header k, 0..HeaderCapacity()−1, else std::out_of_range.
    AnimationHeader& Header(int k);
    // The first HeaderCount headers.
    std::span<const AnimationHeader> Headers() const;
    // Frame i, 0..FrameCapacity()−1, else std::out_of_range: the red plane, then the green.
    std::span<uint8_t> Frame(int i);
    std::span<const uint8_t> Frame(int i) const;

private:
    int frameCapacity_;
    int frameBytes_;
    std::vector<AnimationHeader> headers_;
    std::vector<uint8_t> frames_;
};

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

// The packets of a table of fixed-size entries (the headers, or another edition's entries),
// given as the entries' wire bytes back to back: each packet holds the index of its first entry,
// the index one past its last, then `perPacket` entries at most. No entries, no packet. A
// `wireBytes` that is not a whole number of entries throws std::invalid_argument.
std::vector<std::vector<uint8_t>> TablePackets(std::span<const uint8_t> wireBytes, size_t entryBytes, int perPacket);

// The header packets: the index of the first header, the index one past the last, then
// HeadersPerPacket headers at most. No headers, no packet.
std::vector<std::vector<uint8_t>> HeaderPackets(std::span<const AnimationHeader> headers, const UploadProfile& profile);

// The end mark: EndMark, then the header count as one byte.
std::vector<uint8_t> EndMarkPayload(const UploadProfile& profile, int headerCount);

enum class CrossPictureKind { Black, Filled, Outline };

// What the upload needs of the window besides the frame layer.
class UploadHost {
public:
    virtual ~UploadHost() = default;

    // The background pictures of clock and text items: the black picture, or the filled-cross
    // or outline-cross picture of a cross colour (0 red, 1 green, 2 yellow, as the project's
    // cross-colour word holds it).
    virtual gfx::Bitmap CrossPicture(CrossPictureKind kind, int colour) = 0;
    // The finished message: text 59 of the current language.
    virtual QString FinishedText() = 0;
    // The code page of the project's texts: that of the interface language.
    virtual CodePage TextCodePage() { return CodePage::Western; }
    // The first play-list entry on screen.
    virtual int PlayListTop() { return 0; }
    virtual void ShowProgress(int position, int maximum, bool visible);
    // Enables or disables the Send and Time buttons and the schedule dialogs' Set buttons.
    virtual void EnableSendControls(bool enabled);
};

inline constexpr const char* kPlayListTooBig = "Play List too big";
inline constexpr const char* kNoReceiverAnswered = "No receiver answered";
// The caption of the upload's messages while the program has set none (MessageCaption).
inline constexpr const char* kErrorCaption = "error";

class SignUpload {
public:
    // The encoder's geometry sets the frame size; the area holds the profile's MaxFrames.
    SignUpload(SignLink& link, UploadHost& host, Tgifinfo& frameCache, TreadCrossimage& encoder,
               const UploadProfile& profile = kUpload48, PlayProject& project = Project);

    // The upload. Refused while another sign operation runs. A play list of more than
    // MaxFrames frames is refused with "Play List too big" and nothing is sent. After the
    // sending the finished message is shown, or "No receiver answered" when no receiver ended
    // with "SUCCEED". Uploading() is true from the start to the end, on every way out.
    LinkOutcome Send1Click();
    // True while Send1Click runs; the playback clock draws nothing then.
    bool Uploading() const { return uploading_; }

    // Renders every play-list entry into the buffer (the first phase of Send1Click).
    void RenderPlayList();
    const UploadBuffer& Buffer() const { return buffer_; }

private:
    void RenderEntry(int code);
    void RenderSlot(int slot);
    void RenderBackgrounds();
    void RenderText(int record, AnimationHeader& header);
    void AddPicture(const gfx::Bitmap& picture);
    AnimationHeader& StartHeader(int code);
    void SendStream();
    void SendHeaders();

    SignLink& link_;
    UploadHost& host_;
    Tgifinfo& cache_;
    TreadCrossimage& encoder_;
    UploadProfile profile_;
    PlayProject& project_;
    UploadBuffer buffer_;
    int planeBytes_;
    bool uploading_ = false;
};

}  // namespace glimora
