#pragma once
// The pictures the main window holds: drawn at start-up instead of being stored in the form.

#include "imaging/crossGeometry.h"
#include "imaging/crossPictures.h"
#include "platform/gfx/gfx.h"

#include <QImage>

namespace glimora {

// The colour of a cross-colour choice: 0 red, 1 green, 2 yellow; an index outside takes the
// nearest. The cross pictures themselves come from imaging.
gfx::Color CrossColour(int colourIndex);

// A black arrow head on white for the spin boxes' buttons; white is the glyph's transparent
// colour (its bottom-left pixel).
gfx::Bitmap SpinGlyph(bool up);

// The 16 × 16 icons of the play-list rows, on white (the row buttons' transparent colour).
enum RowIcon { kRowIconAnimation, kRowIconHour, kRowIconDate, kRowIconTemperature, kRowIconText };
gfx::Bitmap RowIconPicture(RowIcon icon);
// The 16 × 16 second picture of the temperature displays: a thermometer on black.
gfx::Bitmap TemperaturePicture();
// A 16 × 16 "play" triangle on white, the text preview button's picture.
gfx::Bitmap PreviewGlyph();

// The 16 × 16 flag of a language 0..5 for the Language menu; another index gives a grey square.
QImage LanguageIcon(int language);

}  // namespace glimora
