// The playback clock stepped tick by tick with a clock of the test's own: the thumbnails, the
// big preview, the play list and one text in the preview window, the background crosses, the
// re-arming of the timer, and the clock going on through empty slots, bad values and errors.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <vector>

#include "controls/MyspinEdit.h"
#include "controls/Tranbtn.h"
#include "controls/controlEvents.h"
#include "controls/dispCrossimage.h"
#include "editor/UnitPreview.h"
#include "editor/imageControl.h"
#include "mainWindowFixture.h"
#include "platform/gfx/gfx.h"
#include "screenshot.h"

namespace glimora::test {
namespace {

// Frame f of a test animation: all one colour whose value is 0x10 + f, so a display's picture
// tells which frame it shows.
gfx::Bitmap FramePicture(int f) {
    gfx::Bitmap b(48, 48);
    gfx::Canvas(b).fillRect(gfx::Rect{0, 0, 48, 48}, gfx::Color(uint32_t(0x10 + f)));
    return b;
}

// The frame a display shows, -1 for anything else (black included).
int ShownFrame(const CrossDisplay& display) {
    if (display.BitMap.isEmpty()) return -1;
    const uint32_t v = display.BitMap.pixel(24, 24).value();
    return v >= 0x10 && v < 0x10 + 64 ? int(v) - 0x10 : -1;
}

bool IsBlack(const gfx::Bitmap& picture) {
    if (picture.isEmpty()) return false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != gfx::clBlack) return false;
    return true;
}

class Playback : public MainWindowFixture {
protected:
    // Starts the window on a clock of the test's own and runs the first tick. Every reading
    // of the clock moves it on by `step` ms, so each tick takes that long.
    void StartClock() {
        Start();
        Main().SetTickSource([this] {
            const int64_t t = now;
            now += step;
            return t;
        });
        Timer1Timer();
        ASSERT_EQ(Timer1()->interval(), 12) << "the first tick";
    }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) Timer1Timer();
    }

    void AddAnimation(int slot, int frames) {
        Tgifinfo& cache = *Main().FrameCache();
        cache.Slot = slot;
        for (int f = 0; f < frames; ++f) {
            cache.FrameNumber = f;
            cache.WorkBitmap = FramePicture(f);
            cache.AddFrame();
        }
    }
    void SetPlayList(const std::vector<int32_t>& codes) {
        Project().PlayList.Count = int32_t(codes.size());
        for (size_t i = 0; i < codes.size(); ++i) Project().PlayList.Items[i] = {0, codes[i]};
    }
    void SetAnimation(int record, int32_t speed, int32_t loop) {
        Project().AnimationList.Count = std::max(Project().AnimationList.Count, record + 1);
        Project().AnimationList.Records[record].Speed = speed;
        Project().AnimationList.Records[record].Loop = loop;
    }
    void SetText(int record, const char* text, int32_t speed) {
        TextRecord& r = Project().DisplaySettings.Texts[record];
        r.Text.assign(text);
        r.Speed = speed;
        r.FontIndex = 0;
        r.SizeIndex = 4;  // 16 pixels
        r.OffsetIndex = 16;
        r.ColourIndex = kRed;
    }

    TFormPreview& Preview() { return *FindDialog<TFormPreview>("FormPreview"); }
    TdispCrossimage& PreviewDisplay() {
        return *FindDialog<TFormPreview>("FormPreview")->findChild<TdispCrossimage*>(QStringLiteral("dispCrossimage1"));
    }
    // Plays the play list (mode 1) as the open preview window does.
    void PlayPlayList() {
        Preview().Ticks = 0;
        Preview().EntryIndex = 0;
        Preview().PreviewMode = 1;
    }
    // Ticks until the entry being played changes; the number of ticks it took.
    int TicksOfEntry(int limit = 5000) {
        const int entry = Preview().EntryIndex;
        for (int n = 1; n <= limit; ++n) {
            Tick();
            if (Preview().EntryIndex != entry || Preview().Ticks == 0) return n;
        }
        return -1;
    }
    TdispCrossimage& Thumbnail(int row) { return *Main().Tagged<TdispCrossimage>(1 + row); }
    const gfx::Bitmap& Picture(int tag) { return Main().Tagged<TImage>(tag)->Picture(); }

    int64_t now = 1000;
    int64_t step = 0;
};

