/*
 * Stores an upload's encoded frames in blocks that are allocated as frames reach them, up to a
 * capacity, and adds pictures, cache slots, background pairs and text slices through a
 * FrameEncoder. FrameCount goes on counting past the capacity, so the caller can tell how many
 * frames a play list needs even when they do not fit. Only frames below the capacity get storage,
 * and StoredFrames bounds what Frame can read. Each frame is written once through NextFrame and
 * read back by WireFrame for the line.
 */
#include "link/uploadBuffer.h"

#include <algorithm>

#include "imaging/crossPictures.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"

namespace glimora {

UploadFrames::UploadFrames(int capacity, int frameBytes)
    : capacity_(std::max(capacity, 0)), frameBytes_(std::max(frameBytes, 0)) {}

// FrameCount can exceed the capacity, so only the clamped count is reachable.
int UploadFrames::StoredFrames() const { return std::clamp(FrameCount, 0, capacity_); }

std::span<uint8_t> UploadFrames::Frame(int i) {
    if (i < 0 || i >= StoredFrames()) throw std::out_of_range("Frame index out of range");
    const size_t bytes = static_cast<size_t>(frameBytes_);
    // Frame i lies in block i / kBlockFrames, (i % kBlockFrames) frames of frameBytes_ into it.
    return {blocks_[static_cast<size_t>(i / kBlockFrames)].get() + static_cast<size_t>(i % kBlockFrames) * bytes,
            bytes};
}

std::span<const uint8_t> UploadFrames::Frame(int i) const { return const_cast<UploadFrames*>(this)->Frame(i); }

void UploadFrames::WireFrame(const FrameEncoder& encoder, int f, std::vector<uint8_t>& out) const {
    out.resize(static_cast<size_t>(encoder.WireBytes()));
    encoder.WireFrame(Frame(f), out);
}

std::span<uint8_t> UploadFrames::NextFrame() {
    const int i = FrameCount;
    // Past the capacity an empty span comes back; callers still count the frame.
    if (i < 0 || i >= capacity_) return {};
    const size_t block = static_cast<size_t>(i / kBlockFrames);
    const size_t bytes = static_cast<size_t>(frameBytes_);
    // Not cleared: every frame is written whole before it is read.
    while (blocks_.size() <= block) blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlockFrames * bytes));
    return {blocks_[block].get() + static_cast<size_t>(i % kBlockFrames) * bytes, bytes};
}

int UploadFrames::AddPicture(FrameEncoder& encoder, const gfx::Bitmap& picture, bool grey) {
    // Past the room nothing is sent: count the frames, do not encode them.
    if (FrameCount >= capacity_) {
        // PictureFrames only counts, so an oversized list is sized without encoding.
        const int frames = encoder.PictureFrames(grey);
        FrameCount += frames;
        return frames;
    }
    const int frames = encoder.EncodePicture(picture, grey);
    for (int k = 0; k < frames; ++k) {
        const std::span<uint8_t> room = NextFrame();
        // A picture that straddles the capacity stores its first frames and only counts the rest.
        if (!room.empty()) encoder.PictureFrame(k, room);
        ++FrameCount;
    }
    return frames;
}

int UploadFrames::AddSlot(FrameEncoder& encoder, Tgifinfo& cache, int slot, bool grey) {
    const int pictures = cache.FrameCount(slot);
    int frames = 0;
    for (int i = 0; i < pictures; ++i) {
        // Past the room the frame is not selected; AddPicture then only counts, so the bitmap
        // passed is never encoded.
        if (FrameCount < capacity_) cache.SelectFrame(slot, i);
        frames += AddPicture(encoder, cache.Current().Bitmap, grey);
    }
    return frames;
}

int UploadFrames::AddBackgrounds(FrameEncoder& encoder, const CrossBackgrounds& backgrounds, int32_t showCrosses,
                                 int32_t crossColours) {
    // Backgrounds carry no grey levels.
    return AddPicture(encoder, backgrounds.Background(showCrosses, crossColours, true), false) +
           AddPicture(encoder, backgrounds.Background(showCrosses, crossColours, false), false);
}

UploadFrames::TextFrames UploadFrames::AddText(FrameEncoder& encoder, const QString& text, const gfx::Font& font,
                                               int offset) {
    // Text is encoded even past the room; slices beyond the capacity are counted but not stored.
    const int columns = encoder.EncodeText(text, font, offset);
    const int slices = encoder.TextSlices();
    for (int s = 0; s < slices; ++s) {
        const std::span<uint8_t> room = NextFrame();
        if (!room.empty()) encoder.TextSlice(s, room);
        ++FrameCount;
    }
    return {columns, slices};
}

}  // namespace glimora
