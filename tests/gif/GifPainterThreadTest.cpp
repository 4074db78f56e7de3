// The animation painter: threaded plays hand every paint and event to this (the GUI) thread,
// keep their delays and loop counts, and end at once when the image goes; unthreaded plays run
// in the caller and compose like Qt's reader.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <thread>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"
#include "gif/gifWriteSupport.h"

namespace glimora {
namespace {

using test::Bytes;
using Clock = std::chrono::steady_clock;

const std::vector<uint32_t> kColors{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
const gfx::Color kFrameColor[] = {gfx::clRed, gfx::clLime, gfx::clBlue};

int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Serves hand-overs, as an event loop would, until done or the time is up.
bool Pump(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto start = Clock::now();
    while (!done()) {
        if (MsSince(start) > timeoutMs) return false;
        CheckSynchronize();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Three frames of one colour each, with the delay, and a loop block on the first.
std::unique_ptr<TGIFImage> ThreeFrames(int delay, int loops) {
    auto image = test::NewImage(4, 1, kColors);
    for (int i = 0; i < 3; ++i) {
        TGIFSubImage& frame = test::AddFrame(*image, 0, 0, 4, 1, Bytes(4, static_cast<uint8_t>(i + 1)));
        if (i == 0 && loops >= 0) {
            auto loop = std::make_unique<TGIFAppExtNSLoop>(frame);
            loop->Loops = static_cast<uint16_t>(loops);
            frame.Extensions.Add(std::move(loop));
        }
        test::SetControl(frame, 1, delay);
    }
    return image;
}

// What the events saw: their order, the picture at each frame's end, the thread they ran on.
struct Recorder {
    std::vector<std::string> events;
    std::vector<gfx::Color> shown;
    std::vector<int64_t> frameTimes;
    bool offThread = false;
    bool ended = false;
    Clock::time_point start = Clock::now();

    void Attach(TGIFImage& image, const gfx::Bitmap* target) {
        auto note = [this](const std::string& what) {
            if (std::this_thread::get_id() != mainThread) offThread = true;
            events.push_back(what);
        };
        auto active = [](GIFPersistent* sender) {
            return std::to_string(static_cast<TGIFPainter*>(sender)->ActiveImage.load());
        };
        image.OnPlayBegin = [=](GIFPersistent*) { note("begin"); };
        image.OnFrameBegin = [=, this](GIFPersistent* s) {
            frameTimes.push_back(MsSince(start));
            note("frame " + active(s));
        };
        image.OnFrameDone = [=, this](GIFPersistent* s) {
            if (target) shown.push_back(target->pixel(0, 0));
            note("done " + active(s));
        };
        image.OnPlayLoop = [=](GIFPersistent*) { note("loop"); };
        image.OnPlayEnd = [=, this](GIFPersistent*) {
            note("end");
            ended = true;
        };
    }
    std::thread::id mainThread = std::this_thread::get_id();
};

const std::vector<std::string> kTwoPasses{"begin",   "frame 0", "done 0",  "frame 1", "done 1",
                                          "frame 2", "done 2",  "loop",    "frame 0", "done 0",
                                          "frame 1", "done 1",  "frame 2", "done 2",  "end"};

TEST(GifPainterThread, PlaysWithItsDelaysAndLoopCountOnTheGuiThread) {
    auto image = ThreeFrames(3, 2);  // 36 ms a frame, two passes
    gfx::Bitmap target(4, 1);
    gfx::Canvas canvas(target);
    Recorder recorder;
    recorder.Attach(*image, &target);
    TGIFPainter* reference = nullptr;
    TGIFPainter* painter = image->CreatePainter(reference, canvas, {0, 0, 4, 1}, poThreaded | poAnimate | poLoop);
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(reference, painter);
    EXPECT_EQ(image->Painters.size(), 1u);
    painter->Launch();
    ASSERT_TRUE(Pump([&] { return reference == nullptr; }));
    EXPECT_EQ(recorder.events, kTwoPasses);
    EXPECT_FALSE(recorder.offThread);
    EXPECT_TRUE(image->Painters.empty());
    const std::vector<gfx::Color> expected{kFrameColor[0], kFrameColor[1], kFrameColor[2],
                                           kFrameColor[0], kFrameColor[1], kFrameColor[2]};
    EXPECT_EQ(recorder.shown, expected);
    // Five waits of 36 ms between six frames (the first is shown at once); the painter takes
    // half of any lateness off the next wait, so allow some.
    ASSERT_EQ(recorder.frameTimes.size(), 6u);
    EXPECT_GE(recorder.frameTimes.back() - recorder.frameTimes.front(), 5 * 36 * 2 / 3);
}

TEST(GifPainterThread, FreeingTheImageEndsAPlayAtOnce) {
    struct Case {
        const char* name;
        int delay;
        int speed;
        int serveMs;  // how long the GUI thread serves before the image goes
    };
    const std::vector<Case> cases{
        {"in a 12 s delay", 1000, 100, 100},
        {"at speed 0, waiting for good", 5, 0, 100},
        {"with a hand-over waiting", 3, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = ThreeFrames(c.delay, 0);
        image->SpeedPercent = c.speed;
        Recorder recorder;
        recorder.Attach(*image, nullptr);
        gfx::Bitmap target(8, 2);
        gfx::Canvas canvas(target);
        image->Draw(canvas, {0, 0, 8, 2});  // starts the painter and waits for its first frame
        ASSERT_NE(image->DrawPainter, nullptr);
        EXPECT_EQ(target.pixel(7, 1), kFrameColor[0]);
        Pump([] { return false; }, c.serveMs);
        // Without serving, the painter's next call waits for this thread.
        if (c.serveMs == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto start = Clock::now();
        image.reset();
        EXPECT_LT(MsSince(start), 2000);
        EXPECT_FALSE(recorder.ended);
        const size_t seen = recorder.events.size();
        Pump([] { return false; }, 50);
        EXPECT_EQ(recorder.events.size(), seen);
    }
}

TEST(GifPainterThread, AnEventHandlerMayFreeTheImage) {
    auto image = ThreeFrames(3, 0);
    int done = 0;
    image->OnFrameDone = [&](GIFPersistent*) {
        if (++done == 2) image.reset();
    };
    gfx::Bitmap target(4, 1);
    gfx::Canvas canvas(target);
    TGIFPainter* reference = nullptr;
    image->CreatePainter(reference, canvas, {0, 0, 4, 1}, poThreaded | poAnimate | poLoop)->Launch();
    ASSERT_TRUE(Pump([&] { return !image; }));
    // The painter ends by itself, is freed on a later serving, and fires nothing more.
    Pump([] { return false; }, 200);
    EXPECT_EQ(done, 2);
}

TEST(GifPainterThread, DrawKeepsItsPainterAndStopPaintingEndsIt) {
    auto image = ThreeFrames(5, 0);
    gfx::Bitmap target(4, 1);
    gfx::Canvas canvas(target);
    image->Draw(canvas, {0, 0, 4, 1});
    TGIFPainter* painter = image->DrawPainter;
    ASSERT_NE(painter, nullptr);
    ASSERT_NE(image->CachedBitmap, nullptr);
    // The picture follows the play; a second draw shows it without a new painter.
    Pump([&] { return image->CachedBitmap->pixel(0, 0) == kFrameColor[2]; });
    image->Draw(canvas, {0, 0, 4, 1});
    EXPECT_EQ(image->DrawPainter, painter);
    EXPECT_EQ(target.pixel(0, 0), kFrameColor[2]);
    const auto start = Clock::now();
    image->StopPainting();
    EXPECT_LT(MsSince(start), 2000);
    EXPECT_EQ(image->DrawPainter, nullptr);
    EXPECT_EQ(image->CachedBitmap, nullptr);
    EXPECT_TRUE(image->Painters.empty());
}

TEST(GifPainter, UnthreadedPlayRunsInTheCallerWithItsLoopCount) {
    struct Case {
        const char* name;
        uint16_t options;
        int loops;
        std::vector<std::string> events;
    };
    const std::vector<std::string> onePass{"begin",  "frame 0", "done 0", "frame 1",
                                           "done 1", "frame 2", "done 2", "end"};
    const std::vector<Case> cases{
        {"loop count 2", poAnimate | poLoop, 2, kTwoPasses},
        {"loop count 0 plays once without a thread", poAnimate | poLoop, 0, onePass},
        {"no loop block", poAnimate | poLoop, -1, onePass},
        {"not animated", poLoop, 2, {"begin", "frame 0", "done 0", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = ThreeFrames(3, c.loops);
        gfx::Bitmap target(4, 1);
        gfx::Canvas canvas(target);
        Recorder recorder;
        recorder.Attach(*image, &target);
        TGIFPainter* reference = nullptr;
        EXPECT_EQ(image->CreatePainter(reference, canvas, {0, 0, 4, 1}, c.options), nullptr);
        EXPECT_EQ(reference, nullptr);
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_TRUE(image->Painters.empty());
    }
}

TEST(GifPainter, AnErrorOfAHandlerEndsThePlayAndReachesTheCaller) {
    auto image = ThreeFrames(3, 0);
    int frames = 0;
    image->OnFrameBegin = [&](GIFPersistent*) {
        if (++frames == 2) throw GIFException("handler failed");
    };
    bool ended = false;
    image->OnPlayEnd = [&](GIFPersistent*) { ended = true; };
    gfx::Bitmap target(4, 1);
    gfx::Canvas canvas(target);
    TGIFPainter* reference = nullptr;
    EXPECT_EQ(test::ErrorOf([&] {
                  image->CreatePainter(reference, canvas, {0, 0, 4, 1}, poAnimate | poLoop);
              }),
              "handler failed");
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(image->Painters.empty());

    // Threaded, the error comes back on the GUI thread when the painter is freed.
    frames = 0;
    image->CreatePainter(reference, canvas, {0, 0, 4, 1}, poThreaded | poAnimate | poLoop)->Launch();
    std::string error;
    for (const auto start = Clock::now(); error.empty() && MsSince(start) < 10000;) {
        try {
            CheckSynchronize();
        } catch (const GIFException& e) {
            error = e.what();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(error, "handler failed");
    EXPECT_EQ(reference, nullptr);
}

// Turns the application's quit request into a flag the test reads, so the application goes on.
class QuitSink : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Quit) return false;
        seen = true;
        return true;
    }
    bool seen = false;
};

TEST(GifPainter, AQuitDuringAnUnthreadedDelayEndsThePlay) {
    auto image = ThreeFrames(1000, 0);  // 12 s a frame
    QuitSink sink;
    QCoreApplication::instance()->installEventFilter(&sink);
    int done = 0;
    image->OnFrameDone = [&](GIFPersistent*) {
        if (++done == 1) QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    };
    gfx::Bitmap target(4, 1);
    gfx::Canvas canvas(target);
    TGIFPainter* reference = nullptr;
    const auto start = Clock::now();
    image->CreatePainter(reference, canvas, {0, 0, 4, 1}, poAnimate | poLoop);
    EXPECT_LT(MsSince(start), 2000);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(sink.seen);  // the request went on to the application
    QCoreApplication::instance()->removeEventFilter(&sink);
}

TEST(GifPainter, DisposalsComposeAsQtReadsThem) {
    // Frame 1 restores to the background, frame 2 to the previous picture; both partly
    // transparent, over a screen that frame 0 does not fill.
    // Frame 0 has a transparent pixel: Qt then composes with transparency, not onto white.
    auto image = test::NewImage(6, 4, kColors);
    Bytes first(20, 1);
    first[0] = 0;
    test::SetControl(test::AddFrame(*image, 0, 0, 5, 4, first), 1, 3, 0);
    Bytes second(12, 2);
    second[5] = 0;
    test::SetControl(test::AddFrame(*image, 1, 1, 4, 3, second), 2, 3, 0);
    Bytes third(6, 3);
    third[0] = 0;
    test::SetControl(test::AddFrame(*image, 2, 0, 3, 2, third), 3, 3, 0);
    test::SetControl(test::AddFrame(*image, 4, 2, 2, 2, Bytes{1, 0, 0, 3}), 1, 3, 0);
    const Bytes file = test::SaveGif(*image);
    TGIFImage loaded;
    test::LoadGif(loaded, file);
    std::vector<gfx::Bitmap> shown;
    gfx::Bitmap target(6, 4);
    loaded.OnFrameDone = [&](GIFPersistent*) { shown.push_back(target); };
    gfx::Canvas canvas(target);
    TGIFPainter* reference = nullptr;
    loaded.CreatePainter(reference, canvas, {0, 0, 6, 4}, poAnimate | poTransparent);
    const std::vector<QImage> qt = test::QtFrames(file);
    ASSERT_EQ(shown.size(), qt.size());
    for (size_t i = 0; i < qt.size(); ++i)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(shown[i].pixel(x, y).toQRgb(), qt[i].pixel(x, y)) << "frame " << i << " at " << x << "," << y;
}

}  // namespace
}  // namespace glimora
