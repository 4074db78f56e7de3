// What the colour upload puts on the line, worked out by hand: the entry's ten bytes, the entry
// table's packets, a frame's stream bytes with one check byte per plane, the data packets of a
// grey animation, and the end mark.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editions/colour/uploadWireRgb.h"
#include "link/upload.h"

namespace glimora {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(EntryBytesRgb, FieldsInTheirWireOrder) {
    AnimationHeaderRgb entry{};
    entry.Code = 103;
    entry.Speed = 9;
    entry.Loops = 0xFD;    // a correction of -3
    entry.Colour = 0x101;  // only the low byte goes out
    entry.TextWidth = 25;
    entry.Gray = 0x100;  // low byte 0
    entry.FirstFrame = 0x1234;
    entry.FrameCount = 0x0502;
    const auto bytes = EntryBytesRgb(entry);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), (Bytes{103, 9, 0xFD, 0x01, 25, 0x00, 0x12, 0x34, 0x05, 0x02}));
}

TEST(EntryTablePacketsRgb, SevenEntriesAPacket) {
    std::vector<AnimationHeaderRgb> entries(8);
    for (size_t k = 0; k < entries.size(); ++k) {
        entries[k] = {};
        entries[k].Speed = static_cast<uint8_t>(k + 1);
        entries[k].FirstFrame = static_cast<int32_t>(2 * k);
        entries[k].FrameCount = 2;
    }
    const auto packets = EntryTablePacketsRgb(entries);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].size(), 72u);
    EXPECT_EQ(packets[0][0], 0);
    EXPECT_EQ(packets[0][1], 7);
    EXPECT_EQ(Bytes(packets[0].begin() + 62, packets[0].end()), (Bytes{0, 7, 0, 0, 0, 0, 0, 12, 0, 2}))
        << "entry 6 last in the first packet";
    EXPECT_EQ(packets[1], (Bytes{7, 8, 0, 8, 0, 0, 0, 0, 0, 14, 0, 2}));

    EXPECT_EQ(EntryTablePacketsRgb(std::span(entries).first(7)).size(), 1u);
    EXPECT_TRUE(EntryTablePacketsRgb({}).empty());
}

// Each plane's check byte covers its own 160 bytes only: red holds 5A at byte 7, green 81 at
// byte 0 and 01 at byte 159, blue FF at byte 80.
TEST(StreamBytesRgb, EachPlaneIsFollowedByItsOwnXor) {
    LedFrameRgb frame{};
    frame.Red[7] = 0x5A;
    frame.Green[0] = 0x81;
    frame.Green[159] = 0x01;
    frame.Blue[80] = 0xFF;
    const auto stream = StreamBytesRgb(frame);
    Bytes expected(483, 0x00);
    expected[7] = 0x5A;
    expected[160] = 0x5A;
    expected[161] = 0x81;
    expected[161 + 159] = 0x01;
    expected[321] = 0x80;
    expected[322 + 80] = 0xFF;
    expected[482] = 0xFF;
    EXPECT_EQ(Bytes(stream.begin(), stream.end()), expected);

    // The frame as the work area stores it, 480 bytes red, green, blue, gives the same bytes.
    uint8_t stored[480];
    std::memcpy(stored, &frame, sizeof stored);
    EXPECT_EQ(StreamBytesRgb(std::span<const uint8_t, 480>(stored)), stream);
}

// Two grey pictures make sixteen frames, 7728 stream bytes: packets 0 to 30, the last holding
// 48 bytes, then the empty closing packet.
TEST(ColourDataPackets, SixteenFramesMakeThirtyOnePacketsAndAnEmptyClosingOne) {
    Bytes stream;
    for (int f = 0; f < 16; ++f) {
        LedFrameRgb frame{};
        frame.Red[0] = static_cast<uint8_t>(f);
        frame.Blue[159] = 0x80;
        const auto bytes = StreamBytesRgb(frame);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    ASSERT_EQ(stream.size(), 7728u);

    std::vector<std::pair<int, Bytes>> packets;
    DataPacketizer packetizer(kUploadRgb, [&](uint8_t command, std::span<const uint8_t> payload) {
        packets.emplace_back(command, Bytes(payload.begin(), payload.end()));
    });
    for (size_t at = 0; at < stream.size(); at += 483)
        packetizer.Append(std::span<const uint8_t>(stream).subspan(at, 483));
    packetizer.Finish();

    ASSERT_EQ(packets.size(), 32u);
    const int commands[31] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 64,
                              16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    Bytes carried;
    for (size_t p = 0; p < 31; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(packets[p].first, commands[p]);
        EXPECT_EQ(packets[p].second[0], 0x00);
        EXPECT_EQ(packets[p].second[1], p < 16 ? 0x00 : 0x01);
        EXPECT_EQ(packets[p].second.size(), p < 30 ? 258u : 50u);
        carried.insert(carried.end(), packets[p].second.begin() + 2, packets[p].second.end());
    }
    EXPECT_EQ(carried, stream);
    EXPECT_EQ(packets[31].first, 64);
    EXPECT_TRUE(packets[31].second.empty());
}

TEST(EndMarkPayloadRgb, EntryCountThenTheEndBytesLowByte) {
    EXPECT_EQ(EndMarkPayloadRgb(1, 0), (std::array<uint8_t, 2>{0x01, 0x00}));
    EXPECT_EQ(EndMarkPayloadRgb(100, 0x1A5), (std::array<uint8_t, 2>{0x64, 0xA5}));
}

}  // namespace
}  // namespace glimora
