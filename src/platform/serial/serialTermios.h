#pragma once
// The pure mapping from line settings to termios, kept apart from any device so that it can be
// checked on its own.

#include "platform/serial/serialDevice.h"

#include <termios.h>

#include <cstdint>

namespace glimora {

// What to do with a modem-control line after the termios settings are in force.
enum class SerialLineLevel : uint8_t { Leave, On, Off };

struct SerialTermios {
    // Null when the settings map; otherwise why they cannot.
    const char* refusal = nullptr;
    termios tio{};
    // 0 for a rate with its own speed constant; otherwise the rate to set through termios2.
    uint32_t customRate = 0;
    SerialLineLevel dtr = SerialLineLevel::Leave;
    SerialLineLevel rts = SerialLineLevel::Leave;
};

// The speed constant of a standard rate, or B0 when the rate has none.
speed_t StandardSpeed(int32_t rate);

// Raw-mode termios for `settings`, starting from `base` (the port's current termios) so that
// fields the settings do not cover are kept. Settings that termios cannot express are refused,
// never approximated.
SerialTermios BuildTermios(const SerialLineSettings& settings, const termios& base);

}  // namespace glimora
