#pragma once
// Animation files made by code for the decoding tests, and the pictures they should give.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "support/gifWriter.h"

namespace glimora::test {

// Writes the bytes to folder/name.
void WriteAnimationFile(const QString& folder, const QString& name, const QByteArray& bytes);
QByteArray GifBytes(const GifAnimation& animation);

// A small animation of `frames` frames whose disposal methods run through 0..3 from `firstDisposal`,
// with transparent patches, a local colour table and frames smaller than the screen and offset;
// frame 0 covers the screen unless `smallFirstFrame`.
GifAnimation MixedAnimation(unsigned seed, int frames, bool smallFirstFrame = false);

// The pictures the animation shows after each of its frames, composed at the logical screen
// size on black: transparent pixels keep what lies beneath, disposal 2 clears the frame's area to
// black afterwards, disposal 3 puts back what it covered, 0 and 1 leave the frame in place.
std::vector<QImage> ComposedFrames(const GifAnimation& animation);

// Four 160 × 120 quadrants of distinct colours with a diagonal line, 320 × 240.
QImage StillPicture();
QByteArray EncodeImage(const QImage& image, const char* format);

// The picture stretched over size × size by the graphics layer's canvas.
gfx::Bitmap CanvasStretch(const QImage& picture, int size);

// Equal when both are the same size and every pixel has the same RGB.
::testing::AssertionResult SamePixels(const gfx::Bitmap& actual, const QImage& expected);

// Picture i shows i in a 4 x 4 grid of black and white cells, bit b in row b / 4, column b % 4:
// cells far larger than a point of any sign, in colours no codec confuses.
QImage Counter(int i);
// The number a frame shows, read at the middle of each cell.
int CounterShown(const gfx::Bitmap& frame);

// Equal when the frames show the numbers expected; else each frame that differs.
::testing::AssertionResult ShowsInTurn(const std::vector<int>& shown, const std::vector<int>& expected);

}  // namespace glimora::test
