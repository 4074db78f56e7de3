// The fake sign keeps the line's rules, written to by hand on its pseudo-terminal: a frame is
// written five times at most, a paced sign's acknowledgements follow one another at the line's
// rate, and a frame longer than any the link sends is a fault that is logged.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "fakesign/fakeSign.h"

namespace glimora::test {
namespace {

using fakesign::Bytes;
using fakesign::Clock;
using fakesign::FakeSign;
using fakesign::Frame;
using fakesign::Options;

// A frame as the link writes it: 55 AA, the length, the target (unless `noTarget`), the command,
// the payload and the XOR of all bytes before.
Bytes FrameBytes(uint8_t target, uint8_t command, const Bytes& payload, bool noTarget = false) {
    const size_t length = payload.size() + (noTarget ? 1 : 2);
    Bytes frame{0x55, 0xAA, uint8_t(length >> 8), uint8_t(length & 0xFF)};
    if (!noTarget) frame.push_back(target);
    frame.push_back(command);
    frame.insert(frame.end(), payload.begin(), payload.end());
    uint8_t check = 0;
    for (uint8_t b : frame) check ^= b;
    frame.push_back(check);
    return frame;
}

// The editor's end of the sign's line.
class Line {
public:
    explicit Line(const FakeSign& sign) : fd_(::open(sign.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~Line() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }
    void Write(const Bytes& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Reads `count` bytes, noting when each came in; stops after `timeout` without a byte.
    std::vector<std::pair<uint8_t, Clock::time_point>> Read(size_t count, std::chrono::milliseconds timeout) {
        std::vector<std::pair<uint8_t, Clock::time_point>> got;
        while (got.size() < count) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(timeout.count())) <= 0) break;
            uint8_t chunk[64];
            const ssize_t n = ::read(fd_, chunk, std::min(sizeof chunk, count - got.size()));
            if (n <= 0) break;
            const Clock::time_point now = Clock::now();
            for (ssize_t i = 0; i < n; ++i) got.emplace_back(chunk[i], now);
        }
        return got;
    }

private:
    int fd_;
};

std::vector<Frame> Settle(const FakeSign& sign, size_t count) {
    EXPECT_TRUE(sign.WaitForFrames(count, std::chrono::seconds(5)));
    return sign.Frames();
}

TEST(FakeSign, IdenticalFramesAreOneFrameForFiveWritesAtMost) {
    Options options;
    options.Receivers = {1};
    FakeSign sign(options);
    ASSERT_TRUE(sign.IsValid());
    Line line(sign);
    ASSERT_TRUE(line.IsOpen());
    // Seven writes of the same selection: five of one frame, then the next operation's.
    const Bytes selection = FrameBytes(0xFF, 1, {0x01, 0x01});
    for (int i = 0; i < 7; ++i) line.Write(selection);
    line.Write(FrameBytes(0x02, 4, {'d', 0}));
    std::vector<std::pair<int, int>> writes;
    for (const Frame& f : Settle(sign, 8)) writes.emplace_back(f.Number, f.Attempt);
    EXPECT_EQ(writes,
              (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 1}, {1, 2}, {2, 1}}));
    EXPECT_EQ(sign.DistinctFrames().size(), 3u);
}

// Paced at 9600 baud (960 bytes a second), the three acknowledgements of a selection come one
// after the other, each when its last byte would arrive, and never earlier.
TEST(FakeSign, PacedAcknowledgementsFollowOneAnotherAtTheLinesRate) {
    Options options;
    options.Receivers = {1, 2, 3};
    options.PacedBaud = 9600;
    FakeSign sign(options);
    ASSERT_TRUE(sign.IsValid());
    Line line(sign);
    ASSERT_TRUE(line.IsOpen());
    const Bytes selection = FrameBytes(0xFF, 1, {0x03, 0x01, 0x02, 0x03});
    ASSERT_EQ(selection.size(), 11u);
    const auto onLine = [](size_t bytes) { return std::chrono::microseconds(int64_t(bytes) * 10 * 1000000 / 9600); };

    const Clock::time_point written = Clock::now();
    line.Write(selection);
    const auto acks = line.Read(15, std::chrono::seconds(2));
    ASSERT_EQ(acks.size(), 15u);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const auto& last = acks[size_t(5 * k - 1)];
        EXPECT_EQ(last.first, k) << "the identifier ends the acknowledgement";
        EXPECT_GE(last.second - written, onLine(11 + 5 * size_t(k)));
    }

    const std::vector<Frame> frames = Settle(sign, 1);
    ASSERT_EQ(frames.size(), 1u);
    const Frame& f = frames[0];
    EXPECT_EQ(f.Answered, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f.AnswerBytes, 15u);
    ASSERT_EQ(f.AnswerTimes.size(), 3u);
    EXPECT_GE(f.AnswerTimes[0] - f.FirstByte, onLine(11) + onLine(5));
    EXPECT_EQ(f.AnswerTimes[1] - f.AnswerTimes[0], onLine(5));
    EXPECT_EQ(f.AnswerTimes[2] - f.AnswerTimes[1], onLine(5));
}

// The longest frames the links send pass; one byte more is a fault, logged like any broken
// frame, and the sign finds the next frame after it.
TEST(FakeSign, FramesLongerThanTheLinkSendsAreLoggedFaults) {
    // A full header packet: 29 headers of 9 bytes after the indexes 0 and 29.
    Bytes headers{0, 29};
    headers.resize(263, 1);
    struct Case {
        const char* name;
        bool noTarget;
        Bytes payload;
        std::string error;  // empty: a valid frame
    };
    const Case cases[] = {
        {"full header packet", false, headers, ""},
        {"one byte more", false, Bytes(264, 0), "length 266 past the largest frame (265)"},
        {"no target, full data packet", true, Bytes(258, 0), ""},
        {"no target, one byte more", true, Bytes(259, 0), "length 260 past the largest frame (259)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.Receivers = {1};
        if (c.noTarget) {
            options.Wire.HasTarget = false;
            options.Wire.CheckPayloads = false;
            options.Wire.MaxPayload = 258;
        }
        std::mutex mutex;
        std::vector<std::string> logged;  // outlives the sign, whose thread writes it
        FakeSign sign(options);
        ASSERT_TRUE(sign.IsValid());
        sign.SetOnFrame([&](const Frame& f) {
            std::lock_guard lock(mutex);
            logged.push_back(f.Error);
        });
        Line line(sign);
        ASSERT_TRUE(line.IsOpen());
        line.Write(FrameBytes(0x02, 5, c.payload, c.noTarget));
        line.Write(FrameBytes(0x02, 4, {'d', 0}, c.noTarget));
        const std::vector<Frame> frames = Settle(sign, 2);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].Error, c.error);
        EXPECT_EQ(frames[0].Valid, c.error.empty());
        EXPECT_TRUE(frames[1].Valid) << frames[1].Error;
        EXPECT_EQ(frames[1].Command, 4);
        sign.Stop();
        std::lock_guard lock(mutex);
        EXPECT_EQ(logged, (std::vector<std::string>{c.error, ""}));
    }
}

}  // namespace
}  // namespace glimora::test
