// The playback clock's ticks repaint a display only when what it shows changes: rows past the
// play list, still pictures and a clock between two readings are left as they are; a frame that
// changes, a reading that changes and a display shown anew are painted.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <map>

#include "controls/dispCrossimage.h"
#include "mainWindowFixture.h"
#include "platform/gfx/gfx.h"
#include "support/displayPictures.h"

namespace glimora::test {
namespace {

// Counts the paint events of every LED display of the window.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(TmainForm& window) {
        for (TdispCrossimage* display : window.findChildren<TdispCrossimage*>()) display->installEventFilter(this);
    }
    int Of(const QObject* display) const {
        const auto it = counts_.find(display);
        return it == counts_.end() ? 0 : it->second;
    }
    int Total() const {
        int total = 0;
        for (const auto& [display, count] : counts_) total += count;
        return total;
    }
    void Clear() { counts_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++counts_[watched];
        return false;
    }

private:
    std::map<const QObject*, int> counts_;
};

gfx::Bitmap Filled(uint32_t colour) { return test::Filled(48, 48, gfx::Color(colour)); }

class IdleTicks : public MainWindowFixture {
protected:
    void StartClock() {
        Start();
        // Stopped before any event is handled: on a loaded machine the first tick would come.
        Timer1()->stop();
        QCoreApplication::processEvents();
        Main().SetTickSource([this] { return now; });
        // A clock of the test's own, at a reading the test moves.
        Main().SetDisplayClock([this] { return QDateTime(QDate(2024, 5, 6), QTime(10, 0)).addMSecs(clockMs); });
        Timer1Timer();
        ASSERT_EQ(Timer1()->interval(), 12) << "the first tick";
    }
    void Tick(int count) {
        for (int i = 0; i < count; ++i) Timer1Timer();
    }
    void Play(std::initializer_list<int32_t> codes) {
        Project().PlayList.Count = 0;
        for (int32_t code : codes) Project().PlayList.Items[Project().PlayList.Count++] = {0, code};
    }
    TdispCrossimage& Thumbnail(int row) { return *Main().Tagged<TdispCrossimage>(1 + row); }

    int64_t now = 1000;
    int64_t clockMs = 0;
};

TEST_F(IdleTicks, NothingToDrawPaintsNothing) {
    StartClock();
    // An empty play list: every row is black.
    Play({});
    Tick(3);
    PaintCounter paints(Main());
    Tick(40);
    EXPECT_EQ(paints.Total(), 0);

    // Still pictures, and an animation whose frames all show the same, stand still too.
    AddFrames(0, {Filled(0x0000FF)});
    AddFrames(1, {Filled(0x00FF00), Filled(0x00FF00), Filled(0x00FF00)});
    Project().AnimationList.Count = 2;
    Project().AnimationList.Records[0].Speed = 1;
    Project().AnimationList.Records[1].Speed = 1;
    Play({0, 1});
    Tick(3);
    paints.Clear();
    Tick(40);
    EXPECT_EQ(paints.Total(), 0);
    EXPECT_EQ(Thumbnail(0).BitMap.pixel(24, 24), gfx::Color(0x0000FF));
    EXPECT_EQ(Thumbnail(1).BitMap.pixel(24, 24), gfx::Color(0x00FF00));
}

TEST_F(IdleTicks, WhatChangesIsPainted) {
    StartClock();
    // Two frames of four ticks each, and the hour.
    AddFrames(0, {Filled(0x0000FF), Filled(0xFF0000)});
    Project().AnimationList.Count = 1;
    Project().AnimationList.Records[0].Speed = 4;
    Play({0, kHourCode});
    Tick(1);
    PaintCounter paints(Main());
    Tick(16);
    // The frame changes every fourth tick; the hour stands between two readings.
    EXPECT_EQ(paints.Of(&Thumbnail(0)), 4);
    EXPECT_EQ(paints.Of(&Thumbnail(1)), 0);
    EXPECT_EQ(paints.Total(), 4);

    // Half a second on, the hour's colon goes out: one paint, then none until the next change.
    clockMs += 500;
    paints.Clear();
    Tick(4);
    EXPECT_EQ(paints.Of(&Thumbnail(1)), 1);

    // A display shown anew paints whatever it holds.
    paints.Clear();
    Thumbnail(1).hide();
    Thumbnail(1).show();
    QCoreApplication::processEvents();
    EXPECT_GE(paints.Of(&Thumbnail(1)), 1);
}

}  // namespace
}  // namespace glimora::test
