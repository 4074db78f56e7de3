#include "editions/colour/projectRgb.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <utility>

#include "project/listEdits.h"

namespace glimora {
namespace {

int PlatformFontCount() {
    // The font database needs a GUI application; without one there is no screen to list.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    return int(QFontDatabase::families().size());
}

std::function<int()>& FontCountSource() {
    static std::function<int()> source = PlatformFontCount;
    return source;
}

}  // namespace

int ScreenFontCount() { return FontCountSource()(); }

void SetScreenFontCount(std::function<int()> count) {
    FontCountSource() = count ? std::move(count) : std::function<int()>(PlatformFontCount);
}

void InitDisplaySettings(PlayProjectRgb& p) {
    DisplaySettingsRgb& d = p.DisplaySettings;
    d.ShowCrosses = 0;
    d.CrossColours = 1;  // filled GREEN, outline RED
    d.EndByte = 0;
    d.Reserved = 0;

    TextRecord& t = d.Texts[0];
    t.Select = 0;
    t.SecondWord = 0;
    // The last screen font, as the platform lists them; never negative, so that a machine
    // without fonts still gives a valid index.
    t.FontIndex = std::max(0, ScreenFontCount() - 1);
    t.SizeIndex = 4;
    t.StyleBits = 0;
    t.ColourIndex = 1;  // GREEN
    t.OffsetIndex = 16;
    t.Speed = 4;
    t.Text.clear();
    // Whole-record copies: pads and bytes past the text follow record 0.
    for (int i = 1; i < kTextItems; ++i) d.Texts[i] = t;

    for (ClockItemSettingsRgb& c : d.Clock) {
        c.Seconds = 3;
        c.ColourIndex = kClockColourRgb;
    }
    d.Clock[kClockTemperature].Extra = 0;
}

void InitAnimationList(PlayProjectRgb& p) { InitAnimationRecords(p.AnimationList); }

void ClearAnimationSelection(PlayProjectRgb& p) { ClearAnimationSelection(p.AnimationList); }

void InitBrightList(PlayProjectRgb& p) { std::memset(&p.BrightList, 0, sizeof p.BrightList); }

void SetAllDefaults(PlayProjectRgb& p) {
    InitDisplaySettings(p);
    InitAnimationList(p);
    ClearReceiverTable(p.ReceiverTable);
    InitBrightList(p);
    InitOpenCloseTimes(p.OpenCloseTimes);
    ClearPlayList(p.PlayList);
    ClearAnimationSelection(p);
}

}  // namespace glimora
