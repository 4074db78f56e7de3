/*
 * Checks that BuildTermios turns a SerialLineSettings into a termios for a raw port, each time
 * starting from CookedBase so that every flag the mapping must clear is already set. Each test
 * reads the result's tio, customRate, dtr and rts, and its refusal, which is null when termios can
 * express the settings and non-null otherwise. StandardSpeed gives B0 for a rate with no speed
 * constant, and BuildTermios then carries that rate in customRate instead of refusing it. The
 * refusal table applies each change alone to default settings.
 */
#include "platform/serial/serialTermios.h"

#include <gtest/gtest.h>

#include <string>

namespace glimora {
namespace {

// A base termios in cooked mode with everything the mapping must clear switched on.
termios CookedBase() {
    // Value-initialised, so every field the function does not set starts at zero.
    termios t{};
    t.c_iflag = ICRNL | IXON | IXOFF | INPCK | ISTRIP | BRKINT | IGNPAR;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    t.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 5;
    // 38400 differs from the expected 9600, so the speed checks show the mapping wrote the speed
    // rather than keeping the base's.
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

TEST(SerialTermios, NineSixHundredEightNoneOneIsRawWithNothingElse) {
    // Default-constructed settings mean 9600 baud, 8 data bits, no parity, one stop bit, with DTR
    // and RTS off, as the expectations below require.
    const SerialTermios m = BuildTermios(SerialLineSettings{}, CookedBase());
    ASSERT_EQ(m.refusal, nullptr);
    EXPECT_EQ(cfgetospeed(&m.tio), B9600);
    EXPECT_EQ(cfgetispeed(&m.tio), B9600);
    EXPECT_EQ(m.customRate, 0u);
    EXPECT_EQ(m.tio.c_cflag & CSIZE, tcflag_t(CS8));
    // CMSPAR is in the mask though the base lacks it, so the check also shows no mark or space
    // parity is added.
    EXPECT_EQ(m.tio.c_cflag & (PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL), 0u);
    EXPECT_EQ(m.tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(m.tio.c_iflag & (ICRNL | IXON | IXOFF | INPCK | ISTRIP | BRKINT | IGNPAR), 0u);
    EXPECT_EQ(m.tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(m.tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    // The base's VMIN 1 and VTIME 5 must both become 0, so a read returns at once with whatever
    // bytes are waiting.
    EXPECT_EQ(m.tio.c_cc[VMIN], 0);
    EXPECT_EQ(m.tio.c_cc[VTIME], 0);
    // DTR and RTS held off, as the settings say.
    EXPECT_EQ(m.dtr, SerialLineLevel::Off);
    EXPECT_EQ(m.rts, SerialLineLevel::Off);
}

TEST(SerialTermios, CharacterFormats) {
    struct Case {
        uint8_t dataBits;
        SerialParity parity;
        SerialStopBits stop;
        tcflag_t expected;
    };
    // Mark parity is CMSPAR with PARODD and space is CMSPAR without it; 1.5 stop bits with 5 data
    // bits maps to CSTOPB.
    const Case cases[] = {
        {5, SerialParity::None, SerialStopBits::OneAndHalf, CS5 | CSTOPB},
        {6, SerialParity::Odd, SerialStopBits::One, CS6 | PARENB | PARODD},
        {7, SerialParity::Even, SerialStopBits::Two, CS7 | PARENB | CSTOPB},
        {8, SerialParity::Mark, SerialStopBits::One, CS8 | PARENB | CMSPAR | PARODD},
        {8, SerialParity::Space, SerialStopBits::Two, CS8 | PARENB | CMSPAR | CSTOPB},
    };
    for (const Case& c : cases) {
        SerialLineSettings s;
        s.dataBits = c.dataBits;
        s.parity = c.parity;
        s.stopBits = c.stop;
        const SerialTermios m = BuildTermios(s, CookedBase());
        // int() makes the uint8_t print as a number instead of a character when a row fails.
        ASSERT_EQ(m.refusal, nullptr) << int(c.dataBits);
        EXPECT_EQ(m.tio.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.expected) << int(c.dataBits);
    }
}

TEST(SerialTermios, FlowControlAndLineLevels) {
    SerialLineSettings s;
    s.dtrControl = SerialDtrControl::Enable;
    // Output XON/XOFF alone sets only IXON; IXOFF stays clear because input flow is not asked for.
    s.xonXoffOut = true;
    s.xonChar = 0x11;
    s.xoffChar = 0x13;
    const SerialTermios m = BuildTermios(s, CookedBase());
    ASSERT_EQ(m.refusal, nullptr);
    EXPECT_EQ(m.tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(m.tio.c_iflag & (IXON | IXOFF), tcflag_t(IXON));
    EXPECT_EQ(m.tio.c_cc[VSTART], 0x11);
    EXPECT_EQ(m.tio.c_cc[VSTOP], 0x13);
    EXPECT_EQ(m.dtr, SerialLineLevel::On);
    EXPECT_EQ(m.rts, SerialLineLevel::Off);

    SerialLineSettings enabled;
    enabled.rtsControl = SerialRtsControl::Enable;
    EXPECT_EQ(BuildTermios(enabled, CookedBase()).rts, SerialLineLevel::On);
}

TEST(SerialTermios, ParityCheckingKeepsOrZeroesBadBytes) {
    SerialLineSettings s;
    s.parity = SerialParity::Even;
    s.parityCheck = true;
    // Checked but not replaced: bad bytes pass unchanged and are only counted.
    EXPECT_EQ(BuildTermios(s, CookedBase()).tio.c_iflag & INPCK, 0u);
    // With errorChar 0, bad bytes are to become NUL, which INPCK gives on its own, so parity
    // checking is switched on only now.
    s.replaceErrors = true;
    s.errorChar = 0;
    EXPECT_NE(BuildTermios(s, CookedBase()).tio.c_iflag & INPCK, 0u);
}

TEST(SerialTermios, RatesWithoutASpeedConstantGoThroughTermios2) {
    SerialLineSettings s;
    s.baudRate = 250000;
    const SerialTermios m = BuildTermios(s, CookedBase());
    ASSERT_EQ(m.refusal, nullptr);
    // 250000 has no speed constant, so it travels in customRate, while standard rates such as
    // 57600 keep their B constant.
    EXPECT_EQ(m.customRate, 250000u);
    EXPECT_EQ(StandardSpeed(57600), B57600);
    EXPECT_EQ(StandardSpeed(4000000), B4000000);
    EXPECT_EQ(StandardSpeed(250000), B0);
}

TEST(SerialTermios, RefusesWhatTermiosCannotExpress) {
    struct Case {
        const char* name;
        void (*change)(SerialLineSettings&);
    };
    // Each case changes one default setting, or two where they only mean something together, and
    // every one must be refused.
    const Case cases[] = {
        {"rate 0", [](SerialLineSettings& s) { s.baudRate = 0; }},
        {"negative rate", [](SerialLineSettings& s) { s.baudRate = -9600; }},
        {"1.5 stop bits with 8 data bits", [](SerialLineSettings& s) { s.stopBits = SerialStopBits::OneAndHalf; }},
        {"1.5 stop bits with 6 data bits",
         [](SerialLineSettings& s) {
             // 1.5 stop bits pass only with 5 data bits, as CharacterFormats shows, so 6 and 8 are
             // refused here.
             s.stopBits = SerialStopBits::OneAndHalf;
             s.dataBits = 6;
         }},
        {"2 stop bits with 5 data bits",
         [](SerialLineSettings& s) {
             s.stopBits = SerialStopBits::Two;
             s.dataBits = 5;
         }},
        {"9 data bits", [](SerialLineSettings& s) { s.dataBits = 9; }},
        {"CTS flow without RTS handshake", [](SerialLineSettings& s) { s.outCtsFlow = true; }},
        {"RTS handshake without CTS flow", [](SerialLineSettings& s) { s.rtsControl = SerialRtsControl::Handshake; }},
        // The driver throttles its input at its own levels, never at XonLim/XoffLim, and goes
        // on sending after its own XOFF, whatever TxContinueOnXoff says.
        {"RTS/CTS handshaking",
         [](SerialLineSettings& s) {
             // CTS flow and RTS handshake are refused apart, and together as well for the reasons
             // in the note above.
             s.outCtsFlow = true;
             s.rtsControl = SerialRtsControl::Handshake;
         }},
        {"XON/XOFF input", [](SerialLineSettings& s) { s.xonXoffIn = true; }},
        {"XON/XOFF input, sending on after XOFF",
         [](SerialLineSettings& s) {
             s.xonXoffIn = true;
             s.txContinueOnXoff = true;
         }},
        {"an event character", [](SerialLineSettings& s) { s.eventChar = '\n'; }},
        {"RTS toggle", [](SerialLineSettings& s) { s.rtsControl = SerialRtsControl::Toggle; }},
        {"DTR handshake", [](SerialLineSettings& s) { s.dtrControl = SerialDtrControl::Handshake; }},
        {"DSR flow", [](SerialLineSettings& s) { s.outDsrFlow = true; }},
        {"DSR sensitivity", [](SerialLineSettings& s) { s.dsrSensitivity = true; }},
        {"discard NUL", [](SerialLineSettings& s) { s.discardNull = true; }},
        {"replace by a character",
         [](SerialLineSettings& s) {
             s.parityCheck = true;
             s.replaceErrors = true;
             s.errorChar = '?';
         }},
        {"equal XON and XOFF",
         [](SerialLineSettings& s) {
             // Output XON/XOFF is refused when XON and XOFF are the same character.
             s.xonXoffOut = true;
             s.xoffChar = s.xonChar;
         }},
    };
    for (const Case& c : cases) {
        SerialLineSettings s;
        // Fresh defaults each time, so only this case's change can cause the refusal.
        c.change(s);
        EXPECT_NE(BuildTermios(s, CookedBase()).refusal, nullptr) << c.name;
    }
}

}  // namespace
}  // namespace glimora
