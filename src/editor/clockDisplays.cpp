/*
 * Sets up a CrossDisplay's fields to show clock items and coloured text. Where the edition's
 * display has clock modes, a clock item only sets Mode, numbered from 1, and clears Txt. Otherwise
 * the reading is written as Txt at a Txtpos the edition's panel shape gives. ShowClockReading does
 * the full setup, and UpdateClockReading later refreshes only the mode or the text. Colours are
 * looked up in the edition's list through ListIndex.
 */
#include "editor/clockDisplays.h"

#include "editor/editionTraits.h"
#include "editor/mainPanels.h"
#include "editor/panelHost.h"
#include "imaging/crossDisplay.h"

namespace glimora::panels {
namespace {

constexpr int32_t kTemperatureReading = 12;  // no sensor: a fixed reading plus the correction
constexpr int32_t kClockOffset = 16;         // the clock items' text line: the top of the middle bar

bool WritesReadings(const EditionTraits& edition) { return !edition.Display.ClockModes; }

gfx::Color EditionColour(const EditionTraits& edition, int32_t index) {
    const auto colours = edition.Colours;
    // An edition with no colours gives black instead of indexing an empty list.
    if (colours.empty()) return gfx::clBlack;
    return colours[size_t(ListIndex(index, int(colours.size())))];
}

}  // namespace

QString ClockReading(const CrossDisplay& display, ClockItem item, int32_t correction) {
    switch (item) {
        case kClockHour:
            // Hours 00..23 whatever the locale's clock, and always a colon.
            return display.Now().time().toString(QStringLiteral("HH:mm"));
        case kClockDate:
            return display.Now().date().toString(QStringLiteral("dd/MM"));
        case kClockTemperature:
            // The sum is taken in 64 bits, so a correction near the 32-bit limit cannot overflow.
            return QString::number(int64_t{correction} + kTemperatureReading);
    }
    return {};
}

void ShowClockReading(const EditionTraits& edition, const FormPictures& pictures, CrossDisplay& display, ClockItem item,
                      const ClockItemSettings& clock) {
    const bool temperature = item == kClockTemperature;
    display.BitMap1 = temperature ? pictures.TemperatureGlyph() : pictures.Black();
    display.ShowIcon = temperature ? 1 : 0;
    // The temperature's Value is set on both paths, so a display in clock mode also gets the
    // reading.
    display.Value = temperature ? clock.Extra + kTemperatureReading : 0;
    if (!WritesReadings(edition)) {
        display.Mode = int32_t(item) + 1;
        display.Txt.clear();
        return;
    }
    const PanelShape& shape = edition.Panel;
    display.Mode = 0;
    display.Txt = ClockReading(display, item, clock.Extra);
    if (!temperature) {
        display.Txtpos = shape.ClockTextpos;
    } else {
        // One digit stands left of the icon, more reach under it.
        const int64_t reading = int64_t{clock.Extra} + kTemperatureReading;
        // Only readings 1 to 9 take the short position: a correction of −3 gives 9 (short), while
        // −12 gives 0 (long), as do negatives and 10 up.
        display.Txtpos = reading > 0 && reading < 10 ? shape.ShortReadingTextpos : shape.LongReadingTextpos;
    }
}

void UpdateClockReading(CrossDisplay& display, ClockItem item) {
    // This goes by the display's own style, not the edition. Time and date ignore the correction,
    // so 0 is passed.
    if (display.Style().ClockModes)
        display.Mode = int32_t(item) + 1;
    else
        display.Txt = ClockReading(display, item, 0);
}

void SetClockFont(const EditionTraits& edition, CrossDisplay& display, int32_t colour) {
    display.Txtoffpos = kClockOffset;
    display.Font.name = QStringLiteral("Arial");
    display.Font.setSize(edition.Panel.ClockFontSize);
    display.Font.style = 0;
    display.Font.color = EditionColour(edition, colour);
}

void SetTextColour(const EditionTraits& edition, CrossDisplay& display, int32_t colourIndex) {
    display.TextColourIndex = colourIndex;
    display.Font.color = EditionColour(edition, colourIndex);
}

}  // namespace glimora::panels
