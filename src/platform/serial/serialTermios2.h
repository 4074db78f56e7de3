#pragma once
// Rates without a speed constant go through the kernel's termios2, whose header cannot share a
// translation unit with <termios.h>; this is the narrow bridge between the two.

#include <cstdint>

namespace glimora::serial_detail {

// The fields termios and termios2 share; the control characters keep their indexes.
struct TermiosFields {
    uint32_t iflag = 0;
    uint32_t oflag = 0;
    uint32_t cflag = 0;
    uint32_t lflag = 0;
    uint8_t line = 0;
    uint8_t cc[19] = {};
};

// Sets `fields` with `rate` in both directions. 0 or an errno value.
int SetTermiosWithRate(int fd, const TermiosFields& fields, uint32_t rate);
// The output rate the driver now uses. 0 or an errno value.
int ReadOutputRate(int fd, uint32_t& rate);

}  // namespace glimora::serial_detail