TEST_F(Playback, AnimationFramesInThePreviewAndTheThumbnail) {
    StartClock();
    AddAnimation(0, 10);
    SetAnimation(0, 4, 2);
    SetPlayList({0, kHourCode});
    Project().DisplaySettings.Clock[kClockHour].Seconds = 3;

    // The thumbnail shows each frame for 4 ticks and starts again every 40.
    std::vector<int> thumbnail;
    for (int t = 0; t < 90; ++t) {
        Tick();
        thumbnail.push_back(ShownFrame(Thumbnail(0)));
    }
    for (int t = 0; t < 90; ++t) EXPECT_EQ(thumbnail[size_t(t)], (t / 4) % 10) << "tick " << t;
    EXPECT_TRUE(IsBlack(Thumbnail(2).BitMap)) << "rows past the list are black";

    // In the preview the animation plays its 10 frames twice: 80 ticks, each frame 4 of them.
    PlayPlayList();
    std::vector<int> preview;
    while (Preview().EntryIndex == 0 && preview.size() < 200) {
        Tick();
        preview.push_back(ShownFrame(PreviewDisplay()));
    }
    ASSERT_EQ(preview.size(), 80u);
    for (int t = 0; t < 80; ++t) EXPECT_EQ(preview[size_t(t)], (t / 4) % 10) << "tick " << t;
    EXPECT_EQ(Project().PlayList.Items[0].Counter, 0) << "the thumbnails stand still meanwhile";
    EXPECT_EQ(ShownFrame(Thumbnail(0)), thumbnail.back()) << "and keep their frame";

    // The hour with Seconds 3: 120 ticks, then the list starts again.
    EXPECT_EQ(TicksOfEntry(), 120);
    EXPECT_EQ(Preview().EntryIndex, 0);
    EXPECT_EQ(PreviewDisplay().Mode, 1);
    EXPECT_EQ(PreviewDisplay().ColourCode, 2) << "clock items play in green";
    EXPECT_EQ(TicksOfEntry(), 80);

    // Closed: the next tick animates the thumbnail again from its first frame.
    Preview().FormClose();
    Tick();
    EXPECT_EQ(ShownFrame(Thumbnail(0)), 0);
    EXPECT_EQ(Project().PlayList.Items[0].Counter, 1);
}

TEST_F(Playback, ThumbnailsFollowTheScrollBarAndTheBigPreviewPlays) {
    StartClock();
    // Eleven entries: the panel shows entries 1..10 with the bar at 1.
    std::vector<int32_t> codes;
    for (int n = 0; n < 11; ++n) {
        AddAnimation(n, 3);
        SetAnimation(n, n + 1, 1);
        codes.push_back(n);
    }
    SetPlayList(codes);
    QScrollBar* bar = Find<QScrollBar>("ScrollBar1");
    bar->setMaximum(1);
    bar->setValue(1);
    Tick(6);
    // Entry i + 1 in row i, at speed i + 2: after 6 ticks its counter is 6.
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(Project().PlayList.Items[row + 1].Counter, 6) << row;
        EXPECT_EQ(ShownFrame(Thumbnail(row)), (5 / (row + 2)) % 3) << row;
    }
    EXPECT_EQ(Project().PlayList.Items[0].Counter, 0) << "entry 0 is scrolled away";

    // The big preview plays slot 102 at its record's speed and stops on a double click.
    AddAnimation(kPreviewSlot, 4);
    SetAnimation(2, 2, 1);
    Main().AnimationPreview().Play(3);
    TdispCrossimage& big = *Find<TdispCrossimage>("dispCrossimage11");
    std::vector<int> shown;
    for (int t = 0; t < 10; ++t) {
        Tick();
        shown.push_back(ShownFrame(big));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 0, 0}));
    Find<QLabel>("Label27")->show();
    big.OnDblClick();  // as the display emits it
    EXPECT_EQ(Main().AnimationPreview().Animation(), 0);
    EXPECT_TRUE(IsBlack(big.BitMap));
    EXPECT_FALSE(Find<QLabel>("Label27")->isVisible());
    Tick();
    EXPECT_EQ(Main().AnimationPreview().Counter(), 0);
    // A double click on the hint beside it does the same.
    Main().AnimationPreview().Play(3);
    Tick(3);
    Find<QLabel>("Label27")->show();
    SendMouse(Find<QLabel>("Label27"), QEvent::MouseButtonDblClick, QPoint(2, 2));
    EXPECT_EQ(Main().AnimationPreview().Animation(), 0);
    EXPECT_FALSE(Find<QLabel>("Label27")->isVisible());
}

