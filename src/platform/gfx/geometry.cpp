/*
 * Provides mulDiv, a scaled division with a 64-bit intermediate and rounding.
 */
#include "platform/gfx/geometry.h"

#include <cstdlib>
#include <limits>

namespace glimora::gfx {

int mulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t quotient = product / denominator;
    const int64_t remainder = product % denominator;
    // |remainder| < |denominator| ≤ 2^31, so doubling it cannot overflow.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<int64_t>(denominator)))
        quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) return -1;
    return static_cast<int>(quotient);
}

}  // namespace glimora::gfx
