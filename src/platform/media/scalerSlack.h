#pragma once
// What swscale reads past the end of a picture handed to it: its readers take a few pixels' bytes
// at a time (a 24-bit pixel as four bytes), so a buffer of gathered points ends with this many
// bytes of slack, lest the last read cross into an unmapped page.

#include <cstddef>

namespace glimora {

inline constexpr size_t kScalerReadSlack = 64;

}  // namespace glimora
