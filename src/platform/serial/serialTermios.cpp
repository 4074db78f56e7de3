#include "platform/serial/serialTermios.h"

#include <array>
#include <utility>

namespace glimora {
namespace {

constexpr std::array<std::pair<int32_t, speed_t>, 30> kSpeeds{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
}};

SerialTermios Refuse(const char* why) {
    SerialTermios result;
    result.refusal = why;
    return result;
}

}  // namespace

speed_t StandardSpeed(int32_t rate) {
    for (const auto& [value, speed] : kSpeeds)
        if (value == rate) return speed;
    return B0;
}

SerialTermios BuildTermios(const SerialLineSettings& s, const termios& base) {
    // A rate of 0 would mean "hang up" to termios.
    if (s.baudRate <= 0) return Refuse("baud rate must be positive");
    if (s.dataBits < 5 || s.dataBits > 8) return Refuse("data bits must be 5 to 8");
    // UARTs send 1.5 stop bits only for 5-bit characters, where CSTOPB selects them; with
    // 5-bit characters CSTOPB cannot mean 2.
    if (s.stopBits == SerialStopBits::OneAndHalf && s.dataBits != 5) return Refuse("1.5 stop bits need 5 data bits");
    if (s.stopBits == SerialStopBits::Two && s.dataBits == 5) return Refuse("2 stop bits need 6 to 8 data bits");
    // The driver throttles its input at levels of its own (128 bytes of a 4096-byte buffer), not at
    // XonLim/XoffLim; and, having sent XOFF, it goes on sending, whatever TxContinueOnXoff says.
    // Linux has one switch for both directions of RTS/CTS handshaking, so CTS output flow would
    // bring the input side along.
    if (s.rtsControl == SerialRtsControl::Handshake)
        return Refuse("RTS handshaking throttles at the driver's own levels, not XonLim/XoffLim");
    if (s.outCtsFlow) return Refuse("CTS output flow comes only with RTS handshaking");
    if (s.xonXoffIn) return Refuse("XON/XOFF input flow throttles at the driver's own levels, not XonLim/XoffLim");
    if (s.rtsControl == SerialRtsControl::Toggle) return Refuse("RTS toggling is not available");
    if (s.dtrControl == SerialDtrControl::Handshake) return Refuse("DTR handshaking is not available");
    if (s.outDsrFlow) return Refuse("DSR output flow is not available");
    if (s.dsrSensitivity) return Refuse("DSR sensitivity is not available");
    if (s.discardNull) return Refuse("discarding NUL bytes is not available");
    // Received bytes are counted, never looked at, before the reader takes them.
    if (s.eventChar != 0) return Refuse("an event character is not available");
    // With INPCK a byte with a parity error is read as NUL; no other replacement exists.
    if (s.parityCheck && s.replaceErrors && s.errorChar != 0) return Refuse("parity errors can only become NUL");
    // The tty layer tests the stop character first, so equal characters would stop output for good.
    if (s.xonXoffOut && s.xonChar == s.xoffChar) return Refuse("XON and XOFF must differ");

    SerialTermios result;
    termios& t = result.tio;
    t = base;

    // Raw bytes both ways: no line editing, echo, signals, translation or stripping.
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK |
                           IGNPAR | IUCLC | IMAXBEL);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | TOSTOP);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    // CLOCAL: the port works without a carrier. No HUPCL: the link opens and closes the port
    // around every frame, and a hang-up on each close would pulse DTR.
    t.c_cflag |= CLOCAL | CREAD;
    // Reads never wait in the driver; the time-outs are kept by poll.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= kSizes[s.dataBits - 5];
    switch (s.parity) {
        case SerialParity::None:
            break;
        case SerialParity::Odd:
            t.c_cflag |= PARENB | PARODD;
            break;
        case SerialParity::Even:
            t.c_cflag |= PARENB;
            break;
        case SerialParity::Mark:
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case SerialParity::Space:
            t.c_cflag |= PARENB | CMSPAR;
            break;
    }
    // Without INPCK a byte with a parity error passes unchanged; the driver still counts it.
    if (s.parityCheck && s.replaceErrors) t.c_iflag |= INPCK;
    if (s.stopBits != SerialStopBits::One) t.c_cflag |= CSTOPB;
    if (s.xonXoffOut) t.c_iflag |= IXON;
    t.c_cc[VSTART] = s.xonChar;
    t.c_cc[VSTOP] = s.xoffChar;

    const speed_t speed = StandardSpeed(s.baudRate);
    if (speed != B0) {
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
    } else {
        result.customRate = static_cast<uint32_t>(s.baudRate);
    }

    result.dtr = s.dtrControl == SerialDtrControl::Enable ? SerialLineLevel::On : SerialLineLevel::Off;
    result.rts = s.rtsControl == SerialRtsControl::Enable ? SerialLineLevel::On : SerialLineLevel::Off;
    return result;
}

}  // namespace glimora
