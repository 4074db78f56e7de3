// A play list's animations decoded side by side give what decoding them one after another gives:
// the same frames in every slot, the same held left empty, and the same failures in the same
// order, also when the cache's budget runs out part of the way.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "editions/edition48.h"
#include "imaging/animationDecoder.h"
#include "imaging/animationTestFiles.h"
#include "imaging/cacheContents.h"
#include "imaging/decodingPool.h"
#include "imaging/listUnit.h"
#include "platform/media/mediaError.h"
#include "platform/media/videoSource.h"
#include "project/playProjectModel.h"
#include "support/aviWriter.h"
#include "support/fileHelpers.h"
#include "support/gifWriter.h"
#include "support/heldPictures.h"
#include "support/tinyGif.h"
#include "support/watchdog.h"

namespace glimora {
namespace {

using test::Contents;
using test::SlotFrames;
using test::Watchdog;

// A GIF of `frames` pictures that all differ, each a dot more on a size × size screen.
QByteArray DotsGif(int size, int frames) {
    test::TinyGif dots(size, size);
    for (int k = 0; k < frames; ++k) dots.Frame(k % size, k / size % size, 1, 1);
    return dots.Bytes();
}

// A GIF that takes a while before its pictures come: full frames of noise on a large screen, all
// alike, then `blocks` frames that each colour a block of its own, each a new picture.
QByteArray SlowThenBlocks(int blocks) {
    test::GifAnimation gif;
    gif.width = 1024;
    gif.height = 768;
    gif.globalColors = test::DistinctColours(4);
    uint32_t state = 1;
    for (int f = 0; f < 3; ++f) {
        test::GifFrame frame;
        frame.width = gif.width;
        frame.height = gif.height;
        frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
        // Noise, which takes LZW its longest; every frame the same.
        state = 1;
        for (uint8_t& pixel : frame.pixels) pixel = uint8_t((state = state * 1103515245u + 12345u) >> 30);
        gif.frames.push_back(std::move(frame));
    }
    for (int k = 0; k < blocks; ++k) {
        test::GifFrame frame;
        frame.left = k % 32 * 32;
        frame.top = k / 32 % 24 * 32;
        frame.width = frame.height = 32;
        frame.pixels.assign(32 * 32, uint8_t(1 + k % 3));
        frame.disposal = 1;
        gif.frames.push_back(std::move(frame));
    }
    return test::GifBytes(gif);
}

// A clip whose first `good` pictures come 100 ms apart, each of its own colour, and whose next
// 600 pictures, which depend on one another, come a millisecond apart: far denser than its
// frames, the source refuses it there,
// after pictures that take room.
test::AviSpec DenseAfter(int good) {
    test::AviSpec clip{test::kAviMpeg4, 1000, good + 600, 64, 48, [](int i) {
                           QImage picture(64, 48, QImage::Format_RGB32);
                           picture.fill(QColor::fromHsv(i * 13 % 360, 255, 255));
                           return picture;
                       }};
    clip.time = [good](int i) { return i < good ? int64_t{i} * 100 : int64_t{good} * 100 + (i - good); };
    return clip;
}

// A clip of `frames` pictures at 10 a second, each of its own colour.
test::AviSpec ColourClip(int frames, int seed) {
    return {test::kAviMjpeg, 10, frames, 64, 48, [seed](int i) {
                QImage picture(64, 48, QImage::Format_RGB32);
                picture.fill(QColor::fromHsv((i * 13 + seed) % 360, 255, 255 - i % 100));
                return picture;
            }};
}

// Installs what the decoding gives until it is over; false when it is not over within `limit`.
bool InstallWithin(BackgroundDecoding& decoding, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!decoding.Install()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class PlayListDecoding : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        std::memset(&project.Records().AnimationList, 0, sizeof(AnimationListRecord));
        std::memset(&project.Records().PlayList, 0, sizeof(PlayListRecord));
    }
    // Every decoding's threads end, those of the decodings stopped included, before the files go.
    void TearDown() override { EXPECT_TRUE(EndLeftoverDecodings(std::chrono::seconds(30))); }
    void Write(const QString& name, const QByteArray& bytes) { test::WriteAnimationFile(dir.path(), name, bytes); }
    // Record n names the file; the play list gets the codes in this order.
    void Name(int n, const char* name) {
        auto& animations = project.Records().AnimationList;
        animations.Records[n].FileName.assign(name);
        animations.Count = std::max(animations.Count, n + 1);
    }
    void Play(std::initializer_list<int> codes) {
        auto& playList = project.Records().PlayList;
        for (int code : codes) playList.Items[playList.Count++].Code = code;
    }

