#pragma once
// GIF animations written by giflib, for tests and benchmarks of what reads them.

#include <cstdint>
#include <string>
#include <vector>

namespace glimora::test {

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint32_t> localColors;  // 0xRRGGBB; empty: the global table
    std::vector<uint8_t> pixels;        // row-major colour indices
    int disposal = 0;                   // 0..3
    int transparent = -1;               // -1: none
    int delay = 10;                     // hundredths of a second
};

struct GifAnimation {
    int width = 0, height = 0;           // the logical screen
    std::vector<uint32_t> globalColors;  // 0xRRGGBB
    int background = 0;
    std::vector<GifFrame> frames;
    std::string trailingComment;  // written after the last frame when not empty
};

// The file's bytes; throws std::runtime_error when giflib refuses the animation.
std::vector<uint8_t> EncodeGif(const GifAnimation& animation);

// A 2 × 1 GIF of one frame with neither a global nor a local colour table, which giflib will
// not write: written byte by byte.
std::vector<uint8_t> ColourlessGif();

// A table of n colours that differ from each other.
std::vector<uint32_t> DistinctColours(int n);

}  // namespace glimora::test
