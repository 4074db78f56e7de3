#pragma once
// The clock command's payload read back: year, month, day, hour, minute and second in BCD, then
// the weekday with 0 for Sunday.

#include <QDateTime>
#include <cstdint>
#include <span>

namespace glimora::test {

inline int FromBcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// The time the payload carries (its first six bytes).
inline QDateTime ClockPayloadTime(std::span<const uint8_t> p) {
    return {QDate(2000 + FromBcd(p[0]), FromBcd(p[1]), FromBcd(p[2])),
            QTime(FromBcd(p[3]), FromBcd(p[4]), FromBcd(p[5]))};
}

}  // namespace glimora::test
