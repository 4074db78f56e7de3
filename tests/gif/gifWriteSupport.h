#pragma once
// Helpers for the writing-side tests: images built in memory, their bytes, the composed frames
// that Qt's reader and this unit's frame painter make of a file, and a reader of raw code
// streams.

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"

namespace glimora::test {

// The image as this unit writes it.
Bytes SaveGif(TGIFImage& image);
// An empty image with a logical screen and a global colour map (0xRRGGBB values).
std::unique_ptr<TGIFImage> NewImage(int width, int height, const std::vector<uint32_t>& globalColors);
// Appends a frame of the pixels at (left, top); local colours when given.
TGIFSubImage& AddFrame(TGIFImage& image, int left, int top, int width, int height, const Bytes& pixels,
                       const std::vector<uint32_t>& localColors = {});
// Gives the frame a graphic control extension.
TGIFGraphicControlExtension& SetControl(TGIFSubImage& frame, int disposal, int delay, int transparent = -1);

// Qt's frames, each composed and flattened onto black.
std::vector<QImage> QtFrames(const Bytes& file);
// The frame painter's target after each frame: a black target of the screen's size,
// DrawFrames with the rectangle, then PaintFrame for each frame in order.
std::vector<gfx::Bitmap> PaintedFrames(TGIFImage& image, const gfx::Rect& rect);
// PaintedFrames of the file with frame 0's rectangle, as the decoders once painted.
std::vector<gfx::Bitmap> PainterFrames(const Bytes& file);
// What a player shows, one picture per delay unit (a delay of 0 counts as 1).
std::vector<gfx::Bitmap> Timeline(const Bytes& file);

// An image-data section (minimum code size, sub-blocks, terminator) read as a decoder reads it.
struct CodeStream {
    int minCodeSize = 0;
    std::vector<int> codes;
    std::vector<int> widths;  // the width each code was read at
    std::vector<int> blockSizes;
    size_t end = 0;  // offset just past the terminator
};
CodeStream ReadCodes(const Bytes& bytes, size_t offset);
// Offset of the first image-data section of a file written by this unit (after the first
// image descriptor and its local colour map).
size_t FirstImageData(const Bytes& file);

// The text of the GIFException the action raises; empty when it raises none.
std::string ErrorOf(const std::function<void()>& action);

}  // namespace glimora::test
