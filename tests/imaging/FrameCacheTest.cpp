#include "imaging/listUnit.h"

#include "platform/gfx/gfx.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;

// Adds frames numbered first.. to a slot, each a 1 × 1 picture whose red is its number + 1.
void AddFrames(Tgifinfo& cache, int slot, int count, int first = 0) {
    cache.Slot = slot;
    for (int n = first; n < first + count; ++n) {
        cache.FrameNumber = n;
        cache.WorkBitmap = Bitmap(1, 1);
        cache.WorkBitmap.setPixel(0, 0, Color::fromRgb(uint8_t(n + 1), 0, 0));
        cache.AddFrame();
    }
}

TEST(FrameCache, SelectFrameClampsTheFrameNumber) {
    Tgifinfo cache;
    AddFrames(cache, 7, 3, 10);
    ASSERT_EQ(cache.FrameCount(7), 3);
    const struct {
        int n, number;
    } cases[] = {{0, 10}, {1, 11}, {2, 12}, {7, 12}, {-2, 10}, {INT32_MIN, 10}, {INT32_MAX, 12}};
    for (const auto& c : cases) {
        cache.SelectFrame(7, c.n);
        EXPECT_EQ(cache.Current().Number, c.number) << c.n;
        EXPECT_EQ(cache.Current().Bitmap.pixel(0, 0).red(), c.number + 1) << c.n;
    }
}

TEST(FrameCache, SlotsPast102AreNeverFilledOrSelected) {
    Tgifinfo cache;
    AddFrames(cache, kPreviewSlot, 2);
    AddFrames(cache, kUnusedSlot, 2);
    AddFrames(cache, 500, 1);
    AddFrames(cache, -1, 1);
    EXPECT_EQ(cache.FrameCount(kPreviewSlot), 2);
    for (int slot : {103, 104, 500, -1}) EXPECT_EQ(cache.FrameCount(slot), 0) << slot;

    cache.SelectFrame(kPreviewSlot, 1);
    cache.SelectFrame(kUnusedSlot, 0);
    cache.SelectFrame(-5, 0);
    EXPECT_EQ(cache.Current().Number, 1);

    cache.ClearSlotChecked(kUnusedSlot);
    cache.ClearSlotChecked(-1);
    cache.ClearSlot(1000);
    EXPECT_EQ(cache.FrameCount(kPreviewSlot), 2);
    cache.ClearSlotChecked(kPreviewSlot);
    EXPECT_EQ(cache.FrameCount(kPreviewSlot), 0);
}

TEST(FrameCache, AFrameKeepsItsPictureWhenTheWorkBitmapChanges) {
    Tgifinfo cache;
    cache.Slot = 4;
    cache.FrameNumber = 0;
    cache.WorkBitmap = Bitmap(5, 3);
    cache.WorkBitmap.setPixel(4, 2, gfx::clLime);
    cache.AddFrame();
    cache.WorkBitmap.setPixel(4, 2, gfx::clRed);
    cache.WorkBitmap.setSize(48, 48);
    cache.SelectFrame(4, 0);
    EXPECT_EQ(cache.Current().Bitmap.width(), 5);
    EXPECT_EQ(cache.Current().Bitmap.height(), 3);
    EXPECT_EQ(cache.Current().Bitmap.pixel(4, 2), gfx::clLime);
}

TEST(FrameCache, EmptyingTheSelectedFramesSlotIsSafe) {
    Tgifinfo cache;
    // Before any selection the current frame is an empty picture.
    EXPECT_TRUE(cache.Current().Bitmap.isEmpty());

    AddFrames(cache, 3, 2);
    cache.SelectFrame(3, 1);
    cache.ClearSlot(3);
    // The selected frame outlives its slot (the sanitizers would see a freed read).
    EXPECT_EQ(cache.Current().Number, 1);
    EXPECT_EQ(cache.Current().Bitmap.pixel(0, 0).red(), 2);

    cache.SelectFrame(3, 0);  // an empty slot gives an empty, black frame
    EXPECT_TRUE(cache.Current().Bitmap.isEmpty());

    AddFrames(cache, 5, 1);
    cache.SelectFrame(5, 0);
    cache.Reset();
    EXPECT_EQ(cache.FrameCount(5), 0);
    EXPECT_EQ(cache.Current().Bitmap.pixel(0, 0).red(), 1);
}