TEST_F(Playback, TextEntryEndsWhenItHasScrolledOut) {
    StartClock();
    SetText(0, "Glimora 2008", 2);
    SetPlayList({kFirstTextCode, kHourCode});
    Project().DisplaySettings.Clock[kClockHour].Seconds = 1;
    PlayPlayList();
    Tick();
    TdispCrossimage& display = PreviewDisplay();
    EXPECT_EQ(display.Txt, "Glimora 2008");
    EXPECT_EQ(display.Font.name, "Verdana");
    EXPECT_EQ(display.Font.height, -16);
    const int length = display.ScrollLength();
    ASSERT_GT(length, 48);
    // Txtpos moves one pixel every 2 ticks; the entry ends on the tick where it reaches the
    // scroll length: 2 × length + 1 ticks in all.
    EXPECT_EQ(display.Txtpos, 0);
    EXPECT_EQ(TicksOfEntry() + 1, 2 * length + 1);
    EXPECT_EQ(Preview().EntryIndex, 1);

    // A text 100 pixels wide (Verdana is DejaVuSans.ttf, whose 16-pixel line the display
    // shrinks to 13 pixels) at speed 2 ends when Txtpos reaches 148, after 297 ticks.
    SetText(0, "GlimoraGlimora", 2);
    PlayPlayList();
    Tick();
    ASSERT_EQ(display.ScrollLength(), 148) << "the text's width in this font";
    EXPECT_EQ(TicksOfEntry() + 1, 297);
}

TEST_F(Playback, CrossesAlternateEverySecondBehindClockItems) {
    StartClock();
    SetPlayList({kHourCode});
    Project().DisplaySettings.Clock[kClockHour].Seconds = 10;
    Project().DisplaySettings.ShowCrosses = 0;                     // "YES"
    Project().DisplaySettings.CrossColours = kRed | kYellow << 4;  // filled red, outline yellow
    PlayPlayList();
    for (int t = 0; t < 200; ++t) {
        Tick();
        const bool filled = (t / 40) % 2 == 0;
        const int tag = filled ? kFilledCrossTag + kRed : kOutlineCrossTag + kYellow;
        ASSERT_EQ(PreviewDisplay().BitMap, Picture(tag)) << "tick " << t;
    }
    Project().DisplaySettings.ShowCrosses = 1;  // "NO"
    Tick();
    EXPECT_TRUE(IsBlack(PreviewDisplay().BitMap));

    // Colours past the three (a file written elsewhere) show the nearest, as the upload sends them.
    Project().DisplaySettings.ShowCrosses = 0;
    Project().DisplaySettings.CrossColours = 0x5F;
    for (int t = 201; t < 281; ++t) {
        Tick();
        const bool filled = (t / 40) % 2 == 0;
        const int tag = filled ? kFilledCrossTag + kYellow : kOutlineCrossTag + kYellow;
        ASSERT_EQ(PreviewDisplay().BitMap, Picture(tag)) << "tick " << t;
    }
}

