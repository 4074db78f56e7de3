#pragma once
// The green 96 × 96 edition: its values, and the traits its program runs with.

#include "editions/serialSigns.h"
#include "editor/editionTraits.h"
#include "imaging/crossDisplay.h"
#include "imaging/crossGeometry.h"
#include "imaging/ledColours.h"

namespace glimora {

// A square of 96 × 96 LEDs without its 32 × 32 corners: 5120 LEDs, 32 rows of 20 picture bytes in
// rows of 256, a 1024 × 32 text strip of 128 byte columns, a channel lit above 64.
inline constexpr CrossGeometry kCross96{96, 32, 64, 1024, 256, 16};
static_assert(kCross96.IsValid());
static_assert(kCross96.LedCount() == 5120);
static_assert(kCross96.PictureRowBytes() == 20);
static_assert(kCross96.PlaneBytes() == 32 * 256);

// The 32 × 32 degree glyph, no percent glyph; a text line always green.
inline constexpr CrossDisplayStyle kDisplay96{
    .ClockModes = true,
    .Mode3Glyph = DegreeGlyph32,
    .TextColour = TextColourRule::Fixed,
    .FixedTextColour = gfx::Color(0x00FF00),
};

// A cross's colour index, as the shared file stores it: 0 red, 1 green, 2 yellow. The crosses
// of this edition are always green (cross colours 0x11).
inline constexpr std::span<const gfx::Color> kColours96{LedColourTable.data() + 8, 3};

// The line of the 48 × 48 signs.
inline constexpr LinkProfile kLink96 = kSerialSignsLink;

// The 48 × 48 upload's packets, but the very first block byte is 0x00; the encoder streams
// only the green plane.
inline constexpr UploadProfile kUpload96 = [] {
    UploadProfile profile = kSerialSignsUpload;
    profile.FirstBlockByte = 0x00;
    return profile;
}();

// The sizes "12".."48".
inline constexpr TextFonts kTextFonts96{kSerialSignsFontNames, 12, kLastSizeIndex + 1};

// No colour column: every text is green.
inline constexpr TextGridColumnShape kTextGrid96[] = {
    {TextGridColumn::Select, 64},  {TextGridColumn::Text, 312},  {TextGridColumn::Font, 107},
    {TextGridColumn::Size, 72},    {TextGridColumn::Offset, 58}, {TextGridColumn::Speed, 63},
    {TextGridColumn::Preview, 72},
};

inline constexpr PanelShape kPanel96{
    .VisiblePlayRows = 5,
    .ThumbnailScale = 1,
    .ThumbnailTops = {80, 186, 292, 398, 504},
    .BigPreviewScale = 1,
    .BigPreviewGrid = 0,
    .PreviewScale = 3,
    .PreviewGrid = 1,
    .PreviewWidth = 406,
    .PreviewHeight = 408,
    .ClockFontSize = 24,
    .CrossColourBoxes = false,
    .TextGrid = kTextGrid96,
    .AnimationGrid = {.Columns = kFormAnimationGrid, .Lines = 10, .CursorReach = 11},
    .PaintedColourItems = false,
    .OutlineSecondSwatch = false,
    .TextEditorOnBlack = false,
};

// The cross colours this edition's signs show, whatever a file holds: green and green.
inline constexpr int32_t kCrossColours96 = 0x11;
// A new text's size index: size 32.
inline constexpr int32_t kTextSizeIndex96 = 20;

extern const EditionTraits kEdition96;

}  // namespace glimora
