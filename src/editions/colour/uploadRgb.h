#pragma once
// The full-colour signs' part of the upload: every play-list entry rendered from its own copy of
// its settings (and an animation from its record) into three-colour frames, eight bit-plane
// frames for each picture of a grey animation, and one entry each; sent as 10-byte entries, 7 to
// a packet, and the colour end mark.

#include <memory>
#include <span>
#include <vector>

#include "editions/colour/uploadWireRgb.h"
#include "imaging/textFonts.h"
#include "link/linkProfile.h"
#include "link/upload.h"
#include "link/uploadBuffer.h"
#include "platform/gfx/gfx.h"

namespace glimora {

class CrossBackgrounds;
class FrameEncoder;
class PlayProjectRgbModel;
class Tgifinfo;
struct PlayItemRgb;

// The largest first frame and frame count an entry can give the signs: 16 bits each.
inline constexpr int32_t kMaxEntryFrameRgb = 0xFFFF;

class UploadContentRgb final : public UploadContent {
public:
    // Renders `project` with the frames of `cache`, through the colour `encoder`, clock and text
    // items on `backgrounds`, texts in the fonts and colours their entries choose; the area holds
    // the profile's MaxFrames frames and MaxHeaders entries.
    UploadContentRgb(PlayProjectRgbModel& project, Tgifinfo& cache, FrameEncoder& encoder,
                     const CrossBackgrounds& backgrounds, const UploadProfile& profile, const TextFonts& fonts,
                     std::span<const gfx::Color> colours);

    // One entry per play-list entry:
    //   animation: its record's speed, loops and grey flag; one frame per picture, eight when grey
    //   hour, date, temperature: the entry's seconds and loops word (the temperature correction),
    //     the clock record's colour + 1; the two backgrounds
    //   text: the entry's speed and loops word, its own colour + 1 and line width; the two
    //     backgrounds, then the slices of its text drawn as the entry's own settings say
    //   anything else: an entry without frames.
    // Each entry announces the frames it stored. No tick counter restarts, no progress is shown.
    void Render(UploadHost& host) override;
    // Over the profile's MaxFrames frames, or an entry whose first frame or frame count does not
    // fit the 16 bits the line gives it: such a play list cannot be described to the signs.
    bool TooBig() const override;
    ReceiverSet Receivers() override;
    int FrameCount() const override { return buffer_.FrameCount; }
    void WireFrame(int f, std::vector<uint8_t>& out) const override;
    std::vector<std::vector<uint8_t>> EntryPackets() const override;
    // The entry count, then the display settings' end byte.
    std::vector<uint8_t> EndMark() const override;

    const UploadBuffer<AnimationHeaderRgb>& Buffer() const { return buffer_; }

private:
    void RenderEntry(const PlayItemRgb& entry, CodePage page);
    int RenderBackgrounds();

    PlayProjectRgbModel& project_;
    Tgifinfo& cache_;
    FrameEncoder& encoder_;
    const CrossBackgrounds& backgrounds_;
    UploadProfile profile_;
    TextFonts fonts_;
    std::span<const gfx::Color> colours_;
    UploadBuffer<AnimationHeaderRgb> buffer_;
};

}  // namespace glimora