    // The whole play list at once, into `cache`; gives the failure lines.
    QStringList AllAtOnce(Tgifinfo& cache, const DecodingPool& pool = DecodingPool::ForThisMachine()) {
        const Watchdog watchdog("a play list's decoding", std::chrono::seconds(120));
        try {
            LoadPlayListAnimations({dir.path(), project, CodePage::Western, cache, 48, kUpload48.MaxFrames}, pool);
        } catch (const MediaError& error) {
            return error.Text().split('\n');
        }
        return {};
    }
    // The whole play list in the background, as the window decodes it: the frames added as they
    // come, on this thread; gives the failure lines.
    QStringList InBackground(Tgifinfo& cache, const DecodingPool& pool = DecodingPool::ForThisMachine()) {
        const AnimationSources sources{dir.path(), project, CodePage::Western, cache, 48, kUpload48.MaxFrames};
        const Watchdog watchdog("a decoding in the background", std::chrono::seconds(120));
        std::mutex mutex;
        std::condition_variable told;
        bool asked = false;
        BackgroundDecoding decoding(sources, PlayListFiles(sources), pool, [&] {
            const std::lock_guard lock(mutex);
            asked = true;
            told.notify_one();
        });
        while (!decoding.Install()) {
            std::unique_lock lock(mutex);
            told.wait(lock, [&] { return asked; });
            asked = false;
        }
        EXPECT_EQ(decoding.Permille(), 1000);
        QStringList failures;
        for (const Notice& failure : decoding.Failures()) failures << failure.Text();
        return failures;
    }
    // Each play-list entry's file on its own, in play-list order; gives the failure lines.
    QStringList OneByOne(Tgifinfo& cache) {
        QStringList failures;
        std::vector<bool> done(kMaxAnimations, false);
        const auto& playList = project.Records().PlayList;
        for (int i = 0; i < playList.Count; ++i) {
            const int code = playList.Items[i].Code;
            if (code < 0 || code >= kMaxAnimations || done[size_t(code)]) continue;
            done[size_t(code)] = true;
            try {
                LoadAnimation({dir.path(), project, CodePage::Western, cache, 48, kUpload48.MaxFrames}, code);
            } catch (const MediaError& error) {
                failures << error.Text();
            }
        }
        return failures;
    }

    // Records first..last − 1 name 48 × 48 GIFs of 6 frames each, played in that order.
    void PlaySignSizedGifs(int first, int last) {
        for (int i = first; i < last; ++i) {
            const QString name = QStringLiteral("anim%1.gif").arg(i);
            test::GifAnimation animation = test::MixedAnimation(unsigned(i), 6);
            animation.width = animation.height = 48;
            Write(name, test::GifBytes(animation));
            Name(i, qPrintable(name));
            Play({i});
        }
    }

    // A play list of every kind of file and failure, one file shared by two records.
    void MixedProject() {
        const char* gifs[] = {"a.gif", "b.gif", "c.GIF", "d.crs", "e.gif", "f.gif", "g.gif", "h.gif"};
        for (int i = 0; i < 8; ++i) {
            const bool small = i % 3 == 2;
            Write(gifs[i], test::GifBytes(test::MixedAnimation(unsigned(40 + i), 4 + i, small)));
            Name(i, gifs[i]);
        }
        Write("still.bmp", test::EncodeImage(test::StillPicture(), "bmp"));
        Write("photo.jpg", test::EncodeImage(test::StillPicture(), "jpg"));
        Write("broken.gif", "GIF89a broken");
        Write("broken.jpg", "not a jpeg");
        Write("notes.txt", "text");
        Name(8, "still.bmp");
        Name(9, "photo.jpg");
        Name(10, "missing.gif");
        Name(11, "broken.gif");
        Name(12, "broken.jpg");
        Name(13, "notes.txt");
        Name(14, "A.GIF");  // the same file as record 0, found ignoring case
        Name(15, "../a.gif");
        Name(16, "b.gif");  // the same name as record 1
        // A video, decoded beside the pictures.
        const test::AviSpec clip{test::kAviMpeg4BFrames, 10, 25, 64, 48, [](int i) {
                                     QImage picture(64, 48, QImage::Format_RGB32);
                                     picture.fill(QColor::fromHsv(i * 14 % 360, 255, 255));
                                     return picture;
                                 }};
        ASSERT_EQ(test::WriteAvi(dir.filePath("clip.avi"), clip), test::AviResult::Written);
        Name(17, "clip.avi");
        // Codes past the records, repeated codes and the clock and text items are passed over.
        Play({3, 11, 0, 101, 14, 9, 1, 17, 10, 16, 2, 12, 8, 4, 104, 5, 15, 6, 13, 7, 3, 0});
    }

