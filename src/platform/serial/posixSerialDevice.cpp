// The termios serial device.

#include "platform/serial/serialDevice.h"
#include "platform/serial/serialTermios.h"
#include "platform/serial/serialTermios2.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace glimora {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr uint32_t kMaxDword = std::numeric_limits<uint32_t>::max();
// How often the event wait looks at what poll cannot wait for: new bytes behind unread ones,
// and the modem-line and error counters.
constexpr int kRecheckMs = 10;
constexpr uint32_t kLineEvents =
    serial::kEvCts | serial::kEvDsr | serial::kEvRlsd | serial::kEvRing | serial::kEvBreak | serial::kEvErr;

// A port without modem lines (a pseudo-terminal) answers these.
bool NoSuchFeature(int error) { return error == ENOTTY || error == EINVAL; }

int Ioctl(int fd, unsigned long request, void* argument) {
    int result;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? errno : 0;
}

int ReadCounters(int fd, serial_icounter_struct& counters) {
    std::memset(&counters, 0, sizeof counters);
    return Ioctl(fd, TIOCGICOUNT, &counters);
}

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    return static_cast<int>(std::min<int64_t>(left, std::numeric_limits<int>::max()));
}

int ShorterWait(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

class PosixSerialDevice final : public SerialDevice {
public:
    ~PosixSerialDevice() override { Close(); }

    int Open(const std::string& path) override {
        if (fd_ >= 0) return EBUSY;
        // O_NOCTTY: a port never becomes our controlling terminal. O_NONBLOCK: the open does not
        // wait for a carrier; blocking reads and writes are kept by poll.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return errno;
        if (!::isatty(fd)) {
            ::close(fd);
            return ENOTTY;
        }
        // flock: another program (or our own probe) sees the port as taken.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(fd);
            return error;
        }
        // TIOCEXCL: the kernel refuses further opens of the port while we hold it.
        ::ioctl(fd, TIOCEXCL);
        const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake < 0) {
            const int error = errno;
            ::close(fd);
            return error;
        }
        // Bytes that came in while the port was closed belong to nobody.
        ::tcflush(fd, TCIFLUSH);

        fd_ = fd;
        wakeFd_ = wake;
        mask_ = 0;
        cancel_ = false;
        txPending_ = false;
        bytesTaken_ = 0;
        seenArrivals_ = 0;
        above80_ = false;
        watchingTx_ = false;
        hungUp_ = false;
        lsrAvailable_ = true;
        countersAvailable_ = ReadCounters(fd_, errorBase_) == 0;
        lineCountersAvailable_ = countersAvailable_;
        lineBase_ = errorBase_;
        return 0;
    }

    bool IsOpen() const override { return fd_ >= 0; }

    void Close() override {
        if (fd_ < 0) return;
        // What was written goes out: the close waits as long as the bytes still queued need on
        // the line, and drops only what a stalled line still holds after that.
        WaitForOutput();
        DropOutput();
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        ::close(wakeFd_);
        fd_ = -1;
        wakeFd_ = -1;
    }

    int ApplyLine(const SerialLineSettings& settings) override {
        if (fd_ < 0) return EBADF;
        termios current{};
        if (::tcgetattr(fd_, &current) != 0) return errno;
        const SerialTermios mapped = BuildTermios(settings, current);
        if (mapped.refusal) return EINVAL;

        // The driver keeps a port's settings from one open to the next: a port opened around
        // every frame has them in force already, and setting them again would only cost time.
        const bool inForce = mapped.customRate == 0 && std::memcmp(&current, &mapped.tio, sizeof current) == 0;
        if (!inForce)
            if (const int error = SetTermios(mapped)) return error;

        if (const int error = SetLineLevel(TIOCM_DTR, mapped.dtr)) return error;
        if (const int error = SetLineLevel(TIOCM_RTS, mapped.rts)) return error;
        baudRate_ = settings.baudRate;
        return 0;
    }

    int SetQueueSizes(int32_t inputSize, int32_t outputSize) override {
        if (fd_ < 0) return EBADF;
        // The serial and USB-serial drivers hold one page of output, and no call resizes it: a
        // larger queue cannot be had. The input size only sets where "80 % full" lies.
        if (outputSize > TransmitQueueBytes()) return EINVAL;
        inputSize_ = inputSize;
        return 0;
    }

    int SetTimeouts(const SerialTimeouts& timeouts) override {
        if (fd_ < 0) return EBADF;
        timeouts_ = timeouts;
        return 0;
    }

    int Purge(uint32_t flags) override {
        if (fd_ < 0) return EBADF;
        // Transfers are synchronous, so aborting a write can only mean dropping what the driver
        // still holds of it; there is never a read in flight to abort.
        if (flags & (serial::kPurgeTxAbort | serial::kPurgeTxClear))
            if (const int error = DropOutput()) return error;
        if (flags & serial::kPurgeRxClear) {
            int pending = 0;
            if (::ioctl(fd_, FIONREAD, &pending) < 0) pending = 0;
            if (::tcflush(fd_, TCIFLUSH) != 0) return errno;
            // Discarded bytes count as taken, so the event wait does not wait for them again.
            bytesTaken_ += static_cast<uint64_t>(std::max(pending, 0));
        }
        return 0;
    }

    int ClearErrors(SerialQueueStatus& status) override {
        status = {};
        if (fd_ < 0) return EBADF;
        int count = 0;
        if (const int error = Ioctl(fd_, FIONREAD, &count)) return error;
        status.inQueue = static_cast<uint32_t>(std::max(count, 0));
        count = 0;
        if (const int error = Ioctl(fd_, TIOCOUTQ, &count); error && !NoSuchFeature(error)) return error;
        status.outQueue = static_cast<uint32_t>(std::max(count, 0));
        if (countersAvailable_) {
            serial_icounter_struct now;
            const int error = ReadCounters(fd_, now);
            if (error == 0) {
                if (now.frame != errorBase_.frame) status.errors |= serial::kErrFrame;
                if (now.parity != errorBase_.parity) status.errors |= serial::kErrParity;
                if (now.overrun != errorBase_.overrun) status.errors |= serial::kErrOverrun;
                if (now.buf_overrun != errorBase_.buf_overrun) status.errors |= serial::kErrRxOver;
                if (now.brk != errorBase_.brk) status.errors |= serial::kErrBreak;
                errorBase_ = now;
            } else if (NoSuchFeature(error)) {
                countersAvailable_ = false;
            } else {
                return error;
            }
        }
        return 0;
    }

    int ModemStatus(uint32_t& lines) override {
        lines = 0;
        if (fd_ < 0) return EBADF;
        int bits = 0;
        if (const int error = Ioctl(fd_, TIOCMGET, &bits)) return NoSuchFeature(error) ? 0 : error;
        if (bits & TIOCM_CTS) lines |= serial::kModemCts;
        if (bits & TIOCM_DSR) lines |= serial::kModemDsr;
        if (bits & TIOCM_RNG) lines |= serial::kModemRing;
        if (bits & TIOCM_CAR) lines |= serial::kModemRlsd;
        return 0;
    }

    int Write(std::span<const uint8_t> data, size_t& written) override {
        written = 0;
        if (fd_ < 0) return EBADF;
        if (data.empty()) return 0;
        const uint64_t multiplier = static_cast<uint32_t>(timeouts_.writeTotalMultiplier);
        const uint64_t constant = static_cast<uint32_t>(timeouts_.writeTotalConstant);
        const bool limited = multiplier != 0 || constant != 0;
        const Clock::time_point deadline =
            Clock::now() + milliseconds(std::min<uint64_t>(multiplier * data.size() + constant, uint64_t(1) << 40));

        int error = 0;
        while (written < data.size()) {
            const ssize_t n = ::write(fd_, data.data() + written, data.size() - written);
            if (n > 0) {
                written += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) {
                error = errno;
                break;
            }
            // The driver's queue is full: wait for room until the write time-out.
            const int wait = limited ? MillisecondsUntil(deadline) : -1;
            if (wait == 0) break;
            pollfd p{fd_, POLLOUT, 0};
            const int ready = ::poll(&p, 1, wait);
            if (ready < 0 && errno != EINTR) {
                error = errno;
                break;
            }
            if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                error = EIO;
                break;
            }
        }
        if (written > 0) {
            txPending_ = true;
            Wake();
        }
        return error;
    }

    int PendingOutput(uint32_t& bytes) override {
        bytes = 0;
        if (fd_ < 0) return EBADF;
        if (hungUp_) return 0;
        int queued = 0;
        if (const int error = Ioctl(fd_, TIOCOUTQ, &queued)) return NoSuchFeature(error) ? 0 : error;
        if (queued > 0) {
            bytes = static_cast<uint32_t>(queued);
            return 0;
        }
        // The driver's queue does not count the byte in the transmitter; a UART tells when it is
        // empty too. Drivers without the query answer with ENOTTY, EINVAL or EIO.
        if (lsrAvailable_) {
            unsigned int lsr = 0;
            if (Ioctl(fd_, TIOCSERGETLSR, &lsr) != 0)
                lsrAvailable_ = false;
            else if (!(lsr & TIOCSER_TEMT))
                bytes = 1;
        }
        return 0;
    }

    int Read(std::span<uint8_t> into, size_t& got) override {
        got = 0;
        if (fd_ < 0) return EBADF;
        if (into.empty()) return 0;
        const uint32_t interval = static_cast<uint32_t>(timeouts_.readInterval);
        const uint32_t multiplier = static_cast<uint32_t>(timeouts_.readTotalMultiplier);
        const uint32_t constant = static_cast<uint32_t>(timeouts_.readTotalConstant);

        bool ended = false;  // end of file: the other side hung up
        Clock::time_point lastByte = Clock::now();
        auto takeAvailable = [&]() -> int {
            while (got < into.size()) {
                const ssize_t n = ::read(fd_, into.data() + got, into.size() - got);
                if (n > 0) {
                    got += static_cast<size_t>(n);
                    bytesTaken_ += static_cast<uint64_t>(n);
                    lastByte = Clock::now();
                    continue;
                }
                if (n == 0) {
                    ended = true;
                    return 0;
                }
                if (errno == EINTR) continue;
                return errno == EAGAIN ? 0 : errno;
            }
            return 0;
        };
        // Waits up to `ms` (-1: no limit) for input; false when the line hung up.
        auto waitInput = [&](int ms) -> bool {
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, ms);
            return !(ready > 0 && !(p.revents & POLLIN) && (p.revents & (POLLHUP | POLLERR | POLLNVAL)));
        };

        // The read returns at once with whatever is queued.
        if (interval == kMaxDword && multiplier == 0 && constant == 0) return takeAvailable();
        // The read returns at once with what is queued, else waits up to `constant` for a byte.
        if (interval == kMaxDword && multiplier == kMaxDword && constant > 0 && constant < kMaxDword) {
            if (const int error = takeAvailable(); error || got > 0 || ended) return error;
            waitInput(static_cast<int>(std::min<uint32_t>(constant, std::numeric_limits<int>::max())));
            return takeAvailable();
        }

        const bool totalLimit = multiplier != 0 || constant != 0;
        const uint64_t totalMs = std::min<uint64_t>(uint64_t(multiplier) * into.size() + constant, uint64_t(1) << 40);
        const Clock::time_point deadline = Clock::now() + milliseconds(totalMs);
        const bool intervalLimit = interval != 0 && interval != kMaxDword;
        for (;;) {
            if (const int error = takeAvailable(); error || got == into.size() || ended) return error;
            int wait = totalLimit ? MillisecondsUntil(deadline) : -1;
            if (totalLimit && wait == 0) return 0;
            if (intervalLimit && got > 0) {
                const int gap = MillisecondsUntil(lastByte + milliseconds(interval));
                if (gap == 0) return 0;
                wait = ShorterWait(wait, gap);
            }
            if (!waitInput(wait)) return takeAvailable();
        }
    }

    bool Gone() override {
        if (fd_ < 0) return false;
        // A line that was hung up reports it to every poll, whatever was asked for.
        pollfd p{fd_, 0, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, 0);
        } while (ready < 0 && errno == EINTR);
        return ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    int SetEventMask(uint32_t mask) override {
        if (fd_ < 0) return EBADF;
        mask_ = mask;
        Wake();
        return 0;
    }

    int WaitEvent(uint32_t& events) override {
        events = 0;
        if (fd_ < 0) return EBADF;
        for (;;) {
            if (cancel_.exchange(false)) {
                DrainWake();
                return 0;
            }
            const uint32_t mask = mask_;
            if (txPending_.exchange(false) && (mask & serial::kEvTxEmpty)) watchingTx_ = true;
            uint32_t found = 0;
            int timeout = -1;
            bool watchInput = false;

            // Every arrival is reported once, whether or not the reader has taken it since: the
            // count of arrivals is what was taken plus what is queued.
            int pending = 0;
            if (::ioctl(fd_, FIONREAD, &pending) < 0 || pending < 0) pending = 0;
            const uint64_t arrived = bytesTaken_ + static_cast<uint64_t>(pending);
            if (arrived > seenArrivals_) {
                seenArrivals_ = arrived;
                if (pending > 0) found |= serial::kEvRxChar;
            }
            const int64_t inputSize = inputSize_;
            const bool above80 = inputSize > 0 && int64_t(pending) * 5 >= inputSize * 4;
            if (above80 && !above80_) found |= serial::kEvRx80Full;
            above80_ = above80;
            if ((mask & (serial::kEvRxChar | serial::kEvRx80Full)) && !hungUp_) {
                // Unread bytes keep the device readable, so poll would not wait; look again soon.
                if (pending == 0)
                    watchInput = true;
                else
                    timeout = kRecheckMs;
            }

            if (watchingTx_) {
                int queued = 0;
                if (hungUp_ || ::ioctl(fd_, TIOCOUTQ, &queued) < 0) queued = 0;
                if (queued <= 0) {
                    watchingTx_ = false;
                    found |= serial::kEvTxEmpty;
                } else {
                    timeout = ShorterWait(timeout, DrainMilliseconds(queued));
                }
            }

            if (lineCountersAvailable_ && (mask & kLineEvents)) {
                serial_icounter_struct now;
                if (ReadCounters(fd_, now) == 0) {
                    if (now.cts != lineBase_.cts) found |= serial::kEvCts;
                    if (now.dsr != lineBase_.dsr) found |= serial::kEvDsr;
                    if (now.dcd != lineBase_.dcd) found |= serial::kEvRlsd;
                    if (now.rng != lineBase_.rng) found |= serial::kEvRing;
                    if (now.brk != lineBase_.brk) found |= serial::kEvBreak;
                    if (now.frame != lineBase_.frame || now.overrun != lineBase_.overrun ||
                        now.parity != lineBase_.parity || now.buf_overrun != lineBase_.buf_overrun)
                        found |= serial::kEvErr;
                    lineBase_ = now;
                    timeout = ShorterWait(timeout, kRecheckMs);
                } else {
                    lineCountersAvailable_ = false;
                }
            }

            found &= mask;
            if (found != 0) {
                events = found;
                return 0;
            }

            pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {watchInput ? fd_ : -1, POLLIN, 0}};
            const int ready = ::poll(fds, 2, timeout);
            if (ready < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            if (fds[0].revents & POLLIN) DrainWake();
            // A hung-up line stays readable for good; stop watching it rather than spin.
            if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp_ = true;
        }
    }

    void CancelWait() override {
        cancel_ = true;
        Wake();
    }

