/*
 * Lays out the colour upload's bytes. Entries become ten-byte records packed into table packets,
 * each frame becomes its three planes with an XOR check byte after each, and the end mark is two
 * bytes.
 */
#include "editions/colour/uploadWireRgb.h"

#include <algorithm>

#include "link/upload.h"

namespace glimora {
namespace {

uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }
// Bits 8..15. With LowByte, it writes 16-bit fields high byte first, so 0x1234 goes out as 0x12,
// 0x34.
uint8_t HighByte(int32_t value) { return static_cast<uint8_t>((value >> 8) & 0xFF); }

}  // namespace

std::array<uint8_t, kEntryWireBytesRgb> EntryBytesRgb(const AnimationHeaderRgb& entry) {
    return {entry.Code,
            entry.Speed,
            entry.Loops,
            LowByte(entry.Colour),
            entry.TextWidth,
            LowByte(entry.Gray),
            HighByte(entry.FirstFrame),
            LowByte(entry.FirstFrame),
            HighByte(entry.FrameCount),
            LowByte(entry.FrameCount)};
}

std::vector<std::vector<uint8_t>> EntryTablePacketsRgb(std::span<const AnimationHeaderRgb> entries) {
    std::vector<uint8_t> wire;
    wire.reserve(entries.size() * kEntryWireBytesRgb);
    for (const AnimationHeaderRgb& entry : entries) {
        const auto bytes = EntryBytesRgb(entry);
        wire.insert(wire.end(), bytes.begin(), bytes.end());
    }
    // The records are laid end to end first, so TablePackets can cut them by the record size into
    // packets of HeadersPerPacket entries.
    return TablePackets(wire, kEntryWireBytesRgb, kUploadRgb.HeadersPerPacket);
}

std::array<uint8_t, kStreamFrameBytesRgb> StreamBytesRgb(std::span<const uint8_t, kFrameBytesRgb> frame) {
    std::array<uint8_t, kStreamFrameBytesRgb> stream{};
    auto out = stream.begin();
    for (size_t plane = 0; plane < 3; ++plane) {
        // Each plane's check starts again from zero; for example, plane bytes 0x0F, 0xF0 and 0x01
        // give 0xFE.
        uint8_t check = 0;
        for (uint8_t b : frame.subspan(plane * kPlaneBytesRgb, kPlaneBytesRgb)) {
            *out++ = b;
            check ^= b;
        }
        *out++ = check;
    }
    return stream;
}

std::array<uint8_t, kStreamFrameBytesRgb> StreamBytesRgb(const LedFrameRgb& frame) {
    // The three planes are gathered red, green, then blue into one contiguous frame, so the span
    // overload builds the stream and its checks.
    std::array<uint8_t, kFrameBytesRgb> bytes{};
    std::copy(std::begin(frame.Red), std::end(frame.Red), bytes.begin());
    std::copy(std::begin(frame.Green), std::end(frame.Green), bytes.begin() + kPlaneBytesRgb);
    std::copy(std::begin(frame.Blue), std::end(frame.Blue), bytes.begin() + 2 * kPlaneBytesRgb);
    return StreamBytesRgb(std::span<const uint8_t, kFrameBytesRgb>(bytes));
}

std::array<uint8_t, 2> EndMarkPayloadRgb(int entryCount, int32_t endByte) {
    return {LowByte(entryCount), LowByte(endByte)};
}

}  // namespace glimora
