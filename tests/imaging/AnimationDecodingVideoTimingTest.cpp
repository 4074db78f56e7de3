// Each frame of a video shows the picture on screen at its time, counted from the clip's first
// picture: with reordered (B) pictures, at uneven rates, for headers that do not count the
// pictures and for streams that start late, in every edition. Each clip's pictures show their
// own number, so a frame one picture off shows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editions/colour/uploadWireRgb.h"
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "imaging/animationDecoder.h"
#include "imaging/animationTestFiles.h"
#include "imaging/listUnit.h"
#include "platform/media/mediaError.h"
#include "support/aviWriter.h"
#include "support/fileHelpers.h"

namespace glimora {
namespace {

using test::Counter;
using test::CounterShown;
using test::ShowsInTurn;

struct Edition {
    const char* name;
    int frameSize;
    int maxFrames;
};
constexpr Edition kEditions[] = {{"48", kCross48.Size, kUpload48.MaxFrames},
                                 {"96", kCross96.Size, kUpload96.MaxFrames},
                                 {"48c", kCross48.Size, kUploadRgb.MaxFrames}};

// What is changed in the written file: the header's counts of pictures (the main header's
// dwTotalFrames and the stream's dwLength), the stream's start (dwStart, in its steps), and the
// index (idx1), dropped as by a recording cut short.
struct Patch {
    int counts = -1;  // -1: as written
    int start = 0;
    bool dropIndex = false;
};

QByteArray Patched(QByteArray bytes, const Patch& patch) {
    const qsizetype header = bytes.indexOf("avih"), stream = bytes.indexOf("strh");
    EXPECT_GT(header, 0);
    EXPECT_GT(stream, 0);
    if (patch.counts >= 0) {
        test::PutInt32(bytes, header + 8 + 16, patch.counts);
        test::PutInt32(bytes, stream + 8 + 32, patch.counts);
    }
    if (patch.start != 0) test::PutInt32(bytes, stream + 8 + 28, patch.start);
    if (patch.dropIndex) {
        const qsizetype index = bytes.lastIndexOf("idx1");
        EXPECT_GT(index, 0);
        bytes.truncate(index);
    }
    return bytes;
}

// Every third picture: a clip of 30 pictures a second, frame k at k x 100 ms.
const std::vector<int> kEveryThird = {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57};
// 120 pictures a second.
const std::vector<int> kEveryTwelfth = {0,   12,  24,  36,  48,  60,  72,  84,  96,  108,
                                        120, 132, 144, 156, 168, 180, 192, 204, 216, 228};
// Picture n at n + n div 3 + 2 (n div 7) sixtieths of a second: gaps of 1 to 4 steps.
int64_t Uneven(int n) { return n + n / 3 + 2 * (n / 7); }
const std::vector<int> kUneven = {0, 5, 8, 12, 15, 20, 23, 27, 30, 34, 38, 41, 45, 48, 53};
// Picture n at 3n thirtieths of a second, but picture 17 one step early: the pictures the
// decoder holds back to the end (18 and 19 with two B pictures, 19 with one) are at their own
// pace, not that of the short step before them: frame 17 (51/30 s) shows 17.
int64_t ShortStepBeforeEnd(int n) { return n == 17 ? 49 : 3 * n; }
const std::vector<int> kShortStepBeforeEnd = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
// Picture n at 3n + 6 thirtieths of a second after the first, but 18 a step early (58) and the
// last, 19, late (64): an MPEG-4 picture's header holds its time, which the picture the decoder
// gives up at the end keeps, whatever the steps before it. Frame 21 (63/30 s) shows 18.
int64_t OwnTimeAtEnd(int n) { return n == 0 ? 0 : n == 18 ? 58 : n == 19 ? 64 : 3 * n + 6; }
const std::vector<int> kOwnTimeAtEnd = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 18};

struct Clip {
    const char* name;
    test::AviEncoding encoding;
    int framesPerSecond;
    int pictures;
    std::function<int64_t(int)> time;
    Patch patch;
    std::vector<int> shown;  // the picture each frame shows
};

class VideoTiming : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes and patches the clip; skips the test when this FFmpeg lacks the encoder.
    void Write(const Clip& clip) {
        const QString path = dir.filePath(clip.name);
        std::string error;
        const test::AviResult result = test::WriteAvi(
            path, {clip.encoding, clip.framesPerSecond, clip.pictures, 64, 64, Counter, 1, clip.time}, &error);
        if (result == test::AviResult::NoEncoder) GTEST_SKIP() << "no " << clip.encoding.codec << " encoder here";
        ASSERT_EQ(result, test::AviResult::Written) << error;
        test::WriteFileBytes(path, Patched(test::ReadFileBytes(path), clip.patch));
    }

