// The fake sign keeps the line's rules for every edition's signs, written to by hand on its
// pseudo-terminal: a frame is written five times at most, acknowledgements have the edition's
// shape and obey the silence, garbage, split and unplug options, a paced sign's answers follow
// one another at the line's rate, a frame longer than any the link sends is a fault that is
// logged, and every upload is rebuilt from its packets with every broken rule noted.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fakesign/fakeSign.h"

namespace glimora::test {
namespace {

using fakesign::Bytes;
using fakesign::Clock;
using fakesign::Edition;
using fakesign::FakeSign;
using fakesign::Frame;
using fakesign::Options;
using fakesign::Protocol;
using fakesign::Silence;
using fakesign::Upload;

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

bool IsColour(Edition edition) { return edition == Edition::Colour48; }

// A frame of `edition` to the receivers: the selection goes to target FF, the rest to 02; the
// colour signs take no target byte.
Bytes EditionFrame(Edition edition, uint8_t command, const Bytes& payload) {
    const uint8_t target = command == 1 ? 0xFF : 0x02;
    return FrameBytes(target, command, payload, IsColour(edition));
}

// The acknowledgement of `edition`'s signs: 66 DD, the target (not on the colour signs), the
// command and the identifier.
Bytes Ack(Edition edition, uint8_t target, uint8_t command, uint8_t id) {
    if (IsColour(edition)) return {0x66, 0xDD, command, id};
    return {0x66, 0xDD, target, command, id};
}

std::string Name(Edition edition) {
    switch (edition) {
        case Edition::RedGreen48:
            return "48";
        case Edition::Green96:
            return "96";
        case Edition::Colour48:
            return "48c";
    }
    return "?";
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
    Bytes ReadBytes(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
        Bytes bytes;
        for (const auto& [b, at] : Read(count, timeout)) bytes.push_back(b);
        return bytes;
    }
    // Sets the line's rate, as the editor's open does.
    void SetRate(speed_t speed) {
        termios t{};
        ASSERT_EQ(::tcgetattr(fd_, &t), 0);
        ::cfsetspeed(&t, speed);
        ASSERT_EQ(::tcsetattr(fd_, TCSANOW, &t), 0);
    }

private:
    int fd_;
};

std::vector<Frame> Settle(const FakeSign& sign, size_t count) {
    EXPECT_TRUE(sign.WaitForFrames(count, std::chrono::seconds(5)));
    return sign.Frames();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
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
    // A full colour data packet: block 00 00 and 256 stream bytes.
    Bytes data(258, 0);
    struct Case {
        const char* name;
        Edition edition;
        uint8_t command;
        Bytes payload;
        std::string error;  // empty: a valid frame
    };
    const Case cases[] = {
        {"full header packet", Edition::RedGreen48, 5, headers, ""},
        {"one byte more", Edition::RedGreen48, 5, Bytes(264, 0), "length 266 past the largest frame (265)"},
        {"colour, full data packet", Edition::Colour48, 16, data, ""},
        {"colour, one byte more", Edition::Colour48, 16, Bytes(259, 0), "length 260 past the largest frame (259)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options(c.edition);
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
        line.Write(EditionFrame(c.edition, c.command, c.payload));
        const uint8_t end = IsColour(c.edition) ? 8 : 4;
        line.Write(EditionFrame(c.edition, end, IsColour(c.edition) ? Bytes{0, 0} : Bytes{'d', 0}));
        const std::vector<Frame> frames = Settle(sign, 2);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].Error, c.error);
        EXPECT_EQ(frames[0].Valid, c.error.empty());
        EXPECT_TRUE(frames[1].Valid) << frames[1].Error;
        EXPECT_EQ(frames[1].Command, end);
        sign.Stop();
        std::lock_guard lock(mutex);
        EXPECT_EQ(logged, (std::vector<std::string>{c.error, ""}));
    }
}

// ---- Every edition

class EveryEdition : public ::testing::TestWithParam<Edition> {};

// Garbage around the answers, answers in two writes, a receiver silent for the first write of
// a frame, and the plug pulled by the end mark, in each edition's frame and answer shape.
TEST_P(EveryEdition, AnswersInTheEditionsShapeUnderEveryOption) {
    const Edition edition = GetParam();
    const Protocol wire = Protocol::Of(edition);
    Options options(edition);
    options.Receivers = {3, 7};
    options.Garbage = {0x13, 0x66};
    options.SplitAcks = true;
    options.UnplugAtCommand = wire.EndCommand;
    FakeSign sign(options);
    ASSERT_TRUE(sign.IsValid());
    sign.AddSilence(Silence{7, 1, -1, wire.ClockCommand});
    Line line(sign);
    ASSERT_TRUE(line.IsOpen());

    // The selection of 3 and 7, answered by both.
    line.Write(EditionFrame(edition, 1, {0x02, 0x03, 0x07}));
    const Bytes garbage{0x13, 0x66};
    const uint8_t select = IsColour(edition) ? 0 : 0xFF;
    EXPECT_EQ(line.ReadBytes(IsColour(edition) ? 14 : 16),
              Concat({garbage, Ack(edition, select, 1, 3), garbage, Ack(edition, select, 1, 7), garbage}));

    // A clock frame: 7 misses its first write only.
    const Bytes clock = EditionFrame(edition, wire.ClockCommand, {0x08, 0x03, 0x05, 0x14, 0x07, 0x09, 0x03});
    line.Write(clock);
    EXPECT_EQ(line.ReadBytes(IsColour(edition) ? 8 : 9),
              Concat({garbage, Ack(edition, 2, wire.ClockCommand, 3), garbage}));
    line.Write(clock);
    EXPECT_EQ(line.ReadBytes(IsColour(edition) ? 14 : 16),
              Concat({garbage, Ack(edition, 2, wire.ClockCommand, 3), garbage, Ack(edition, 2, wire.ClockCommand, 7),
                      garbage}));

    // The end mark pulls the plug: no answer, and the sign's end of the line is gone.
    line.Write(EditionFrame(edition, wire.EndCommand, IsColour(edition) ? Bytes{0, 0} : Bytes{'d', 0}));
    const std::vector<Frame> frames = Settle(sign, 4);
    EXPECT_TRUE(line.ReadBytes(1, std::chrono::milliseconds(200)).empty());
    EXPECT_TRUE(sign.Unplugged());
    ASSERT_EQ(frames.size(), 4u);
    for (const Frame& f : frames) EXPECT_TRUE(f.Valid) << fakesign::Describe(f, wire);
    EXPECT_EQ(frames[1].Answered, (std::vector<int>{3}));
    EXPECT_EQ(frames[2].Attempt, 2);
    EXPECT_EQ(frames[2].Answered, (std::vector<int>{3, 7}));
    EXPECT_TRUE(frames[3].Answered.empty());
}

// Paced at the edition's rate, each acknowledgement ends one acknowledgement's line time after
// the one before.
TEST_P(EveryEdition, PacedAtTheEditionsRate) {
    const Edition edition = GetParam();
    const Protocol wire = Protocol::Of(edition);
    Options options(edition);
    options.Receivers = {1, 2};
    options.PacedBaud = wire.BaudRate;
    FakeSign sign(options);
    ASSERT_TRUE(sign.IsValid());
    Line line(sign);
    ASSERT_TRUE(line.IsOpen());
    line.Write(EditionFrame(edition, 1, {0x02, 0x01, 0x02}));
    const size_t ackBytes = IsColour(edition) ? 4 : 5;
    EXPECT_EQ(line.ReadBytes(2 * ackBytes).size(), 2 * ackBytes);
    const std::vector<Frame> frames = Settle(sign, 1);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].AnswerTimes.size(), 2u);
    const auto onLine = std::chrono::microseconds(int64_t(ackBytes) * 10 * 1000000 / wire.BaudRate);
    EXPECT_EQ(frames[0].AnswerTimes[1] - frames[0].AnswerTimes[0], onLine);
}

