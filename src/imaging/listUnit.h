#pragma once
// The frame cache: the decoded frames of every animation the project uses, by slot, so that the
// players and the upload never decode a file twice.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/notice.h"

namespace glimora {

// The index of one frame list in the cache.
enum FrameCacheSlot : int32_t {
    kFirstAnimationSlot = 0,  // slots 0..99: the frames of animation record n
    kLastAnimationSlot = 99,
    kRightArrowSlot = 100,  // the right-arrow parking animation
    kLeftArrowSlot = 101,   // the left-arrow parking animation
    kPreviewSlot = 102,     // the big double-click preview
    kUnusedSlot = 103,      // exists but is never filled
    kFrameCacheSlots = 104,
};

// One cached frame. Its picture is shared with the frames (of any slot) that show the same.
struct TbmpList {
    TbmpList(int32_t number, std::shared_ptr<const gfx::Bitmap> picture)
        : picture_(std::move(picture)), Number(number), Bitmap(*picture_) {}

private:
    friend class Tgifinfo;
    std::shared_ptr<const gfx::Bitmap> picture_;

public:
    int32_t Number = 0;         // position in its animation, 0 for a still picture
    const gfx::Bitmap& Bitmap;  // the frame, at the size its decoder stored it
    // The frame's picture itself, for a holder that keeps it rather than a copy.
    const std::shared_ptr<const gfx::Bitmap>& Picture() const { return picture_; }
};

// Frames made away from the cache, on any thread, to be added to a slot at once.
struct FrameSet {
    std::vector<std::unique_ptr<gfx::Bitmap>> Pictures;  // each distinct picture once
    std::vector<int32_t> Numbers;                        // per frame: its Number
    std::vector<uint32_t> PictureOf;                     // per frame: its picture's index
    size_t Bytes = 0;                                    // the pictures' bytes, as the budget counts them
};

// The cache. Decoders set Slot, empty the slot, then for each frame set FrameNumber, fill
// WorkBitmap and call AddFrame. Players call FrameCount, SelectFrame, then read Current().
// The pictures of all slots together stay within a budget.
class Tgifinfo {
public:
    // What the pictures of a whole project may hold: several thousand frames at the sign's size.
    static constexpr size_t kDefaultBudgetBytes = size_t{128} << 20;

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
    // Appends {FrameNumber, a copy of WorkBitmap} to slot Slot; nothing when Slot is outside
    // 0..102. A picture equal to the slot's last one is shared with it. Gives false, adding
    // nothing, when a new picture would take the cache past its budget.
    bool AddFrame();
    // Appends the set's frames to the slot, its pictures taken as they are. Gives false, adding
    // nothing, when the pictures would take the cache past its budget; a slot outside 0..102
    // adds nothing.
    bool AddFrames(int slot, FrameSet&& frames);
    // The bytes a picture takes from the budget.
    static size_t PictureBytes(const gfx::Bitmap& picture);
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

    // The bytes the pictures of the cache may hold, and hold now (each shared picture once,
    // the current frame's included).
    size_t BudgetBytes() const { return budget_; }
    void SetBudgetBytes(size_t bytes) { budget_ = bytes; }
    size_t UsedBytes() const { return *used_; }
    // What UsedBytes would give once the slot is emptied: the bytes of the pictures that only
    // its frames show go. A slot outside 0..103 changes nothing.
    size_t UsedBytesWithout(int slot) const;

    // Names what the slot's frames were decoded from (a file and how it was decoded), so that
    // another slot decoded from the same can share them; emptying the slot forgets it.
    void SetSource(int slot, const QString& source);
    // True when the slot's frames were decoded from `source` (not empty).
    bool HasSource(int slot, const QString& source) const {
        return IsFillable(slot) && !source.isEmpty() && sources_[static_cast<size_t>(slot)] == source;
    }
    // When another slot holds frames decoded from `source`, the slot (emptied first) takes the
    // same frames and the name, and true is given; otherwise false and nothing changes.
    bool ShareFrames(int slot, const QString& source);

    // Why the slot was left empty: the message of its decoding's failure, kept until the slot
    // is emptied again (and moved with it). Empty when none was given; a slot outside 0..102
    // keeps none.
    void SetFailure(int slot, Notice failure);
    const Notice& Failure(int slot) const;

private:
    using Frame = std::shared_ptr<const TbmpList>;
    static bool IsFillable(int slot) { return slot >= 0 && slot < kUnusedSlot; }
    // The picture, its bytes counted in the cache's until the last frame showing it goes.
    std::shared_ptr<const gfx::Bitmap> Account(std::unique_ptr<gfx::Bitmap> picture, size_t bytes);

    std::array<std::vector<Frame>, kFrameCacheSlots> lists_;
    std::array<QString, kFrameCacheSlots> sources_;
    std::array<Notice, kFrameCacheSlots> failures_;
    // Shared with every picture, which gives its bytes back when the last frame showing it goes.
    std::shared_ptr<size_t> used_;
    size_t budget_ = kDefaultBudgetBytes;
    // Frames are shared with Current, so emptying a slot never leaves it dangling.
    Frame empty_;
    Frame current_;
};

}  // namespace glimora
