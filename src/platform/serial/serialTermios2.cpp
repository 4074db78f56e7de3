/*
 * Sets the line fields with any rate through the kernel's TCSETS2 and reads the output rate back
 * with TCGETS2; callers fill TermiosFields from a <termios.h> record.
 */
#include "platform/serial/serialTermios2.h"

// Only the kernel's definitions here: see the header.
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include <cerrno>
#include <cstring>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace glimora::serial_detail {

// The memcpy into c_cc relies on both arrays having this size.
static_assert(sizeof(termios2{}.c_cc) == sizeof(TermiosFields{}.cc));

int SetTermiosWithRate(int fd, const TermiosFields& fields, uint32_t rate) {
    termios2 t{};
    t.c_iflag = fields.iflag;
    t.c_oflag = fields.oflag;
    t.c_cflag = fields.cflag;
    t.c_lflag = fields.lflag;
    t.c_line = fields.line;
    std::memcpy(t.c_cc, fields.cc, sizeof t.c_cc);
    // Clears the speed bits of both directions (the input ones sit IBSHIFT higher) and sets
    // BOTHER, so the driver takes c_ispeed and c_ospeed as the rate itself.
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = rate;
    t.c_ospeed = rate;
    int result;
    do {
        result = ioctl(fd, TCSETS2, &t);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? errno : 0;
}

int ReadOutputRate(int fd, uint32_t& rate) {
    termios2 t{};
    // On failure `rate` is left unchanged.
    if (ioctl(fd, TCGETS2, &t) < 0) return errno;
    rate = t.c_ospeed;
    return 0;
}

}  // namespace glimora::serial_detail
