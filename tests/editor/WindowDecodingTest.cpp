// The window's decoding as the user meets it, in the windows of the three editions: a project
// opened over another never shows the other's frames; a file unticked or deleted while it is
// decoded never reaches the cache, gives the commands back at once and is decoded once when
// ticked again; a file left out whose reader does not stop holds up neither the window, nor the
// next file, nor the window's close; the progress bar runs over the whole queue and goes once
// neither a decoding nor an operation on the signs needs it, whichever ends first; and every
// command either works or is greyed while a decoding runs.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "controls/Disptranbtn.h"
#include "controls/Tranbtn.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editionCases.h"
#include "editions/colour/editionRgb.h"
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/bigPreview.h"
#include "editor/decodeunit.h"
#include "fakesign/fakeSign.h"
#include "imaging/animationDecoder.h"
#include "imaging/cacheContents.h"
#include "imaging/decodingPool.h"
#include "link/signLink.h"
#include "panelFixture.h"
#include "platform/media/mediaError.h"
#include "support/aviWriter.h"
#include "support/fakeSerialPty.h"
#include "support/gifWriter.h"
#include "support/heldPictures.h"

namespace glimora::test {
namespace {

// The first project's colour, which the second's files never show.
constexpr uint32_t kOldColour = 0xFF0000;
constexpr gfx::Color kOldPixel = gfx::clRed;

class WindowDecoding : public PanelFixture, public testing::WithParamInterface<EditionCase> {
protected:
    const EditionTraits& Edition() const { return *GetParam().Edition; }

    // The edition's window after its first tick; with `sign`, the edition's fake sign as its only
    // port and receiver 1 ticked.
    void StartEdition(std::optional<fakesign::Options> sign = std::nullopt) {
        if (sign) {
            sign_ = std::make_unique<fakesign::FakeSign>(*sign);
            ASSERT_TRUE(sign_->IsValid());
            qputenv("GLIMORA_SERIAL_PORTS", QByteArray::fromStdString(sign_->SlavePath()));
        }
        StartWindow(Edition());
        Timer1Timer();
        if (sign) {
            Click(Find<Tmycheckbox>("mycheckbox19"));
            ASSERT_EQ(Model().Receivers().Receivers[1].Send, 1);
        }
    }

    // A GIF of `frames` frames whose every pixel is `colour` (0xRRGGBB).
    void WriteOneColourGif(const QString& name, uint32_t colour, int frames = 2) {
        GifAnimation gif;
        gif.width = gif.height = 48;
        gif.globalColors = {colour, 0x000000};
        for (int f = 0; f < frames; ++f) {
            GifFrame frame;
            frame.width = frame.height = 48;
            frame.pixels.assign(48 * 48, 0);
            gif.frames.push_back(frame);
        }
        const std::vector<uint8_t> bytes = EncodeGif(gif);
        WriteFileBytes(AnimationFile(name),
                       QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    // A video of `seconds` at 10 pictures a second, in blues and greens: never the old colour.
    void WriteClip(const QString& name, int seconds) {
        const AviSpec clip{kAviMpeg4BFrames, 10, 10 * seconds, 320, 240, [](int i) {
                               QImage picture(320, 240, QImage::Format_RGB32);
                               picture.fill(QColor::fromHsv(120 + i * 7 % 120, 255, 255 - i % 100));
                               return picture;
                           }};
        ASSERT_EQ(WriteAvi(AnimationFile(name), clip), AviResult::Written);
    }
    // A project of the edition's defaults whose animation list holds `names`, those of `played`
    // ticked into the play list in that order.
    QString WriteProject(const QString& file, const std::vector<QString>& names, const std::vector<int>& played) {
        const QString path = InProgramFolder(file);
        const std::unique_ptr<ProjectModel> project = Edition().Hooks.MakeProject();
        project->SetAllDefaults();
        for (int i = 0; i < int(names.size()); ++i) project->StartAnimation(i, names[size_t(i)].toStdString());
        project->AnimationCount() = int(names.size());
        for (int i : played) {
            project->Animation(i).Select = 1;
            project->AppendPlayItem(i);
        }
        Notice error;
        EXPECT_TRUE(project->Save(path, &error)) << error.Text().toStdString();
        return path;
    }
    // File > Open of `path`, the changes not saved.
    void Open(const QString& path) {
        prompts.answers = {Prompts::Answer::No};
        prompts.fileLists = {{path}};
        Trigger("OpenPlayPorject1");
        ASSERT_EQ(Document().FileName(), path);
    }

    // Runs the event loop until `done`, `look` called at each turn; false after a minute.
    static bool RunUntil(const std::function<bool()>& done, const std::function<void()>& look = {}) {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > 60'000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (look) look();
        }
        return true;
    }
    static void RunFor(int ms, const std::function<void()>& look = {}) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (look) look();
        }
    }

