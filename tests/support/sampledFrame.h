#pragma once
// The upload tests' oracle: a 48 × 48 picture as the signs take it, sampled by hand from the
// cross layout rather than by the encoder under test.

#include "platform/gfx/gfx.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace glimora::test {

// `Planes` planes of 16 rows of 10 bytes, red first, then green, then blue: byte b of row r holds
// the top arm's row r (b 0..1, x 16..31), the bar's row 16 + r (b 2..7, x 0..47) or the bottom
// arm's row 32 + r (b 8..9, x 16..31), bit 7 the leftmost LED; a channel of `lit` or more lights
// its LED.
template <size_t Planes>
std::array<uint8_t, Planes * 160> SampledFrame48(const gfx::Bitmap& picture, int lit) {
    static_assert(Planes >= 1 && Planes <= 3);
    std::array<uint8_t, Planes * 160> f{};
    for (int r = 0; r < 16; ++r)
        for (int b = 0; b < 10; ++b)
            for (int k = 0; k < 8; ++k) {
                const int x = b < 2 ? 16 + 8 * b + k : b < 8 ? 8 * (b - 2) + k : 16 + 8 * (b - 8) + k;
                const int y = b < 2 ? r : b < 8 ? 16 + r : 32 + r;
                const gfx::Color c = picture.pixel(x, y);
                const int channels[3] = {c.red(), c.green(), c.blue()};
                for (size_t plane = 0; plane < Planes; ++plane)
                    if (channels[plane] >= lit) f[plane * 160 + size_t(r * 10 + b)] |= uint8_t(0x80 >> k);
            }
    return f;
}

}  // namespace glimora::test
