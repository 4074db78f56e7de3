/*
 * Tests of the PlayProject record helpers. Most tests start from a project whose every byte holds
 * one known value, so a test can tell the fields an init or clear writes from the bytes it only
 * copies or leaves alone. They cover the display, animation, open/close and brightness defaults,
 * the play-list and animation-list edits, FixedString's length handling and the play-list
 * sanitiser. Tests that need a usable project call SetAllDefaults first, then set counts and
 * places by hand and check every place, not only those inside the count.
 */
#include "project/filedata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace glimora {
namespace {

// A project of recognisable garbage, as if earlier work had left bytes everywhere.
std::unique_ptr<PlayProject> FilledProject(unsigned char byte) {
    // Every byte, pads included, is overwritten afterwards, so any byte no helper touches reads
    // back as `byte` (0xAB gives an int32 of 0xABABABAB).
    auto p = std::make_unique<PlayProject>();
    std::memset(p.get(), byte, sizeof(PlayProject));
    return p;
}

// Compares raw bytes, pads included, so a check can show that a whole record was copied rather
// than only its fields set.
bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

TEST(ProjectDefaults, TextRecordsAreCopiesOfRecordZero) {
    auto p = FilledProject(0xAB);
    InitDisplaySettings(*p);
    const TextRecord& t7 = p->DisplaySettings.Texts[7];
    // Record 7 equals record 0 byte for byte, pads and the unused text bytes included, so the
    // later records are copies of record 0 and not rebuilt field by field.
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
    // Every clock entry gets colour code 2 and 3 seconds, whatever its Extra does.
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
    // Record 100 sits past the 100 in use and keeps the fill, 0x5C in each of its four bytes.
    EXPECT_EQ(a.Records[100].Loop, 0x5C5C5C5C);
    EXPECT_EQ(a.Parking.Loop, 1);
    EXPECT_EQ(a.Parking.Speed, 4);
    EXPECT_EQ(a.Parking.Select, 0);
    EXPECT_EQ(a.LeftArrowName.Length, 0);
    // The byte after the last-arrow name is not written, so it keeps the fill.
    EXPECT_EQ(a.Pad, 0x5C);
}

TEST(ProjectDefaults, ClearsKeepWhatTheyDoNotOwn) {
    auto p = FilledProject(0x11);
    ClearPlayList(*p);
    ClearReceiverTable(*p);
    EXPECT_EQ(p->PlayList.Count, 0);
    // The clear sets only the count: the first item keeps its filled bytes.
    EXPECT_EQ(p->PlayList.Items[0].Code, 0x11111111);
    EXPECT_EQ(p->ReceiverTable.Receivers[255].Send, 0);
    EXPECT_EQ(p->ReceiverTable.Receivers[255].Note.Length, 0);
    // The note's length is reset but its characters past the length keep the fill.
    EXPECT_EQ(p->ReceiverTable.Receivers[255].Note.Chars[5], 0x11);

    InitOpenCloseTimes(*p);
    EXPECT_EQ(p->OpenCloseTimes.FirstByte, 1);
    EXPECT_EQ(p->OpenCloseTimes.DisplayWhenClosed, 0);
    EXPECT_EQ(p->OpenCloseTimes.DayMask, 0x7E);
    EXPECT_EQ(p->OpenCloseTimes.Days[6].Times[7], 0);
    // The expectation on period 3 holds even though the clears above ran first, so the bright-list
    // init writes the periods itself.
    InitBrightList(*p);
    EXPECT_EQ(p->BrightList.Periods[3].Level, 0);
}

TEST(ProjectDefaults, NewKeepsSchedulesAndAnimations) {
    auto p = std::make_unique<PlayProject>();
    SetAllDefaults(*p);
    // Changed after the defaults so the test can see which of them the New reset keeps: the
    // schedule and the animation count stay, the selection and the play list go.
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
    // Assigning "xy" over "abcde" writes two characters and the length 2, so the last three bytes
    // still hold "cde".
    EXPECT_EQ(std::string_view(s.Chars, 5), "xycde");
    s.clear();
    EXPECT_TRUE(s.empty());
    // clear only zeroes the length; the first character stays 'x'.
    EXPECT_EQ(s.Chars[0], 'x');
    s.Length = 200;  // damaged
    // size() caps a damaged length at the capacity, 200 giving 5, without writing it; clampLength
    // then stores the capped value.
    EXPECT_EQ(s.size(), 5u);
    s.clampLength();
    EXPECT_EQ(s.Length, 5);
}

// Fixture with a defaulted project; Fill sets the count and fills all kMaxPlayItems places
// whatever the count, so moves and zeroing past the count also show.
class PlayListEdits : public ::testing::Test {
protected:
    void SetUp() override {
        p = std::make_unique<PlayProject>();
        SetAllDefaults(*p);
    }
    void Fill(int count) {
        p->PlayList.Count = count;
        // PlayItem's first member is the counter and its second the code, so place i gets counter
        // 10 i and code i.
        for (int i = 0; i < kMaxPlayItems; ++i) p->PlayList.Items[i] = {i * 10, i};
    }
    std::unique_ptr<PlayProject> p;
};

// Delete and Swap on a list whose place i holds code i and counter 10 i (all 100 places, whatever
// the count), and Delete on the animation list outside its records: the counts afterwards and
// what every place holds, whole entries moved, a place freed at the end zeroed, the animation
// records untouched.
TEST_F(PlayListEdits, DeleteAndSwapMoveWholeEntriesAndIgnorePlacesOutside) {
    using Places = std::vector<int32_t>;  // the code each place holds; -1 for a zeroed place
    const auto unchanged = [] {
        Places places(kMaxPlayItems);
        for (int i = 0; i < kMaxPlayItems; ++i) places[size_t(i)] = i;
        return places;
    };
    // Place i taken out and the rest moved up one, with the last place zeroed: removed(1) gives
    // codes 0, 2, 3, …, 99, -1.
    const auto removed = [&](int i) {
        Places places = unchanged();
        places.erase(places.begin() + i);
        places.push_back(-1);
        return places;
    };
    const auto swapped = [&](int a, int b) {
        Places places = unchanged();
        std::swap(places[size_t(a)], places[size_t(b)]);
        return places;
    };
    struct Case {
        const char* name;
        int count;
        std::function<void(PlayProject&)> edit;
        int countAfter;
        Places places;
        // Every case starts with 7 animations; only the out-of-range animation delete expects 6.
        int animationsAfter = 7;  // of 7
    };
    // clang-format off
    const Case cases[] = {
        {"delete inside the list", 5, [](PlayProject& q) { DeletePlayItem(1, q); }, 4, removed(1)},
        {"delete on an empty list keeps the count 0", 0, [](PlayProject& q) { DeletePlayItem(0, q); }, 0, removed(0)},
        {"delete the first of a full list zeroes the last place", 100, [](PlayProject& q) { DeletePlayItem(0, q); },
         99, removed(0)},
        {"delete past the places only counts one fewer", 100, [](PlayProject& q) { DeletePlayItem(100, q); }, 99,
         unchanged()},
        {"delete at a negative index", 100, [](PlayProject& q) { DeletePlayItem(-1, q); }, 100, unchanged()},
        {"swap exchanges both words", 5, [](PlayProject& q) { SwapPlayItems(1, 3, q); }, 5, swapped(1, 3)},
        {"swap with itself", 5, [](PlayProject& q) { SwapPlayItems(3, 3, q); }, 5, unchanged()},
        {"swap from a negative index", 100, [](PlayProject& q) { SwapPlayItems(-1, 2, q); }, 100, unchanged()},
        {"swap past the places", 100, [](PlayProject& q) { SwapPlayItems(2, 100, q); }, 100, unchanged()},
        {"animation delete at a negative index", 5, [](PlayProject& q) { DeleteAnimation(-1, q); }, 5, unchanged()},
        {"animation delete past the records only counts one fewer", 5,
         [](PlayProject& q) { DeleteAnimation(100, q); }, 5, unchanged(), 6},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Names the case in any failure message, since all cases run in one test.
        SCOPED_TRACE(c.name);
        // Runs the fixture's SetUp again so each case starts from a fresh defaulted project rather
        // than from the last case's edits.
        SetUp();
        Fill(c.count);
        p->AnimationList.Count = 7;
        // Snapshot taken so the check below can prove that no edit moved or changed an animation
        // record, even when it changes the animation count.
        const AnimationListRecord animationsBefore = p->AnimationList;
        c.edit(*p);
        EXPECT_EQ(p->PlayList.Count, c.countAfter);
        for (int i = 0; i < kMaxPlayItems; ++i) {
            const int32_t code = c.places[size_t(i)];
            // A place marked -1 must be all zero; any other place must hold the whole entry that
            // started at that code, counter and code together.
            const PlayItem expected = code < 0 ? PlayItem{0, 0} : PlayItem{code * 10, code};
            ASSERT_EQ(p->PlayList.Items[i].Code, expected.Code) << "place " << i;
            ASSERT_EQ(p->PlayList.Items[i].Counter, expected.Counter) << "place " << i;
        }
        EXPECT_EQ(p->AnimationList.Count, c.animationsAfter);
        EXPECT_TRUE(SameBytes(&animationsBefore.Records, &p->AnimationList.Records, sizeof animationsBefore.Records));
    }
}

// The sanitising step every edition's loader runs on its play list.
TEST_F(PlayListEdits, KeepValidPlayItemsDropsInvalidAndRepeatedCodes) {
    // Fill(0) only fills the places; the count and the first seven items are then set by hand,
    // with counter i beside each code.
    Fill(0);
    const int32_t codes[] = {5, 200, 7, 5, -1, 9, 8};
    p->PlayList.Count = 7;
    for (int i = 0; i < 7; ++i) p->PlayList.Items[i] = {i, codes[i]};
    // The test expects 200 to fall outside kLastTextCode, the second 5 to go as a repeat, -1 to go
    // as invalid and 8 to go by the predicate, leaving 5, 7, 9 in order.
    KeepValidPlayItems<kLastTextCode>(p->PlayList, [](int32_t code) { return code != 8; });
    ASSERT_EQ(p->PlayList.Count, 3);
    EXPECT_EQ(p->PlayList.Items[0].Code, 5);
    EXPECT_EQ(p->PlayList.Items[1].Code, 7);
    EXPECT_EQ(p->PlayList.Items[1].Counter, 2);  // moved up whole
    EXPECT_EQ(p->PlayList.Items[2].Code, 9);

    // A count out of range is fixed too: 1000 ends at most kMaxPlayItems and -4 ends 0.
    p->PlayList.Count = 1000;
    KeepValidPlayItems<kLastTextCode>(p->PlayList, [](int32_t) { return true; });
    EXPECT_LE(p->PlayList.Count, kMaxPlayItems);
    p->PlayList.Count = -4;
    KeepValidPlayItems<kLastTextCode>(p->PlayList, [](int32_t) { return true; });
    EXPECT_EQ(p->PlayList.Count, 0);
}

// With 100 records in use, deleting the last one pulls the spare record 100 (Loop 101) into place
// 99, and the spare itself keeps its value.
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
    // Five records named a.gif to e.gif, so after deleting place 1 the names show that every later
    // record moved up one.
    for (int i = 0; i < 5; ++i) a.Records[i].FileName.assign(std::string(1, char('a' + i)) + ".gif");
    DeleteAnimation(1, *p);
    EXPECT_EQ(a.Count, 4);
    EXPECT_EQ(a.Records[1].FileName.view(), "c.gif");
    EXPECT_EQ(a.Records[3].FileName.view(), "e.gif");
    a.Count = 0;
    // A delete on an empty list leaves the count at 0 rather than taking it below.
    DeleteAnimation(0, *p);
    EXPECT_EQ(a.Count, 0);
}

}  // namespace
}  // namespace glimora
