#pragma once
// How the play-list thumbnails and the preview window show clock items and coloured text, on
// displays that draw the clock in modes of their own and on displays on which the window writes
// the readings as text.

#include <QString>
#include <cstdint>

#include "project/projectRecords.h"

namespace glimora {

class CrossDisplay;
class FormPictures;
struct EditionTraits;

namespace panels {

// The reading a display without clock modes shows for `item`: the time of the display's clock
// as "hh:mm", its date day first as "dd/MM", or the temperature 12 + `correction`.
QString ClockReading(const CrossDisplay& display, ClockItem item, int32_t correction);

// Shows clock item `item` played with `clock`'s settings: in the display's clock mode, or as the
// reading written at the edition's clock Txtpos; the temperature with its icon. Fonts, colours
// and the picture stay as they are.
void ShowClockReading(const EditionTraits& edition, const FormPictures& pictures, CrossDisplay& display, ClockItem item,
                      const ClockItemSettings& clock);

// Brings the time or the date on a display set up by ShowClockReading up to the display's clock.
void UpdateClockReading(CrossDisplay& display, ClockItem item);

// The clock items' font: "Arial" at the edition's clock size, no style, in the colour `colour`
// names in the edition's colours, with the text line at the top of the middle bar.
void SetClockFont(const EditionTraits& edition, CrossDisplay& display, int32_t colour);

// The text line's colour `colourIndex`, for displays that take it by index and for those that
// take the font's colour (the edition's colour of the index; the first outside the list).
void SetTextColour(const EditionTraits& edition, CrossDisplay& display, int32_t colourIndex);

}  // namespace panels
}  // namespace glimora