    // The picture each frame of the clip shows, decoded for the edition.
    std::vector<int> Shown(const Clip& clip, const Edition& edition) {
        Tgifinfo cache;
        DecodeAnimationFile(cache, 0, dir.path(), clip.name, edition.frameSize, edition.maxFrames);
        std::vector<int> shown;
        for (int c = 0; c < cache.FrameCount(0); ++c) {
            cache.SelectFrame(0, c);
            shown.push_back(CounterShown(cache.Current().Bitmap));
        }
        return shown;
    }

    QTemporaryDir dir;
};

TEST_F(VideoTiming, EachFrameShowsThePictureOnScreenAtItsTime) {
    using test::kAviH264BFrames, test::kAviMpeg4BFrames, test::kAviMjpeg, test::kAviRaw;
    const std::vector<Clip> clips = {
        // Reordered pictures come out of the decoder late: their time is still their own.
        {"h264-b.avi", kAviH264BFrames, 30, 60, {}, {}, kEveryThird},
        {"mpeg4-b.avi", kAviMpeg4BFrames, 30, 60, {}, {}, kEveryThird},
        {"h264-b-uneven.avi", kAviH264BFrames, 60, 60, Uneven, {}, kUneven},
        {"mpeg4-b-uneven.avi", kAviMpeg4BFrames, 60, 60, Uneven, {}, kUneven},
        {"h264-b-short-step.avi", kAviH264BFrames, 30, 20, ShortStepBeforeEnd, {}, kShortStepBeforeEnd},
        {"mpeg4-b-own-time.avi", kAviMpeg4BFrames, 30, 20, OwnTimeAtEnd, {}, kOwnTimeAtEnd},
        // A recording cut short: no counts and no index; the pictures give the length.
        {"h264-b-cut.avi", kAviH264BFrames, 30, 60, {}, {0, 0, true}, kEveryThird},
        {"mjpeg-cut.avi", kAviMjpeg, 120, 240, {}, {0, 0, true}, kEveryTwelfth},
        // Counts of half the pictures, and an index of all of them; or none, as when a recorder
        // that writes its counts as it goes is cut short: decoding goes on to the last picture.
        {"h264-b-half.avi", kAviH264BFrames, 30, 60, {}, {30}, kEveryThird},
        {"h264-b-half-cut.avi", kAviH264BFrames, 30, 60, {}, {30, 0, true}, kEveryThird},
        {"mjpeg-half-cut.avi", kAviMjpeg, 120, 240, {}, {120, 0, true}, kEveryTwelfth},
        // A stream that starts 5 s late counts from its first picture.
        {"h264-b-late.avi", kAviH264BFrames, 30, 60, {}, {-1, 150}, kEveryThird},
        {"raw-late.avi", kAviRaw, 30, 60, {}, {-1, 150}, kEveryThird},
        // Far more pictures than frames, of which only those shown are decoded.
        {"mjpeg-dense.avi", kAviMjpeg, 120, 240, {}, {}, kEveryTwelfth},
    };
    for (const Clip& clip : clips) {
        Write(clip);
        if (HasFatalFailure() || IsSkipped()) return;
        for (const Edition& edition : kEditions)
            EXPECT_THAT(Shown(clip, edition), ::testing::ElementsAreArray(clip.shown))
                << clip.name << " for the " << edition.name << " edition";
    }
}