    QTemporaryDir dir;
    PlayProjectModel project;
};

TEST_F(PlayListDecoding, AllAtOnceGivesWhatOneByOneGives) {
    MixedProject();
    Tgifinfo together, alone, background;
    const QStringList failures = AllAtOnce(together);
    EXPECT_EQ(failures, OneByOne(alone));
    EXPECT_EQ(InBackground(background), failures);
    EXPECT_TRUE(Contents(background) == Contents(alone));
    EXPECT_EQ(background.UsedBytes(), alone.UsedBytes());
    // Each failing file once, by its name, in play-list order.
    ASSERT_EQ(failures.size(), 4) << failures.join('\n').toStdString();
    EXPECT_TRUE(failures[0].contains("broken.gif")) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].contains("missing.gif")) << failures[1].toStdString();
    EXPECT_TRUE(failures[2].contains("broken.jpg")) << failures[2].toStdString();
    EXPECT_TRUE(failures[3].contains("../a.gif")) << failures[3].toStdString();

    const std::vector<SlotFrames> expected = Contents(alone), actual = Contents(together);
    for (int slot = 0; slot < kMaxAnimations; ++slot)
        EXPECT_TRUE(actual[size_t(slot)] == expected[size_t(slot)]) << "slot " << slot;
    EXPECT_EQ(together.FrameCount(0), 4);
    EXPECT_EQ(together.FrameCount(7), 11);
    EXPECT_EQ(together.FrameCount(14), 4);
    EXPECT_EQ(together.FrameCount(17), 25);
    for (int slot : {10, 11, 12, 13, 15}) EXPECT_EQ(together.FrameCount(slot), 0) << slot;
    // Slots of one file share its pictures, so they cost the budget once.
    EXPECT_EQ(together.UsedBytes(), alone.UsedBytes());
}

