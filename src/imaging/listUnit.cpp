/*
 * Keeps decoded frames in per-slot lists of shared frames, where each frame shares a counted
 * picture with repeats, shared slots and the current frame. Account ties each picture's bytes to a
 * counter that every picture's deleter also holds, so UsedBytes falls only when the last holder
 * lets go. AddFrame and AddFrames check the remaining room before accounting anything. SelectFrame
 * points current_ at a frame that its own reference keeps alive through clears and shifts.
 */
#include "imaging/listUnit.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace glimora {

// Counts whole stored rows, padding included: 48 rows of 192 bytes per line take 9216 bytes.
size_t Tgifinfo::PictureBytes(const gfx::Bitmap& picture) {
    return static_cast<size_t>(picture.bytesPerLine()) * static_cast<size_t>(picture.height());
}

std::shared_ptr<const gfx::Bitmap> Tgifinfo::Account(std::unique_ptr<gfx::Bitmap> picture, size_t bytes) {
    *used_ += bytes;
    // The deleter holds its own reference to the counter, so a picture held past the cache's life
    // still gives its bytes back without touching a freed counter.
    return std::shared_ptr<const gfx::Bitmap>(picture.release(), [used = used_, bytes](const gfx::Bitmap* p) {
        *used -= bytes;
        delete p;
    });
}

Tgifinfo::Tgifinfo()
    : used_(std::make_shared<size_t>(0)),
      empty_(std::make_shared<const TbmpList>(0, std::make_shared<const gfx::Bitmap>())),
      current_(empty_) {}

void Tgifinfo::Reset() {
    // Swapping with a fresh vector frees the capacity too; frames still held elsewhere, such as
    // current_, survive.
    for (auto& list : lists_) std::vector<Frame>().swap(list);
    for (QString& source : sources_) source.clear();
    failures_.fill(Notice());
}

void Tgifinfo::ClearSlot(int slot) {
    if (slot < 0 || slot >= kFrameCacheSlots) return;
    std::vector<Frame>().swap(lists_[static_cast<size_t>(slot)]);
    sources_[static_cast<size_t>(slot)].clear();
    failures_[static_cast<size_t>(slot)] = Notice();
}

size_t Tgifinfo::UsedBytesWithout(int slot) const {
    if (slot < 0 || slot >= kFrameCacheSlots) return *used_;
    // A frame that only the slot holds goes with it; a picture goes with the last of those
    // frames showing it when nothing else (another slot, the current frame, a display) holds it.
    std::unordered_map<const gfx::Bitmap*, std::pair<long, long>> going;  // frames going, holders
    for (const Frame& frame : lists_[static_cast<size_t>(slot)]) {
        // A frame also held by current_ or by another slot's list stays, and its picture with it.
        if (frame.use_count() != 1) continue;
        auto& [frames, holders] = going[frame->picture_.get()];
        ++frames;
        holders = frame->picture_.use_count();
    }
    size_t freed = 0;
    for (const auto& [picture, counts] : going)
        if (counts.first == counts.second) freed += PictureBytes(*picture);
    return *used_ - std::min(freed, *used_);
}

void Tgifinfo::ClearSlotChecked(int slot) {
    if (IsFillable(slot)) ClearSlot(slot);
}

bool Tgifinfo::AddFrame() {
    if (!IsFillable(Slot)) return true;
    std::vector<Frame>& list = lists_[static_cast<size_t>(Slot)];
    std::shared_ptr<const gfx::Bitmap> picture;
    // Animations often repeat a picture (a frame that changes nothing, a still video): the
    // repeat costs no pixels.
    if (!list.empty() && list.back()->Bitmap == WorkBitmap) {
        picture = list.back()->picture_;
    } else {
        const size_t bytes = PictureBytes(WorkBitmap);
        // Remaining room, zero rather than wrapping when used exceeds a lowered budget: budget 100
        // and used 120 give room 0.
        if (bytes > budget_ - std::min(*used_, budget_)) return false;
        picture = Account(std::make_unique<gfx::Bitmap>(WorkBitmap), bytes);
    }
    list.push_back(std::make_shared<const TbmpList>(FrameNumber, std::move(picture)));
    return true;
}

