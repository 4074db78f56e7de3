#include "project/filedata.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace glimora {

PlayProject Project{};
RecentFilesRecord RecentFiles{};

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

    for (ClockItemSettings& c : d.Clock) {
        c.ColourCode = 2;
        c.Seconds = 3;
    }
    d.Clock[kClockTemperature].Extra = 0;
}

void InitAnimationList(PlayProject& p) {
    AnimationListRecord& a = p.AnimationList;
    a.Count = 0;
    AnimationRecord& r = a.Records[0];
    r.Loop = 1;
    r.Speed = 4;
    r.Select = 0;
    r.FileName.clear();
    for (int i = 1; i < kMaxAnimations; ++i) a.Records[i] = r;

    a.ParkingDirection = 0;
    a.Parking.Loop = 1;
    a.Parking.Speed = 4;
    a.Parking.Select = 0;
    a.Parking.FileName.clear();
    a.LeftArrowName.clear();
}

void ClearAnimationSelection(PlayProject& p) {
    for (int i = 0; i < kMaxAnimations; ++i) p.AnimationList.Records[i].Select = 0;
}

void InitBrightList(PlayProject& p) {
    std::memset(&p.BrightList, 0, sizeof p.BrightList);
}

void InitOpenCloseTimes(PlayProject& p) {
    OpenCloseTimesRecord& o = p.OpenCloseTimes;
    o.FirstByte = 1;
    o.DisplayWhenClosed = 0;
    o.DayMask = 0x7E;  // Monday to Saturday
    std::memset(o.Days, 0, sizeof o.Days);
}

void ClearPlayList(PlayProject& p) {
    p.PlayList.Count = 0;
}

void ClearReceiverTable(PlayProject& p) {
    for (ReceiverRecord& r : p.ReceiverTable.Receivers) {
        r.Send = 0;
        r.Note.clear();
    }
}

void SetAllDefaults(PlayProject& p) {
    InitDisplaySettings(p);
    InitAnimationList(p);
    ClearReceiverTable(p);
    InitBrightList(p);
    InitOpenCloseTimes(p);
    ClearPlayList(p);
    ClearAnimationSelection(p);
}

void DeleteAnimation(int index, PlayProject& p) {
    AnimationListRecord& a = p.AnimationList;
    if (index < 0 || index >= kMaxAnimations) return;
    // The spare record 100 is copied into 99 and also stays where it is.
    for (int i = index; i < kMaxAnimations; ++i) a.Records[i] = a.Records[i + 1];
    if (a.Count > 0) --a.Count;
}

void DeletePlayItem(int index, PlayProject& p) {
    PlayListRecord& l = p.PlayList;
    if (index < 0 || index >= kMaxPlayItems) return;
    for (int i = index; i < kMaxPlayItems - 1; ++i) l.Items[i] = l.Items[i + 1];
    if (l.Count > 0) --l.Count;
}

void SwapPlayItems(int a, int b, PlayProject& p) {
    if (a < 0 || a >= kMaxPlayItems || b < 0 || b >= kMaxPlayItems) return;
    std::swap(p.PlayList.Items[a], p.PlayList.Items[b]);
}

}  // namespace glimora
