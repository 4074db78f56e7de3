/*
 * Fills a PlayProject's records with their defaults and forwards the project-level list edits to
 * the listEdits.h templates on the project's lists. SetAllDefaults runs the record defaults in a
 * fixed order. The edition's DisplayDefaults rule runs right after the shared display settings, so
 * it can override them.
 */
#include "project/filedata.h"
#include "project/listEdits.h"

#include <algorithm>
#include <cstring>

namespace glimora {

void InitDisplaySettings(PlayProject& p) {
    DisplaySettingsRecord& d = p.DisplaySettings;
    d.ShowCrosses = 0;
    d.CrossColours = kGreen;  // filled GREEN, outline RED
    d.ThirdWord = 0;

    TextRecord& t = d.Texts[0];
    t.Select = 0;
    t.SecondWord = 0;
    t.FontIndex = 0;
    t.SizeIndex = 4;
    t.StyleBits = 0;
    t.ColourIndex = kGreen;
    t.OffsetIndex = 16;
    t.Speed = 1;
    t.Text.clear();
    // Whole-record copies: pads and bytes past the text follow record 0.
    for (int i = 1; i < kTextItems; ++i) d.Texts[i] = t;

    // Every clock item gets the same colour code and seconds; only the temperature item's Extra is
    // reset.
    for (ClockItemSettings& c : d.Clock) {
        c.ColourCode = 2;
        c.Seconds = 3;
    }
    d.Clock[kClockTemperature].Extra = 0;
}

void InitAnimationList(PlayProject& p) { InitAnimationRecords(p.AnimationList); }

void ClearAnimationSelection(PlayProject& p) { ClearAnimationSelection(p.AnimationList); }

// Zeroes every byte of the brightness list, padding included.
void InitBrightList(PlayProject& p) { std::memset(&p.BrightList, 0, sizeof p.BrightList); }

void InitOpenCloseTimes(PlayProject& p) { InitOpenCloseTimes(p.OpenCloseTimes); }

void InitOpenCloseTimes(OpenCloseTimesRecord& o) {
    o.FirstByte = 1;
    o.DisplayWhenClosed = 0;
    o.DayMask = 0x7E;  // Monday to Saturday
    std::memset(o.Days, 0, sizeof o.Days);
}

void ClearPlayList(PlayProject& p) { ClearPlayList(p.PlayList); }

void ClearReceiverTable(PlayProject& p) { ClearReceiverTable(p.ReceiverTable); }

void ClearReceiverTable(ReceiverTableRecord& table) {
    for (ReceiverRecord& r : table.Receivers) {
        r.Send = 0;
        // Clearing writes only the length byte, so the old characters stay in the record.
        r.Note.clear();
    }
}

void SetAllDefaults(PlayProject& p, const PlayProjectRules& rules) {
    InitDisplaySettings(p);
    // Placed after InitDisplaySettings so the edition's values replace the shared ones.
    if (rules.DisplayDefaults != nullptr) rules.DisplayDefaults(p);
    InitAnimationList(p);
    ClearReceiverTable(p);
    InitBrightList(p);
    InitOpenCloseTimes(p);
    ClearPlayList(p);
    ClearAnimationSelection(p);
}

// These wrappers pass the project's list to the constrained templates, which check the list's
// shape at compile time.
void DeleteAnimation(int index, PlayProject& p) { DeleteAnimation(p.AnimationList, index); }

void DeletePlayItem(int index, PlayProject& p) { DeletePlayItem(p.PlayList, index); }

void SwapPlayItems(int a, int b, PlayProject& p) { SwapPlayItems(p.PlayList, a, b); }

}  // namespace glimora