// Pictures from..to - 1, one frame each.
std::vector<int> Counting(int from, int to) {
    std::vector<int> pictures;
    for (int i = from; i < to; ++i) pictures.push_back(i);
    return pictures;
}

// How a clip is stored beyond its encoding.
struct Stored {
    bool packed = false;
    int cutInChunk = -1;  // the file ends in the middle of this chunk of pictures (counted from 0)
    bool emptyPlaceholders = false;
    bool damagedLastChunk = false;  // the last chunk of pictures is written over with junk
};

struct StoredClip {
    const char* name;
    test::AviEncoding encoding;
    int framesPerSecond;
    int pictures;
    std::function<int64_t(int)> time;
    Stored stored;
    std::vector<int> shown;
};

// The file up to the middle of the chunk of pictures `chunk`: a recording cut short, its header's
// counts as the recorder last wrote them and no index.
QByteArray CutInChunk(const QByteArray& bytes, int chunk) {
    qsizetype at = bytes.indexOf("movi");
    for (int c = 0; at >= 0 && c <= chunk; ++c) {
        const qsizetype dc = bytes.indexOf("00dc", at + 4), db = bytes.indexOf("00db", at + 4);
        at = dc < 0 ? db : db < 0 ? dc : std::min(dc, db);
    }
    EXPECT_GT(at, 0);
    const int size = qFromLittleEndian<qint32>(bytes.constData() + at + 4);
    return bytes.left(at + 8 + size / 2);
}

// The file with its last chunk of pictures (the last the decoder takes in) written over with
// bytes no decoder reads.
QByteArray DamagedLastChunk(QByteArray bytes) {
    qsizetype at = bytes.lastIndexOf("idx1");
    int size = 0;
    do {
        at = bytes.lastIndexOf("00dc", at - 1);
        EXPECT_GT(at, 0);
        if (at <= 0) return bytes;
        size = qFromLittleEndian<qint32>(bytes.constData() + at + 4);
    } while (size == 0);
    bytes.replace(at + 8, size, QByteArray(size, char(0xff)));
    return bytes;
}

TEST_F(VideoTiming, ClipsCutShortOrStoredPackedShowThePictureOnScreenAtEachFrame) {
    using test::kAviMpeg4BFrames, test::kAviRaw;
    constexpr test::AviEncoding kAviMpeg4OneBFrame{"mpeg4", AV_PIX_FMT_YUV420P, 12, 1};
    const std::vector<StoredClip> clips = {
        // Cut in the middle of picture 59: its whole pictures, the partial one dropped.
        {"raw-cut.avi", kAviRaw, 10, 100, {}, {false, 59}, Counting(0, 59)},
        {"mjpeg-cut.avi", test::kAviMjpeg, 10, 100, {}, {false, 59}, Counting(0, 59)},
        // In decoding order: picture 60 (a key picture), 58, 59, then 63, cut: all up to 60.
        {"mpeg4-b-cut.avi", kAviMpeg4BFrames, 10, 100, {}, {false, 61}, Counting(0, 61)},
        // B pictures stored packed: each placeholder stands for the picture before it.
        {"mpeg4-packed.avi", kAviMpeg4BFrames, 10, 100, {}, {true}, Counting(0, 100)},
        {"mpeg4-packed-1.avi", kAviMpeg4OneBFrame, 10, 100, {}, {true}, Counting(0, 100)},
        // Packed with each placeholder left an empty chunk, which the demuxer passes over; cut
        // in chunk 61, after the empty one of picture 60, whose time is that chunk's.
        {"mpeg4-packed-empty.avi", kAviMpeg4BFrames, 10, 100, {}, {true, -1, true}, Counting(0, 100)},
        {"mpeg4-packed-empty-1.avi", kAviMpeg4OneBFrame, 10, 100, {}, {true, -1, true}, Counting(0, 100)},
        {"mpeg4-packed-empty-cut.avi", kAviMpeg4BFrames, 10, 100, {}, {true, 61, true}, Counting(0, 61)},
        // The last chunk refused: the picture the decoder gives up at the end still shows at its
        // own time, not a step after the short one before it.
        {"mpeg4-b-damaged-end.avi",
         kAviMpeg4BFrames,
         30,
         20,
         ShortStepBeforeEnd,
         {false, -1, false, true},
         Counting(0, 19)},
    };
    for (const StoredClip& clip : clips) {
        const QString path = dir.filePath(clip.name);
        test::AviSpec spec{clip.encoding, clip.framesPerSecond, clip.pictures, 64, 64, Counter, 1, clip.time};
        spec.packedBFrames = clip.stored.packed;
        spec.emptyPlaceholders = clip.stored.emptyPlaceholders;
        std::string error;
        const test::AviResult result = test::WriteAvi(path, spec, &error);
        if (result == test::AviResult::NoEncoder) GTEST_SKIP() << "no " << clip.encoding.codec << " encoder here";
        ASSERT_EQ(result, test::AviResult::Written) << error;
        if (clip.stored.cutInChunk >= 0)
            test::WriteFileBytes(path, CutInChunk(test::ReadFileBytes(path), clip.stored.cutInChunk));
        if (clip.stored.damagedLastChunk) test::WriteFileBytes(path, DamagedLastChunk(test::ReadFileBytes(path)));
        for (const Edition& edition : kEditions) {
            const Clip asClip{clip.name, clip.encoding, clip.framesPerSecond, clip.pictures, clip.time, {}, {}};
            try {
                EXPECT_TRUE(ShowsInTurn(Shown(asClip, edition), clip.shown))
                    << clip.name << " for the " << edition.name << " edition";
            } catch (const MediaError& failure) {
                ADD_FAILURE() << clip.name << " for the " << edition.name << " edition: " << failure.what();
            }
        }
    }
}

