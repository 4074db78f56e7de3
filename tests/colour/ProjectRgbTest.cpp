/*
 * Tests the colour edition's record functions directly on PlayProjectRgb: the default
 * initialisers, the editor's reset and the list edits. Projects start either from one repeated
 * byte (Filled) or with every animation record and entry filled with its own byte (Distinct), so a
 * byte-wise comparison shows exactly which bytes a function wrote, copied whole or left alone. The
 * screen font count is injected through SetScreenFontCount and reset after each defaults test.
 * List edits run from a table: each case builds a Distinct project, keeps a copy, applies its
 * edit, then checks the copy against the result.
 */
#include "editions/colour/projectRgb.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>

#include <cstring>
#include <functional>
#include <memory>

namespace glimora {
namespace {

// A project of recognisable garbage, as if an earlier project had left bytes everywhere.
std::unique_ptr<PlayProjectRgb> Filled(unsigned char byte) {
    auto p = std::make_unique<PlayProjectRgb>();
    // A field a default function skips keeps the fill, e.g. 0xAB reads as 0xABABABAB in an int32.
    std::memset(p.get(), byte, sizeof(PlayProjectRgb));
    return p;
}

template <typename T>
bool SameBytes(const T& a, const T& b) {
    // Compares raw bytes including padding, so only a record copied whole matches one set field by
    // field with different pads.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class ColourDefaults : public ::testing::Test {
protected:
    // An empty function sends the count back to the platform's font list for the next test.
    void TearDown() override { SetScreenFontCount({}); }
};

TEST_F(ColourDefaults, DisplaySettings) {
    // With 12 fonts the default font index is 11, the last one.
    SetScreenFontCount([] { return 12; });
    auto p = Filled(0xAB);
    InitDisplaySettings(*p);
    const DisplaySettingsRgb& d = p->DisplaySettings;
    EXPECT_EQ(d.ShowCrosses, 0);
    EXPECT_EQ(d.CrossColours, 1);
    EXPECT_EQ(d.EndByte, 0);
    EXPECT_EQ(d.Reserved, 0);

    const TextRecord& t = d.Texts[0];
    EXPECT_EQ(t.Select, 0);
    EXPECT_EQ(t.SecondWord, 0);
    EXPECT_EQ(t.FontIndex, 11);
    EXPECT_EQ(t.SizeIndex, 4);
    EXPECT_EQ(t.StyleBits, 0);
    EXPECT_EQ(t.ColourIndex, 1);  // GREEN
    EXPECT_EQ(t.OffsetIndex, 16);
    EXPECT_EQ(t.Speed, 4);
    EXPECT_EQ(t.Text.Length, 0);
    // Whole-record copies: the pads and the bytes past the text come from record 0 as it was.
    EXPECT_EQ(t.Pad1[0], 0xAB);
    // Every other text record must equal record 0 byte for byte, its 0xAB pads included.
    for (int i = 1; i < kTextItems; ++i) EXPECT_TRUE(SameBytes(d.Texts[i], t)) << "text record " << i;

    for (const ClockItemSettingsRgb& c : d.Clock) {
        EXPECT_EQ(c.Seconds, 3);
        EXPECT_EQ(c.ColourIndex, 1);
    }
    EXPECT_EQ(d.Clock[kClockTemperature].Extra, 0);
    // Only the temperature clock's extra is defaulted; hour and date keep the fill.
    EXPECT_EQ(d.Clock[kClockHour].Extra, int32_t(0xABABABAB));
    EXPECT_EQ(d.Clock[kClockDate].Extra, int32_t(0xABABABAB));
}

TEST_F(ColourDefaults, FontIndexIsTheLastScreenFont) {
    // Fonts and expected index: 40 gives 39, 1 gives 0, and 0 fonts also gives 0 rather than -1.
    const std::pair<int, int32_t> cases[] = {{40, 39}, {1, 0}, {0, 0}};
    for (const auto& [fonts, index] : cases) {
        // Captures the count by value so the function stays valid after the loop moves on.
        SetScreenFontCount([n = fonts] { return n; });
        PlayProjectRgb p{};
        InitDisplaySettings(p);
        EXPECT_EQ(p.DisplaySettings.Texts[19].FontIndex, index) << fonts << " fonts";
    }
    // Back on the platform's list: the font families the running application can draw with.
    SetScreenFontCount({});
    // With no function set, the count is the number of font families QFontDatabase reports.
    EXPECT_EQ(ScreenFontCount(), int(QFontDatabase::families().size()));
}

TEST_F(ColourDefaults, AnimationListKeepsTheSpareRecord) {
    auto p = Filled(0x5C);
    InitAnimationList(*p);
    const AnimationListRgb& a = p->AnimationList;
    EXPECT_EQ(a.Count, 0);
    const AnimationRecordRgb& r = a.Records[0];
    EXPECT_EQ(r.Loop, 1);
    EXPECT_EQ(r.Speed, 4);
    EXPECT_EQ(r.Gray, 0);
    EXPECT_EQ(r.Select, 0);
    EXPECT_EQ(r.FileName.Length, 0);
    // Places 1 up to kMaxAnimations - 1 are byte copies of record 0, while the spare at place 100
    // keeps the 0x5C fill.
    for (int i = 1; i < kMaxAnimations; ++i) EXPECT_TRUE(SameBytes(a.Records[i], r)) << "record " << i;
    EXPECT_EQ(a.Records[100].Loop, 0x5C5C5C5C);
    EXPECT_EQ(a.Records[100].Gray, 0x5C5C5C5C);

    EXPECT_EQ(a.ParkingDirection, 0);
    EXPECT_EQ(a.Parking.Loop, 1);
    EXPECT_EQ(a.Parking.Speed, 4);
    EXPECT_EQ(a.Parking.Select, 0);
    EXPECT_EQ(a.Parking.FileName.Length, 0);
    EXPECT_EQ(a.LeftArrowName.Length, 0);
}

TEST_F(ColourDefaults, AllDefaultsAndTheEditorReset) {
    auto p = Filled(0x11);
    SetAllDefaults(*p);
    EXPECT_EQ(p->BrightList.ControlMode, 0);
    EXPECT_EQ(p->BrightList.Periods[3].Level, 0);
    EXPECT_EQ(p->OpenCloseTimes.FirstByte, 1);
    EXPECT_EQ(p->OpenCloseTimes.DayMask, 0x7E);
    EXPECT_EQ(p->PlayList.Count, 0);
    EXPECT_EQ(p->PlayList.Reserved1, 0x11111111);  // nothing defaults it
    EXPECT_EQ(p->ReceiverTable.Receivers[200].Send, 0);
    EXPECT_EQ(p->ReceiverTable.Receivers[200].Note.Length, 0);

    // New clears the play list, the selection and the receivers, and keeps the rest.
    p->BrightList.Periods[1] = {6, 30, 7};
    // Sets values the reset below must clear, plus a bright period it must keep.
    p->AnimationList.Count = 1;
    p->AnimationList.Records[0].Select = 1;
    p->AnimationList.Records[100].Select = 1;
    p->PlayList.Count = 1;
    p->ReceiverTable.Receivers[4].Send = 1;
    ClearPlayList(p->PlayList);
    ClearAnimationSelection(*p);
    ClearReceiverTable(p->ReceiverTable);
    // The period was assigned as {6, 30, 7}, so Level 7 surviving shows the bright list was not
    // reset.
    EXPECT_EQ(p->BrightList.Periods[1].Level, 7);
    EXPECT_EQ(p->AnimationList.Count, 1);
    EXPECT_EQ(p->AnimationList.Records[0].Select, 0);
    EXPECT_EQ(p->AnimationList.Records[100].Select, 1);  // the spare is no animation
    EXPECT_EQ(p->PlayList.Count, 0);
    EXPECT_EQ(p->ReceiverTable.Receivers[4].Send, 0);
}

// ---- List edits on the colour records

// A project whose animation records and entries are told apart by every byte.
std::unique_ptr<PlayProjectRgb> Distinct(int animations, int entries) {
    auto p = std::make_unique<PlayProjectRgb>();
    for (int k = 0; k <= kMaxAnimations; ++k)
        std::memset(&p->AnimationList.Records[k], k + 1, sizeof(AnimationRecordRgb));
    // Entry i likewise gets byte i + 1.
    for (int i = 0; i < kMaxPlayItems; ++i) std::memset(&p->PlayList.Items[i], i + 1, sizeof(PlayItemRgb));
    p->AnimationList.Count = animations;
    p->PlayList.Count = entries;
    return p;
}

struct ListEdit {
    const char* name;
    int animations;  // counts before the edit
    int entries;
    std::function<void(PlayProjectRgb&)> edit;
    std::function<void(const PlayProjectRgb& before, const PlayProjectRgb& after)> check;
};

void PrintTo(const ListEdit& e, std::ostream* os) { *os << e.name; }

class ColourListEdits : public ::testing::TestWithParam<ListEdit> {};

TEST_P(ColourListEdits, Edit) {
    const ListEdit& e = GetParam();
    auto p = Distinct(e.animations, e.entries);
    // Copy taken before the edit for the byte comparisons in the check.
    const auto before = std::make_unique<PlayProjectRgb>(*p);
    e.edit(*p);
    e.check(*before, *p);
}

// Everything but the counts as it was.
void OnlyCountsChanged(const PlayProjectRgb& before, const PlayProjectRgb& after) {
    // Whole arrays compared byte for byte, the spare record included.
    EXPECT_TRUE(SameBytes(before.AnimationList.Records, after.AnimationList.Records));
    EXPECT_TRUE(SameBytes(before.PlayList.Items, after.PlayList.Items));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColourListEdits,
    ::testing::Values(
        ListEdit{"DeleteAnimation100OnlyCounts", 5, 5, [](PlayProjectRgb& p) { DeleteAnimation(p.AnimationList, 100); },
                 [](const PlayProjectRgb& b, const PlayProjectRgb& a) {
                     // Place 100 lies past the count of 5, yet the count drops to 4 and no record
                     // moves.
                     EXPECT_EQ(a.AnimationList.Count, 4);
                     OnlyCountsChanged(b, a);
                 }},
        ListEdit{"DeletePlayItem150OnlyCounts", 5, 5, [](PlayProjectRgb& p) { DeletePlayItem(p.PlayList, 150); },
                 [](const PlayProjectRgb& b, const PlayProjectRgb& a) {
                     // Likewise, deleting entry 150 of 5 only lowers the count to 4.
                     EXPECT_EQ(a.PlayList.Count, 4);
                     OnlyCountsChanged(b, a);
                 }},
        ListEdit{"CountZeroStaysZero", 0, 0,
                 [](PlayProjectRgb& p) {
                     DeleteAnimation(p.AnimationList, 100);
                     DeletePlayItem(p.PlayList, 150);
                 },
                 [](const PlayProjectRgb& b, const PlayProjectRgb& a) {
                     // A count of 0 stays 0 rather than going negative.
                     EXPECT_EQ(a.AnimationList.Count, 0);
                     EXPECT_EQ(a.PlayList.Count, 0);
                     OnlyCountsChanged(b, a);
                 }},
        ListEdit{"NegativeIndexesChangeNothing", 5, 5,
                 [](PlayProjectRgb& p) {
                     // Negative indexes, and a swap reaching place 100 with only 5 entries, leave
                     // the counts and every byte as they were.
                     DeleteAnimation(p.AnimationList, -1);
                     DeletePlayItem(p.PlayList, -1);
                     SwapPlayItems(p.PlayList, -1, 2);
                     SwapPlayItems(p.PlayList, 2, 100);
                 },
                 [](const PlayProjectRgb& b, const PlayProjectRgb& a) {
                     EXPECT_EQ(a.AnimationList.Count, 5);
                     EXPECT_EQ(a.PlayList.Count, 5);
                     OnlyCountsChanged(b, a);
                 }},
        ListEdit{"SwapWithItselfChangesNothing", 5, 5, [](PlayProjectRgb& p) { SwapPlayItems(p.PlayList, 3, 3); },
                 [](const PlayProjectRgb& b, const PlayProjectRgb& a) {
                     // Swapping an entry with itself keeps every byte.
                     EXPECT_EQ(a.PlayList.Count, 5);
                     OnlyCountsChanged(b, a);
                 }},
        ListEdit{"SwapExchangesWholeEntries", 5, 5, [](PlayProjectRgb& p) { SwapPlayItems(p.PlayList, 1, 4); },
                 [](const PlayProjectRgb& b, const PlayProjectRgb& a) {
                     // Entries 1 and 4 trade all their bytes; entry 2 between them is untouched.
                     EXPECT_TRUE(SameBytes(a.PlayList.Items[1], b.PlayList.Items[4]));
                     EXPECT_TRUE(SameBytes(a.PlayList.Items[4], b.PlayList.Items[1]));
                     EXPECT_TRUE(SameBytes(a.PlayList.Items[2], b.PlayList.Items[2]));
                 }},
        ListEdit{"DeleteAnimationShiftsWholeRecords", 5, 0,
                 [](PlayProjectRgb& p) { DeleteAnimation(p.AnimationList, 1); },
                 [](const PlayProjectRgb& b, const PlayProjectRgb& a) {
                     // After deleting place 1, place k holds old record k + 1 for k up to 99, so
                     // place 99 gets the spare's bytes.
                     EXPECT_EQ(a.AnimationList.Count, 4);
                     EXPECT_TRUE(SameBytes(a.AnimationList.Records[0], b.AnimationList.Records[0]));
                     for (int k = 1; k < kMaxAnimations; ++k)
                         EXPECT_TRUE(SameBytes(a.AnimationList.Records[k], b.AnimationList.Records[k + 1])) << k;
                     // The spare stays where it is and also stands in place 99.
                     EXPECT_TRUE(SameBytes(a.AnimationList.Records[100], b.AnimationList.Records[100]));
                     // The parking part after the records is untouched.
                     EXPECT_EQ(a.AnimationList.ParkingDirection, b.AnimationList.ParkingDirection);
                 }},
        ListEdit{"DeleteLastAnimationTakesTheSpare", 100, 0,
                 [](PlayProjectRgb& p) { DeleteAnimation(p.AnimationList, 99); },
                 [](const PlayProjectRgb& b, const PlayProjectRgb& a) {
                     // Deleting the last of 100 animations puts the spare into place 99 and leaves
                     // place 98 as it was.
                     EXPECT_EQ(a.AnimationList.Count, 99);
                     EXPECT_TRUE(SameBytes(a.AnimationList.Records[98], b.AnimationList.Records[98]));
                     EXPECT_TRUE(SameBytes(a.AnimationList.Records[99], b.AnimationList.Records[100]));
                 }},
        ListEdit{"DeletePlayItemShiftsWholeEntries", 0, 5, [](PlayProjectRgb& p) { DeletePlayItem(p.PlayList, 1); },
                 [](const PlayProjectRgb& b, const PlayProjectRgb& a) {
                     // After deleting entry 1, each later entry moves down one place and place 99
                     // is zeroed.
                     EXPECT_EQ(a.PlayList.Count, 4);
                     EXPECT_TRUE(SameBytes(a.PlayList.Items[0], b.PlayList.Items[0]));
                     for (int i = 1; i < kMaxPlayItems - 1; ++i)
                         EXPECT_TRUE(SameBytes(a.PlayList.Items[i], b.PlayList.Items[i + 1])) << i;
                     // The freed place holds nothing of the old entries.
                     EXPECT_TRUE(SameBytes(a.PlayList.Items[99], PlayItemRgb{}));
                     // The field after the entries is not touched by the shift.
                     EXPECT_EQ(a.PlayList.Reserved1, b.PlayList.Reserved1);
                 }}),
    [](const ::testing::TestParamInfo<ListEdit>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glimora
