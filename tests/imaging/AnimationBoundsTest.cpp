// What one animation file, and one project, may cost: hostile GIFs of a few hundred bytes that
// claim huge frames, many frames or huge screens decode within bounds or are refused with a
// message; records naming the same file share its frames; a project past the cache's budget
// reports the animations that did not fit and keeps the others. (Time and peak memory are
// measured in bench/decoding.)

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>

#include "editions/edition48.h"
#include "imaging/animationDecoder.h"
#include "imaging/animationTestFiles.h"
#include "imaging/decodingPool.h"
#include "imaging/listUnit.h"
#include "platform/media/mediaError.h"
#include "project/playProjectModel.h"
#include "support/tinyGif.h"

namespace glimora {
namespace {

using test::TinyGif;
using ::testing::HasSubstr;

class AnimationBounds : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void Write(const QString& name, const QByteArray& bytes) { test::WriteAnimationFile(dir.path(), name, bytes); }

    QTemporaryDir dir;
    Tgifinfo cache;
};

TEST_F(AnimationBounds, HostileGifsDecodeWithinBoundsOrAreRefused) {
    struct Case {
        const char* name;
        QByteArray file;
        int frames;       // decoded frames, when it decodes
        int size;         // their width and height
        size_t pictures;  // at most this many distinct pictures are kept
        const char* error;
    };
    auto oversized = [](int frames) {
        TinyGif gif(16, 16);
        for (int k = 0; k < frames; ++k) gif.Frame(0, 0, 8192, 8192);
        return gif.Bytes();
    };
    auto dots = [](int screen, int frames, bool dispose) {
        TinyGif gif(screen, screen);
        for (int k = 0; k < frames; ++k)
            gif.Frame(k * 7919 % screen, k * 104729 % screen, 1, 1, dispose ? 2 + k % 2 : 1);
        return gif.Bytes();
    };
    const Case cases[] = {
        {"10 frames of 8192 x 8192 on 16 x 16", oversized(10), 10, 16, 10, nullptr},
        {"40 frames of 8192 x 8192 on 16 x 16", oversized(40), 40, 16, 40, nullptr},
        {"1000 dots disposed of on 8192 x 8192", dots(8192, 1000, true), 1000, 48, 1000, nullptr},
        {"10000 dots on 2000 x 2000", dots(2000, 10000, false), 10000, 48, 100, nullptr},
        {"two 16384 x 4096 frames", TinyGif(16384, 4096).Frame(0, 0, 16384, 4096).Frame(0, 0, 16384, 4096).Bytes(), 0,
         0, 0, "Image too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.file.size(), 256 * 1024);
        Write("hostile.gif", c.file);
        if (c.error) {
            try {
                DecodeAnimationFile(cache, 3, dir.path(), "hostile.gif", 48, kUpload48.MaxFrames);
                ADD_FAILURE() << "decoded";
            } catch (const MediaError& error) {
                EXPECT_THAT(error.Text().toStdString(), HasSubstr(c.error));
            }
            EXPECT_EQ(cache.FrameCount(3), 0);
            continue;
        }
        DecodeAnimationFile(cache, 3, dir.path(), "hostile.gif", 48, kUpload48.MaxFrames);
        ASSERT_EQ(cache.FrameCount(3), c.frames);
        cache.SelectFrame(3, c.frames - 1);
        EXPECT_EQ(cache.Current().Bitmap.width(), c.size);
        EXPECT_EQ(cache.Current().Bitmap.height(), c.size);
        // Frames that change no sampled point share the picture before them.
        EXPECT_LE(cache.UsedBytes(), c.pictures * size_t(c.size) * size_t(c.size) * 4);
        cache.ClearSlot(3);
        cache.SelectFrame(3, 0);
        EXPECT_EQ(cache.UsedBytes(), 0u);
    }
}

TEST_F(AnimationBounds, ALegitimateGifAtTheScreenLimitDecodes) {
    // One frame covering an 8192 × 8192 screen: 64 Mi pixels, the most a file's frames may hold.
    Write("limit.gif", TinyGif(8192, 8192).Frame(0, 0, 8192, 8192).Bytes());
    DecodeAnimationFile(cache, 0, dir.path(), "limit.gif", 48, kUpload48.MaxFrames);
    ASSERT_EQ(cache.FrameCount(0), 1);
    cache.SelectFrame(0, 0);
    // Its one decoded pixel, red, is the top-left corner; the sample points show the fill, black.
    EXPECT_EQ(cache.Current().Bitmap.pixel(0, 0), gfx::clBlack);
    EXPECT_EQ(cache.Current().Bitmap.width(), 48);
}

// The main window's decoders over a project's records.
class ProjectCache : public AnimationBounds {
protected:
    void Record(int n, const char* name) {
        animations.Records[n].FileName.assign(name);
        animations.Count = std::max(animations.Count, n + 1);
        playList.Items[playList.Count++].Code = n;
    }
    AnimationSources Sources() {
        return AnimationSources{dir.path(), model, CodePage::Western, cache, 48, kUpload48.MaxFrames};
    }

    PlayProjectModel model;
    AnimationListRecord& animations = model.Records().AnimationList;
    PlayListRecord& playList = model.Records().PlayList;
};

TEST_F(ProjectCache, RecordsNamingTheSameFileShareItsFrames) {
    Write("same.gif", test::GifBytes(test::MixedAnimation(3, 4)));
    Write("other.gif", test::GifBytes(test::MixedAnimation(4, 2)));
    DecodeAnimationFile(cache, 0, dir.path(), "other.gif", 48, kUpload48.MaxFrames);
    const size_t other = cache.UsedBytes();
    DecodeAnimationFile(cache, 0, dir.path(), "same.gif", 48, kUpload48.MaxFrames);
    const size_t one = cache.UsedBytes();
    cache.ClearSlot(0);

    for (int n = 0; n < 16; ++n) Record(n, n % 2 ? "same.gif" : "SAME.GIF");
    Record(16, "other.gif");
    LoadPlayListAnimations(Sources());
    for (int n = 0; n < 16; ++n) EXPECT_EQ(cache.FrameCount(n), 4) << n;
    EXPECT_EQ(cache.UsedBytes(), one + other);

    // A slot decoded again on its own, and the double-click preview, share them too; emptying
    // one slot leaves the others' frames in place.
    LoadAnimation(Sources(), 5);
    EXPECT_EQ(DecodePreviewAnimation(Sources(), 8), std::optional<int32_t>(8));
    EXPECT_EQ(cache.FrameCount(kPreviewSlot), 4);
    cache.ClearSlot(0);
    EXPECT_EQ(cache.UsedBytes(), one + other);

    // A file changed on disk is decoded afresh.
    Write("same.gif", test::GifBytes(test::MixedAnimation(3, 2)));
    LoadAnimation(Sources(), 1);
    EXPECT_EQ(cache.FrameCount(1), 2);
    EXPECT_EQ(cache.FrameCount(3), 4);
}

TEST_F(ProjectCache, AnimationsPastTheBudgetAreReportedAndTheOthersKept) {
    Write("three.gif", test::GifBytes(test::MixedAnimation(1, 3)));
    Write("four.gif", test::GifBytes(test::MixedAnimation(2, 4)));
    Write("one.gif", test::GifBytes(test::MixedAnimation(3, 1)));
    // Each frame of these is at most 17 × 13 pixels: room for five frames, not for seven.
    cache.SetBudgetBytes(5 * 17 * 13 * 4);
    Record(0, "three.gif");
    Record(1, "four.gif");
    Record(2, "one.gif");
    try {
        LoadPlayListAnimations(Sources());
        FAIL() << "no error";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.Text(), QStringLiteral("Animation \"four.gif\" does not fit in the frame cache (0 MB)"));
    }
    EXPECT_EQ(cache.FrameCount(0), 3);
    EXPECT_EQ(cache.FrameCount(1), 0);
    EXPECT_EQ(cache.FrameCount(2), 1);
    EXPECT_LE(cache.UsedBytes(), cache.BudgetBytes());
}

}  // namespace
}  // namespace glimora