// An H.264 picture holds no time of its own. When the decoder refuses the last chunk, the time
// of that chunk is the time of the first picture it gives up at the end: picture 17 at 48/30 s,
// on frame 16, where a step after picture 16 (46/30 s) would put it on frame 17. The pictures
// after it depend on the refused one and their times are in no chunk, so only frame 16 is told.
TEST_F(VideoTiming, RefusedLastChunkLendsItsTimeToThePictureHeldBack) {
    const auto time = [](int n) -> int64_t { return n == 16 ? 46 : n == 17 ? 48 : 3 * n; };
    const Clip clip{"h264-b-refused-end.avi", test::kAviH264BFrames, 30, 20, time, {}, {}};
    Write(clip);
    if (HasFatalFailure() || IsSkipped()) return;
    const QString path = dir.filePath(clip.name);
    test::WriteFileBytes(path, DamagedLastChunk(test::ReadFileBytes(path)));
    std::vector<int> expected = Counting(0, 16);
    expected.push_back(17);
    for (const Edition& edition : kEditions) {
        std::vector<int> shown = Shown(clip, edition);
        ASSERT_GE(shown.size(), expected.size()) << edition.name;
        shown.resize(expected.size());
        EXPECT_TRUE(ShowsInTurn(shown, expected)) << "for the " << edition.name << " edition";
    }
}

TEST_F(VideoTiming, ClipWhoseLengthCannotBeFoundIsRefusedNamingIt) {
    const Clip clip{"no-pictures.avi", test::kAviMpeg4, 30, 60, {}, {0}, {}};
    Write(clip);
    if (HasFatalFailure() || IsSkipped()) return;
    // Cut right after the start of the chunks: no picture is left to count.
    const QString path = dir.filePath(clip.name);
    const QByteArray bytes = test::ReadFileBytes(path);
    test::WriteFileBytes(path, bytes.left(bytes.indexOf("movi") + 4));
    for (const Edition& edition : kEditions) {
        Tgifinfo cache;
        try {
            DecodeAnimationFile(cache, 0, dir.path(), clip.name, edition.frameSize, edition.maxFrames);
            ADD_FAILURE() << "decoded " << cache.FrameCount(0) << " frames for the " << edition.name << " edition";
        } catch (const MediaError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot read video \"" + path.toStdString() +
                                                     "\": its length cannot be found: it holds no picture");
        }
        EXPECT_EQ(cache.FrameCount(0), 0);
    }
}

}  // namespace
}  // namespace glimora
