// The playback clock sleeps while nothing on screen can change, and wakes on whatever may change
// it: it stops ticking only where every row on screen stands still and no preview plays, each
// kind of wake shows the right picture at the next tick, and the counters it did not tick are
// what the 25 ms clock would have left.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <vector>

#include "controls/Tranbtn.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editor/UnitPreview.h"
#include "link/signLink.h"
#include "panelFixture.h"
#include "platform/gfx/gfx.h"
#include "support/displayPictures.h"

namespace glimora::test {
namespace {

gfx::Bitmap Filled(uint32_t colour) { return test::Filled(48, 48, gfx::Color(colour)); }

class PlaybackSleep : public PanelFixture {
protected:
    // The window started afresh on a clock of the test's own, its first tick run.
    void StartOnTestClock() {
        ticks.reset();
        forms.reset();
        Start();
        Main().SetTickSource([this] { return now; });
        Timer1Timer();
        ASSERT_EQ(Timer1()->interval(), 12) << "the first tick";
    }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) Timer1Timer();
    }
    // Ticks as the timer gives them until the clock stops; false when it still runs after two
    // seconds' worth of them.
    bool SleepsWithin80Ticks() {
        for (int i = 0; i < 80; ++i) {
            Timer1Timer();
            if (!Timer1()->isActive()) return true;
        }
        return false;
    }
    // The tick the woken clock gives next: it is due within its period.
    void NextTick() {
        ASSERT_TRUE(Timer1()->isActive()) << "the clock was not woken";
        ASSERT_LE(Timer1()->interval(), 25);
        Timer1Timer();
    }

    // Animation record n, one of `count`, named `file`, at `speed` ticks a frame.
    void SetAnimation(int n, int count, const char* file, int32_t speed) {
        Project().AnimationList.Count = count;
        AnimationRecord& record = Project().AnimationList.Records[n];
        record.FileName.assign(file);
        record.Speed = speed;
        record.Loop = 1;
    }
    // The play list of `codes`, shown as an edit of the list shows it, from its first entry.
    void SetPlayList(const std::vector<int32_t>& codes) {
        Project().PlayList.Count = int32_t(codes.size());
        for (size_t i = 0; i < codes.size(); ++i) Project().PlayList.Items[i] = {0, codes[i]};
        Document().NotifyRecordsChanged();
        Find<QScrollBar>("ScrollBar1")->setValue(0);
    }

    TdispCrossimage& Thumbnail(int row) { return *Main().Tagged<TdispCrossimage>(1 + row); }
    // Frame f of a cache slot.
    const gfx::Bitmap& Frame(int slot, int f) {
        Main().FrameCache()->SelectFrame(slot, f);
        return Main().FrameCache()->Current().Bitmap;
    }
    TFormPreview& Preview() { return *FindDialog<TFormPreview>("FormPreview"); }
    TdispCrossimage& PreviewDisplay() { return *Preview().findChild<TdispCrossimage*>("dispCrossimage1"); }

    int64_t now = 1000;
};

TEST_F(PlaybackSleep, SleepsOnlyWhileNothingOnScreenCanChange) {
    StartOnTestClock();
    AddFrames(0, {Filled(0x0000FF)});
    AddFrames(1, {Filled(0x000001), Filled(0x000002), Filled(0x000003)});
    AddFrames(kPreviewSlot, {Filled(0x000001), Filled(0x000002)});
    SetAnimation(0, 2, "still.gif", 2);
    SetAnimation(1, 2, "three.gif", 2);
    std::vector<int32_t> scrolledOut(10, kFirstTextCode);
    scrolledOut.push_back(1);

    const struct {
        const char* what;
        std::vector<int32_t> codes;
        bool sleeps;
    } lists[] = {
        {"an empty play list", {}, true},
        {"a still picture, an empty slot, a text and the temperature", {0, 5, kFirstTextCode, kTemperatureCode}, true},
        {"an animation", {0, 1}, false},
        {"an animation below the rows on screen", scrolledOut, true},
        {"the hour", {0, kHourCode}, false},
        {"the date", {kDateCode}, false},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.what);
        SetPlayList(list.codes);
        EXPECT_EQ(SleepsWithin80Ticks(), list.sleeps);
    }

    SetPlayList({0});
    // The preview window plays the list.
    Click(Find<TMTranBtn>("Preview4"));
    ASSERT_EQ(Preview().PreviewMode, 1);
    EXPECT_FALSE(SleepsWithin80Ticks()) << "the preview window";
    Preview().close();
    EXPECT_TRUE(SleepsWithin80Ticks()) << "the preview window closed";

    // The big preview plays.
    Main().AnimationPreview().Play(2);
    EXPECT_FALSE(SleepsWithin80Ticks()) << "the big preview";
    Main().AnimationPreview().Stop();
    EXPECT_TRUE(SleepsWithin80Ticks()) << "the big preview stopped";

    // During an operation on the signs the ticks keep coming and draw nothing.
    {
        SignLink::OperationScope upload(Main().Link(), LinkState::Upload);
        Document().NotifyRecordsChanged();
        EXPECT_FALSE(SleepsWithin80Ticks()) << "an upload";
    }
}