    QProgressBar* Bar() { return Find<QProgressBar>("ProgressBar1"); }
    Tgifinfo& Cache() { return *Main().FrameCache(); }
    Tmycheckbox* SelectBox(int line) { return Main().Tagged<Tmycheckbox>(line); }
    // The picture of the slot's first frame; nullptr while the slot is empty.
    std::shared_ptr<const gfx::Bitmap> FirstPicture(int slot) {
        if (Cache().FrameCount(slot) <= 0) return nullptr;
        Cache().SelectFrame(slot, 0);
        return Cache().Current().Picture();
    }

    std::unique_ptr<fakesign::FakeSign> sign_;
};

// The window's decodings run on a pool of `workers` whose pictures `pictures` counts and holds;
// at the end every hold is let go and the threads left out have ended, before the count goes.
class HeldDecodings {
public:
    HeldDecodings(HeldPictures& pictures, int workers) : pictures_(pictures) {
        DecodingPool::OverrideForTests(DecodingPool{.Workers = workers, .OnPicture = pictures.Hook()});
    }
    ~HeldDecodings() {
        DecodingPool::OverrideForTests(std::nullopt);
        pictures_.ReleaseAll();
        EXPECT_TRUE(EndLeftoverDecodings(std::chrono::seconds(30)));
    }
    HeldDecodings(const HeldDecodings&) = delete;
    HeldDecodings& operator=(const HeldDecodings&) = delete;

private:
    HeldPictures& pictures_;
};

bool ShowsColour(const gfx::Bitmap& picture, gfx::Color colour) {
    return !picture.isEmpty() && picture.pixel(picture.width() / 2, picture.height() / 2) == colour;
}

// ---- A project replaces another

// Project A plays two red GIFs, one of them in the big preview; project B names other files in
// the same slots, a video first so that its GIFs wait. From the moment B is opened, at every
// turn of the window's loop and every tick of its clock, no slot of the cache, no thumbnail, no
// preview shows A's red: what is not decoded yet shows black. Once more with the preview window
// playing the play list, while the clock draws no thumbnail. B ends with its own frames.
TEST_P(WindowDecoding, AProjectOpenedOverAnotherNeverShowsTheOthersFrames) {
    StartEdition();
    WriteOneColourGif("a0.gif", kOldColour);
    WriteOneColourGif("a1.gif", kOldColour);
    WriteOneColourGif("b1.gif", 0x00FF00);
    WriteOneColourGif("b2.gif", 0x0000FF, 3);
    WriteClip("clip.avi", 20);
    const QString a = WriteProject("a.plst", {"a0.gif", "a1.gif"}, {0, 1});
    const QString b = WriteProject("b.plst", {"clip.avi", "b1.gif", "b2.gif"}, {0, 1, 2});

    const auto openA = [&] {
        Open(a);
        WaitForDecoding();
        ASSERT_TRUE(ShowsColour(*FirstPicture(0), kOldPixel));
        ASSERT_TRUE(ShowsColour(*FirstPicture(1), kOldPixel));
    };
    int looks = 0;
    const auto look = [&] {
        ++looks;
        for (int slot = 0; slot < kUnusedSlot; ++slot)
            if (const auto picture = FirstPicture(slot)) ASSERT_FALSE(ShowsColour(*picture, kOldPixel)) << slot;
        Timer1Timer();
        for (int r = 0; r < Edition().Panel.VisiblePlayRows; ++r)
            ASSERT_FALSE(ShowsColour(Main().Tagged<TdispCrossimage>(r + 1)->BitMap, kOldPixel)) << "row " << r;
        ASSERT_FALSE(ShowsColour(Find<TdispCrossimage>("dispCrossimage11")->BitMap, kOldPixel));
        auto* preview = FindDialog<TFormPreview>("FormPreview");
        ASSERT_FALSE(ShowsColour(preview->Display().BitMap, kOldPixel));
    };

    // The thumbnails and the big preview.
    openA();
    DoubleClickCell(Find<QTableWidget>("StringGrid1"), 1, 1);
    WaitForDecoding();
    Timer1Timer();
    ASSERT_TRUE(ShowsColour(Find<TdispCrossimage>("dispCrossimage11")->BitMap, kOldPixel));
    Open(b);
    ASSERT_TRUE(Main().Decoding());
    look();
    ASSERT_TRUE(RunUntil([&] { return !Main().Decoding(); }, look));
    EXPECT_GT(looks, 1);
    EXPECT_EQ(Cache().FrameCount(0), 200);
    EXPECT_TRUE(ShowsColour(*FirstPicture(1), gfx::clLime));
    EXPECT_EQ(Cache().FrameCount(2), 3);

    // The preview window playing the play list, the thumbnails standing where A left them.
    openA();
    Timer1Timer();
    ASSERT_TRUE(ShowsColour(Main().Tagged<TdispCrossimage>(1)->BitMap, kOldPixel));
    Click(Find<QWidget>("Preview4"));
    auto* preview = FindDialog<TFormPreview>("FormPreview");
    ASSERT_TRUE(preview->isVisible());
    Timer1Timer();
    ASSERT_TRUE(ShowsColour(preview->Display().BitMap, kOldPixel));
    Open(b);
    ASSERT_TRUE(Main().Decoding());
    looks = 0;
    ASSERT_TRUE(RunUntil([&] { return !Main().Decoding(); }, look));
    EXPECT_GT(looks, 1);
    // Rows that change places show their own entries' frames, though the clock draws none.
    Click(Find<QWidget>("Disptranbtn1"));
    Click(Find<QWidget>("MTranBtn10"));
    ASSERT_EQ(Model().PlayCode(0), 1);
    EXPECT_TRUE(ShowsColour(Main().Tagged<TdispCrossimage>(1)->BitMap, gfx::clLime));
    EXPECT_FALSE(ShowsColour(Main().Tagged<TdispCrossimage>(2)->BitMap, gfx::clLime));
    preview->close();
}

// ---- Nothing decoded for nobody

// A GIF and a video are opened; once the GIF is in, the video is unticked while it is decoded:
// the commands are back at once with no bar, and its frames never come, not even in the time
// its decoding takes. Ticked again, it is decoded once.
TEST_P(WindowDecoding, AFileUntickedWhileDecodedNeverComesAndIsDecodedOnceWhenTickedAgain) {
    StartEdition();
    WriteOneColourGif("first.gif", 0x00FF00);
    WriteClip("clip.avi", 20);
    // How long the video takes, decoded on the spot.
    QElapsedTimer spot;
    spot.start();
    {
        Tgifinfo cache;
        DecodeAnimationFile(cache, 1, InProgramFolder("Animations"), QStringLiteral("clip.avi"), Edition().Cross.Size,
                            Edition().Upload.MaxFrames);
        ASSERT_EQ(cache.FrameCount(1), 200);
    }
    const qint64 decodingTakes = spot.elapsed();
    Open(WriteProject("p.plst", {"first.gif", "clip.avi"}, {0, 1}));
    ASSERT_TRUE(RunUntil([&] { return Cache().FrameCount(0) > 0; }));
    ASSERT_TRUE(Main().Decoding()) << "the video was decoded before it could be unticked";
    ASSERT_EQ(Cache().FrameCount(1), 0);

    Click(SelectBox(2));
    ASSERT_EQ(Model().PlayCount(), 1);
    EXPECT_FALSE(Main().Decoding());
    EXPECT_EQ(WaitingCommands(), std::vector<bool>(12, true));
    EXPECT_FALSE(Bar()->isVisible());
    RunFor(int(2 * decodingTakes + 300), [&] { ASSERT_EQ(Cache().FrameCount(1), 0); });

    // Ticked again: one decoding fills the slot once.
    Click(SelectBox(2));
    ASSERT_TRUE(Main().Decoding());
    std::vector<std::shared_ptr<const gfx::Bitmap>> fillings;
    ASSERT_TRUE(RunUntil([&] { return !Main().Decoding(); },
                         [&] {
                             const auto picture = FirstPicture(1);
                             if (picture != nullptr && (fillings.empty() || fillings.back() != picture))
                                 fillings.push_back(picture);
                         }));
    if (const auto picture = FirstPicture(1); picture != nullptr && (fillings.empty() || fillings.back() != picture))
        fillings.push_back(picture);
    EXPECT_EQ(fillings.size(), 1u);
    EXPECT_EQ(Cache().FrameCount(1), 200);
    EXPECT_TRUE(prompts.messages.empty());
}

// The video ahead of a GIF in the play list is unticked as soon as it is opened: the GIF still
// comes, behind a video that never does.
TEST_P(WindowDecoding, AFileUntickedAheadOfAnotherLetsTheOtherIn) {
    StartEdition();
    WriteClip("clip.avi", 20);
    WriteOneColourGif("after.gif", 0x00FF00, 3);
    Open(WriteProject("p.plst", {"clip.avi", "after.gif"}, {0, 1}));
    ASSERT_TRUE(Main().Decoding());
    Click(SelectBox(1));
    ASSERT_EQ(Model().PlayCount(), 1);
    WaitForDecoding();
    EXPECT_EQ(Cache().FrameCount(0), 0);
    EXPECT_EQ(Cache().FrameCount(1), 3);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_TRUE(prompts.messages.empty());
}

// The parking arrows, ticked and unticked while their files are decoded (held): nothing waits
// for them any more, and their frames never come.
TEST_P(WindowDecoding, ArrowsUntickedWhileDecodedNeverCome) {
    if (!Edition().Window.ParkingArrows) GTEST_SKIP() << "no parking arrows in this edition";
    WriteOneColourGif("arrow-right.gif", 0x00FF00, 2);
    WriteOneColourGif("arrow-left.gif", 0x0000FF, 3);
    StartEdition();
    auto* toPlate = Find<Tmycheckbox>("mycheckbox9");
    ASSERT_TRUE(toPlate->isEnabled());
    Main().HoldDecoding(true);
    Click(toPlate);
    ASSERT_EQ(Model().FindPlayItem(kParkingCode), 0);
    ASSERT_TRUE(Main().Decoding());
    Click(toPlate);
    ASSERT_LT(Model().FindPlayItem(kParkingCode), 0);
    EXPECT_FALSE(Main().Decoding());
    for (const char* action : {"NewPlayPorject1", "OpenPlayPorject1", "SavePlayPorject1", "Send1"})
        EXPECT_TRUE(Find<QAction>(action)->isEnabled()) << action;
    Main().HoldDecoding(false);
    RunFor(300);
    EXPECT_EQ(Cache().FrameCount(kRightArrowSlot), 0);
    EXPECT_EQ(Cache().FrameCount(kLeftArrowSlot), 0);

    // Ticked again, they come.
    Click(toPlate);
    WaitForDecoding();
    EXPECT_EQ(Cache().FrameCount(kRightArrowSlot), 2);
    EXPECT_EQ(Cache().FrameCount(kLeftArrowSlot), 3);
}

// A record above two files being decoded is deleted meanwhile: Delete works, and the frames of
// the files land in the slots their records moved to, as a decoding of the play list after the
// deletion gives them.
TEST_P(WindowDecoding, DeleteWorksWhileFilesAreDecodedAndTheirFramesFollowTheirRecords) {
    StartEdition();
    WriteOneColourGif("spare.gif", kOldColour);
    WriteOneColourGif("last.gif", 0x00FF00, 3);
    WriteClip("clip.avi", 20);
    Open(WriteProject("p.plst", {"spare.gif", "clip.avi", "last.gif"}, {1, 2}));
    ASSERT_TRUE(Main().Decoding());
    ClickCell(Find<QTableWidget>("StringGrid1"), 1, 1);
    auto* remove = Find<TMTranBtn>("Deletebmp");
    EXPECT_TRUE(remove->isEnabled());
    Click(remove);
    ASSERT_EQ(Model().Animations(), 2);
    ASSERT_TRUE(Main().Decoding()) << "the files were decoded before the record could be deleted";
    WaitForDecoding();
    EXPECT_EQ(Model().PlayCode(0), 0);
    EXPECT_EQ(Model().PlayCode(1), 1);

    Tgifinfo spot;
    LoadPlayListAnimations({InProgramFolder("Animations"), Model(), CodePage::Western, spot, Edition().Cross.Size,
                            Edition().Upload.MaxFrames});
    EXPECT_EQ(Cache().FrameCount(0), 200);
    EXPECT_EQ(Cache().FrameCount(1), 3);
    EXPECT_EQ(Cache().FrameCount(2), 0);
    EXPECT_TRUE(Contents(Cache()) == Contents(spot));
    EXPECT_TRUE(prompts.messages.empty());
}

// ---- A file left out whose reader does not stop

// A file left out while its reader holds the thread that decodes it (one that does not look at
// its stop), with no worker beside the decoding's own thread: whatever leaves it out (its tick,
// a project opened or made over it, a Delete of its previewed record), the action returns and
// the file next in line comes while that thread is still held; let go, it ends on its own and
// its frames never come.
TEST_P(WindowDecoding, AFileLeftOutWhoseReaderIsStuckHoldsNothingUp) {
    HeldPictures pictures;
    const HeldDecodings decodings(pictures, 0);
    StartEdition();
    WriteOneColourGif("stuck.gif", 0x0000FF, 3);
    WriteOneColourGif("next.gif", 0x00FF00, 4);
    const QString both = WriteProject("both.plst", {"stuck.gif", "next.gif"}, {0, 1});
    const QString stuck = WriteProject("stuck.plst", {"stuck.gif"}, {0});
    const QString next = WriteProject("next.plst", {"next.gif"}, {0});
    const QString previewed = WriteProject("previewed.plst", {"next.gif", "stuck.gif"}, {});
    auto* grid = Find<QTableWidget>("StringGrid1");
    const auto nextIn = [&](int slot) {
        return [&, slot] { return !Main().Decoding() && Cache().FrameCount(slot) == 4; };
    };
    struct Row {
        const char* name;
        std::function<void()> start;  // what decodes the stuck file
        std::function<void()> leave;  // what leaves it out
        std::function<bool()> next;   // what comes next is there
    };
    const Row rows[] = {
        {"unticked", [&] { Open(both); }, [&] { Click(SelectBox(1)); }, nextIn(1)},
        {"unticked, and a project opened over it", [&] { Open(stuck); },
         [&] {
             Click(SelectBox(1));
             Open(next);
         },
         nextIn(0)},
        {"unticked, and a new project made over it", [&] { Open(stuck); },
         [&] {
             Click(SelectBox(1));
             prompts.answers = {Prompts::Answer::No};
             Trigger("NewPlayPorject1");
         },
         [&] {
             return !Main().Decoding() && Document().FileName() == InProgramFolder("NEW.PLST") &&
                    Model().PlayCount() == 0;
         }},
        {"its previewed record deleted",
         [&] {
             Open(previewed);
             DoubleClickCell(grid, 1, 2);
             Click(SelectBox(1));
         },
         [&] {
             ClickCell(grid, 1, 2);
             Click(Find<QWidget>("Deletebmp"));
         },
         nextIn(0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pictures.Hold("stuck.gif");
        row.start();
        ASSERT_TRUE(RunUntil([&] { return pictures.Held("stuck.gif"); }));
        row.leave();
        EXPECT_TRUE(pictures.Held("stuck.gif"));
        ASSERT_TRUE(RunUntil(row.next));
        EXPECT_TRUE(pictures.Held("stuck.gif")) << "the window waited for the file left out";

        pictures.Release("stuck.gif");
        EXPECT_TRUE(EndLeftoverDecodings(std::chrono::seconds(10)));
        RunFor(50);
        for (int slot : {0, 1, int(kPreviewSlot)})
            if (const auto picture = FirstPicture(slot)) EXPECT_FALSE(ShowsColour(*picture, gfx::clBlue)) << slot;
        EXPECT_TRUE(prompts.messages.empty());
    }
}

// Closing the window, by its title bar or by Exit, while a file's reader holds the thread that
// decodes it: the window closes and the program's loop returns without waiting for that thread,
// which ends on its own once let go.
TEST_P(WindowDecoding, ClosingDuringADecodingWaitsForNoThread) {
    HeldPictures pictures;
    const HeldDecodings decodings(pictures, 0);
    WriteOneColourGif("stuck.gif", 0x0000FF, 3);
    const struct {
        const char* name;
        std::function<void()> close;
    } rows[] = {
        {"the title bar's close", [&] { Main().close(); }},
        {"Exit", [&] { Trigger("Exit1"); }},
    };
    QApplication::setQuitOnLastWindowClosed(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        forms.reset();
        // The window opens nothing of the row before at its start.
        QFile::remove(InProgramFolder(QString::fromLatin1(Edition().Files.RecentFiles)));
        pictures.Hold("stuck.gif");
        StartEdition();
        ASSERT_FALSE(Main().Decoding());
        Open(WriteProject("stuck.plst", {"stuck.gif"}, {0}));
        ASSERT_TRUE(RunUntil([&] { return pictures.Held("stuck.gif"); }));
        QTimer::singleShot(0, &Main(), row.close);
        // Should the close not end the loop, it ends anyway.
        QTimer late;
        late.setSingleShot(true);
        QObject::connect(&late, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        late.start(60'000);
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_FALSE(Main().isVisible());
        EXPECT_EQ(Main().FrameCache(), nullptr);
        EXPECT_TRUE(pictures.Held("stuck.gif")) << "the close waited for the decoding";
        pictures.Release("stuck.gif");
        EXPECT_TRUE(EndLeftoverDecodings(std::chrono::seconds(10)));
    }
    QApplication::setQuitOnLastWindowClosed(false);
}

// ---- The progress bar

// A second video ticked while an open decodes: one bar runs over both, never going back, and goes
// once both are in.
TEST_P(WindowDecoding, TheBarRunsOverTheWholeQueueAndNeverGoesBack) {
    StartEdition();
    WriteOneColourGif("first.gif", 0x00FF00);
    WriteClip("clip.avi", 20);
    WriteClip("more.avi", 20);
    Open(WriteProject("p.plst", {"first.gif", "clip.avi", "more.avi"}, {0, 1}));
    ASSERT_TRUE(Main().Decoding());
    ASSERT_TRUE(Bar()->isVisible());
    Click(SelectBox(3));
    ASSERT_EQ(Model().PlayCount(), 3);
    double last = 0;
    double highest = 0;
    int shown = 0;
    ASSERT_TRUE(RunUntil([&] { return !Main().Decoding(); },
                         [&] {
                             if (!Main().Decoding()) return;
                             ASSERT_TRUE(Bar()->isVisible());
                             const double at = double(Bar()->value()) / Bar()->maximum();
                             ASSERT_GE(at, last) << "the bar went back";
                             last = at;
                             highest = std::max(highest, at);
                             ++shown;
                         }));
    EXPECT_GT(shown, 1);
    EXPECT_LT(highest, 1.0);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(Cache().FrameCount(2), 200);
}

// A brightness Set to a sign that takes its time to answer, started while an open decodes (held
// until the Set has started): the decoding ends during the Set, and no bar stays once the Set is
// over. Then the same Set while a decoding is held beyond it: the bar stays while the decoding
// goes on, and goes when it ends.
TEST_P(WindowDecoding, NoBarStaysWhicheverOfTheSetAndTheDecodingEndsFirst) {
    fakesign::Options options(GetParam().Sign);
    options.AnswerDelay = std::chrono::milliseconds(250);
    StartEdition(options);
    WriteOneColourGif("one.gif", 0x00FF00);
    WriteOneColourGif("two.gif", 0x0000FF);
    const QString path = WriteProject("p.plst", {"one.gif", "two.gif"}, {0, 1});
    auto* bright = FindDialog<TFormbright>("Formbright");
    // An open empties the receiver table: receiver 1 is ticked again first.
    const auto set = [&] {
        Click(Find<Tmycheckbox>("mycheckbox19"));
        ASSERT_EQ(Model().Receivers().Receivers[1].Send, 1);
        prompts.messages.clear();
        Find<QToolButton>("ToolButton5")->click();
        ASSERT_TRUE(bright->isVisible());
        Click(bright->findChild<QWidget*>(QStringLiteral("DsFancyButton1")));
        EXPECT_FALSE(Main().Link().OperationRunning());
        bright->close();
    };

    // The decoding ends first.
    Main().HoldDecoding(true);
    Open(path);
    ASSERT_TRUE(Main().Decoding());
    ASSERT_TRUE(Bar()->isVisible());
    bool endedDuringTheSet = false;
    QTimer::singleShot(0, &Main(), [&] {
        ASSERT_TRUE(Main().Link().OperationRunning());
        Main().HoldDecoding(false);
        endedDuringTheSet = RunUntil([&] { return !Main().Decoding(); }) && Main().Link().OperationRunning();
    });
    set();
    ASSERT_TRUE(endedDuringTheSet);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_FALSE(sign_->DistinctFrames().empty());

    // The Set ends first.
    Main().HoldDecoding(true);
    Open(path);
    ASSERT_TRUE(Main().Decoding());
    set();
    ASSERT_TRUE(Main().Decoding());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(Bar()->isVisible());
    Main().HoldDecoding(false);
    WaitForDecoding();
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(Cache().FrameCount(1), 2);
}

// ---- Every command while a decoding runs

// While an open's files are decoded (held, so that the decoding lasts the whole table), every
// command of the window, in the menus, on the tool bar, on the panels, in the grids and in the
// dialogs, either works or is greyed, and a greyed one does nothing however it is reached. Once
// the decoding is let go, what was asked meanwhile comes: the ticked file's frames and the
// preview of the double-clicked row. Exit, and the window's close, end it: their test is above.
TEST_P(WindowDecoding, EveryCommandWorksOrIsGreyedWhileFilesAreDecoded) {
    // Two ports to choose from.
    FakeSerialPty first, second;
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    qputenv("GLIMORA_SERIAL_PORTS", QFile::encodeName(first.Path() + ":" + second.Path()));
    StartEdition();
    auto* ports = Find<QComboBox>("ComboBox9");
    ASSERT_EQ(ports->count(), 2);
    ASSERT_EQ(ports->currentIndex(), 0);
    WriteOneColourGif("still.gif", 0x00FF00);
    WriteOneColourGif("spare.gif", 0x0000FF, 3);
    WriteOneColourGif("extra.gif", 0x00FFFF);
    WriteOneColourGif("added.gif", 0xFFFF00);
    WriteClip("clip.avi", 5);
    const QString other = WriteProject("other.plst", {"still.gif"}, {0});
    Open(other);
    WaitForDecoding();
    const QString path = WriteProject("p.plst", {"still.gif", "clip.avi", "spare.gif", "extra.gif"}, {0, 1});
    Main().HoldDecoding(true);
    Open(path);
    ASSERT_TRUE(Main().Decoding());
    ASSERT_EQ(Document().RecentFile(1), other);
    ASSERT_TRUE(Find<QAction>("filename1")->isVisible());
    prompts.messages.clear();

    auto* grid = Find<QTableWidget>("StringGrid1");
    auto* bright = FindDialog<TFormbright>("Formbright");
    auto* openClose = FindDialog<TFormopenclosetime>("Formopenclosetime");
    auto* preview = FindDialog<TFormPreview>("FormPreview");
    const QString copy = InProgramFolder("copy.plst");
    const auto unchanged = [&] {
        return Document().FileName() == path && Model().PlayCount() == 2 && Model().Animations() == 4;
    };
    const auto nothingSaid = [&] { return prompts.messages.empty(); };
    const auto saidWhy = [&] { return std::exchange(prompts.messages, {}).size() == 1; };
    const auto setIn = [&](QWidget* dialog, const char* opener) {
        return [this, dialog, opener] {
            Find<QToolButton>(opener)->click();
            if (!dialog->isVisible()) return;
            Click(dialog->findChild<QWidget*>(QStringLiteral("DsFancyButton1")));
            dialog->close();
        };
    };
    bool loginShown = false;

    enum Expected { Works, Greyed };
    struct Row {
        const char* command;
        const char* control;  // the action or widget of the window whose state shows it
        Expected expected;
        std::function<void()> act;
        std::function<bool()> done;  // what it did, or that it did nothing
    };
    const std::vector<Row> rows = {
        {"File > New", "NewPlayPorject1", Greyed, [&] { Trigger("NewPlayPorject1"); }, unchanged},
        {"New on the tool bar", "ToolButton1", Greyed, [&] { Find<QToolButton>("ToolButton1")->click(); }, unchanged},
        {"File > Open", "OpenPlayPorject1", Greyed,
         [&] {
             prompts.fileLists = {{other}};
             Trigger("OpenPlayPorject1");
         },
         [&] { return unchanged() && std::exchange(prompts.fileLists, {}).size() == 1; }},
        {"Open on the tool bar", "ToolButton2", Greyed,
         [&] {
             prompts.fileLists = {{other}};
             Find<QToolButton>("ToolButton2")->click();
         },
         [&] { return unchanged() && std::exchange(prompts.fileLists, {}).size() == 1; }},
        {"a recent project", "filename1", Greyed, [&] { Trigger("filename1"); }, unchanged},
        {"File > Save", "SavePlayPorject1", Greyed,
         [&] {
             QFile::remove(path);
             Trigger("SavePlayPorject1");
         },
         [&] { return !QFile::exists(path); }},
        {"Save on the tool bar", "ToolButton3", Greyed, [&] { Find<QToolButton>("ToolButton3")->click(); },
         [&] { return !QFile::exists(path); }},
        {"File > Save as", "SavePlayPorjectAs1", Greyed,
         [&] {
             prompts.fileNames = {copy};
             Trigger("SavePlayPorjectAs1");
         },
         [&] { return !QFile::exists(copy) && std::exchange(prompts.fileNames, {}).size() == 1; }},
        {"Send", "Send1", Greyed, [&] { Trigger("Send1"); }, nothingSaid},
        {"Send on the tool bar", "ToolButton4", Greyed, [&] { Find<QToolButton>("ToolButton4")->click(); },
         nothingSaid},
        {"Time", "SyncTime1", Greyed, [&] { Trigger("SyncTime1"); }, nothingSaid},
        {"Time on the tool bar", "ToolButton6", Greyed, [&] { Find<QToolButton>("ToolButton6")->click(); },
         nothingSaid},
        {"a language", "French1", Works, [&] { Trigger("French1"); }, [&] { return Language() == 1; }},
        {"back to English", "English1", Works, [&] { Trigger("English1"); }, [&] { return Language() == 0; }},
        {"the brightness dialog and its Set", "ToolButton5", Works, setIn(bright, "ToolButton5"), saidWhy},
        {"the open/close dialog and its Set", "ToolButton7", Works, setIn(openClose, "ToolButton7"), saidWhy},
        {"Add", "Addbmp", Works,
         [&] {
             prompts.fileLists = {{AnimationFile("added.gif")}};
             Click(Find<QWidget>("Addbmp"));
         },
         [&] { return Model().Animations() == 5; }},
        {"Delete", "Deletebmp", Works,
         [&] {
             ClickCell(grid, 1, 4);
             Click(Find<QWidget>("Deletebmp"));
         },
         [&] { return Model().Animations() == 4 && nothingSaid(); }},
        {"a tick in the animation list", "mycheckbox3", Works, [&] { Click(SelectBox(3)); },
         [&] { return Model().PlayCount() == 3 && Model().PlayCode(2) == 2; }},
        {"Down in the play list", "MTranBtn10", Works,
         [&] {
             Click(Find<QWidget>("Disptranbtn1"));
             Click(Find<QWidget>("MTranBtn10"));
         },
         [&] { return Model().PlayCode(0) == 1 && Model().PlayCode(1) == 0; }},
        {"Up in the play list", "MTranBtn9", Works, [&] { Click(Find<QWidget>("MTranBtn9")); },
         [&] { return Model().PlayCode(0) == 0 && Model().PlayCode(1) == 1; }},
        {"Preview Play List", "Preview4", Works, [&] { Click(Find<QWidget>("Preview4")); },
         [&] {
             const bool shown = preview->isVisible() && preview->PreviewMode == 1;
             preview->close();
             return shown;
         }},
        {"the text preview", "Preview1", Works, [&] { Click(Find<QWidget>("Preview1")); },
         [&] {
             const bool shown = preview->isVisible() && preview->PreviewMode == 2;
             preview->close();
             return shown;
         }},
        {"the hour item", "mycheckbox14", Works, [&] { Click(Find<QWidget>("mycheckbox14")); },
         [&] { return Model().FindPlayItem(kHourCode) >= 0; }},
        {"a receiver", "mycheckbox19", Works, [&] { Click(Find<QWidget>("mycheckbox19")); },
         [&] { return Model().Receivers().Receivers[1].Send == 1; }},
        {"a double click in the animation list", "StringGrid1", Works, [&] { DoubleClickCell(grid, 1, 1); },
         [&] { return Main().Decoding(); }},
        {"a double click on the big preview", "dispCrossimage11", Works,
         [&] { QTest::mouseDClick(Find<QWidget>("dispCrossimage11"), Qt::LeftButton); },
         [&] { return Main().AnimationPreview().Animation() == 0 && !Find<QWidget>("Label27")->isVisible(); }},
        {"another double click in the animation list", "StringGrid1", Works, [&] { DoubleClickCell(grid, 1, 3); },
         [&] { return Main().Decoding(); }},
        {"Edit Language", "Menu1Login", Works,
         [&] {
             QTimer::singleShot(0, [&] {
                 if (auto* login = qobject_cast<TdecodeForm*>(QApplication::activeModalWidget())) {
                     loginShown = true;
                     login->reject();
                 }
             });
             Trigger("Menu1Login");
         },
         [&] { return loginShown; }},
        {"the port box", "ComboBox9", Works, [&] { Choose(ports, 1); },
         [&] {
             // Opened, the box shows the window's choice again.
             ports->showPopup();
             const bool chosen = ports->currentIndex() == 1;
             ports->hidePopup();
             return chosen;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        QObject* control = Main().findChild<QObject*>(QString::fromLatin1(row.control));
        ASSERT_NE(control, nullptr);
        const auto* action = qobject_cast<QAction*>(control);
        // What the edition's window does not offer is no command of it.
        if (action != nullptr ? !action->isVisible() : !qobject_cast<QWidget*>(control)->isVisibleTo(&Main())) continue;
        ASSERT_TRUE(Main().Decoding());
        const bool enabled = action != nullptr ? action->isEnabled() : qobject_cast<QWidget*>(control)->isEnabled();
        EXPECT_EQ(enabled, row.expected == Works);
        row.act();
        EXPECT_TRUE(row.done());
    }

    // Let go, the decoding gives what was asked meanwhile.
    Main().HoldDecoding(false);
    WaitForDecoding();
    EXPECT_EQ(Cache().FrameCount(0), 2);
    EXPECT_EQ(Cache().FrameCount(1), 50);
    EXPECT_EQ(Cache().FrameCount(2), 3);
    EXPECT_EQ(Cache().FrameCount(kPreviewSlot), 3);
    EXPECT_EQ(Main().AnimationPreview().Animation(), 3);
    EXPECT_TRUE(nothingSaid());
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowDecoding, testing::Values(kRedGreen48, kGreen96, kColour48), NameOf);

}  // namespace
}  // namespace glimora::test