bool Tgifinfo::AddFrames(int slot, FrameSet&& frames) {
    if (!IsFillable(slot)) return true;
    size_t total = 0;
    for (const std::unique_ptr<gfx::Bitmap>& picture : frames.Pictures) total += PictureBytes(*picture);
    // Every picture is summed first, so a refusal accounts nothing.
    if (total > budget_ - std::min(*used_, budget_)) return false;
    std::vector<std::shared_ptr<const gfx::Bitmap>> pictures;
    pictures.reserve(frames.Pictures.size());
    for (std::unique_ptr<gfx::Bitmap>& picture : frames.Pictures) {
        const size_t bytes = PictureBytes(*picture);
        pictures.push_back(Account(std::move(picture), bytes));
    }
    std::vector<Frame>& list = lists_[static_cast<size_t>(slot)];
    list.reserve(list.size() + frames.Numbers.size());
    for (size_t i = 0; i < frames.Numbers.size(); ++i)
        list.push_back(std::make_shared<const TbmpList>(frames.Numbers[i], pictures[frames.PictureOf[i]]));
    return true;
}

int32_t Tgifinfo::FrameCount(int slot) const {
    if (!IsFillable(slot)) return 0;
    return static_cast<int32_t>(lists_[static_cast<size_t>(slot)].size());
}

void Tgifinfo::SelectFrame(int slot, int n) {
    if (!IsFillable(slot)) return;
    const auto& list = lists_[static_cast<size_t>(slot)];
    if (list.empty()) {
        current_ = empty_;
        return;
    }
    const int last = static_cast<int>(list.size()) - 1;
    // Example: five frames and n = 9 select frame 4; n = −1 selects frame 0.
    current_ = list[static_cast<size_t>(std::clamp(n, 0, last))];
}

void Tgifinfo::ShiftSlots(int i) {
    if (i < kFirstAnimationSlot || i > kLastAnimationSlot - 1) return;
    // Slot i's frames go; each later animation slot moves down; slot 99 starts empty.
    std::move(lists_.begin() + i + 1, lists_.begin() + kLastAnimationSlot + 1, lists_.begin() + i);
    std::move(sources_.begin() + i + 1, sources_.begin() + kLastAnimationSlot + 1, sources_.begin() + i);
    std::move(failures_.begin() + i + 1, failures_.begin() + kLastAnimationSlot + 1, failures_.begin() + i);
    std::vector<Frame>().swap(lists_[kLastAnimationSlot]);
    sources_[kLastAnimationSlot].clear();
    failures_[kLastAnimationSlot] = Notice();
}

void Tgifinfo::SetSource(int slot, const QString& source) {
    if (IsFillable(slot)) sources_[static_cast<size_t>(slot)] = source;
}

bool Tgifinfo::ShareFrames(int slot, const QString& source) {
    if (!IsFillable(slot) || source.isEmpty()) return false;
    // Slots 0..102 are searched in order and the first match's list is copied, so both slots hold
    // the same frames and pictures at no extra bytes.
    for (int other = 0; other < kUnusedSlot; ++other) {
        if (other == slot || sources_[static_cast<size_t>(other)] != source) continue;
        lists_[static_cast<size_t>(slot)] = lists_[static_cast<size_t>(other)];
        sources_[static_cast<size_t>(slot)] = source;
        failures_[static_cast<size_t>(slot)] = Notice();
        return true;
    }
    return false;
}

void Tgifinfo::SetFailure(int slot, Notice failure) {
    if (IsFillable(slot)) failures_[static_cast<size_t>(slot)] = std::move(failure);
}

const Notice& Tgifinfo::Failure(int slot) const {
    // A slot out of range gets a static empty notice, so the returned reference stays valid.
    static const Notice kNone;
    return IsFillable(slot) ? failures_[static_cast<size_t>(slot)] : kNone;
}

}  // namespace glimora