TEST(FrameCache, ShiftSlotsKeepsSlotsInStepWithTheAnimationRecords) {
    Tgifinfo cache;
    // Slot s holds s % 4 + 1 frames numbered from 100 × s.
    auto framesOf = [](int s) { return s % 4 + 1; };
    for (int s = 0; s <= kUnusedSlot - 1; ++s) AddFrames(cache, s, framesOf(s), 100 * s);
    cache.SelectFrame(3, 0);

    cache.ShiftSlots(3);
    for (int s = 0; s < kLastAnimationSlot; ++s) {
        const int from = s < 3 ? s : s + 1;
        ASSERT_EQ(cache.FrameCount(s), framesOf(from)) << s;
        cache.SelectFrame(s, 0);
        ASSERT_EQ(cache.Current().Number, 100 * from) << s;
    }
    EXPECT_EQ(cache.FrameCount(kLastAnimationSlot), 0);
    for (int s : {kRightArrowSlot, kLeftArrowSlot, kPreviewSlot}) {
        cache.SelectFrame(s, 0);
        EXPECT_EQ(cache.Current().Number, 100 * s) << s;
    }

    // Slot 99 is a list of its own: filling it leaves slot 98 alone.
    AddFrames(cache, kLastAnimationSlot, 2, 7000);
    EXPECT_EQ(cache.FrameCount(98), framesOf(99));
    EXPECT_EQ(cache.FrameCount(kLastAnimationSlot), 2);

    for (int i : {-1, 99, 100, 103}) {
        cache.ShiftSlots(i);
        EXPECT_EQ(cache.FrameCount(kLastAnimationSlot), 2) << i;
        EXPECT_EQ(cache.FrameCount(0), framesOf(0)) << i;
    }
    cache.ShiftSlots(98);
    EXPECT_EQ(cache.FrameCount(98), 2);
    EXPECT_EQ(cache.FrameCount(kLastAnimationSlot), 0);
}

TEST(FrameCache, RepeatedPicturesAreKeptOnceAndTheBudgetHolds) {
    Tgifinfo cache;
    const size_t picture = 48 * 48 * 4;
    cache.SetBudgetBytes(3 * picture);
    cache.Slot = 2;
    auto add = [&](int number, Color color) {
        cache.FrameNumber = number;
        cache.WorkBitmap = Bitmap(48, 48);
        cache.WorkBitmap.setPixel(0, 0, color);
        return cache.AddFrame();
    };
    // A picture equal to the one before costs nothing; a new one counts its bytes.
    EXPECT_TRUE(add(0, gfx::clRed));
    EXPECT_TRUE(add(1, gfx::clRed));
    EXPECT_TRUE(add(2, gfx::clLime));
    EXPECT_TRUE(add(3, gfx::clRed));
    EXPECT_EQ(cache.UsedBytes(), 3 * picture);
    EXPECT_FALSE(add(4, gfx::clBlue));
    ASSERT_EQ(cache.FrameCount(2), 4);
    cache.SelectFrame(2, 1);
    EXPECT_EQ(cache.Current().Number, 1);
    EXPECT_EQ(cache.Current().Bitmap.pixel(0, 0), gfx::clRed);

    // The bytes come back when the last frame showing a picture goes, the current one included.
    cache.ClearSlot(2);
    EXPECT_EQ(cache.UsedBytes(), picture);
    cache.SelectFrame(2, 0);
    EXPECT_EQ(cache.UsedBytes(), 0u);
    EXPECT_TRUE(add(0, gfx::clBlue));
}