TEST_F(PlayListDecoding, WhereTheBudgetRunsOutDoesNotDependOnTheTiming) {
    // Twenty 48 × 48 GIFs of 6 frames: room for about half of them.
    PlaySignSizedGifs(0, 20);
    // The machine's pool, and many workers that may decode one file at a time, or a few: files
    // whose pictures wait for room in the cache hold their part of that budget meanwhile.
    const DecodingPool pools[] = {
        DecodingPool::ForThisMachine(), {.Workers = 12, .BudgetBytes = 1}, {.Workers = 12, .BudgetBytes = 60'000}};
    for (size_t budget : {size_t(0), size_t(200'000), size_t(400'000), size_t(1) << 30})
        for (const DecodingPool& pool : pools) {
            SCOPED_TRACE("budget " + std::to_string(budget) + ", " + std::to_string(pool.Workers) + " workers within " +
                         std::to_string(pool.BudgetBytes));
            Tgifinfo together, alone;
            together.SetBudgetBytes(budget);
            alone.SetBudgetBytes(budget);
            const QStringList failures = AllAtOnce(together, pool);
            EXPECT_EQ(failures, OneByOne(alone));
            EXPECT_TRUE(Contents(together) == Contents(alone));
            EXPECT_EQ(together.UsedBytes(), alone.UsedBytes());
            // In the background, and with no worker at all: the decoding's own thread decodes.
            for (const DecodingPool& own : {pool, DecodingPool{.Workers = 0, .BudgetBytes = pool.BudgetBytes}}) {
                Tgifinfo background;
                background.SetBudgetBytes(budget);
                EXPECT_EQ(InBackground(background, own).join('\n').toStdString(), failures.join('\n').toStdString());
                EXPECT_TRUE(Contents(background) == Contents(alone));
                EXPECT_EQ(background.UsedBytes(), alone.UsedBytes());
            }
            EXPECT_LE(together.UsedBytes(), budget);
            for (const QString& failure : failures)
                EXPECT_TRUE(failure.contains("does not fit in the frame cache")) << failure.toStdString();
        }
}

TEST_F(PlayListDecoding, AFileThatCannotBeReadSaysSoThoughItsFramesWouldNotFit) {
    // Six dots on a sign-sized screen: six pictures. With no room in the cache each file fails,
    // and for the first reason a whole read of it would find: the file's own before the room.
    test::TinyGif dots(48, 48);
    for (int k = 0; k < 6; ++k) dots.Frame(k, 2 * k, 1, 1);
    const std::vector<uint8_t> colourless = test::ColourlessGif();
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"dots.gif", dots.Bytes(), "does not fit in the frame cache"},
        {"dots-then-huge.gif", test::TinyGif(dots).Frame(0, 0, 20000, 1).Bytes(), "Image too large"},
        {"colourless.gif", QByteArray(reinterpret_cast<const char*>(colourless.data()), qsizetype(colourless.size())),
         "No global or local color table defined"},
    };
    for (int i = 0; i < 3; ++i) {
        Write(cases[i].name, cases[i].bytes);
        Name(i, cases[i].name);
        Play({i});
    }
    Tgifinfo together, alone;
    together.SetBudgetBytes(0);
    alone.SetBudgetBytes(0);
    const QStringList failures = AllAtOnce(together);
    EXPECT_EQ(failures, OneByOne(alone));
    ASSERT_EQ(failures.size(), 3) << failures.join('\n').toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(failures[i].contains(cases[i].name)) << failures[i].toStdString();
        EXPECT_TRUE(failures[i].contains(cases[i].reason)) << failures[i].toStdString();
    }
}

// Workers whose pictures wait for room in the cache sleep until an install brings some: waiting,
// they do not wake one another. The first file takes a while and needs no room (its frames all
// show one picture); the others' pictures wait for it to be installed, on many workers.
TEST_F(PlayListDecoding, WorkersWaitingForRoomSleep) {
    test::GifAnimation slow;
    slow.width = 1024;
    slow.height = 768;
    slow.globalColors = test::DistinctColours(4);
    for (int f = 0; f < 24; ++f) {
        test::GifFrame frame;
        frame.width = slow.width;
        frame.height = slow.height;
        frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
        // Noise, which takes LZW its longest to decode; every frame the same.
        uint32_t state = 1;
        for (uint8_t& pixel : frame.pixels) pixel = uint8_t((state = state * 1103515245u + 12345u) >> 30);
        slow.frames.push_back(std::move(frame));
    }
    Write("slow.gif", test::GifBytes(slow));
    Name(0, "slow.gif");
    Play({0});
    PlaySignSizedGifs(1, 13);
    Tgifinfo cache;
    // Room for the slow file's one picture and little more.
    cache.SetBudgetBytes(30'000);
    rusage before{}, after{};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &before), 0);
    AllAtOnce(cache, {.Workers = 12, .BudgetBytes = DecodingPool::kDefaultBudgetBytes});
    ASSERT_EQ(getrusage(RUSAGE_SELF, &after), 0);
    const long switches = (after.ru_nvcsw - before.ru_nvcsw) + (after.ru_nivcsw - before.ru_nivcsw);
    // A wake for each install and worker, and the threads' own coming and going: some hundreds.
    // Waiters that wake one another switch tens of thousands of times.
    EXPECT_LT(switches, 3000);
    EXPECT_EQ(cache.FrameCount(0), 24);
}

