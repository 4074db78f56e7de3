#include "project/filedata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace glimora {
namespace {

// A project of recognisable garbage, as if earlier work had left bytes everywhere.
std::unique_ptr<PlayProject> FilledProject(unsigned char byte) {
    auto p = std::make_unique<PlayProject>();
    std::memset(p.get(), byte, sizeof(PlayProject));
    return p;
}

bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

TEST(ProjectDefaults, TextRecordsAreCopiesOfRecordZero) {
    auto p = FilledProject(0xAB);
    InitDisplaySettings(*p);
    const TextRecord& t7 = p->DisplaySettings.Texts[7];
    EXPECT_TRUE(SameBytes(&t7, &p->DisplaySettings.Texts[0], sizeof(TextRecord)));
    EXPECT_EQ(t7.SizeIndex, 4);
    EXPECT_EQ(t7.ColourIndex, 1);
    EXPECT_EQ(t7.OffsetIndex, 16);
    EXPECT_EQ(t7.Speed, 1);
    EXPECT_EQ(t7.Text.Length, 0);
    // Pads and the bytes past the text are not written, only copied.
    EXPECT_EQ(t7.Pad1[0], 0xAB);
    EXPECT_EQ(t7.Text.Chars[0], char(0xAB));
    // The hour's and the date's Extra keep what they held; the temperature's is reset.
    EXPECT_EQ(p->DisplaySettings.Clock[kClockHour].Extra, int32_t(0xABABABAB));
    EXPECT_EQ(p->DisplaySettings.Clock[kClockTemperature].Extra, 0);
    for (const auto& c : p->DisplaySettings.Clock) {
        EXPECT_EQ(c.ColourCode, 2);
        EXPECT_EQ(c.Seconds, 3);
    }
}

TEST(ProjectDefaults, AnimationListLeavesTheSpareRecord) {
    auto p = FilledProject(0x5C);
    InitAnimationList(*p);
    const AnimationListRecord& a = p->AnimationList;
    EXPECT_EQ(a.Count, 0);
    EXPECT_TRUE(SameBytes(&a.Records[99], &a.Records[0], sizeof(AnimationRecord)));
    EXPECT_EQ(a.Records[42].Loop, 1);
    EXPECT_EQ(a.Records[42].Speed, 4);
    EXPECT_EQ(a.Records[100].Loop, 0x5C5C5C5C);
    EXPECT_EQ(a.Parking.Loop, 1);
    EXPECT_EQ(a.Parking.Speed, 4);
    EXPECT_EQ(a.Parking.Select, 0);
    EXPECT_EQ(a.LeftArrowName.Length, 0);
    EXPECT_EQ(a.Pad, 0x5C);
}

TEST(ProjectDefaults, ClearsKeepWhatTheyDoNotOwn) {
    auto p = FilledProject(0x11);
    ClearPlayList(*p);
    ClearReceiverTable(*p);
    EXPECT_EQ(p->PlayList.Count, 0);
    EXPECT_EQ(p->PlayList.Items[0].Code, 0x11111111);
    EXPECT_EQ(p->ReceiverTable.Receivers[255].Send, 0);
    EXPECT_EQ(p->ReceiverTable.Receivers[255].Note.Length, 0);
    EXPECT_EQ(p->ReceiverTable.Receivers[255].Note.Chars[5], 0x11);

    InitOpenCloseTimes(*p);
    EXPECT_EQ(p->OpenCloseTimes.FirstByte, 1);
    EXPECT_EQ(p->OpenCloseTimes.DisplayWhenClosed, 0);
    EXPECT_EQ(p->OpenCloseTimes.DayMask, 0x7E);
    EXPECT_EQ(p->OpenCloseTimes.Days[6].Times[7], 0);
    InitBrightList(*p);
    EXPECT_EQ(p->BrightList.Periods[3].Level, 0);
}

TEST(ProjectDefaults, NewKeepsSchedulesAndAnimations) {
    auto p = std::make_unique<PlayProject>();
    SetAllDefaults(*p);
    p->BrightList.Periods[1] = {6, 30, 2};
    p->AnimationList.Count = 1;
    p->AnimationList.Records[0].Select = 1;
    p->PlayList.Count = 1;
    // The editor reset of New.
    ClearPlayList(*p);
    ClearAnimationSelection(*p);
    ClearReceiverTable(*p);
    EXPECT_EQ(p->BrightList.Periods[1].Minute, 30);
    EXPECT_EQ(p->AnimationList.Count, 1);
    EXPECT_EQ(p->AnimationList.Records[0].Select, 0);
    EXPECT_EQ(p->PlayList.Count, 0);
}

TEST(FixedString, AssignCutsAndKeepsTrailingBytes) {
    FixedString<5> s{};
    s.assign("abcdefgh");
    EXPECT_EQ(s.view(), "abcde");
    s.assign("xy");
    EXPECT_EQ(s.view(), "xy");
    EXPECT_EQ(std::string_view(s.Chars, 5), "xycde");
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.Chars[0], 'x');
    s.Length = 200;  // damaged
    EXPECT_EQ(s.size(), 5u);
    s.clampLength();
    EXPECT_EQ(s.Length, 5);
}

class PlayListEdits : public ::testing::Test {
protected:
    void SetUp() override {
        p = std::make_unique<PlayProject>();
        SetAllDefaults(*p);
    }
    void Fill(int count) {
        p->PlayList.Count = count;
        for (int i = 0; i < kMaxPlayItems; ++i) p->PlayList.Items[i] = {i * 10, i};
    }
    std::unique_ptr<PlayProject> p;
};

