#pragma once
// The frame cache: the decoded frames of every animation the project uses, by slot, so that the
// players and the upload never decode a file twice.

#include "platform/gfx/bitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace glimora {

// The index of one frame list in the cache.
enum FrameCacheSlot : int32_t {
    kFirstAnimationSlot = 0,  // slots 0..99: the frames of animation record n
    kLastAnimationSlot = 99,
    kRightArrowSlot = 100,    // the right-arrow parking animation
    kLeftArrowSlot = 101,     // the left-arrow parking animation
    kPreviewSlot = 102,       // the big double-click preview
    kUnusedSlot = 103,        // exists but is never filled
    kFrameCacheSlots = 104,
};

// One cached frame.
struct TbmpList {
    int32_t Number = 0;   // position in its animation, 0 for a still picture
    gfx::Bitmap Bitmap;  // the frame at its own size
};

// The cache. Decoders set Slot, empty the slot, then for each frame set FrameNumber, fill
// WorkBitmap and call AddFrame. Players call FrameCount, SelectFrame, then read Current().
class Tgifinfo {
public:
    // All slots empty; Current() is an empty frame.
    Tgifinfo();

    int32_t Slot = 0;         // the slot AddFrame appends to
    int32_t FrameNumber = 0;  // the Number AddFrame gives the next frame
    gfx::Bitmap WorkBitmap;   // the picture AddFrame copies

    // Empties all slots; Current() stays readable.
    void Reset();
    // The same as Reset().
    void ClearAll() { Reset(); }
    // Empties one slot; a slot outside 0..103 does nothing.
    void ClearSlot(int slot);
    // Empties slots 0..102; a larger or negative slot does nothing.
    void ClearSlotChecked(int slot);
    // Appends {FrameNumber, an independent copy of WorkBitmap} to slot Slot; nothing when Slot
    // is outside 0..102.
    void AddFrame();
    // Frames of the slot; 0 for a slot outside 0..102.
    int32_t FrameCount(int slot) const;
    // Makes frame n of the slot, n clamped to 0..count−1, the current frame. A slot outside
    // 0..102 leaves the current frame as it was; an empty slot selects an empty (black) frame.
    void SelectFrame(int slot, int n);
    // After animation record i was deleted: slot i is released, slots i+1..99 move down one
    // place and slot 99 is empty. Nothing happens for i outside 0..98; slots 100..103 never move.
    void ShiftSlots(int i);

    // The frame chosen by the last SelectFrame. It stays valid, with its picture, even when its
    // slot is later emptied or shifted; the reference is valid until the next SelectFrame.
    const TbmpList& Current() const { return *current_; }

private:
    using Frame = std::shared_ptr<const TbmpList>;
    static bool IsFillable(int slot) { return slot >= 0 && slot < kUnusedSlot; }

    std::array<std::vector<Frame>, kFrameCacheSlots> lists_;
    // Frames are shared with Current, so emptying a slot never leaves it dangling.
    Frame empty_;
    Frame current_;
};

}  // namespace glimora