// A file waiting for room in the cache never holds up the next file to install. A one-picture
// clip, a GIF of many pictures and a long clip, with room for one video's decoder at a time: the
// long clip, decoded beside the GIF, waits for room behind it while its decoder holds the videos'
// budget; the first clip, next to install, must not wait for that budget. Whatever the cache's
// room, the workers and the other budget, the decoding ends as decoding one by one ends.
TEST_F(PlayListDecoding, AFileWaitingForRoomNeverHoldsUpTheNextToInstall) {
    ASSERT_EQ(test::WriteAvi(dir.filePath("first.avi"), ColourClip(1, 0)), test::AviResult::Written);
    Write("dots.gif", DotsGif(48, 300));
    ASSERT_EQ(test::WriteAvi(dir.filePath("long.avi"), ColourClip(100, 100)), test::AviResult::Written);
    Name(0, "first.avi");
    Name(1, "dots.gif");
    Name(2, "long.avi");
    Play({0, 1, 2});
    const size_t picture = Tgifinfo::PictureBytes(gfx::Bitmap(48, 48));
    const size_t oneVideo = VideoDecodingBytes(64, 48, VideoDecodingThreads(64, 48, QThread::idealThreadCount()));
    // The GIF and the first clip fit, and half the long clip; or everything.
    for (size_t budget : {(300 + 1 + 50) * picture, size_t(1) << 30})
        for (int workers : {0, 1, 2, 4, 8})
            for (size_t decoding : {DecodingPool::kDefaultBudgetBytes, size_t(1)}) {
                const DecodingPool pool{.Workers = workers, .BudgetBytes = decoding, .VideoBudgetBytes = oneVideo};
                SCOPED_TRACE("budget " + std::to_string(budget) + ", " + std::to_string(workers) + " workers within " +
                             std::to_string(decoding));
                Tgifinfo together, background, alone;
                for (Tgifinfo* cache : {&together, &background, &alone}) cache->SetBudgetBytes(budget);
                const QStringList failures = OneByOne(alone);
                EXPECT_EQ(AllAtOnce(together, pool), failures);
                EXPECT_EQ(InBackground(background, pool), failures);
                EXPECT_TRUE(Contents(together) == Contents(alone));
                EXPECT_TRUE(Contents(background) == Contents(alone));
                EXPECT_EQ(alone.FrameCount(1), 300);
                EXPECT_EQ(failures.size(), budget < (size_t(1) << 30) ? 1 : 0);
            }
}

// A file decoded beside the one before it cannot know the room it will find; at its install it
// fails as decoding it then and there would: pictures that would not have fitted before its own
// fault make it a file that does not fit, unless the fault is the file's as a whole, which a GIF
// tells first.
TEST_F(PlayListDecoding, AFileFailingAfterItsRoomRanOutFailsAsItWouldAlone) {
    const QByteArray cut = DotsGif(48, 40);
    Write("cut.gif", cut.left(cut.size() - 8));
    ASSERT_EQ(test::WriteAvi(dir.filePath("dense.avi"), DenseAfter(12)), test::AviResult::Written);
    const struct {
        const char* name;
        int room;         // the pictures that fit after the first file's
        bool doesNotFit;  // decoded alone after the first file
    } cases[] = {
        {"dense.avi", 5, true},
        {"dense.avi", 100, false},
        // A GIF's fault as a whole is told before its pictures' room.
        {"cut.gif", 10, false},
    };
    const size_t picture = Tgifinfo::PictureBytes(gfx::Bitmap(48, 48));
    // Slow to come to its pictures: a file after it, decoded meanwhile, finds the cache empty.
    Write("first.gif", SlowThenBlocks(400));
    Name(0, "first.gif");
    Play({0, 1});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with room for " + std::to_string(c.room));
        Name(1, c.name);
        Tgifinfo alone;
        alone.SetBudgetBytes((400 + size_t(c.room)) * picture);
        const QStringList failures = OneByOne(alone);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures[0].contains("does not fit in the frame cache"), c.doesNotFit) << failures[0].toStdString();
        for (int workers : {1, 8}) {
            const DecodingPool pool{.Workers = workers};
            Tgifinfo together, background;
            together.SetBudgetBytes(alone.BudgetBytes());
            background.SetBudgetBytes(alone.BudgetBytes());
            EXPECT_EQ(AllAtOnce(together, pool), failures) << workers << " workers";
            EXPECT_EQ(InBackground(background, pool), failures) << workers << " workers";
            EXPECT_TRUE(Contents(together) == Contents(alone));
            EXPECT_TRUE(Contents(background) == Contents(alone));
        }
    }
}

