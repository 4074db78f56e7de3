#pragma once
// The red/green and green signs' part of the upload: every play-list entry rendered through the
// edition's frame encoder into frames and 16-byte headers, sent as 9-byte headers and the end
// mark the profile names.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/textFonts.h"
#include "link/linkProfile.h"
#include "link/upload.h"
#include "link/uploadBuffer.h"
#include "platform/gfx/gfx.h"

namespace glimora {

class CrossBackgrounds;
class FrameEncoder;
class ProjectModel;
class Tgifinfo;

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

// The header packets: the index of the first header, the index one past the last, then
// HeadersPerPacket headers at most. No headers, no packet.
std::vector<std::vector<uint8_t>> HeaderPackets(std::span<const AnimationHeader> headers, const UploadProfile& profile);

// The end mark: EndMark, then the header count as one byte.
std::vector<uint8_t> EndMarkPayload(const UploadProfile& profile, int headerCount);

class PlayListUpload final : public UploadContent {
public:
    // Renders `project` with the frames of `cache`, through `encoder`, clock and text items on
    // `backgrounds`, texts in the fonts and colours their records choose; the area holds the
    // profile's MaxFrames frames of the encoder's size. Before each render the tick counters of
    // the `visibleRows` entries from the host's PlayListTop() restart.
    PlayListUpload(ProjectModel& project, Tgifinfo& cache, FrameEncoder& encoder, const CrossBackgrounds& backgrounds,
                   const UploadProfile& profile, const TextFonts& fonts, std::span<const gfx::Color> colours,
                   int visibleRows);

    void Render(UploadHost& host) override;
    bool TooBig() const override { return buffer_.FrameCount > profile_.MaxFrames; }
    ReceiverSet Receivers() override;
    int FrameCount() const override { return buffer_.FrameCount; }
    void WireFrame(int f, std::vector<uint8_t>& out) const override;
    std::vector<std::vector<uint8_t>> EntryPackets() const override;
    std::vector<uint8_t> EndMark() const override;

    const UploadBuffer<AnimationHeader>& Buffer() const { return buffer_; }

private:
    void RenderEntry(int code, CodePage page);
    void RenderBackgrounds();
    void RenderText(int record, AnimationHeader& header, CodePage page);
    AnimationHeader& StartHeader(int code);

    ProjectModel& project_;
    Tgifinfo& cache_;
    FrameEncoder& encoder_;
    const CrossBackgrounds& backgrounds_;
    UploadProfile profile_;
    TextFonts fonts_;
    std::span<const gfx::Color> colours_;
    int visibleRows_;
    UploadBuffer<AnimationHeader> buffer_;
};

}  // namespace glimora