// What the cache would hold with a slot emptied is what it holds once it is: the pictures only the
// slot's frames show go, not those another slot, the current frame or another holder keeps.
TEST(FrameCache, WhatASlotHoldsAloneIsWhatEmptyingItGivesBack) {
    using Held = std::shared_ptr<const Bitmap>;
    const struct {
        const char* name;
        std::function<void(Tgifinfo&, Held&)> setUp;  // slot 4: frames 0..3 of 3 pictures
        size_t kept;                                  // the pictures of slot 4 kept when it is emptied
    } cases[] = {
        {"alone", [](Tgifinfo&, Held&) {}, 0},
        {"its last frame current, which repeats the picture before",
         [](Tgifinfo& cache, Held&) { cache.SelectFrame(4, 3); }, 1},
        {"its frames shared with another slot",
         [](Tgifinfo& cache, Held&) {
             cache.SetSource(4, "a.gif|1");
             cache.ShareFrames(9, "a.gif|1");
         },
         3},
        {"a picture held by a display",
         [](Tgifinfo& cache, Held& held) {
             cache.SelectFrame(4, 0);
             held = cache.Current().Picture();
             cache.SelectFrame(5, 0);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tgifinfo cache;
        AddFrames(cache, 4, 3);
        // The next frame repeats the picture: one picture more for none.
        cache.Slot = 4;
        cache.FrameNumber = 3;
        cache.AddFrame();
        AddFrames(cache, 5, 1, 7);
        Held held;
        c.setUp(cache, held);
        const size_t picture = Tgifinfo::PictureBytes(Bitmap(1, 1));
        const size_t without = cache.UsedBytesWithout(4);
        EXPECT_EQ(without, cache.UsedBytes() - (3 - c.kept) * picture);
        EXPECT_EQ(cache.UsedBytesWithout(kFrameCacheSlots), cache.UsedBytes());
        cache.ClearSlot(4);
        EXPECT_EQ(cache.UsedBytes(), without);
    }
}

TEST(FrameCache, SlotsOfOneSourceShareTheirFrames) {
    Tgifinfo cache;
    AddFrames(cache, 4, 3, 10);
    const size_t used = cache.UsedBytes();
    EXPECT_FALSE(cache.ShareFrames(7, "a.gif|1"));
    cache.SetSource(4, "a.gif|1");
    EXPECT_FALSE(cache.ShareFrames(7, "a.gif|2"));
    ASSERT_TRUE(cache.ShareFrames(7, "a.gif|1"));
    EXPECT_EQ(cache.FrameCount(7), 3);
    cache.SelectFrame(7, 2);
    EXPECT_EQ(cache.Current().Number, 12);
    EXPECT_EQ(cache.UsedBytes(), used);

    // The name moves with its slot and goes with its frames; the sharing slot keeps its own.
    cache.ShiftSlots(2);
    EXPECT_TRUE(cache.ShareFrames(kPreviewSlot, "a.gif|1"));
    cache.ClearSlot(3);
    cache.ClearSlot(kPreviewSlot);
    EXPECT_TRUE(cache.ShareFrames(kPreviewSlot, "a.gif|1"));
    cache.ClearSlot(6);
    cache.ClearSlot(kPreviewSlot);
    EXPECT_FALSE(cache.ShareFrames(kPreviewSlot, "a.gif|1"));
    EXPECT_FALSE(cache.ShareFrames(kUnusedSlot, "a.gif|1"));
}

// Why a slot is empty stays with the slot, as its frames would: it moves down with the records
// when one is deleted and goes when the slot is emptied or filled again.
TEST(FrameCache, AFailureStaysWithItsSlotUntilTheSlotIsEmptiedOrFilled) {
    Tgifinfo cache;
    const auto failure = [&cache](int slot) { return cache.Failure(slot).Text().toStdString(); };
    for (int slot : {3, 5, 99, int(kRightArrowSlot), int(kUnusedSlot)})
        cache.SetFailure(slot, Notice(QStringLiteral("slot %1").arg(slot)));
    EXPECT_EQ(failure(kUnusedSlot), "") << "a slot that is never filled keeps none";

    cache.ShiftSlots(2);
    EXPECT_EQ(failure(2), "slot 3");
    EXPECT_EQ(failure(3), "");
    EXPECT_EQ(failure(4), "slot 5");
    EXPECT_EQ(failure(98), "slot 99");
    EXPECT_EQ(failure(99), "");
    EXPECT_EQ(failure(kRightArrowSlot), "slot 100");

    cache.ClearSlot(2);
    EXPECT_EQ(failure(2), "");
    AddFrames(cache, 9, 1);
    cache.SetSource(9, "a.gif|1");
    ASSERT_TRUE(cache.ShareFrames(4, "a.gif|1"));
    EXPECT_EQ(failure(4), "") << "filled from another slot";
    cache.Reset();
    EXPECT_EQ(failure(98), "");
    EXPECT_EQ(failure(kRightArrowSlot), "");
}

}  // namespace
}  // namespace glimora
