#pragma once
// What a frame cache holds in the animation records' slots, frame by frame: two decodings of a
// play list compare by it.

#include <cstdint>
#include <vector>

#include "imaging/listUnit.h"
#include "platform/gfx/bitmap.h"
#include "project/projectRecords.h"

namespace glimora::test {

struct SlotFrames {
    std::vector<int32_t> numbers;
    std::vector<gfx::Bitmap> pictures;
    friend bool operator==(const SlotFrames&, const SlotFrames&) = default;
};

inline std::vector<SlotFrames> Contents(Tgifinfo& cache) {
    std::vector<SlotFrames> held(static_cast<size_t>(kMaxAnimations));
    for (int slot = 0; slot < kMaxAnimations; ++slot)
        for (int i = 0; i < cache.FrameCount(slot); ++i) {
            cache.SelectFrame(slot, i);
            held[size_t(slot)].numbers.push_back(cache.Current().Number);
            held[size_t(slot)].pictures.push_back(cache.Current().Bitmap);
        }
    return held;
}

}  // namespace glimora::test
