// LZW decoding of GIF image data.
//
// Every string of the code table has been written to the output before (the string of the
// previous code followed by the first pixel of the next one), so a code is expanded by copying
// its string from where it lies in the output: no stack, no per-pixel chain walk.

#include "gif/lzw.h"

#include <algorithm>
#include <cstring>

#include "platform/media/mediaError.h"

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
    // A sub-block holds at most 255 bytes: a few hundred codes between two looks.
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) throw DecodingStopped();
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

size_t LzwDecoder::Decode(std::span<uint8_t> output) {
    uint8_t* const out = output.data();
    const size_t count = output.size();
    size_t pos = 0;
    if (finished_) return 0;
    uint64_t acc = acc_;
    int bits = bits_;
    for (;;) {
        if (pos >= count) break;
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
            out[pos] = static_cast<uint8_t>(code);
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
        // A string longer than the room left is cut there: the frame is full.
        const size_t n = std::min(length, count - pos);
        uint8_t* dst = out + pos;
        if (code < clear_) {
            *dst = static_cast<uint8_t>(code);
        } else if (code < next_) {
            const uint8_t* src = out + offset_[static_cast<size_t>(code)];
            // The string ends before pos, so source and destination never overlap.
            if (n <= 16)
                for (size_t i = 0; i < n; ++i) dst[i] = src[i];
            else
                std::memcpy(dst, src, n);
        } else {
            const size_t head = std::min(prevLen_, n);
            std::memmove(dst, out + prevPos_, head);
            if (n > prevLen_) dst[prevLen_] = out[prevPos_];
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
