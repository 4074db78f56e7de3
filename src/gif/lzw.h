#pragma once
// The LZW decoder of one frame's image data (inside the unit only).

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "gif/GIFImage.h"

namespace glimora {

// Reads the minimum code size, the data sub-blocks and their terminator, and nothing else.
// Corrupt data (a minimum code size outside 1..8, a code past the table, anything but a literal
// right after a clear code) ends the data with a warning; the pixels not reached keep what the
// output held. Once `stop` (when given) is set, the next sub-block throws DecodingStopped.
class LzwDecoder {
public:
    using Warn = void (*)(void* context, const char* message);
    LzwDecoder(ByteStream& stream, Warn warn, void* context, const std::atomic<bool>* stop = nullptr)
        : stream_(stream), warn_(warn), context_(context), stop_(stop) {}

    // Reads the minimum code size. False when there is none, or when it is out of range.
    bool Start();
    // Decodes up to out.size() pixels into out, in stream order; gives how many were written.
    size_t Decode(std::span<uint8_t> out);
    // Passes over what is left of the data up to and including the terminator.
    void SkipRest();

private:
    bool NextBlock();
    void Reset();
    void Warning(const char* message) { warn_(context_, message); }

    ByteStream& stream_;
    Warn warn_;
    void* context_;
    const std::atomic<bool>* stop_;

    int minSize_ = 0;
    int clear_ = 0;
    int end_ = 0;
    int width_ = 0;
    int next_ = 0;
    bool afterClear_ = true;
    bool terminator_ = false;
    bool streamEnded_ = false;
    bool finished_ = false;

    uint64_t acc_ = 0;
    int bits_ = 0;
    std::array<uint8_t, 256> block_{};
    size_t blockPos_ = 0;
    size_t blockLen_ = 0;

    // Each table string lies in the output already: offset_[c] is where, length_[c] how long.
    std::array<uint32_t, 4096> offset_{};
    std::array<uint16_t, 4096> length_{};
    size_t prevPos_ = 0;
    size_t prevLen_ = 0;
};

}  // namespace glimora
