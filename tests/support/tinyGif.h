#pragma once
// A GIF written block by block, for hostile files: each frame's data is one pixel of index 1
// whatever size its descriptor claims, so a file of a few hundred bytes can claim huge frames,
// many frames or a huge screen (the rest of a frame keeps the decoder's fill).

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

namespace glimora::test {

class TinyGif {
public:
    TinyGif(int width, int height) {
        Put({'G', 'I', 'F', '8', '9', 'a'});
        Word(width);
        Word(height);
        // A global table of four colours: black, red, green, blue.
        Put({0x81, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF});
    }
    TinyGif& Frame(int left, int top, int width, int height, int disposal = 1) {
        Put({0x21, 0xF9, 4, static_cast<uint8_t>(disposal << 2), 0, 0, 0, 0});
        Put({0x2C});
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        // No local table; minimum code size 2; codes clear, 1, end (3 bits each).
        Put({0, 2, 2, 0x4C, 0x01, 0});
        return *this;
    }
    // The file so far with its trailer.
    QByteArray Bytes() const { return bytes_ + QByteArray(1, ';'); }

private:
    void Put(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) bytes_.append(static_cast<char>(b));
    }
    void Word(int value) { Put({static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)}); }

    QByteArray bytes_;
};

}  // namespace glimora::test
