#pragma once
// What the full-colour signs' upload puts on the line: the entry record and its wire bytes, the
// entry-table packets, a frame's stream bytes with a check byte after each colour plane, the end
// mark, and the values of its data packets.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "editions/colour/greyEncoder.h"
#include "editions/colour/traitsRgb.h"
#include "link/linkProfile.h"

namespace glimora {

// One entry of the upload's table, one per play-list entry.
struct AnimationHeaderRgb {
    uint8_t TextWidth;   // texts: byte columns of the encoded line; 0 otherwise
    uint8_t Code;        // the item code when above 100, else 0
    uint8_t Speed;       // animations: ticks per frame; other entries: the entry's speed or seconds
    uint8_t Loops;       // animations: loops; temperature: the correction as a two's-complement byte
    int32_t Colour;      // clock and text items: colour index + 1 (1..7); animations: 0
    int32_t Gray;        // animations: 1 when every picture went out as eight bit-plane frames
    int32_t FirstFrame;  // index of the entry's first frame
    int32_t FrameCount;  // frames of the entry
};
static_assert(sizeof(AnimationHeaderRgb) == 20);

// Data packets of two block bytes and 256 stream bytes, commands 16..30 and 64, 64 also closing
// the stream with an empty payload; entry tables of 7 entries a packet (command 9); the end mark
// (command 8). EndMark does not apply: the stream and the end mark are this
// edition's own (below).
inline constexpr UploadProfile kUploadRgb{
    80000,  // MaxFrames
    100,    // MaxHeaders: one entry per play-list entry
    256,    // PacketDataBytes
    16,     // PacketsPerGroup
    2,      // BlockNumberBytes
    0x00,   // FirstBlockByte
    16,     // FirstDataCommand
    64,     // GroupEndCommand
    false,  // ClosingHasBlock
    9,      // HeaderCommand
    7,      // HeadersPerPacket
    8,      // EndCommand
    0,      // EndMark
};

inline constexpr size_t kEntryWireBytesRgb = 10;
inline constexpr size_t kFrameBytesRgb = sizeof(LedFrameRgb);
inline constexpr size_t kPlaneBytesRgb = kFrameBytesRgb / 3;
inline constexpr size_t kStreamFrameBytesRgb = kFrameBytesRgb + 3;

// An entry on the line: Code, Speed, Loops, the colour's low byte, TextWidth, Gray's low byte,
// FirstFrame and FrameCount as 16 bits each, high byte first. Values past 16 bits lose their
// high bits: the upload refuses such play lists before it sends.
std::array<uint8_t, kEntryWireBytesRgb> EntryBytesRgb(const AnimationHeaderRgb& entry);

// The entry-table packets: the index of the first entry, the index one past the last, then 7
// entries at most. No entries, no packet.
std::vector<std::vector<uint8_t>> EntryTablePacketsRgb(std::span<const AnimationHeaderRgb> entries);

// A frame in the stream: its red plane, the XOR of the red plane's bytes, the green plane and
// its XOR, the blue plane and its XOR.
std::array<uint8_t, kStreamFrameBytesRgb> StreamBytesRgb(const LedFrameRgb& frame);
// The same for a frame stored as its 480 bytes, red, green, then blue.
std::array<uint8_t, kStreamFrameBytesRgb> StreamBytesRgb(std::span<const uint8_t, kFrameBytesRgb> frame);

// The end mark: the entry count as one byte, then the low byte of the display settings' end
// byte word.
std::array<uint8_t, 2> EndMarkPayloadRgb(int entryCount, int32_t endByte);

}  // namespace glimora
