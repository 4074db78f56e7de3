// LZW decoding of GIF image data.
//
// Every string of the code table has been written to the output before (the string of the
// previous code followed by the first pixel of the next one), so a code is expanded by copying
// its string from where it lies in the output: no stack, no per-pixel chain walk.

#include "gif/lzw.h"

#include <algorithm>
#include <cstring>

namespace glimora {

bool LzwDecoder::Start() {
    uint8_t size = 0;
    if (stream_.Read(&size, 1) != 1) {
        streamEnded_ = true;
        finished_ = true;
        return false;
    }
    if (size < 1 || size > 8) {
        Warning("Invalid GIF data");
        finished_ = true;
        return false;
    }
    minSize_ = size;
    clear_ = 1 << size;
    end_ = clear_ + 1;
    Reset();
    return true;
}

void LzwDecoder::Reset() {
    width_ = minSize_ + 1;
    next_ = clear_ + 2;
    afterClear_ = true;
}

bool LzwDecoder::NextBlock() {
    if (terminator_ || streamEnded_) return false;
    uint8_t length = 0;
    if (stream_.Read(&length, 1) != 1) {
        streamEnded_ = true;
        return false;
    }
    if (length == 0) {
        terminator_ = true;
        return false;
    }
    if (length > stream_.Remaining()) Warning("Premature end of data");
    blockLen_ = stream_.Read(block_.data(), length);
    blockPos_ = 0;
    if (blockLen_ == 0) {
        streamEnded_ = true;
        return false;
    }
    return true;
}

namespace {

// The output of one frame: a fixed buffer, or one that grows as the data goes on.
struct FixedOutput {
    uint8_t* data;
    size_t size;
    bool Reserve(size_t) { return false; }
};

struct GrowingOutput {
    std::vector<uint8_t>& bytes;
    size_t limit;
    uint8_t* data;
    size_t size;
    // Grows to hold at least `need` pixels, or as many as the limit allows; false when no room
    // could be added.
    bool Reserve(size_t need) {
        if (size >= limit) return false;
        const size_t grown = std::min(limit, std::max({need, size * 2, size_t{1} << 16}));
        bytes.resize(grown);
        data = bytes.data();
        size = grown;
        return true;
    }
};

}  // namespace

size_t LzwDecoder::Decode(std::span<uint8_t> out) {
    FixedOutput output{out.data(), out.size()};
    return Run(output);
}

size_t LzwDecoder::Decode(std::vector<uint8_t>& out, size_t limit) {
    if (out.size() > limit) out.resize(limit);
    GrowingOutput output{out, limit, out.data(), out.size()};
    return Run(output);
}

template <class Output>
size_t LzwDecoder::Run(Output& out) {
    size_t pos = 0;
    if (finished_) return 0;
    uint64_t acc = acc_;
    int bits = bits_;
    for (;;) {
        if (pos >= out.size && !out.Reserve(pos + 1)) break;
        // Refill until a whole code is held; sub-blocks may be as short as one byte.
        while (bits < width_) {
            if (blockPos_ >= blockLen_ && !NextBlock()) {
                if (terminator_ && bits == 0) Warning("Decoder bit buffer under-run");
                finished_ = true;
                acc_ = acc;
                bits_ = bits;
                return pos;
            }
            while (bits <= 56 && blockPos_ < blockLen_) {
                acc |= uint64_t(block_[blockPos_++]) << bits;
                bits += 8;
            }
        }
        const int code = static_cast<int>(acc & ((1u << width_) - 1));
        acc >>= width_;
        bits -= width_;

        if (code == clear_) {
            Reset();
            continue;
        }
        if (afterClear_) {
            // The code after a clear must be a pixel value; anything else means corrupt data.
            if (code >= clear_) {
                Warning("Invalid GIF data");
                finished_ = true;
                break;
            }
            out.data[pos] = static_cast<uint8_t>(code);
            prevPos_ = pos;
            prevLen_ = 1;
            ++pos;
            afterClear_ = false;
            // With a minimum code size of 1 the next free code already needs a wider code.
            if (next_ >= (1 << width_) && width_ < 12) ++width_;
            continue;
        }
        if (code == end_) {
            finished_ = true;
            break;
        }

        size_t length;
        if (code < clear_) {
            length = 1;
        } else if (code < next_) {
            length = length_[static_cast<size_t>(code)];
        } else if (code == next_) {
            // The string of the previous code followed by its own first pixel.
            length = prevLen_ + 1;
        } else {
            Warning("Invalid GIF data");
            finished_ = true;
            break;
        }
        if (pos + length > out.size) out.Reserve(pos + length);
        // A string longer than the room left is cut there: the frame is full.
        const size_t n = std::min(length, out.size - pos);
        uint8_t* dst = out.data + pos;
        if (code < clear_) {
            *dst = static_cast<uint8_t>(code);
        } else if (code < next_) {
            const uint8_t* src = out.data + offset_[static_cast<size_t>(code)];
            // The string ends before pos, so source and destination never overlap.
            if (n <= 16)
                for (size_t i = 0; i < n; ++i) dst[i] = src[i];
            else
                std::memcpy(dst, src, n);
        } else {
            const size_t head = std::min(prevLen_, n);
            std::memmove(dst, out.data + prevPos_, head);
            if (n > prevLen_) dst[prevLen_] = out.data[prevPos_];
        }
        if (next_ < 4096) {
            offset_[static_cast<size_t>(next_)] = static_cast<uint32_t>(prevPos_);
            length_[static_cast<size_t>(next_)] = static_cast<uint16_t>(prevLen_ + 1);
            ++next_;
            if (next_ >= (1 << width_) && width_ < 12) ++width_;
        }
        prevPos_ = pos;
        prevLen_ = length;
        pos += n;
        if (n < length) {
            finished_ = true;
            break;
        }
    }
    acc_ = acc;
    bits_ = bits;
    return pos;
}

void LzwDecoder::SkipRest() {
    if (terminator_ || streamEnded_) return;
    uint8_t length = 0;
    while (stream_.Read(&length, 1) == 1 && length != 0) stream_.Skip(length);
    terminator_ = true;
}

}  // namespace glimora