// With the program's own timer and clock: asleep, the window gets no tick at all until the user
// does something.
TEST_F(PlaybackSleep, ASleepingWindowGetsNoTickUntilTheUserActs) {
    Start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Ticked() && !Timer1()->isActive(); }, 10000))
        << "the clock still runs with nothing to show";
    QSignalSpy timeouts(Timer1(), &QTimer::timeout);
    QTest::qWait(300);
    EXPECT_EQ(timeouts.count(), 0);

    QTest::mouseClick(Find<QWidget>("Panel4"), Qt::LeftButton);
    EXPECT_TRUE(Timer1()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&timeouts] { return timeouts.count() > 0; }, 2000));
}

// The window asleep over a still picture in its play list; each way of waking it shows at the
// next tick what is now to be shown.
TEST_F(PlaybackSleep, EachKindOfWakeShowsTheRightPictureAtTheNextTick) {
    WriteGif("still.gif", 1);
    WriteGif("three.gif", 3);
    const auto asleep = [this](const std::vector<int32_t>& codes) {
        StartOnTestClock();
        SetAnimation(0, 2, "still.gif", 2);
        SetAnimation(1, 2, "three.gif", 2);
        AddFrames(0, {Filled(0x0000FF)});
        AddFrames(1, {Filled(0x000001), Filled(0x000002), Filled(0x000003)});
        SetPlayList(codes);
        ASSERT_TRUE(SleepsWithin80Ticks());
        now += 60000;
        if (codes.front() == 0) ASSERT_TRUE(Thumbnail(0).BitMap == Filled(0x0000FF));
    };

    {
        SCOPED_TRACE("an edit: the animation ticked into the play list");
        asleep({0});
        Click(Find<Tmycheckbox>("mycheckbox1"));
        ASSERT_EQ(Project().PlayList.Count, 2);
        NextTick();
        EXPECT_TRUE(Thumbnail(1).BitMap == Frame(1, 0));
        Tick(2);
        EXPECT_TRUE(Thumbnail(1).BitMap == Frame(1, 1)) << "and it plays on";
    }
    {
        SCOPED_TRACE("the bar: the animation scrolled onto the screen");
        std::vector<int32_t> codes(10, kFirstTextCode);
        codes.push_back(1);
        asleep(codes);
        QScrollBar* bar = Find<QScrollBar>("ScrollBar1");
        // A click on the bar's lower arrow.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
        ASSERT_EQ(bar->value(), 1);
        NextTick();
        EXPECT_TRUE(Thumbnail(9).BitMap == Filled(0x000001));
    }
    {
        SCOPED_TRACE("a new project: its empty play list");
        asleep({0});
        Trigger("NewPlayPorject1");
        NextTick();
        EXPECT_TRUE(Thumbnail(0).BitMap == Filled(0x000000));
    }
    {
        SCOPED_TRACE("a language switch");
        asleep({0});
        Trigger("French1");
        NextTick();
        EXPECT_TRUE(Thumbnail(0).BitMap == Filled(0x0000FF));
    }
    {
        SCOPED_TRACE("the preview window");
        asleep({0});
        Click(Find<TMTranBtn>("Preview4"));
        NextTick();
        EXPECT_TRUE(PreviewDisplay().BitMap == Filled(0x0000FF));
        Preview().close();
    }
    {
        SCOPED_TRACE("the big preview");
        asleep({0});
        DoubleClickCell(Find<QTableWidget>("StringGrid1"), 1, 2);
        WaitForDecoding();
        ASSERT_EQ(Main().AnimationPreview().Animation(), 2);
        NextTick();
        EXPECT_TRUE(Find<TdispCrossimage>("dispCrossimage11")->BitMap == Frame(kPreviewSlot, 0));
    }
}

// The counters of the rows on screen, which a project saves, are after a sleep what the 25 ms
// clock would have left: the same program with the hour in its list, which keeps the clock
// awake, is ticked as many times as the sleeping one slept.
TEST_F(PlaybackSleep, CountersAfterASleepAreThoseTheClockWouldHaveLeft) {
    constexpr int kTicks = 150;
    const auto run = [this](int32_t third, bool sleeps) {
        StartOnTestClock();
        SetAnimation(0, 2, "a.gif", 3);
        SetAnimation(1, 2, "b.gif", 7);
        AddFrames(0, {Filled(0x0000FF)});
        AddFrames(1, {Filled(0x00FF00)});
        SetPlayList({0, 1, third});
        if (sleeps) {
            int ticked = 0;
            while (Timer1()->isActive() && ticked < kTicks) {
                Timer1Timer();
                ++ticked;
            }
            EXPECT_FALSE(Timer1()->isActive());
            // The rest of the ticks pass asleep, and a little more than the last.
            now += int64_t(kTicks - ticked) * 25 + 13;
        } else {
            Tick(kTicks);
        }
        prompts.fileNames.push_back(InProgramFolder(sleeps ? "slept.plst" : "awake.plst"));
        Click(Find<QWidget>("ToolButton3"));  // Save
        const std::unique_ptr<ProjectModel> saved = Saved();
        return std::vector<int32_t>{saved->PlayCounter(0), saved->PlayCounter(1)};
    };
    const std::vector<int32_t> awake = run(kHourCode, false);
    const std::vector<int32_t> slept = run(kTemperatureCode, true);
    EXPECT_EQ(slept, awake);
    EXPECT_NE(awake, (std::vector<int32_t>{0, 0}));
}

}  // namespace
}  // namespace glimora::test