TEST_F(Playback, TimerIsReArmedForTheRestOfThePeriod) {
    Start();
    Main().SetTickSource([this] {
        const int64_t t = now;
        now += step;
        return t;
    });
    Timer1Timer();
    EXPECT_EQ(Timer1()->interval(), 12) << "after the first tick";
    EXPECT_TRUE(Timer1()->isActive());
    // Each tick reads the clock at its start and its end, `step` ms apart.
    const struct {
        int64_t elapsed;
        int interval;
    } cases[] = {{0, 25}, {7, 18}, {24, 1}, {25, 1}, {300, 1}};
    for (const auto& c : cases) {
        step = c.elapsed;
        Timer1Timer();
        EXPECT_EQ(Timer1()->interval(), c.interval) << c.elapsed << " ms";
        EXPECT_TRUE(Timer1()->isActive());
    }
    // While an upload runs, ticks draw nothing but keep the period.
    AddAnimation(0, 5);
    SetAnimation(0, 1, 1);
    SetPlayList({0});
    {
        SignLink::OperationScope upload(Main().Link(), LinkState::Upload);
        step = 3;
        Tick(3);
        EXPECT_EQ(Project().PlayList.Items[0].Counter, 0);
        EXPECT_EQ(Timer1()->interval(), 22);
    }
    Tick();
    EXPECT_EQ(Project().PlayList.Items[0].Counter, 1);
}

TEST_F(Playback, BadValuesAndEmptySlotsKeepTheClockGoing) {
    StartClock();
    // Slot 1 holds no frame; record 0 has speed 0 and loop 1; the hour has 0 seconds.
    AddAnimation(0, 3);
    SetAnimation(0, 0, 1);
    SetAnimation(1, 4, 5);
    SetPlayList({0, 1, kHourCode, kParkingCode});
    Project().DisplaySettings.Clock[kClockHour].Seconds = 0;
    Project().AnimationList.Parking.Speed = -3;
    Project().AnimationList.Parking.Loop = 1;

    Tick(4);
    EXPECT_EQ(ShownFrame(Thumbnail(0)), 0) << "speed 0 counts as 1: frames 0, 1, 2, 0";
    EXPECT_TRUE(IsBlack(Thumbnail(1).BitMap)) << "an empty slot shows black";
    EXPECT_TRUE(IsBlack(Thumbnail(3).BitMap)) << "so do arrows that were not decoded";

    PlayPlayList();
    EXPECT_EQ(TicksOfEntry(), 3) << "3 frames at speed 1, once";
    EXPECT_EQ(TicksOfEntry(), 1) << "an empty slot lasts one tick";
    EXPECT_TRUE(IsBlack(PreviewDisplay().BitMap));
    EXPECT_EQ(TicksOfEntry(), 40) << "0 seconds count as 1";
    EXPECT_EQ(TicksOfEntry(), 1) << "empty arrows at a bad speed";
    EXPECT_EQ(Preview().EntryIndex, 0);

    // An entry whose time was shortened under it still ends.
    Project().DisplaySettings.Clock[kClockHour].Seconds = 2;
    Preview().EntryIndex = 2;
    Preview().Ticks = 0;
    Tick(50);
    Project().DisplaySettings.Clock[kClockHour].Seconds = 1;
    Tick();
    EXPECT_EQ(Preview().EntryIndex, 3);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(Timer1()->isActive());
}

TEST_F(Playback, FailingTickIsReportedOnceAndTheClockGoesOn) {
    StartClock();
    SetPlayList({kHourCode});
    Project().DisplaySettings.Clock[kClockHour].Seconds = 1;
    PlayPlayList();
    bool failing = true;
    Main().SetDisplayClock([&failing] {
        if (failing) throw std::runtime_error("clock unavailable");
        return QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9));
    });
    Tick(5);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.messages[0].text, "clock unavailable");
    EXPECT_TRUE(Timer1()->isActive());
    EXPECT_EQ(Timer1()->interval(), 25);

    failing = false;
    Tick(3);
    EXPECT_EQ(prompts.messages.size(), 1u);
    // A new failure after a good tick is a new report.
    failing = true;
    Tick(2);
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(Timer1()->isActive());
}

