/*
 * Builds the payloads of the open/close and brightness commands from their records. Each field is
 * cut to its low byte and placed at a fixed position.
 */
#include "editions/colour/linkRgb.h"

namespace glimora {
namespace {

// Keeps the low 8 bits: −3 becomes 0xFD, and 300 (0x12C) becomes 0x2C.
uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

OpenClosePayloadRgbBytes OpenClosePayloadRgb(const OpenCloseTimesRecord& times, int temperatureCorrection) {
    OpenClosePayloadRgbBytes payload{};
    payload[0] = 0x00;
    // Only a value of exactly 1 gives 1; any other value, 2 included, gives 0.
    payload[1] = times.DisplayWhenClosed == 1 ? 1 : 0;
    payload[2] = LowByte(times.DayMask);
    payload[3] = LowByte(temperatureCorrection);
    for (int d = 0; d < 7; ++d)
        for (int i = 0; i < 8; ++i) payload[static_cast<size_t>(4 + 8 * d + i)] = LowByte(times.Days[d].Times[i]);
    return payload;
}

BrightnessPayloadRgbBytes BrightnessPayloadRgb(const BrightListRgb& list) {
    BrightnessPayloadRgbBytes payload{};
    for (int k = 0; k < 4; ++k) {
        const BrightPeriod& period = list.Periods[k];
        payload[static_cast<size_t>(3 * k)] = LowByte(period.Hour);
        payload[static_cast<size_t>(3 * k + 1)] = LowByte(period.Minute);
        // Period k fills bytes 3k to 3k + 2, so the four periods take bytes 0..11 and the control
        // mode takes byte 12.
        payload[static_cast<size_t>(3 * k + 2)] = LowByte(period.Level);
    }
    payload[12] = LowByte(list.ControlMode);
    return payload;
}

}  // namespace glimora
