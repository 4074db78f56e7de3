// The mapping of the port's line settings onto termios, on a pseudo-terminal: any settings are
// either refused with a reason or give raw-mode termios that the terminal takes as they are,
// with the character size, parity, stop bits, flow control and speed the settings name.
// Input: the settings' fields, byte by byte (an enumeration's byte taken modulo its count: the
// settings only ever hold named values).

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fuzzSupport.h"
#include "platform/serial/serialTermios.h"

using namespace glimora;

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Int() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t{Byte()} << (8 * i);
        return static_cast<int32_t>(value);
    }
};

// The terminal side of a pseudo-terminal, and its termios as it was opened.
struct Terminal {
    int controller = -1;
    int terminal = -1;
    termios initial{};
    Terminal() {
        if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0 || tcgetattr(terminal, &initial) != 0)
            fuzz::Fail("no pseudo-terminal");
    }
};

}  // namespace

GLIMORA_FUZZ_TARGET(portsettings) {
    static Terminal pty;
    Reader in{data, size};
    SerialLineSettings s;
    s.baudRate = in.Int();
    s.dataBits = in.Byte();
    s.parity = static_cast<SerialParity>(in.Byte() % 5);
    s.stopBits = static_cast<SerialStopBits>(in.Byte() % 3);
    const uint8_t flags = in.Byte();
    s.parityCheck = flags & 1;
    s.replaceErrors = flags & 2;
    s.discardNull = flags & 4;
    s.outCtsFlow = flags & 8;
    s.outDsrFlow = flags & 16;
    s.dsrSensitivity = flags & 32;
    s.xonXoffOut = flags & 64;
    s.xonXoffIn = flags & 128;
    s.errorChar = in.Byte();
    s.dtrControl = static_cast<SerialDtrControl>(in.Byte() % 3);
    s.rtsControl = static_cast<SerialRtsControl>(in.Byte() % 4);
    s.xonChar = in.Byte();
    s.xoffChar = in.Byte();

    const SerialTermios mapped = BuildTermios(s, pty.initial);
    if (mapped.refusal != nullptr) {
        if (std::strlen(mapped.refusal) == 0) fuzz::Fail("a refusal without a reason");
        return 0;
    }
    if (s.dataBits < 5 || s.dataBits > 8 || s.baudRate <= 0) fuzz::Fail("settings out of range were mapped");
    const termios& t = mapped.tio;
    // Each input starts from the terminal as it was opened, so that no input depends on the one
    // before it.
    tcsetattr(pty.terminal, TCSANOW, &pty.initial);
    int set = 0;
    do set = tcsetattr(pty.terminal, TCSANOW, &t);
    while (set != 0 && errno == EINTR);
    if (set != 0) {
        static char why[160];
        const int error = errno;
        termios now{};
        tcgetattr(pty.terminal, &now);
        std::snprintf(why, sizeof why,
                      "the terminal refused the mapped termios: %s (cflag %o over %o, ispeed %o ospeed %o)",
                      std::strerror(error), unsigned(t.c_cflag), unsigned(now.c_cflag), unsigned(t.c_ispeed),
                      unsigned(t.c_ospeed));
        fuzz::Fail(why);
    }
    termios back{};
    if (tcgetattr(pty.terminal, &back) != 0) fuzz::Fail("cannot read the terminal's termios");

    // Raw bytes both ways, reads that never wait in the driver.
    if ((back.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) != 0 || (back.c_oflag & OPOST) != 0 ||
        (back.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | PARMRK)) != 0 || back.c_cc[VMIN] != 0 ||
        back.c_cc[VTIME] != 0)
        fuzz::Fail("the terminal is not in raw mode");
    // A pseudo-terminal always reads back 8 bits without parity, so those two are checked on what
    // was mapped.
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if ((t.c_cflag & CSIZE) != kSizes[s.dataBits - 5]) fuzz::Fail("another character size");
    if (((t.c_cflag & PARENB) != 0) != (s.parity != SerialParity::None))
        fuzz::Fail("parity on or off against the settings");
    if (((back.c_cflag & CSTOPB) != 0) !=
        (s.stopBits == SerialStopBits::OneAndHalf || s.stopBits == SerialStopBits::Two))
        fuzz::Fail("another number of stop bits");
    if (((back.c_iflag & IXON) != 0) != s.xonXoffOut || ((back.c_iflag & IXOFF) != 0) != s.xonXoffIn)
        fuzz::Fail("software flow control against the settings");
    if (back.c_cc[VSTART] != s.xonChar || back.c_cc[VSTOP] != s.xoffChar) fuzz::Fail("other flow characters");
    const speed_t speed = StandardSpeed(s.baudRate);
    if ((speed == B0) != (mapped.customRate != 0)) fuzz::Fail("a standard rate left to termios2, or the reverse");
    if (speed != B0 && (cfgetospeed(&back) != speed || cfgetispeed(&back) != speed)) fuzz::Fail("another speed");
    return 0;
}