TEST_F(PlayListEdits, DeleteShiftsEntriesDown) {
    Fill(5);
    DeletePlayItem(1, *p);
    EXPECT_EQ(p->PlayList.Count, 4);
    EXPECT_EQ(p->PlayList.Items[0].Code, 0);
    EXPECT_EQ(p->PlayList.Items[1].Code, 2);
    EXPECT_EQ(p->PlayList.Items[1].Counter, 20);
    EXPECT_EQ(p->PlayList.Items[3].Code, 4);
}

TEST_F(PlayListEdits, DeleteOnEmptyListKeepsCountZero) {
    Fill(0);
    DeletePlayItem(0, *p);
    EXPECT_EQ(p->PlayList.Count, 0);
}

TEST_F(PlayListEdits, SwapExchangesBothWords) {
    Fill(5);
    SwapPlayItems(1, 3, *p);
    EXPECT_EQ(p->PlayList.Items[1].Code, 3);
    EXPECT_EQ(p->PlayList.Items[1].Counter, 30);
    EXPECT_EQ(p->PlayList.Items[3].Code, 1);
    SwapPlayItems(3, 3, *p);
    EXPECT_EQ(p->PlayList.Items[3].Code, 1);
}

TEST_F(PlayListEdits, IndexesOutsideTheList) {
    // A negative index or a swap outside the list changes nothing.
    Fill(100);
    const PlayListRecord before = p->PlayList;
    const AnimationListRecord animationsBefore = p->AnimationList;
    DeletePlayItem(-1, *p);
    SwapPlayItems(-1, 2, *p);
    SwapPlayItems(2, 100, *p);
    DeleteAnimation(-1, *p);
    EXPECT_TRUE(SameBytes(&before, &p->PlayList, sizeof before));
    EXPECT_TRUE(SameBytes(&animationsBefore, &p->AnimationList, sizeof animationsBefore));

    // An index past the places only counts one fewer.
    p->AnimationList.Count = 7;
    DeletePlayItem(100, *p);
    DeleteAnimation(100, *p);
    EXPECT_EQ(p->PlayList.Count, 99);
    EXPECT_EQ(p->AnimationList.Count, 6);
    EXPECT_TRUE(SameBytes(&before.Items, &p->PlayList.Items, sizeof before.Items));
    EXPECT_TRUE(SameBytes(&animationsBefore.Records, &p->AnimationList.Records, sizeof animationsBefore.Records));
}

TEST_F(PlayListEdits, DeleteClearsTheFreedPlace) {
    Fill(100);
    DeletePlayItem(0, *p);
    EXPECT_EQ(p->PlayList.Items[98].Code, 99);
    EXPECT_EQ(p->PlayList.Items[99].Code, 0);
    EXPECT_EQ(p->PlayList.Items[99].Counter, 0);
}

// The sanitising step every edition's loader runs on its play list.
TEST_F(PlayListEdits, KeepValidPlayItemsDropsInvalidAndRepeatedCodes) {
    Fill(0);
    const int32_t codes[] = {5, 200, 7, 5, -1, 9, 8};
    p->PlayList.Count = 7;
    for (int i = 0; i < 7; ++i) p->PlayList.Items[i] = {i, codes[i]};
    KeepValidPlayItems<kLastTextCode>(p->PlayList, [](int32_t code) { return code != 8; });
    ASSERT_EQ(p->PlayList.Count, 3);
    EXPECT_EQ(p->PlayList.Items[0].Code, 5);
    EXPECT_EQ(p->PlayList.Items[1].Code, 7);
    EXPECT_EQ(p->PlayList.Items[1].Counter, 2);  // moved up whole
    EXPECT_EQ(p->PlayList.Items[2].Code, 9);

    p->PlayList.Count = 1000;
    KeepValidPlayItems<kLastTextCode>(p->PlayList, [](int32_t) { return true; });
    EXPECT_LE(p->PlayList.Count, kMaxPlayItems);
    p->PlayList.Count = -4;
    KeepValidPlayItems<kLastTextCode>(p->PlayList, [](int32_t) { return true; });
    EXPECT_EQ(p->PlayList.Count, 0);
}

TEST(AnimationListEdits, DeleteLastRecordTakesTheSpare) {
    auto p = std::make_unique<PlayProject>();
    SetAllDefaults(*p);
    AnimationListRecord& a = p->AnimationList;
    a.Count = 100;
    for (int i = 0; i <= 100; ++i) a.Records[i].Loop = i + 1;
    DeleteAnimation(99, *p);
    EXPECT_EQ(a.Count, 99);
    EXPECT_EQ(a.Records[99].Loop, 101);
    EXPECT_EQ(a.Records[100].Loop, 101);
}

TEST(AnimationListEdits, DeleteShiftsFollowingRecords) {
    auto p = std::make_unique<PlayProject>();
    SetAllDefaults(*p);
    AnimationListRecord& a = p->AnimationList;
    a.Count = 5;
    for (int i = 0; i < 5; ++i) a.Records[i].FileName.assign(std::string(1, char('a' + i)) + ".gif");
    DeleteAnimation(1, *p);
    EXPECT_EQ(a.Count, 4);
    EXPECT_EQ(a.Records[1].FileName.view(), "c.gif");
    EXPECT_EQ(a.Records[3].FileName.view(), "e.gif");
    a.Count = 0;
    DeleteAnimation(0, *p);
    EXPECT_EQ(a.Count, 0);
}

}  // namespace
}  // namespace glimora