// A file left out stops, and nothing of it shows: its slot keeps what it held, its failure is not
// told, and the install no longer waits for it, not even for its decoding to end.
TEST_F(PlayListDecoding, AFileLeftOutNeverReachesTheCache) {
    Write("still.bmp", test::EncodeImage(test::StillPicture(), "bmp"));
    Write("long.gif", DotsGif(48, 3000));
    Write("small.gif", test::GifBytes(test::MixedAnimation(7, 5)));
    Write("broken.gif", "GIF89a broken");
    Name(0, "long.gif");
    Name(1, "small.gif");
    Name(2, "broken.gif");
    Name(3, "long.gif");
    Tgifinfo cache, alone;
    LoadAnimation({dir.path(), project, CodePage::Western, alone, 48, kUpload48.MaxFrames}, 1);
    const AnimationSources sources{dir.path(), project, CodePage::Western, cache, 48, kUpload48.MaxFrames};
    DecodeAnimationFile(cache, 0, dir.path(), "still.bmp", 48, kUpload48.MaxFrames);
    const std::vector<SlotFrames> before = Contents(cache);
    for (int workers : {0, 2}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const Watchdog watchdog("a decoding left out", std::chrono::seconds(60));
        {
            BackgroundDecoding decoding(sources, {{0, "long.gif"}, {1, "small.gif"}, {2, "broken.gif"}},
                                        {.Workers = workers});
            decoding.Cancel(0);
            decoding.Cancel(2);
            EXPECT_FALSE(decoding.Pending(0));
            EXPECT_FALSE(decoding.Pending(2));
            EXPECT_TRUE(decoding.Pending(1));
            EXPECT_TRUE(decoding.Needed());
            while (!decoding.Install()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_FALSE(decoding.Needed());
            EXPECT_TRUE(decoding.Failures().empty());
            EXPECT_EQ(decoding.Permille(), 1000);
        }
        std::vector<SlotFrames> expected = before;
        expected[1] = Contents(alone)[1];
        EXPECT_TRUE(Contents(cache) == expected);

        // Everything left out: the install is over at once, while the long file is still being
        // decoded, and the decoding's end stops it.
        BackgroundDecoding decoding(sources, {{3, "long.gif"}}, {.Workers = workers});
        decoding.Cancel(3);
        EXPECT_FALSE(decoding.Needed());
        EXPECT_TRUE(decoding.Install());
        EXPECT_EQ(cache.FrameCount(3), 0);
    }
}

// A file that cannot fit is refused at its first picture past the room the cache has for it, as
// decoding it alone is, whatever the workers: with 10 pictures in the cache and room for 30, a
// GIF and a clip of 300 pictures decode 21.
TEST_F(PlayListDecoding, AFileThatCannotFitStopsAtItsFirstPicturePastTheRoom) {
    Write("first.gif", DotsGif(48, 10));
    Write("dots.gif", DotsGif(48, 300));
    ASSERT_EQ(test::WriteAvi(dir.filePath("clip.avi"), ColourClip(300, 0)), test::AviResult::Written);
    const size_t picture = Tgifinfo::PictureBytes(gfx::Bitmap(48, 48));
    for (const char* name : {"dots.gif", "clip.avi"})
        for (int workers : {0, 2}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(workers) + " workers");
            Tgifinfo alone, background;
            for (Tgifinfo* cache : {&alone, &background}) {
                cache->SetBudgetBytes(30 * picture);
                DecodeAnimationFile(*cache, 0, dir.path(), "first.gif", 48, kUpload48.MaxFrames);
            }
            QString failure;
            try {
                DecodeAnimationFile(alone, 1, dir.path(), name, 48, kUpload48.MaxFrames);
            } catch (const MediaError& error) {
                failure = error.Text();
            }
            EXPECT_TRUE(failure.contains("does not fit in the frame cache")) << failure.toStdString();

            test::HeldPictures pictures;
            const AnimationSources sources{dir.path(), project, CodePage::Western, background, 48, kUpload48.MaxFrames};
            BackgroundDecoding decoding(sources, {{1, name}}, {.Workers = workers, .OnPicture = pictures.Hook()});
            ASSERT_TRUE(InstallWithin(decoding, std::chrono::seconds(60)));
            ASSERT_EQ(decoding.Failures().size(), 1u);
            EXPECT_EQ(decoding.Failures()[0].Text(), failure);
            EXPECT_TRUE(Contents(background) == Contents(alone));
            EXPECT_EQ(pictures.Of(name), 21);
        }
}

