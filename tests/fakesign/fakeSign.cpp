#include "fakesign/fakeSign.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace glimora::fakesign {
namespace {

constexpr uint8_t kStart1 = 0x55;
constexpr uint8_t kStart2 = 0xAA;

void MakeRaw(int fd, int baud) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (baud > 0) {
        speed_t speed = B9600;
        switch (baud) {
            case 19200:
                speed = B19200;
                break;
            case 38400:
                speed = B38400;
                break;
            case 57600:
                speed = B57600;
                break;
            case 115200:
                speed = B115200;
                break;
            default:
                break;
        }
        ::cfsetspeed(&t, speed);
    }
    ::tcsetattr(fd, TCSANOW, &t);
}

bool IsBcd(uint8_t b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; }

std::string Hex(uint8_t b) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

std::string HexBytes(const Bytes& bytes, size_t from, size_t count) {
    std::string text;
    for (size_t i = from; i < bytes.size() && i < from + count; ++i) {
        if (!text.empty()) text += ' ';
        text += Hex(bytes[i]);
    }
    return text;
}

}  // namespace

FakeSign::FakeSign(Options options) : options_(std::move(options)) {
    char name[256] = {};
    if (::openpty(&fd_, &slave_, name, nullptr, nullptr) != 0) {
        fd_ = slave_ = -1;
        return;
    }
    // The sign keeps a handle of the slave, so the editor's closes between frames never hang
    // up the line; raw, so nothing is echoed before the editor sets the line up.
    MakeRaw(slave_, 0);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    slavePath_ = name;
    if (::pipe(wake_) != 0) return;
    valid_ = true;
    thread_ = std::thread([this] { Run(); });
}

FakeSign::FakeSign(Options options, const std::string& device, int baud) : options_(std::move(options)) {
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    MakeRaw(fd_, baud);
    if (::pipe(wake_) != 0) return;
    valid_ = true;
    thread_ = std::thread([this] { Run(); });
}

FakeSign::~FakeSign() {
    Stop();
    if (fd_ >= 0) ::close(fd_);
    if (slave_ >= 0) ::close(slave_);
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
}

void FakeSign::Stop() {
    if (!thread_.joinable()) return;
    const char quit = 'q';
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &quit, 1);
    thread_.join();
}

void FakeSign::AddSilence(const Silence& rule) {
    std::lock_guard lock(mutex_);
    silences_.push_back(rule);
}

void FakeSign::ClearSilences() {
    std::lock_guard lock(mutex_);
    silences_.clear();
}

void FakeSign::SetOnFrame(std::function<void(const Frame&)> onFrame) {
    std::lock_guard lock(mutex_);
    onFrame_ = std::move(onFrame);
}

std::vector<Frame> FakeSign::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<Frame> FakeSign::DistinctFrames() const {
    std::lock_guard lock(mutex_);
    std::vector<Frame> distinct;
    for (const Frame& frame : frames_)
        if (frame.Valid && frame.Attempt == 1) distinct.push_back(frame);
    return distinct;
}

size_t FakeSign::JunkBytes() const {
    std::lock_guard lock(mutex_);
    return junk_;
}

void FakeSign::ClearFrames() {
    std::lock_guard lock(mutex_);
    frames_.clear();
    junk_ = 0;
    lastRaw_.reset();
    number_ = -1;
    attempt_ = 0;
}

bool FakeSign::WaitForFrames(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
}

void FakeSign::Run() {
    for (;;) {
        int timeout = 100;
        if (!pending_.empty()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(pending_.front().At - Clock::now());
            timeout = static_cast<int>(std::clamp<int64_t>(wait.count(), 0, 100));
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            uint8_t chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                const Clock::time_point now = Clock::now();
                if (rx_.empty()) rxStart_ = now;
                rx_.insert(rx_.end(), chunk, chunk + n);
                ParseBuffer();
                if (!rx_.empty()) rxStart_ = now;
                if (unplugged_) {
                    // The adapter is gone: the editor's handle of the line is hung up.
                    ::close(fd_);
                    if (slave_ >= 0) ::close(slave_);
                    fd_ = slave_ = -1;
                    return;
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // Nobody on the other end just now: wait for the next open.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        const Clock::time_point now = Clock::now();
        while (!pending_.empty() && pending_.front().At <= now) {
            WriteAll(pending_.front().Data);
            pending_.erase(pending_.begin());
        }
    }
}

void FakeSign::WriteAll(const Bytes& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::write(fd_, data.data() + sent, data.size() - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 10);
        } else if (!(n < 0 && errno == EINTR)) {
            return;
        }
    }
}

