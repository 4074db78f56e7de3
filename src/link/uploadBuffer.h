#pragma once
// The upload's work area, reused by every upload and every edition: the frames the play list
// renders to, in the edition's frame layout, and its entry table. The rendering steps every
// edition shares (a picture, a frame-cache slot, the two backgrounds of clock and text items, a
// text line's slices) store their frames here through the edition's frame encoder.

#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/gfx/gfx.h"

namespace glimora {

class CrossBackgrounds;
class FrameEncoder;
class Tgifinfo;

// The frames of the work area. FrameCount counts every frame rendered; those past the room are
// counted but neither encoded nor stored: an upload that has them is refused anyway. The room is
// taken as frames come, so a short play list does not hold the memory of a long one.
class UploadFrames {
public:
    // Room for `capacity` frames of `frameBytes` bytes each.
    UploadFrames(int capacity, int frameBytes);

    int32_t FrameCount = 0;

    int FrameCapacity() const { return capacity_; }
    int FrameBytes() const { return frameBytes_; }
    // Frames stored: FrameCount kept to the room.
    int StoredFrames() const;
    // Stored frame i, 0..StoredFrames()−1, else std::out_of_range.
    std::span<uint8_t> Frame(int i);
    std::span<const uint8_t> Frame(int i) const;
    // Stored frame f as it goes on the line: `out` becomes the encoder's wire bytes of it.
    void WireFrame(const FrameEncoder& encoder, int f, std::vector<uint8_t>& out) const;

    // ---- Rendering, each step through the edition's encoder; each gives the frames it counted.
    // A picture: one frame, or, with `grey` on an edition that has grey levels, one per bit plane.
    int AddPicture(FrameEncoder& encoder, const gfx::Bitmap& picture, bool grey);
    // Every picture of a frame-cache slot.
    int AddSlot(FrameEncoder& encoder, Tgifinfo& cache, int slot, bool grey);
    // The two backgrounds of a clock or text item, as the project's crosses choice shows them.
    int AddBackgrounds(FrameEncoder& encoder, const CrossBackgrounds& backgrounds, int32_t showCrosses,
                       int32_t crossColours);
    // A line of text as its slices. The text is encoded even past the room, for its width.
    struct TextFrames {
        int Columns;  // the line's width in byte columns
        int Slices;   // frames counted
    };
    TextFrames AddText(FrameEncoder& encoder, const QString& text, const gfx::Font& font, int offset);

protected:
    // Every frame forgotten; the room already taken is kept for the next upload.
    void ResetFrames() { FrameCount = 0; }

private:
    // The room of frame FrameCount, taken now when needed; empty past the room.
    std::span<uint8_t> NextFrame();

    static constexpr int kBlockFrames = 1024;
    int capacity_;
    int frameBytes_;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;  // kBlockFrames frames each
};

// The work area with the edition's entry table of `Entry` records, one or more per play-list
// entry.
template <class Entry>
class UploadBuffer : public UploadFrames {
public:
    UploadBuffer(int frameCapacity, int entryCapacity, int frameBytes)
        : UploadFrames(frameCapacity, frameBytes), entries_(static_cast<size_t>(std::max(entryCapacity, 0))) {}

    int32_t HeaderCount = 0;

    // Both counters to 0.
    void Reset() {
        HeaderCount = 0;
        ResetFrames();
    }
    int HeaderCapacity() const { return static_cast<int>(entries_.size()); }
    // Entry k, 0..HeaderCapacity()−1, else std::out_of_range.
    Entry& Header(int k) {
        if (k < 0 || k >= HeaderCapacity()) throw std::out_of_range("Header index out of range");
        return entries_[static_cast<size_t>(k)];
    }
    // The first HeaderCount entries.
    std::span<const Entry> Headers() const {
        return {entries_.data(), static_cast<size_t>(std::clamp(HeaderCount, 0, HeaderCapacity()))};
    }

private:
    std::vector<Entry> entries_;
};

}  // namespace glimora
