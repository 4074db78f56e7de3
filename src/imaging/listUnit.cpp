#include "imaging/listUnit.h"

#include <algorithm>

namespace glimora {

Tgifinfo::Tgifinfo() : empty_(std::make_shared<const TbmpList>()), current_(empty_) {}

void Tgifinfo::Reset() {
    for (auto& list : lists_) std::vector<Frame>().swap(list);
}

void Tgifinfo::ClearSlot(int slot) {
    if (slot < 0 || slot >= kFrameCacheSlots) return;
    std::vector<Frame>().swap(lists_[static_cast<size_t>(slot)]);
}

void Tgifinfo::ClearSlotChecked(int slot) {
    if (IsFillable(slot)) ClearSlot(slot);
}

void Tgifinfo::AddFrame() {
    if (!IsFillable(Slot)) return;
    auto frame = std::make_shared<TbmpList>();
    frame->Number = FrameNumber;
    frame->Bitmap = WorkBitmap;
    lists_[static_cast<size_t>(Slot)].push_back(std::move(frame));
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
    current_ = list[static_cast<size_t>(std::clamp(n, 0, last))];
}

void Tgifinfo::ShiftSlots(int i) {
    if (i < kFirstAnimationSlot || i > kLastAnimationSlot - 1) return;
    // Slot i's frames go; each later animation slot moves down; slot 99 starts empty.
    std::move(lists_.begin() + i + 1, lists_.begin() + kLastAnimationSlot + 1, lists_.begin() + i);
    std::vector<Frame>().swap(lists_[kLastAnimationSlot]);
}

}  // namespace glimora