// A file refused for the room the cache had is decoded again when the cache has lost frames by
// its install (a slot emptied, as an untick empties it): it finds the room decoding it then
// finds, as the cache's one-by-one decoding would.
TEST_F(PlayListDecoding, AFileRefusedForRoomTheCacheThenGivesIsDecodedAgain) {
    Write("first.gif", DotsGif(48, 10));
    Write("dots.gif", DotsGif(48, 25));
    Tgifinfo cache;
    cache.SetBudgetBytes(30 * Tgifinfo::PictureBytes(gfx::Bitmap(48, 48)));
    DecodeAnimationFile(cache, 0, dir.path(), "first.gif", 48, kUpload48.MaxFrames);
    const AnimationSources sources{dir.path(), project, CodePage::Western, cache, 48, kUpload48.MaxFrames};
    test::HeldPictures pictures;
    std::mutex mutex;
    std::condition_variable told;
    bool ended = false;
    BackgroundDecoding decoding(sources, {{1, "dots.gif"}}, {.Workers = 0, .OnPicture = pictures.Hook()}, [&] {
        const std::lock_guard lock(mutex);
        ended = true;
        told.notify_all();
    });
    {
        // A GIF tells only when its decoding ends.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(30), [&] { return ended; }));
    }
    ASSERT_EQ(pictures.Of("dots.gif"), 21);
    cache.ClearSlot(0);
    ASSERT_TRUE(InstallWithin(decoding, std::chrono::seconds(30)));
    EXPECT_TRUE(decoding.Failures().empty());
    EXPECT_EQ(cache.FrameCount(1), 25);
    EXPECT_EQ(pictures.Of("dots.gif"), 21 + 25);
    Tgifinfo alone;
    DecodeAnimationFile(alone, 1, dir.path(), "dots.gif", 48, kUpload48.MaxFrames);
    EXPECT_TRUE(Contents(cache) == Contents(alone));
}

// A file decoded beside the head takes pictures while 20 of the head's 30 wait; the head, held
// until then, is installed and leaves it past the room it has as the next head: it fails
// there, with no picture more, as it fails alone after the head.
TEST_F(PlayListDecoding, AFileThatBecomesTheHeadPastTheRoomStopsThere) {
    Write("first.gif", DotsGif(48, 30));
    Write("many.gif", DotsGif(48, 300));
    Name(0, "first.gif");
    Name(1, "many.gif");
    Play({0, 1});
    const size_t picture = Tgifinfo::PictureBytes(gfx::Bitmap(48, 48));
    Tgifinfo alone, background;
    alone.SetBudgetBytes(40 * picture);
    background.SetBudgetBytes(40 * picture);
    test::HeldPictures pictures;
    // The other file starts taking pictures once 20 of the head's wait; it has room for 20, and
    // its 21st waits.
    pictures.HoldUntil("first.gif", [](const test::HeldPictures& seen) {
        return seen.Count("first.gif") <= 20 || seen.Count("many.gif") > 20;
    });
    pictures.HoldUntil("many.gif", [](const test::HeldPictures& seen) { return seen.Count("first.gif") > 20; });
    const QStringList failures = InBackground(background, {.Workers = 2, .OnPicture = pictures.Hook()});
    EXPECT_EQ(failures, OneByOne(alone));
    EXPECT_TRUE(Contents(background) == Contents(alone));
    EXPECT_EQ(background.FrameCount(0), 30);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("many.gif")) << failures[0].toStdString();
    EXPECT_EQ(pictures.Of("many.gif"), 21);
}

