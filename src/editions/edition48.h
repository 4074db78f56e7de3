#pragma once
// The red/green 48 × 48 edition: its values, and the traits its program runs with.

#include "editions/serialSigns.h"
#include "editor/editionTraits.h"
#include "imaging/crossDisplay.h"
#include "imaging/ledColours.h"

namespace glimora {

// A square of 48 × 48 LEDs without its 16 × 16 corners: 1280 LEDs, 16 rows of 10 picture bytes,
// a 1024 × 16 text strip of 128 byte columns, a red or green channel lit above 32.
inline constexpr CrossGeometry kCross48{48, 16, 32, 1024, 128, 16};
static_assert(kCross48.IsValid());
static_assert(kCross48.LedCount() == 1280);
static_assert(kCross48.PictureRowBytes() == 10);
static_assert(kCross48.TextColumns() == 128);

// Clock modes with the 16 × 16 degree and percent glyphs; a text line in its colour index.
inline constexpr CrossDisplayStyle kDisplay48{
    .ClockModes = true,
    .Mode3Glyph = DegreeGlyph,
    .Mode4Glyph = PercentGlyph,
    .TextColour = TextColourRule::ByIndex,
};

// A text's or a cross's colour index: 0 red, 1 green, 2 yellow.
inline constexpr std::span<const gfx::Color> kColours48{LedColourTable.data() + 8, 3};

inline constexpr LinkProfile kLink48 = kSerialSignsLink;
inline constexpr UploadProfile kUpload48 = kSerialSignsUpload;

// The sizes "12".."32".
inline constexpr TextFonts kTextFonts48{kSerialSignsFontNames, 12, 21};

inline constexpr PanelShape kPanel48{
    .VisiblePlayRows = 10,
    .ThumbnailScale = 1,
    .ThumbnailTops = {80, 130, 180, 230, 280, 330, 380, 430, 480, 530},
    .BigPreviewScale = 2,
    .BigPreviewGrid = 0,
    .PreviewScale = 6,
    .PreviewGrid = 1,
    .PreviewWidth = 357,
    .PreviewHeight = 362,
    .ClockFontSize = 12,
    .CrossColourBoxes = true,
    .TextGrid = kFormTextGrid,
    .AnimationGrid = {.Columns = kFormAnimationGrid, .Lines = 10, .CursorReach = 11},
    .PaintedColourItems = false,
    .OutlineSecondSwatch = false,
    .TextEditorOnBlack = false,
};

extern const EditionTraits kEdition48;

}  // namespace glimora
