/*
 * Opens a pseudo-terminal pair, sets the slave raw, makes the master non-blocking and keeps the
 * slave's path for the component to open. Send and Receive loop over the master with poll, so
 * neither blocks in read or write. HangUp closes the master, after which both do nothing; the
 * destructor hangs up and then closes the slave.
 */
#include "support/fakeSerialPty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace glimora::test {

FakeSerialPty::FakeSerialPty() {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        // On failure both descriptors are -1, IsValid is false and the path stays empty.
        master_ = slave_ = -1;
        return;
    }
    // The master side stays raw so that the test sees the bytes exactly.
    termios t{};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // openpty filled `name` with the slave's path.
    path_ = QString::fromLocal8Bit(name);
}

FakeSerialPty::~FakeSerialPty() {
    HangUp();
    if (slave_ >= 0) ::close(slave_);
}

void FakeSerialPty::Send(const QByteArray& bytes) {
    qsizetype sent = 0;
    // Stops at once if the master was hung up.
    while (sent < bytes.size() && master_ >= 0) {
        const ssize_t n = ::write(master_, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent));
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EAGAIN) {
            // A full pty buffer: wait up to 100 ms for room, then retry, with no overall deadline.
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (!(n < 0 && errno == EINTR)) {
            // Any other error, or a zero-byte write, gives up silently and leaves the rest unsent;
            // EINTR is retried.
            return;
        }
    }
}

QByteArray FakeSerialPty::Receive(int count, int timeoutMs) {
    QByteArray got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < count && master_ >= 0) {
        char buffer[4096];
        // Never asks for more than is still missing, so the result is at most `count` bytes.
        const size_t want = std::min(sizeof buffer, static_cast<size_t>(count - got.size()));
        const ssize_t n = ::read(master_, buffer, want);
        if (n > 0) {
            got.append(buffer, n);
            continue;
        }
        // The deadline is only checked after a read that got nothing, so reading goes on past it
        // while data keeps arriving.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{master_, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    return got;
}

void FakeSerialPty::HangUp() {
    // Safe to call twice, as the destructor does after a test's own HangUp.
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

}  // namespace glimora::test