void FakeSign::ParseBuffer() {
    const Protocol& wire = options_.Wire;
    const size_t minLength = wire.HasTarget ? 2 : 1;
    size_t at = 0;
    while (at < rx_.size()) {
        const size_t left = rx_.size() - at;
        if (rx_[at] != kStart1 || (left >= 2 && rx_[at + 1] != kStart2)) {
            std::lock_guard lock(mutex_);
            ++junk_;
            ++at;
            continue;
        }
        if (left < 4) break;
        const size_t length = (size_t{rx_[at + 2]} << 8) | rx_[at + 3];
        const size_t maxLength = wire.MaxPayload + minLength;
        if (length < minLength || length > maxLength) {
            Frame broken;
            broken.Error = length < minLength ? "bad length " + std::to_string(length)
                                              : "length " + std::to_string(length) + " past the largest frame (" +
                                                    std::to_string(maxLength) + ")";
            broken.Raw.assign(rx_.begin() + static_cast<std::ptrdiff_t>(at),
                              rx_.begin() + static_cast<std::ptrdiff_t>(at + 4));
            broken.FirstByte = broken.LastByte = rxStart_;
            Record(broken);
            ++at;
            continue;
        }
        const size_t total = 4 + length + 1;
        if (left < total) break;

        Frame frame;
        frame.Raw.assign(rx_.begin() + static_cast<std::ptrdiff_t>(at),
                         rx_.begin() + static_cast<std::ptrdiff_t>(at + total));
        frame.FirstByte = rxStart_;
        frame.LastByte = Clock::now();
        uint8_t check = 0;
        for (size_t i = 0; i + 1 < total; ++i) check ^= frame.Raw[i];
        size_t head = 4;
        if (wire.HasTarget) frame.Target = frame.Raw[head++];
        frame.Command = frame.Raw[head++];
        frame.Payload.assign(frame.Raw.begin() + static_cast<std::ptrdiff_t>(head), frame.Raw.end() - 1);
        if (check != frame.Raw.back()) {
            frame.Error = "checksum " + Hex(frame.Raw.back()) + ", expected " + Hex(check);
            Record(frame);
            // The start bytes may have been data: look for the next frame right after them.
            ++at;
            continue;
        }
        TakeFrame(std::move(frame));
        at += total;
    }
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(at));
}

void FakeSign::TakeFrame(Frame frame) {
    frame.Error = CheckPayload(frame);
    frame.Valid = frame.Error.empty();
    {
        std::lock_guard lock(mutex_);
        // The link writes a frame at most MaxAttempts times: an identical frame after that is a
        // new one (the next operation's selection of the same receivers, say).
        if (lastRaw_ && *lastRaw_ == frame.Raw && attempt_ < options_.Wire.MaxAttempts) {
            ++attempt_;
        } else {
            ++number_;
            attempt_ = 1;
            lastRaw_ = frame.Raw;
        }
        frame.Number = number_;
        frame.Attempt = attempt_;
    }
    if (frame.Valid && frame.Command == options_.UnplugAtCommand) unplugged_ = true;
    if (frame.Valid && !unplugged_) Answer(frame);
    Record(frame);
}

void FakeSign::Record(const Frame& frame) {
    std::function<void(const Frame&)> onFrame;
    {
        std::lock_guard lock(mutex_);
        frames_.push_back(frame);
        onFrame = onFrame_;
    }
    changed_.notify_all();
    if (onFrame) onFrame(frame);
}