TEST_F(Playback, PreviewWindowPlaysWhileOpenAndGivesTheThumbnailsBack) {
    StartClock();
    auto* playList = Find<TMTranBtn>("Preview4");
    Click(playList);
    EXPECT_FALSE(Preview().isVisible()) << "an empty play list opens nothing";
    EXPECT_EQ(Preview().PreviewMode, 0);

    AddAnimation(0, 2);
    SetAnimation(0, 1, 1);
    SetPlayList({0});
    // The window is shown and the handler returns: the clock plays the list meanwhile. (A
    // window that held the handler in a loop of its own is closed after a while.)
    QTimer held;
    held.setSingleShot(true);
    QObject::connect(&held, &QTimer::timeout, &Preview(), &QDialog::reject);
    held.start(5000);
    Click(playList);
    ASSERT_TRUE(held.isActive()) << "the preview held the window until it was closed";
    EXPECT_TRUE(Preview().isVisible());
    EXPECT_EQ(Preview().PreviewMode, 1);
    Tick(3);
    EXPECT_EQ(ShownFrame(PreviewDisplay()), 0) << "frames 0, 1, then 0 again";
    Timer1()->stop();
    Preview().close();
    EXPECT_EQ(Preview().PreviewMode, 0);
    EXPECT_FALSE(playList->Pushed());
    EXPECT_TRUE(Timer1()->isActive());

    // One text from the editors, in mode 2, again and again at the speed box's value.
    Find<QLineEdit>("Edit1")->setText(QStringLiteral("Hi"));
    Find<QComboBox>("ComboBox1")->setCurrentIndex(2);  // Arial Narrow
    Find<QComboBox>("ComboBox2")->setCurrentIndex(0);  // 12
    Find<TMyspinEdit>("MyspinEdit1")->SetValue(1);
    held.start(5000);
    Click(Find<TMTranBtn>("Preview1"));
    ASSERT_TRUE(held.isActive()) << "the preview held the window until it was closed";
    EXPECT_EQ(Preview().PreviewMode, 2);
    TdispCrossimage& display = PreviewDisplay();
    EXPECT_EQ(display.Txt, "Hi");
    EXPECT_EQ(display.Font.name, "Arial Narrow");
    EXPECT_EQ(display.Font.height, -12);
    const int length = display.ScrollLength();
    Tick(length);
    EXPECT_EQ(display.Txtpos, length - 1);
    Tick();
    EXPECT_EQ(display.Txtpos, 0) << "and again from the start";
    Preview().reject();
    EXPECT_EQ(Preview().PreviewMode, 0);
    EXPECT_FALSE(Find<TMTranBtn>("Preview1")->Pushed());
}

// The preview window playing a text over the crosses, saved for a look.
TEST_F(Playback, PreviewScreenshot) {
    StartClock();
    SetText(0, "Glimora", 1);
    Project().DisplaySettings.Texts[0].ColourIndex = kYellow;
    Project().DisplaySettings.ShowCrosses = 0;
    Project().DisplaySettings.CrossColours = kGreen | kRed << 4;
    SetPlayList({kFirstTextCode});
    PlayPlayList();
    QTimer::singleShot(0, &Main(), [&] {
        Tick(30);
        SaveScreenshot(Preview(), QStringLiteral("preview-text.png"));
        Preview().close();
    });
    Preview().Ticks = 0;
    Preview().EntryIndex = 0;
    Preview().exec();
    EXPECT_EQ(Preview().PreviewMode, 0);
}

}  // namespace
}  // namespace glimora::test
