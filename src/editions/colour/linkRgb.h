#pragma once
// The full-colour signs' link: its line, frame and acknowledgement shape, waits and command
// bytes, and the payloads of its two schedule commands.

#include <array>
#include <cstdint>

#include "editions/colour/recordsRgb.h"
#include "link/linkProfile.h"

namespace glimora {

// 57600 baud; frames and acknowledgements without a target byte (66 DD command identifier);
// a longer wait; a frame nobody answers does not stop the operation.
inline constexpr LinkProfile kLinkRgb{
    "57600,N,8,1",  // PortSettings
    57600,          // BaudRate
    false,          // HasTarget
    0,              // SelectTarget: no target byte on this line
    0,              // CommandTarget
    4,              // AckSize
    5,              // Attempts
    160,            // WaitPerReceiverMs
    2000,           // WaitBaseMs
    false,          // SkipAfterSilence
    1,              // SelectCommand
    5,              // ClockCommand
    6,              // OpenCloseCommand
    7,              // BrightnessCommand
};

using OpenClosePayloadRgbBytes = std::array<uint8_t, 60>;
using BrightnessPayloadRgbBytes = std::array<uint8_t, 13>;

// 0x00, the display-when-closed flag (1 or 0), the weekday mask's low byte, the temperature
// correction as a two's-complement byte, then for every weekday Sunday to Saturday and both
// periods the open hour, open minute, close hour and close minute.
OpenClosePayloadRgbBytes OpenClosePayloadRgb(const OpenCloseTimesRecord& times, int temperatureCorrection);

// Hour, minute and level index 0..7 of each of the four periods, then the control mode
// (0 software, 1 hardware).
BrightnessPayloadRgbBytes BrightnessPayloadRgb(const BrightListRgb& list);

}  // namespace glimora