// A file left out while its reader holds the thread that decodes it (one that does not look at
// its stop): the next file is installed meanwhile, with no worker as with some, and the decoding
// ends at once; the held thread ends on its own once let go.
TEST_F(PlayListDecoding, TheHeadNeverWaitsBehindAFileLeftOut) {
    Write("stuck.gif", DotsGif(48, 5));
    Write("small.gif", test::GifBytes(test::MixedAnimation(7, 5)));
    Tgifinfo cache;
    const AnimationSources sources{dir.path(), project, CodePage::Western, cache, 48, kUpload48.MaxFrames};
    for (int workers : {0, 2}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        cache.Reset();
        test::HeldPictures pictures;
        pictures.Hold("stuck.gif");
        {
            BackgroundDecoding decoding(sources, {{0, "stuck.gif"}, {1, "small.gif"}},
                                        {.Workers = workers, .OnPicture = pictures.Hook()});
            ASSERT_TRUE(pictures.WaitHeld("stuck.gif"));
            decoding.Cancel(0);
            EXPECT_TRUE(InstallWithin(decoding, std::chrono::seconds(10)));
            EXPECT_TRUE(pictures.Held("stuck.gif"));
            EXPECT_EQ(cache.FrameCount(0), 0);
            EXPECT_EQ(cache.FrameCount(1), 5);
        }
        EXPECT_TRUE(pictures.Held("stuck.gif")) << "the decoding waited for its threads";
        pictures.Release("stuck.gif");
        EXPECT_TRUE(EndLeftoverDecodings(std::chrono::seconds(10)));
        EXPECT_EQ(cache.FrameCount(0), 0);
    }
}

// A record deleted while the files are decoded: its file is left out, and the files of the
// records after it go into the slot below, as the cache's slots moved.
TEST_F(PlayListDecoding, SlotsFollowADeletedRecord) {
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("anim%1.gif").arg(i);
        Write(name, test::GifBytes(test::MixedAnimation(unsigned(60 + i), 3 + i)));
    }
    Tgifinfo cache;
    const AnimationSources sources{dir.path(), project, CodePage::Western, cache, 48, kUpload48.MaxFrames};
    BackgroundDecoding decoding(sources, {{2, "anim1.gif"}, {5, "anim2.gif"}, {7, "anim3.gif"}}, {.Workers = 2});
    // Record 3 goes; then record 2 itself.
    decoding.ShiftSlots(3);
    cache.ShiftSlots(3);
    decoding.ShiftSlots(2);
    cache.ShiftSlots(2);
    EXPECT_TRUE(decoding.Pending(3));
    EXPECT_TRUE(decoding.Pending(5));
    EXPECT_FALSE(decoding.Pending(2));
    EXPECT_FALSE(decoding.Pending(7));
    const Watchdog watchdog("a decoding of shifted slots", std::chrono::seconds(60));
    while (!decoding.Install()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::vector<SlotFrames> held = Contents(cache);
    Tgifinfo files;
    DecodeAnimationFile(files, 3, dir.path(), "anim2.gif", 48, kUpload48.MaxFrames);
    DecodeAnimationFile(files, 5, dir.path(), "anim3.gif", 48, kUpload48.MaxFrames);
    EXPECT_TRUE(held == Contents(files));
}

TEST(DecodingPoolSize, TheEnvironmentCanForceIt) {
    const QByteArray saved = qgetenv("GLIMORA_DECODE_THREADS");
    const int machine = std::max(0, QThread::idealThreadCount() - 1);
    const struct {
        const char* value;  // null: not set
        int workers;
    } cases[] = {{nullptr, machine}, {"31", 31},      {"0", 0},          {"256", 256},
                 {"257", machine},   {"-1", machine}, {"many", machine}, {"", machine}};
    for (const auto& c : cases) {
        if (c.value == nullptr)
            qunsetenv("GLIMORA_DECODE_THREADS");
        else
            qputenv("GLIMORA_DECODE_THREADS", c.value);
        EXPECT_EQ(DecodingPool::ForThisMachine().Workers, c.workers) << (c.value ? c.value : "not set");
        EXPECT_EQ(DecodingPool::ForThisMachine().BudgetBytes, DecodingPool::kDefaultBudgetBytes);
    }
    if (saved.isNull())
        qunsetenv("GLIMORA_DECODE_THREADS");
    else
        qputenv("GLIMORA_DECODE_THREADS", saved);
}

}  // namespace
}  // namespace glimora