private:
    // Puts `mapped` in force, and refuses what the driver did not take.
    int SetTermios(const SerialTermios& mapped) {
        if (mapped.customRate == 0) {
            if (::tcsetattr(fd_, TCSANOW, &mapped.tio) != 0) return errno;
        } else {
            serial_detail::TermiosFields fields;
            fields.iflag = mapped.tio.c_iflag;
            fields.oflag = mapped.tio.c_oflag;
            fields.cflag = mapped.tio.c_cflag;
            fields.lflag = mapped.tio.c_lflag;
            fields.line = mapped.tio.c_line;
            std::memcpy(fields.cc, mapped.tio.c_cc, sizeof fields.cc);
            if (const int error = serial_detail::SetTermiosWithRate(fd_, fields, mapped.customRate)) return error;
        }

        // tcsetattr succeeds when any part was taken; a driver that cannot do a setting drops it.
        termios kept{};
        if (::tcgetattr(fd_, &kept) != 0) return errno;
        constexpr tcflag_t kChecked = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
        if ((kept.c_cflag & kChecked) != (mapped.tio.c_cflag & kChecked)) return EINVAL;
        if (mapped.customRate == 0) {
            if (::cfgetospeed(&kept) != ::cfgetospeed(&mapped.tio)) return EINVAL;
        } else {
            uint32_t rate = 0;
            if (const int error = serial_detail::ReadOutputRate(fd_, rate)) return error;
            // The driver rounds to what its clock can divide to; more than 2% off is another rate.
            const int64_t off = std::abs(int64_t(rate) - int64_t(mapped.customRate));
            if (off * 50 > int64_t(mapped.customRate)) return EINVAL;
        }
        return 0;
    }

    int SetLineLevel(int line, SerialLineLevel level) {
        if (level == SerialLineLevel::Leave) return 0;
        const int error = Ioctl(fd_, level == SerialLineLevel::On ? TIOCMBIS : TIOCMBIC, &line);
        return NoSuchFeature(error) ? 0 : error;
    }

    // Bytes the driver still holds for the line; 0 when it cannot tell.
    int OutputQueued() const {
        int queued = 0;
        if (fd_ < 0 || hungUp_ || ::ioctl(fd_, TIOCOUTQ, &queued) < 0) return 0;
        return std::max(queued, 0);
    }

    // Drops what the driver still holds, and only that: on a pseudo-terminal written bytes
    // already wait at the other end, and a flush would take them from it.
    // A device that cannot tell what it holds is flushed, so a line that is gone says so.
    int DropOutput() {
        int queued = 0;
        if (::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued <= 0) return 0;
        return ::tcflush(fd_, TCOFLUSH) != 0 ? errno : 0;
    }

    // Waits until the driver has sent what it holds, at most the time those bytes need at the
    // line's rate and a little more, so a close never hangs on a line that does not move.
    void WaitForOutput() const {
        int queued = OutputQueued();
        if (queued == 0) return;
        const int64_t rate = std::max<int32_t>(baudRate_, 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min<int64_t>(
                                                                     int64_t(queued) * 10 * 1000 / rate + 20, 2000));
        while (queued > 0 && std::chrono::steady_clock::now() < deadline) {
            ::usleep(1000);
            queued = OutputQueued();
        }
    }

    static int32_t TransmitQueueBytes() {
        const long page = ::sysconf(_SC_PAGESIZE);
        return page > 0 && page <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(page) : 4096;
    }

    int DrainMilliseconds(int queued) const {
        const int64_t rate = std::max<int32_t>(baudRate_, 1);
        const int64_t ms = int64_t(queued) * 10 * 1000 / rate + 1;
        return static_cast<int>(std::clamp<int64_t>(ms, 1, 50));
    }

    void Wake() {
        if (wakeFd_ < 0) return;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }

    void DrainWake() {
        uint64_t value;
        [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &value, sizeof value);
    }

    // Set by Open and Close only while no event thread waits on the device: the component starts
    // its event thread after the open and has it make its last call before the close.
    int fd_ = -1;
    int wakeFd_ = -1;
    SerialTimeouts timeouts_;
    // What both threads read or write while the event thread runs.
    std::atomic<int32_t> inputSize_{1024};
    std::atomic<int32_t> baudRate_{9600};
    std::atomic<uint32_t> mask_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> txPending_{false};
    std::atomic<uint64_t> bytesTaken_{0};
    // Set by the event thread when the line hung up; the owner's waits for output read it.
    std::atomic<bool> hungUp_{false};

    // The owner's thread: the error counters at the last ClearErrors.
    bool countersAvailable_ = false;
    bool lsrAvailable_ = true;
    serial_icounter_struct errorBase_{};

    // The event thread's own state (Open resets it before the thread starts).
    uint64_t seenArrivals_ = 0;
    bool above80_ = false;
    bool watchingTx_ = false;
    bool lineCountersAvailable_ = false;
    serial_icounter_struct lineBase_{};
};

}  // namespace

std::unique_ptr<SerialDevice> CreatePosixSerialDevice() { return std::make_unique<PosixSerialDevice>(); }

}  // namespace glimora
