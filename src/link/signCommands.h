#pragma once
// The payloads of the three settings the main window sends to the signs: the clock, the weekly
// open/close times and the brightness schedule.

#include <QDateTime>
#include <array>
#include <cstdint>
#include <span>

namespace glimora {

struct OpenCloseTimesRecord;
struct BrightPeriod;

using ClockPayloadBytes = std::array<uint8_t, 7>;
using OpenClosePayloadBytes = std::array<uint8_t, 60>;
using BrightnessPayloadBytes = std::array<uint8_t, 12>;

// Year mod 100, month, day, hour, minute, second in BCD, then the weekday 0 (Sunday) to 6.
ClockPayloadBytes ClockPayload(const QDateTime& time);

// 0x00, the display-when-closed flag (1 or 0), the weekday mask's low byte, for every weekday
// Sunday to Saturday and both periods the open hour, open minute, close hour and close minute,
// then the temperature correction as a two's-complement byte.
OpenClosePayloadBytes OpenClosePayload(const OpenCloseTimesRecord& times, int temperatureCorrection);

// Hour, minute and level index of each of the four periods.
BrightnessPayloadBytes BrightnessPayload(std::span<const BrightPeriod, 4> periods);

}  // namespace glimora