INSTANTIATE_TEST_SUITE_P(FakeSign, EveryEdition,
                         ::testing::Values(Edition::RedGreen48, Edition::Green96, Edition::Colour48),
                         [](const ::testing::TestParamInfo<Edition>& info) { return "Edition" + Name(info.param); });

// The colour signs listen at 57600 baud: a frame written while the line runs at 9600 is noise
// to them, broken and unanswered; at 57600 it is answered 66 DD command identifier.
TEST(FakeSign, ColourSignsHearOnlyA57600BaudLine) {
    Options options(Edition::Colour48);
    options.Receivers = {3, 7};
    FakeSign sign(options);
    ASSERT_TRUE(sign.IsValid());
    Line line(sign);
    ASSERT_TRUE(line.IsOpen());
    const Bytes selection{0x55, 0xAA, 0x00, 0x04, 0x01, 0x02, 0x03, 0x07, 0xFC};

    line.SetRate(B9600);
    line.Write(selection);
    EXPECT_TRUE(line.ReadBytes(1, std::chrono::milliseconds(200)).empty());
    line.SetRate(B57600);
    line.Write(selection);
    EXPECT_EQ(line.ReadBytes(8), (Bytes{0x66, 0xDD, 0x01, 0x03, 0x66, 0xDD, 0x01, 0x07}));

    const std::vector<Frame> frames = Settle(sign, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_FALSE(frames[0].Valid);
    EXPECT_EQ(frames[0].Error, "line at 9600 baud, the sign listens at 57600");
    EXPECT_TRUE(frames[1].Valid);
    EXPECT_EQ(frames[1].Command, 1);
    EXPECT_EQ(frames[1].Payload, (Bytes{0x02, 0x03, 0x07}));
}

// ---- Uploads rebuilt

// Writes `frames` one after the other and waits until the sign took them all.
std::vector<Upload> Rebuilt(Edition edition, const std::vector<Bytes>& frames) {
    Options options(edition);
    FakeSign sign(options);
    EXPECT_TRUE(sign.IsValid());
    Line line(sign);
    EXPECT_TRUE(line.IsOpen());
    for (const Bytes& frame : frames) line.Write(frame);
    EXPECT_TRUE(sign.WaitForFrames(frames.size(), std::chrono::seconds(10)));
    for (const Frame& f : sign.Frames()) EXPECT_TRUE(f.Valid) << fakesign::Describe(f, options.Wire);
    return sign.Uploads();
}

// The stream bytes of `frames` frames of `frameBytes`, each byte telling its frame and place.
Bytes Stream(size_t frames, size_t frameBytes) {
    Bytes stream(frames * frameBytes);
    for (size_t i = 0; i < stream.size(); ++i) stream[i] = uint8_t(i * 7 + i / frameBytes);
    return stream;
}

// A colour frame on the line: each plane of 160 bytes followed by the XOR of its bytes.
Bytes ColourFrame(const Bytes& red, const Bytes& green, const Bytes& blue) {
    Bytes frame;
    for (const Bytes* plane : {&red, &green, &blue}) {
        uint8_t check = 0;
        for (uint8_t b : *plane) check ^= b;
        frame.insert(frame.end(), plane->begin(), plane->end());
        frame.push_back(check);
    }
    return frame;
}

Bytes ColourStream(size_t frames) {
    Bytes stream;
    for (size_t f = 0; f < frames; ++f) {
        Bytes planes[3];
        for (size_t k = 0; k < 3; ++k) {
            planes[k].resize(160);
            for (size_t i = 0; i < 160; ++i) planes[k][i] = uint8_t(i * 5 + f * 3 + k);
        }
        const Bytes frame = ColourFrame(planes[0], planes[1], planes[2]);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

// The data packets of `stream`, numbered as `edition`'s signs number them, without the closing
// packet.
std::vector<Bytes> DataPackets(Edition edition, const Bytes& stream) {
    const Protocol wire = Protocol::Of(edition);
    std::vector<Bytes> packets;
    for (size_t at = 0, p = 0; at < stream.size(); at += 256, ++p) {
        const size_t block = p == 0 ? wire.FirstBlock : p / 16;
        Bytes payload;
        if (wire.BlockBytes == 2) payload.push_back(uint8_t(block >> 8));
        payload.push_back(uint8_t(block));
        payload.insert(payload.end(), stream.begin() + std::ptrdiff_t(at),
                       stream.begin() + std::ptrdiff_t(std::min(at + 256, stream.size())));
        const uint8_t command = p % 16 == 15 ? wire.GroupEndCommand : uint8_t(wire.FirstDataCommand + p % 16);
        packets.push_back(EditionFrame(edition, command, payload));
    }
    return packets;
}

std::vector<Bytes> Then(std::vector<Bytes> frames, std::initializer_list<Bytes> more) {
    frames.insert(frames.end(), more.begin(), more.end());
    return frames;
}

// The uploads of the three editions' examples: one animation of three red/green frames, of two
// green 96 × 96 frames, of sixteen colour frames (two grey pictures); each rebuilt stream is
// what the packets carried and the table describes it.
TEST(FakeSignUpload, EachEditionsUploadIsRebuilt) {
    struct Expected {
        size_t frames, packets;
        int speed, loops, gray, frameCount, endByte;
    };
    struct Case {
        Edition edition;
        Bytes stream;
        std::vector<Bytes> after;  // the closing packet, the table and the end mark
        Expected expected;
    };
    const Case cases[] = {
        {Edition::RedGreen48,
         Stream(3, 320),
         {FrameBytes(0x02, 0x80, {0x00}),
          FrameBytes(0x02, 5, {0x00, 0x01, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}),
          FrameBytes(0x02, 4, {'d', 0x01})},
         {3, 4, 4, 1, 0, 3, -1}},
        {Edition::Green96,
         Stream(2, 640),
         {FrameBytes(0x02, 0x80, {0x00}),
          FrameBytes(0x02, 5, {0x00, 0x01, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}),
          FrameBytes(0x02, 4, {'d', 0x01})},
         {2, 5, 4, 1, 0, 2, -1}},
        {Edition::Colour48,
         ColourStream(16),
         {{0x55, 0xAA, 0x00, 0x01, 0x40, 0xBE},
          {0x55, 0xAA, 0x00, 0x0D, 0x09, 0x00, 0x01, 0x00, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0xEE},
          {0x55, 0xAA, 0x00, 0x03, 0x08, 0x01, 0x00, 0xF5}},
         {16, 31, 4, 1, 1, 16, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.edition));
        const std::vector<Bytes> selection{EditionFrame(c.edition, 1, {0x01, 0x01})};
        const std::vector<Upload> uploads = Rebuilt(c.edition, selection);
        EXPECT_TRUE(uploads.empty()) << "a selection alone is no upload";

        std::vector<Bytes> frames = selection;
        for (const Bytes& packet : DataPackets(c.edition, c.stream)) frames.push_back(packet);
        frames.insert(frames.end(), c.after.begin(), c.after.end());
        const std::vector<Upload> rebuilt = Rebuilt(c.edition, frames);
        ASSERT_EQ(rebuilt.size(), 1u);
        const Upload& u = rebuilt[0];
        const Expected& e = c.expected;
        EXPECT_EQ(u.Faults, std::vector<std::string>{});
        EXPECT_EQ(u.Stream, c.stream);
        EXPECT_EQ(u.Frames().size(), e.frames);
        EXPECT_EQ(u.DataPackets, int(e.packets));
        EXPECT_TRUE(u.Closed);
        EXPECT_TRUE(u.Ended);
        EXPECT_EQ(u.EndCount, 1);
        EXPECT_EQ(u.EndByte, e.endByte);
        ASSERT_EQ(u.Entries.size(), 1u);
        EXPECT_EQ(u.Entries[0].Code, 0);
        EXPECT_EQ(u.Entries[0].Speed, e.speed);
        EXPECT_EQ(u.Entries[0].Loops, e.loops);
        EXPECT_EQ(u.Entries[0].Gray, e.gray);
        EXPECT_EQ(u.Entries[0].FirstFrame, 0);
        EXPECT_EQ(u.Entries[0].FrameCount, e.frameCount);
    }
}

// Each broken rule of an upload, from a small hand-made upload that breaks it, with the fault
// the sign notes. The frames themselves are well formed and answered.
TEST(FakeSignUpload, BrokenRulesAreNotedFaults) {
    const Bytes colourSelect{0x55, 0xAA, 0x00, 0x03, 0x01, 0x01, 0x05, 0xF9};
    const Bytes colourClosing{0x55, 0xAA, 0x00, 0x01, 0x40, 0xBE};
    const auto colourTable = [](Bytes entries) {
        return EditionFrame(Edition::Colour48, 9, Concat({{0x00, uint8_t(entries.size() / 10)}, entries}));
    };
    const auto colourEnd = [](uint8_t count) { return EditionFrame(Edition::Colour48, 8, {count, 0x00}); };
    // One colour entry: code 101, speed 5, loops 0, colour 2, width 0, gray 0, first, count.
    const auto entry = [](uint8_t first, uint8_t count) { return Bytes{101, 5, 0, 2, 0, 0, 0, first, 0, count}; };

    // A colour frame whose green check byte is wrong: red has 5A at byte 7, green 81 at byte 0
    // and 01 at byte 159 (XOR 80), blue FF at byte 80; green's check says 81.
    Bytes red(160, 0), green(160, 0), blue(160, 0);
    red[7] = 0x5A;
    green[0] = 0x81;
    green[159] = 0x01;
    blue[80] = 0xFF;
    Bytes badGreen = ColourFrame(red, green, blue);
    ASSERT_EQ(badGreen[160], 0x5A);
    ASSERT_EQ(badGreen[321], 0x80);
    ASSERT_EQ(badGreen[482], 0xFF);
    badGreen[321] = 0x81;
    const Bytes oneFrame = ColourStream(1);
    const Bytes twoFrames = ColourStream(2);

    struct Case {
        const char* name;
        Edition edition;
        std::vector<Bytes> frames;  // after the selection
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {"a plane's check byte",
         Edition::Colour48,
         Then(DataPackets(Edition::Colour48, badGreen), {colourClosing, colourTable(entry(0, 1)), colourEnd(1)}),
         {"frame 0: green check byte 81, expected 80"}},
        {"entries that announce more than the stream holds",
         Edition::Colour48,
         Then(DataPackets(Edition::Colour48, twoFrames), {colourClosing, colourTable(entry(0, 16)), colourEnd(1)}),
         {"the entries describe 16 frames, the stream holds 2"}},
        {"an entry that starts inside the one before",
         Edition::Colour48,
         Then(DataPackets(Edition::Colour48, twoFrames),
              {colourClosing, colourTable(Concat({entry(0, 2), entry(1, 1)})), colourEnd(2)}),
         {"entry 1 starts at frame 1, the entries before it end at 2"}},
        {"an end mark that miscounts",
         Edition::Colour48,
         Then(DataPackets(Edition::Colour48, twoFrames), {colourClosing, colourTable(entry(0, 2)), colourEnd(2)}),
         {"the end mark counts 2 entries, the table holds 1"}},
        {"no closing packet",
         Edition::Colour48,
         Then(DataPackets(Edition::Colour48, twoFrames), {colourTable(entry(0, 2)), colourEnd(1)}),
         {"the stream ended without its closing packet"}},
        {"a stream that is not whole frames",
         Edition::Colour48,
         Then(DataPackets(Edition::Colour48, Bytes(twoFrames.begin(), twoFrames.end() - 1)),
              {colourClosing, colourEnd(0)}),
         {"a stream of 965 bytes is not whole frames of 483", "the entries describe 0 frames, the stream holds 1"}},
        {"a colour block number",
         Edition::Colour48,
         {EditionFrame(Edition::Colour48, 16, Concat({{0x00, 0x01}, Bytes(oneFrame.begin(), oneFrame.begin() + 256)})),
          EditionFrame(Edition::Colour48, 17, Concat({{0x00, 0x00}, Bytes(oneFrame.begin() + 256, oneFrame.end())})),
          colourClosing},
         {"packet 0: block 00 01, expected 00 00"}},
        {"a table that does not follow on",
         Edition::Colour48,
         {colourClosing, colourTable(entry(0, 0)),
          EditionFrame(Edition::Colour48, 9, Concat({{0x02, 0x03}, entry(0, 0)})), colourEnd(2)},
         {"table packet after one that was not full", "table packet from entry 2, expected 1"}},
        {"a red/green command out of order",
         Edition::RedGreen48,
         {FrameBytes(0x02, 10, Concat({{0x02}, Bytes(256, 0)})), FrameBytes(0x02, 12, Concat({{0x00}, Bytes(64, 0)})),
          FrameBytes(0x02, 0x80, {0x00})},
         {"packet 1: command 0C, expected 0B"}},
        {"a red/green first block",
         Edition::RedGreen48,
         {FrameBytes(0x02, 10, Concat({{0x00}, Bytes(64, 0)})), FrameBytes(0x02, 0x80, {0x00})},
         {"packet 0: block 00, expected 02", "a stream of 64 bytes is not whole frames of 320"}},
        {"a 96 × 96 first block",
         Edition::Green96,
         {FrameBytes(0x02, 10, Concat({{0x02}, Bytes(256, 0)})), FrameBytes(0x02, 0x80, {0x00})},
         {"packet 0: block 02, expected 00", "a stream of 256 bytes is not whole frames of 640"}},
        {"a packet after a short one",
         Edition::Green96,
         {FrameBytes(0x02, 10, Concat({{0x00}, Bytes(100, 0)})), FrameBytes(0x02, 11, Concat({{0x00}, Bytes(256, 0)})),
          FrameBytes(0x02, 12, Concat({{0x00}, Bytes(256, 0)})), FrameBytes(0x02, 13, Concat({{0x00}, Bytes(28, 0)})),
          FrameBytes(0x02, 0x80, {0x00})},
         {"packet 1 after a packet that was not full"}},
        {"a closing packet after a group's last",
         Edition::RedGreen48,
         Then(DataPackets(Edition::RedGreen48, Stream(64, 320)), {FrameBytes(0x02, 0x80, {0x04})}),
         {"closing packet after a group's last packet"}},
        {"a closing packet's block",
         Edition::RedGreen48,
         Then(DataPackets(Edition::RedGreen48, Stream(20, 320)), {FrameBytes(0x02, 0x80, {0x00})}),
         {"closing packet: block 00, expected 01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> frames{c.edition == Edition::Colour48 ? colourSelect : FrameBytes(0xFF, 1, {0x01, 0x05})};
        frames.insert(frames.end(), c.frames.begin(), c.frames.end());
        const std::vector<Upload> uploads = Rebuilt(c.edition, frames);
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].Faults, c.faults);
    }
}

// A frame whose checksum is wrong is a broken frame, unanswered, and adds nothing to the upload;
// its repeat with the right checksum is taken. Every selection starts a new upload.
TEST(FakeSignUpload, BrokenChecksumsAddNothingAndSelectionsStartNewUploads) {
    Options options(Edition::Colour48);
    options.Receivers = {5};
    FakeSign sign(options);
    ASSERT_TRUE(sign.IsValid());
    Line line(sign);
    ASSERT_TRUE(line.IsOpen());
    const Bytes select{0x55, 0xAA, 0x00, 0x03, 0x01, 0x01, 0x05, 0xF9};
    const Bytes closing{0x55, 0xAA, 0x00, 0x01, 0x40, 0xBE};
    Bytes badClosing = closing;
    badClosing.back() = 0xBF;

    line.Write(select);
    EXPECT_EQ(line.ReadBytes(4), (Bytes{0x66, 0xDD, 0x01, 0x05}));
    line.Write(badClosing);
    EXPECT_TRUE(line.ReadBytes(1, std::chrono::milliseconds(200)).empty());
    line.Write(closing);
    EXPECT_EQ(line.ReadBytes(4), (Bytes{0x66, 0xDD, 0x40, 0x05}));
    line.Write({0x55, 0xAA, 0x00, 0x03, 0x08, 0x00, 0x00, 0xF4});
    EXPECT_EQ(line.ReadBytes(4), (Bytes{0x66, 0xDD, 0x08, 0x05}));
    line.Write(select);
    line.Write(closing);
    const std::vector<Frame> frames = Settle(sign, 6);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_FALSE(frames[1].Valid);
    EXPECT_EQ(frames[1].Error, "checksum BF, expected BE");
    EXPECT_TRUE(frames[1].Answered.empty());

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<Upload> uploads = sign.Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].Faults, std::vector<std::string>{});
    EXPECT_TRUE(uploads[0].Closed);
    EXPECT_TRUE(uploads[0].Ended);
    EXPECT_EQ(uploads[0].EndCount, 0);
    EXPECT_TRUE(uploads[1].Closed);
    EXPECT_FALSE(uploads[1].Ended);
}

}  // namespace
}  // namespace glimora::test
