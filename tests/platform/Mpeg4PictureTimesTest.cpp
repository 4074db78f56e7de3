// The times MPEG-4 pictures carry in their headers give the pictures a decoder hands out without
// one their own time: read in decoding order through whole seconds, groups and B pictures, and
// matched with the pictures handed out past any the decoder dropped.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/mpeg4PictureTimes.h"

namespace glimora {
namespace {

// Bits written from the first, stuffed to the byte with a 0 and 1s as a stream's headers are.
class BitWriter {
public:
    BitWriter& Put(uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1) != 0);
        return *this;
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<bool> bits = bits_;
        bits.push_back(false);
        while (bits.size() % 8 != 0) bits.push_back(true);
        std::vector<uint8_t> bytes;
        for (size_t b = 0; b < bits.size(); b += 8) {
            uint8_t byte = 0;
            for (size_t i = 0; i < 8; ++i) byte = static_cast<uint8_t>(byte << 1 | (bits[b + i] ? 1 : 0));
            bytes.push_back(byte);
        }
        return bytes;
    }

private:
    std::vector<bool> bits_;
};

std::vector<uint8_t> StartCode(uint8_t code, const BitWriter& body) {
    std::vector<uint8_t> bytes = {0, 0, 1, code};
    const std::vector<uint8_t> rest = body.Bytes();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// A video object layer of `resolution` increments a second (simple profile, rectangular).
std::vector<uint8_t> Layer(unsigned resolution) {
    BitWriter bits;
    bits.Put(0, 1).Put(1, 8).Put(0, 1).Put(1, 4).Put(0, 1).Put(0, 2).Put(1, 1).Put(resolution, 16).Put(1, 1);
    // No fixed rate; 64 x 64, progressive; the rest of the layer's flags.
    bits.Put(0, 1).Put(1, 1).Put(64, 13).Put(1, 1).Put(64, 13).Put(1, 1).Put(0, 1).Put(1, 1).Put(0b0001100, 7);
    return StartCode(0x20, bits);
}

// A group of pictures from hh:mm:ss.
std::vector<uint8_t> Group(unsigned hours, unsigned minutes, unsigned seconds) {
    BitWriter bits;
    bits.Put(hours, 5).Put(minutes, 6).Put(1, 1).Put(seconds, 6).Put(1, 1).Put(0, 1);
    return StartCode(0xB3, bits);
}

enum Type { I = 0, P = 1, B = 2 };

// A picture adding `wholeSeconds` to its reference's and `increment` within the second, written
// with `incrementBits` bits.
std::vector<uint8_t> Picture(Type type, int wholeSeconds, unsigned increment, int incrementBits, bool coded = true) {
    BitWriter bits;
    bits.Put(type, 2);
    for (int s = 0; s < wholeSeconds; ++s) bits.Put(1, 1);
    bits.Put(0, 1).Put(1, 1).Put(increment, incrementBits).Put(1, 1).Put(coded ? 1 : 0, 1);
    bits.Put(0x5A5A, 16);  // some of the picture's data
    return StartCode(0xB6, bits);
}

struct Case {
    std::string name;
    int64_t tickNum, tickDen;
    std::vector<std::vector<uint8_t>> packets;  // in decoding order; the layer's header first
    std::vector<int64_t> handedOut;             // the times the decoder gave, in order
    std::optional<int64_t> next;                // the time of the next picture, given none
};

TEST(Mpeg4PictureTimes, HeldPictureTakesItsOwnTime) {
    // 30 increments a second (5 bits), ticks of 1/30 s.
    const std::vector<Case> cases = {
        // I0 P6 B3 P9 B7 P12 B10: handed out 0 3 6 7 9 10; the held P12 is at 12, not at a step
        // of 1 after 10.
        {"reordered",
         1,
         30,
         {Layer(30), Picture(I, 0, 0, 5), Picture(P, 0, 6, 5), Picture(B, 0, 3, 5), Picture(P, 0, 9, 5),
          Picture(B, 0, 7, 5), Picture(P, 0, 12, 5), Picture(B, 0, 10, 5)},
         {0, 3, 6, 7, 9, 10},
         12},
        // Across a second: P at 0:01 + 4 (34 ticks); the B before it counts from the seconds of
        // the reference before it (0:00 + 29).
        {"whole seconds",
         1,
         30,
         {Layer(30), Picture(I, 0, 20, 5), Picture(P, 0, 26, 5), Picture(B, 0, 23, 5), Picture(P, 1, 4, 5),
          Picture(B, 0, 29, 5)},
         {20, 23, 26, 29},
         34},
        // A group from 0:01:00 sets the seconds: I at 60 s + 2, the last P at 60 s + 9 (1809 ticks).
        {"group",
         1,
         30,
         {Layer(30), Group(0, 1, 0), Picture(I, 0, 2, 5), Picture(P, 0, 5, 5), Picture(P, 0, 6, 5), Picture(P, 0, 7, 5),
          Picture(P, 0, 9, 5)},
         {1802, 1805, 1806, 1807},
         1809},
        // A picture not coded is handed out by no decoder: the next is the coded one.
        {"not coded",
         1,
         30,
         {Layer(30), Picture(I, 0, 0, 5), Picture(P, 0, 1, 5), Picture(P, 0, 2, 5), Picture(P, 0, 3, 5),
          Picture(P, 0, 4, 5, false), Picture(P, 0, 7, 5)},
         {0, 1, 2, 3},
         7},
        // 1000 increments a second (10 bits) in ticks of 1/25 s: 40 ms a tick.
        {"other resolution",
         1,
         25,
         {Layer(1000), Picture(I, 0, 0, 10), Picture(P, 0, 40, 10), Picture(P, 0, 80, 10), Picture(P, 0, 120, 10),
          Picture(P, 0, 240, 10)},
         {0, 1, 2, 3},
         6},
        // The decoder dropped the picture at 2: the pictures after it are matched with their own
        // times past it, and the held one comes 3 after the last (7 ticks after the step of one
        // between the pictures that would follow 5 in order).
        {"dropped",
         1,
         30,
         {Layer(30), Picture(I, 0, 0, 5), Picture(P, 0, 1, 5), Picture(P, 0, 2, 5), Picture(P, 0, 5, 5),
          Picture(P, 0, 6, 5), Picture(P, 0, 9, 5)},
         {0, 1, 5, 6},
         9},
        // Whatever the steps before: a still ending, one picture a second after three at 30 a
        // second, the last handed out after a step its own time does not explain.
        {"still ending",
         1,
         30,
         {Layer(30), Picture(I, 0, 0, 5), Picture(P, 0, 1, 5), Picture(P, 0, 2, 5), Picture(P, 1, 2, 5),
          Picture(P, 1, 2, 5)},
         {0, 1, 7},
         37},
        // No layer header: the increments' width is unknown.
        {"no layer",
         1,
         30,
         {Picture(I, 0, 0, 5), Picture(P, 0, 1, 5), Picture(P, 0, 2, 5), Picture(P, 0, 3, 5), Picture(P, 0, 5, 5)},
         {0, 1, 2, 3},
         std::nullopt},
    };
    for (const Case& c : cases) {
        Mpeg4PictureTimes times(c.tickNum, c.tickDen);
        for (const std::vector<uint8_t>& packet : c.packets) times.TakeIn(packet.data(), packet.size());
        for (const int64_t time : c.handedOut) times.HandedOut(time);
        EXPECT_EQ(times.Next(), c.next) << c.name;
    }
}

// What the last picture a decoder holds back adds to a clip: the step from the picture before it
// in time, read from any packet on.
TEST(Mpeg4PictureTimes, LastStepIsThatBetweenTheTwoLastPicturesInTime) {
    const struct {
        std::string name;
        std::vector<std::vector<uint8_t>> packets;
        std::optional<int64_t> step;
    } cases[] = {
        // P 1:04 held back, B 0:29 handed out last: 5 ticks.
        {"B before",
         {Layer(30), Group(0, 0, 0), Picture(I, 0, 20, 5), Picture(P, 0, 26, 5), Picture(B, 0, 23, 5),
          Picture(P, 1, 4, 5), Picture(B, 0, 29, 5)},
         5},
        // Read from a B picture after a reference not read: the B counts from seconds unknown,
        // the pictures after the next reference from those it adds.
        {"from a B", {Layer(30), Picture(B, 0, 10, 5), Picture(P, 0, 14, 5), Picture(P, 1, 2, 5)}, 18},
        // A group between the last two: the seconds before it are not the group's.
        {"group between", {Layer(30), Picture(P, 0, 6, 5), Group(0, 0, 9), Picture(I, 0, 1, 5)}, std::nullopt},
        {"one picture", {Layer(30), Picture(I, 0, 6, 5)}, std::nullopt},
    };
    for (const auto& c : cases) {
        Mpeg4PictureTimes times(1, 30);
        for (const std::vector<uint8_t>& packet : c.packets) times.TakeIn(packet.data(), packet.size());
        EXPECT_EQ(times.LastStep(), c.step) << c.name;
    }
}

TEST(Mpeg4PictureTimes, ResetMatchesAnew) {
    Mpeg4PictureTimes times(1, 30);
    const std::vector<uint8_t> layer = Layer(30);
    times.TakeIn(layer.data(), layer.size());
    for (const unsigned increment : {0u, 1u, 2u, 3u, 6u}) {
        const std::vector<uint8_t> picture = Picture(increment == 0 ? I : P, 0, increment, 5);
        times.TakeIn(picture.data(), picture.size());
    }
    for (const int64_t time : {0, 1, 2, 3}) times.HandedOut(time);
    EXPECT_EQ(times.Next(), 6);
    // After a seek the decoder starts at a key picture again; the layer's resolution is kept.
    times.Reset();
    EXPECT_EQ(times.Next(), std::nullopt);
    for (const unsigned increment : {10u, 12u, 14u, 16u, 17u}) {
        const std::vector<uint8_t> picture = Picture(increment == 10 ? I : P, 0, increment, 5);
        times.TakeIn(picture.data(), picture.size());
    }
    for (const int64_t time : {10, 12, 14, 16}) times.HandedOut(time);
    EXPECT_EQ(times.Next(), 17);
}

TEST(Mpeg4PictureTimes, LayerResolutionIsReadFromItsHeader) {
    for (const unsigned resolution : {1u, 25u, 30000u, 65535u}) {
        const std::vector<uint8_t> layer = Layer(resolution);
        EXPECT_EQ(Mpeg4TimeResolution(layer.data(), layer.data() + layer.size()), resolution);
    }
    const std::vector<uint8_t> layer = Layer(30);
    EXPECT_EQ(Mpeg4TimeResolution(layer.data(), layer.data() + 6), std::nullopt) << "cut";
    const std::vector<uint8_t> picture = Picture(I, 0, 0, 5);
    EXPECT_EQ(Mpeg4TimeResolution(picture.data(), picture.data() + picture.size()), std::nullopt) << "no layer";
}

}  // namespace
}  // namespace glimora