std::string FakeSign::CheckPayload(const Frame& frame) const {
    const Protocol& wire = options_.Wire;
    if (!wire.CheckPayloads) return {};
    const Bytes& p = frame.Payload;
    const size_t n = p.size();
    const bool select = frame.Command == wire.SelectCommand;
    if (wire.HasTarget && frame.Target != (select ? wire.BroadcastTarget : wire.UnitTarget))
        return "target " + Hex(frame.Target) + " for command " + Hex(frame.Command);
    switch (frame.Command) {
        case 0:
            if (n != 7) return "clock payload of " + std::to_string(n) + " bytes";
            for (size_t i = 0; i < 6; ++i)
                if (!IsBcd(p[i])) return "clock byte " + std::to_string(i) + " not BCD";
            if (p[6] > 6) return "weekday " + std::to_string(p[6]);
            return {};
        case 1: {
            if (n < 2 || p[0] != n - 1)
                return "selection count " + std::to_string(n ? p[0] : 0) + " for " + std::to_string(n) + " bytes";
            for (size_t i = 1; i < n; ++i)
                if (p[i] == 0 || (i > 1 && p[i] <= p[i - 1])) return "selection identifiers not ascending";
            return {};
        }
        case 2:
            return n == 60 ? std::string() : "open/close payload of " + std::to_string(n) + " bytes";
        case 3:
            return n == 12 ? std::string() : "brightness payload of " + std::to_string(n) + " bytes";
        case 4:
            if (n != 2 || p[0] != 'd') return "bad end mark";
            return {};
        case 5: {
            if (n < 11 || (n - 2) % 9 != 0) return "header packet of " + std::to_string(n) + " bytes";
            const size_t count = (n - 2) / 9;
            if (count > 29 || p[1] < p[0] || size_t{p[1]} - p[0] != count)
                return "header indexes do not match the headers";
            return {};
        }
        case 0x80:
            if (n < 1 || n > 257) return "data packet of " + std::to_string(n) + " bytes";
            return {};
        default:
            if (frame.Command >= 10 && frame.Command <= 24) {
                if (n < 2 || n > 257) return "data packet of " + std::to_string(n) + " bytes";
                return {};
            }
            return "unknown command " + Hex(frame.Command);
    }
}

bool FakeSign::IsSilent(int receiver, const Frame& frame) const {
    std::lock_guard lock(mutex_);
    for (const Silence& rule : silences_) {
        if (rule.Receiver != -1 && rule.Receiver != receiver) continue;
        if (rule.FrameNumber != -1 && rule.FrameNumber != frame.Number) continue;
        if (rule.Command != -1 && rule.Command != frame.Command) continue;
        if (frame.Attempt <= rule.Attempts) return true;
    }
    return false;
}

void FakeSign::Answer(Frame& frame) {
    const Protocol& wire = options_.Wire;
    const bool selection =
        frame.Command == wire.SelectCommand && (!wire.HasTarget || frame.Target == wire.BroadcastTarget);
    if (selection) {
        selected_.clear();
        for (size_t i = 1; i < frame.Payload.size(); ++i) selected_.insert(frame.Payload[i]);
    } else if (wire.HasTarget && frame.Target != wire.UnitTarget) {
        return;
    }

    // On a real line the answer can only start once the whole frame is in.
    const auto onLine = [this](size_t bytes) {
        return std::chrono::microseconds(static_cast<int64_t>(bytes) * 10 * 1000000 / options_.PacedBaud);
    };
    const bool paced = options_.PacedBaud > 0;
    Clock::time_point at = Clock::now();
    if (paced) {
        lineFree_ = std::max(lineFree_, frame.FirstByte) + onLine(frame.Raw.size());
        at = std::max(at, lineFree_);
    }
    at += options_.AnswerDelay;

    // The bytes of the answer in the pieces they are written in, each with the acknowledgement it
    // completes, if any.
    struct Piece {
        Bytes Data;
        bool EndsAck = false;
    };
    std::vector<Piece> pieces;
    if (!options_.Garbage.empty()) pieces.push_back({options_.Garbage});
    for (int receiver : options_.Receivers) {
        if (!selected_.count(receiver) || IsSilent(receiver, frame)) continue;
        frame.Answered.push_back(receiver);
        Bytes ack{0x66, 0xDD};
        if (wire.HasTarget) ack.push_back(frame.Target);
        ack.push_back(frame.Command);
        ack.push_back(static_cast<uint8_t>(receiver));
        if (options_.SplitAcks) {
            pieces.push_back({Bytes(ack.begin(), ack.begin() + 2)});
            pieces.push_back({Bytes(ack.begin() + 2, ack.end()), true});
        } else {
            pieces.push_back({ack, true});
        }
        if (!options_.Garbage.empty()) pieces.push_back({options_.Garbage});
    }
    if (frame.Answered.empty()) return;

    Bytes data;  // unpaced: what goes out together
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        frame.AnswerBytes += piece.Data.size();
        if (paced) {
            // The sign's own line carries one byte after the other: each piece is written when its
            // last byte would arrive.
            answerFree_ = std::max(answerFree_, at) + onLine(piece.Data.size());
            if (piece.EndsAck) frame.AnswerTimes.push_back(answerFree_);
            pending_.push_back({answerFree_, std::move(piece.Data)});
            continue;
        }
        data.insert(data.end(), piece.Data.begin(), piece.Data.end());
        if (piece.EndsAck) frame.AnswerTimes.push_back(at);
        // A split acknowledgement's first half goes out a moment before the rest.
        const bool splitHalf = options_.SplitAcks && i + 1 < pieces.size() && pieces[i + 1].EndsAck && !piece.EndsAck;
        if (splitHalf) {
            pending_.push_back({at, std::move(data)});
            data.clear();
            at += std::chrono::milliseconds(3);
        }
    }
    if (!data.empty()) pending_.push_back({at, std::move(data)});
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.At < b.At; });
}

