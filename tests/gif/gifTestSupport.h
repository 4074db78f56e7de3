#pragma once
// GIF files made by code for the tests: a builder with its own LZW encoder (so that sub-block
// sizes, clear codes and code streams can be chosen), giflib as the independent reader of pixel
// indices, and an image loader that records warnings.

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gif/GIFImage.h"
#include "support/gifWriter.h"

// The specs below are written with designated initializers naming only what a case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace glimora::test {

using Bytes = std::vector<uint8_t>;

struct LzwOptions {
    int minCodeSize = 8;
    // When the table is full: false sends a clear code, true goes on without one.
    bool deferredClear = false;
    // Sends a clear code before the first pixel (every encoder does).
    bool leadingClear = true;
    // Sends this many extra clear codes in the middle (after that many pixels each).
    int clearEvery = 0;
    // Appends the end code.
    bool endCode = true;
    // The last code the table defines before it is full (4094 for a writer that clears rather
    // than define 4095).
    int largestCode = 4095;
};

// The code stream of the pixels, packed least significant bit first.
Bytes LzwEncode(const Bytes& pixels, const LzwOptions& options = {});
// Codes of the given widths packed least significant bit first (for hand-made streams).
Bytes PackCodes(const std::vector<std::pair<int, int>>& codesAndWidths);
// Appends the data as sub-blocks of at most blockSize bytes, then the terminator.
void PutSubBlocks(Bytes& out, const Bytes& data, int blockSize = 255, bool terminator = true);

struct FrameSpec {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<uint32_t> localColors;  // 0xRRGGBB; empty: none
    Bytes pixels;                       // row-major
    bool gce = false;
    int disposal = 0;
    int delay = 0;
    int transparent = -1;  // -1: none
    LzwOptions lzw;
    int blockSize = 255;
};

// A whole file, block by block.
class GifBuilder {
public:
    GifBuilder& Header(int width, int height, const std::vector<uint32_t>& globalColors, int background = 0,
                       const char* signature = "GIF89a");
    GifBuilder& Raw(const Bytes& bytes);
    GifBuilder& Gce(int disposal, int delay, int transparent);
    GifBuilder& Comment(const std::string& text);
    GifBuilder& Loop(int loops, const char* ident = "NETSCAPE2.0");
    GifBuilder& Frame(const FrameSpec& frame);
    GifBuilder& Trailer();
    Bytes Build() const { return bytes_; }

private:
    Bytes bytes_;
};

// Rows in the order an interlaced frame stores them.
Bytes InterlaceRows(const Bytes& pixels, int width, int height);

// giflib's whole reading of a file, closed when done.
class Slurped {
public:
    explicit Slurped(const Bytes& file);
    ~Slurped();
    Slurped(const Slurped&) = delete;
    Slurped& operator=(const Slurped&) = delete;
    GifFileType* operator->() const { return gif_; }
    // giflib's error code, of the opening or of the reading; 0 when all went well.
    int Error() const { return error_; }

private:
    const Bytes& file_;
    size_t position_ = 0;
    GifFileType* gif_ = nullptr;
    int error_ = 0;
};

// giflib's reading of the file: the raster of every image, or the giflib error code.
struct GiflibResult {
    int error = 0;
    std::vector<Bytes> rasters;
};
GiflibResult GiflibDecode(const Bytes& file);

// giflib's writing of an animation.
using GiflibFrame = GifFrame;
Bytes GiflibEncode(int width, int height, const std::vector<uint32_t>& globalColors, int background,
                   const std::vector<GiflibFrame>& frames);

// Loads the bytes, recording the warnings; exceptions go on.
struct LoadLog {
    std::vector<std::string> warnings;
};
void LoadGif(TGIFImage& image, const Bytes& bytes, LoadLog* log = nullptr);

}  // namespace glimora::test