std::string Describe(const Frame& frame, const Protocol& wire) {
    std::string text = "#" + std::to_string(frame.Number) + "." + std::to_string(frame.Attempt) + " ";
    if (wire.HasTarget) text += Hex(frame.Target) + "/";
    text += Hex(frame.Command) + " ";
    const Bytes& p = frame.Payload;
    if (!frame.Error.empty()) {
        text += "BROKEN (" + frame.Error + "): " + HexBytes(frame.Raw, 0, 32);
        return text;
    }
    // Payloads of unexpected sizes are only shown as bytes.
    const auto sized = [&](size_t want) { return p.size() == want; };
    const bool known = frame.Command == 0   ? sized(7)
                       : frame.Command == 1 ? p.size() >= 1
                       : frame.Command == 2 ? sized(60)
                       : frame.Command == 3 ? sized(12)
                       : frame.Command == 4 ? sized(2)
                                            : true;
    if (!known) {
        text += HexBytes(p, 0, 32);
        return text;
    }
    switch (frame.Command) {
        case 0:
            text += "clock 20" + Hex(p[0]) + "-" + Hex(p[1]) + "-" + Hex(p[2]) + " " + Hex(p[3]) + ":" + Hex(p[4]) +
                    ":" + Hex(p[5]) + " weekday " + std::to_string(p[6]);
            break;
        case 1:
            text += "selection of " + std::to_string(p[0]) + ": " + HexBytes(p, 1, p.size());
            break;
        case 2:
            text += "open/close times, closed display " + std::to_string(p[1]) + ", days " + Hex(p[2]) +
                    ", correction " + std::to_string(static_cast<int8_t>(p[59]));
            break;
        case 3:
            text += "brightness";
            for (size_t k = 0; k < 4; ++k)
                text += " " + std::to_string(p[3 * k]) + ":" + std::to_string(p[3 * k + 1]) + " level " +
                        std::to_string(p[3 * k + 2] + 1);
            break;
        case 4:
            text += "end of upload, " + std::to_string(p[1]) + " headers";
            break;
        case 5:
            text += "headers " + std::to_string(p[0]) + ".." + std::to_string(p[1]) + ":";
            for (size_t at = 2; at + 9 <= p.size(); at += 9)
                text += " [code " + std::to_string(p[at]) + " speed " + std::to_string(p[at + 1]) + " loops " +
                        std::to_string(p[at + 2]) + " part " + std::to_string(p[at + 3]) + " width " +
                        std::to_string(p[at + 4]) + " first " + std::to_string((p[at + 5] << 8) | p[at + 6]) +
                        " frames " + std::to_string((p[at + 7] << 8) | p[at + 8]) + "]";
            break;
        default:
            text += "data, block " + Hex(p.empty() ? 0 : p[0]) + ", " + std::to_string(p.empty() ? 0 : p.size() - 1) +
                    " bytes";
            break;
    }
    if (!frame.Answered.empty()) {
        text += "; answered by";
        for (int id : frame.Answered) text += " " + std::to_string(id);
    }
    return text;
}

}  // namespace glimora::fakesign
