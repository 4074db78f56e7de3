// How far a clip's pictures go is read from its chunks, not from what its header claims: clips cut
// short, and re-indexed by code (an OpenDML super index, a placeholder for one, a stream named
// "indx"), give a frame for each picture they still hold, each showing the picture at its time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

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
#include "support/aviWriter.h"
#include "support/fileHelpers.h"
#include "support/riffTree.h"

namespace glimora {
namespace {

using test::RiffChunk;

// 40 pictures at 10 a second: frame c shows picture c.
constexpr int kPictures = 40;

std::vector<int> FirstPictures(int count) {
    std::vector<int> pictures(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) pictures[static_cast<size_t>(i)] = i;
    return pictures;
}

using test::DropIndex;
using test::Pictures;
using test::SetCounts;
using test::SuperIndex;

RiffChunk& VideoStreamList(std::vector<RiffChunk>& riff) { return *riff.front().Find("LIST", "strl"); }

// The bytes up to the end of picture chunk `count` (all pictures before it whole).
QByteArray CutAfterPicture(std::vector<RiffChunk>& riff, int count) {
    QByteArray bytes = WriteRiff(riff);
    const std::vector<RiffChunk*> pictures = Pictures(riff);
    const RiffChunk& last = *pictures.at(static_cast<size_t>(count - 1));
    return bytes.left(last.at + 8 + last.data.size() + (last.data.size() & 1));
}

QByteArray OpenDml(std::vector<RiffChunk> riff) { return test::WithOpenDmlIndex(std::move(riff)); }

// A recording cut short (no counts, no index) with `junk` before picture `at` (after the last
// when `at` is the count of pictures), within its lists' sizes: zeros, as a recorder leaves where
// it reserved room it never used, or bytes a damaged disk gave.
QByteArray JunkBeforePicture(std::vector<RiffChunk> riff, int at, const QByteArray& junk) {
    DropIndex(riff);
    SetCounts(riff, 0);
    QByteArray bytes = WriteRiff(riff);
    const std::vector<RiffChunk*> pictures = Pictures(riff);
    const RiffChunk& movi = *riff.front().Find("LIST", "movi");
    const RiffChunk& last = movi.children.back();
    const qint64 place = static_cast<size_t>(at) < pictures.size()
                             ? pictures[static_cast<size_t>(at)]->at
                             : last.at + 8 + last.data.size() + (last.data.size() & 1);
    bytes.insert(place, junk);
    for (const qsizetype sizeAt : {qsizetype{4}, movi.at + 4})
        test::PutInt32(bytes, sizeAt, test::Int32At(bytes, sizeAt) + static_cast<int32_t>(junk.size()));
    return bytes;
}

QByteArray ZerosBeforePicture(std::vector<RiffChunk> riff, int at, qsizetype size) {
    return JunkBeforePicture(std::move(riff), at, QByteArray(size, '\0'));
}

// Bytes this process has read from files so far.
qint64 BytesRead() {
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

struct Case {
    const char* name;
    std::function<QByteArray(std::vector<RiffChunk>)> make;
    std::vector<int> shown;
};

class VideoContainer : public ::testing::TestWithParam<test::AviEncoding> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::vector<int> Shown(const QString& name) {
        Tgifinfo cache;
        DecodeAnimationFile(cache, 0, dir.path(), name, kCross48.Size, kUpload48.MaxFrames);
        std::vector<int> shown;
        for (int c = 0; c < cache.FrameCount(0); ++c) {
            cache.SelectFrame(0, c);
            shown.push_back(test::CounterShown(cache.Current().Bitmap));
        }
        return shown;
    }

    QTemporaryDir dir;
};

TEST_P(VideoContainer, EachPictureTheFileHoldsGivesItsFrameWhateverTheHeaderClaims) {
    const QString written = dir.filePath("written.avi");
    std::string error;
    const test::AviResult result = test::WriteAvi(written, {GetParam(), 10, kPictures, 64, 64, test::Counter}, &error);
    if (result == test::AviResult::NoEncoder) GTEST_SKIP() << "no " << GetParam().codec << " encoder here";
    ASSERT_EQ(result, test::AviResult::Written) << error;
    const std::vector<RiffChunk> clip = test::ParseRiff(test::ReadFileBytes(written));
    ASSERT_EQ(clip.size(), 1u);

    const std::vector<Case> cases = {
        // A recording cut at half its pictures whose stream is named "indx".
        {"named-indx-cut.avi",
         [](std::vector<RiffChunk> riff) {
             VideoStreamList(riff).children.push_back({"strn", {}, QByteArray("indx of the door camera\0", 24), {}, 0});
             DropIndex(riff);
             return CutAfterPicture(riff, kPictures / 2);
         },
         FirstPictures(kPictures / 2)},
        // The place a recorder keeps for an OpenDML index it never wrote, its counts of 30 % of
        // the pictures when it last wrote them, cut at half.
        {"placeholder-stale-cut.avi",
         [](std::vector<RiffChunk> riff) {
             VideoStreamList(riff).children.push_back(SuperIndex(0, 4));
             SetCounts(riff, kPictures * 3 / 10);
             DropIndex(riff);
             return CutAfterPicture(riff, kPictures / 2);
         },
         FirstPictures(kPictures / 2)},
        // Whole, its OpenDML index naming every picture.
        {"opendml.avi", [](std::vector<RiffChunk> riff) { return OpenDml(std::move(riff)); }, FirstPictures(kPictures)},
        // Cut at 97 %: its super index names an index of chunks past the end.
        {"opendml-cut.avi",
         [](std::vector<RiffChunk> riff) {
             std::vector<RiffChunk> cut = test::ParseRiff(OpenDml(std::move(riff)));
             return CutAfterPicture(cut, kPictures * 97 / 100);
         },
         FirstPictures(kPictures * 97 / 100)},
        // An idx1 whose last entries name pictures past the end: the list of pictures cut at
        // half, and the index of them all written after it anyway.
        {"index-past-end.avi",
         [](std::vector<RiffChunk> riff) {
             std::vector<RiffChunk>& movi = riff.front().Find("LIST", "movi")->children;
             const auto half = std::find_if(movi.begin(), movi.end(), [seen = 0](const RiffChunk& chunk) mutable {
                 return chunk.id.startsWith("00d") && ++seen > kPictures / 2;
             });
             movi.erase(half, movi.end());
             return WriteRiff(riff);
         },
         FirstPictures(kPictures / 2)},
        // Zeros between two pictures, passed over.
        {"zeros-between.avi",
         [](std::vector<RiffChunk> riff) { return ZerosBeforePicture(std::move(riff), kPictures / 2, 200000); },
         FirstPictures(kPictures)},
    };
    for (const Case& c : cases) {
        test::WriteFileBytes(dir.filePath(c.name), c.make(clip));
        EXPECT_THAT(Shown(c.name), ::testing::ElementsAreArray(c.shown)) << c.name;
    }
}

// The zeros a recording without an index holds between its pictures are read once, by the scan
// of its length, and passed over by the decoding.
TEST_P(VideoContainer, ZerosBetweenPicturesAreReadOnce) {
    const QString written = dir.filePath("written.avi");
    std::string error;
    const test::AviResult result = test::WriteAvi(written, {GetParam(), 10, kPictures, 64, 64, test::Counter}, &error);
    if (result == test::AviResult::NoEncoder) GTEST_SKIP() << "no " << GetParam().codec << " encoder here";
    ASSERT_EQ(result, test::AviResult::Written) << error;
    constexpr qsizetype kZeros = 12 << 20;
    test::WriteFileBytes(dir.filePath("zeros.avi"),
                         ZerosBeforePicture(test::ParseRiff(test::ReadFileBytes(written)), kPictures / 2, kZeros));
    const qint64 before = BytesRead();
    if (before < 0) GTEST_SKIP() << "no count of the bytes read here";
    EXPECT_THAT(Shown("zeros.avi"), ::testing::ElementsAreArray(FirstPictures(kPictures)));
    const qint64 read = BytesRead() - before;
    EXPECT_GT(read, kZeros);
    EXPECT_LT(read, kZeros + kZeros / 2);
}

// Picture i of a clip shows the number of its time, in the clip's steps.
test::AviSpec Numbered(test::AviEncoding encoding, int framesPerSecond, int pictures,
                       std::function<int64_t(int)> time = {}, int side = 64) {
    test::AviSpec spec{encoding, framesPerSecond,
                       pictures, side,
                       side,     [time](int i) { return test::Counter(time ? int(time(i)) : i); }};
    spec.time = std::move(time);
    return spec;
}

// The number each of `frames` frames shows of pictures at `times` (rising) of a clip of
// `framesPerSecond` steps a second: that of the last picture at or before c x 100 ms.
std::vector<int> NumbersShown(const test::AviSpec& spec, int frames) {
    std::vector<int> shown;
    for (int c = 0, i = 0; c < frames; ++c) {
        const auto time = [&spec](int picture) { return spec.time ? spec.time(picture) : picture; };
        while (i + 1 < spec.frameCount && time(i + 1) * 10 <= int64_t{c} * spec.framesPerSecond) ++i;
        shown.push_back(int(time(i)));
    }
    return shown;
}

QByteArray Random(qsizetype size) {
    QByteArray bytes(size, '\0');
    uint32_t seed = 2024;
    for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// Every picture a recording holds is shown, to its last, whatever its headers claim and whatever
// lies around its pictures, in each edition; bytes that hold no chunk are read once.
TEST(VideoHoldings, EveryPictureIsShownToTheLastWhateverTheHeadersClaimOrLiesAroundThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 0..250 at 25 a second, then a still ending as phones record one: 275, 300 and 325 a second
    // apart; or 255..295 a fifth of a second apart.
    const auto stillEnding = [](int i) -> int64_t { return i <= 250 ? i : 250 + 25 * (i - 250); };
    const auto fifthsEnding = [](int i) -> int64_t { return i <= 250 ? i : 250 + 5 * (i - 250); };
    // The picture after 64 (a key picture) dropped by the recorder: an empty chunk.
    const auto dropAfter64 = [](int i) -> int64_t { return i <= 64 ? i : i + 1; };
    const auto counts = [](int count) {
        return [count](std::vector<RiffChunk> riff) {
            SetCounts(riff, count);
            return WriteRiff(riff);
        };
    };
    constexpr qsizetype kJunk = 32 << 20;
    test::AviSpec xvid = Numbered({"mpeg4", AV_PIX_FMT_YUV420P, 12, 3}, 25, 260, fifthsEnding);
    xvid.codecTag = "XVID";
    test::AviSpec packed = Numbered({"mpeg4", AV_PIX_FMT_YUV420P, 16, 1}, 10, 100, dropAfter64);
    packed.packedBFrames = true;
    test::AviSpec packedRuns = Numbered({"mpeg4", AV_PIX_FMT_YUV420P, 16, 2}, 10, 100, dropAfter64);
    packedRuns.packedBFrames = true;
    const test::AviSpec mjpeg = Numbered(test::kAviMjpeg, 10, 300);
    const test::AviSpec small = Numbered(test::kAviMjpeg, 10, 100, {}, 32);
    const struct {
        const char* name;
        test::AviSpec spec;
        std::function<QByteArray(std::vector<RiffChunk>)> stored;  // null: as written
        std::vector<int> shown;
        qsizetype junk = 0;
    } clips[] = {
        // The last picture, held back by the decoder, runs the clip to its own time and a step.
        {"mpeg4-still-ending.avi", Numbered(test::kAviMpeg4BFrames, 25, 254, stillEnding), {}, {}},
        {"mpeg4-fifths-ending.avi", Numbered(test::kAviMpeg4BFrames, 25, 260, fifthsEnding), {}, {}},
        {"xvid-fifths-ending.avi", xvid, {}, {}},
        // Headers that count more pictures than the index holds.
        {"mjpeg-counts-600.avi", mjpeg, counts(600), FirstPictures(300)},
        {"mjpeg-counts-3001.avi", mjpeg, counts(3001), FirstPictures(300)},
        {"mjpeg-counts-billion.avi", mjpeg, counts(1000000000), FirstPictures(300)},
        // Packed B pictures, runs of one and of two, a picture dropped after key picture 64.
        {"mpeg4-packed-drop.avi", packed, {}, {}},
        {"mpeg4-packed-runs-drop.avi", packedRuns, {}, {}},
        // A recording cut short, the room it reserved left as zeros; random bytes after picture 49.
        {"zero-tail.avi", small,
         [](std::vector<RiffChunk> riff) { return JunkBeforePicture(std::move(riff), 100, QByteArray(kJunk, '\0')); },
         FirstPictures(100), kJunk},
        {"random-middle.avi", small,
         [](std::vector<RiffChunk> riff) { return JunkBeforePicture(std::move(riff), 50, Random(kJunk)); },
         FirstPictures(100), kJunk},
    };
    const struct {
        const char* name;
        int frameSize;
        int maxFrames;
    } editions[] = {{"48", kCross48.Size, kUpload48.MaxFrames},
                    {"96", kCross96.Size, kUpload96.MaxFrames},
                    {"48c", kCross48.Size, kUploadRgb.MaxFrames}};
    for (const auto& clip : clips) {
        const QString path = dir.filePath(clip.name);
        std::string error;
        const test::AviResult result = test::WriteAvi(path, clip.spec, &error);
        if (result == test::AviResult::NoEncoder) GTEST_SKIP() << "no " << clip.spec.encoding.codec << " encoder here";
        ASSERT_EQ(result, test::AviResult::Written) << error;
        if (clip.stored) test::WriteFileBytes(path, clip.stored(test::ParseRiff(test::ReadFileBytes(path))));
        const std::vector<int> expected =
            clip.shown.empty() ? NumbersShown(clip.spec, int(clip.spec.time(clip.spec.frameCount - 1) + 1) * 10 /
                                                             clip.spec.framesPerSecond)
                               : clip.shown;
        for (const auto& edition : editions) {
            SCOPED_TRACE(std::string(clip.name) + " for the " + edition.name + " edition");
            Tgifinfo cache;
            const qint64 before = BytesRead();
            try {
                DecodeAnimationFile(cache, 0, dir.path(), clip.name, edition.frameSize, edition.maxFrames);
            } catch (const std::exception& failure) {
                ADD_FAILURE() << failure.what();
            }
            std::vector<int> shown;
            for (int c = 0; c < cache.FrameCount(0); ++c) {
                cache.SelectFrame(0, c);
                shown.push_back(test::CounterShown(cache.Current().Bitmap));
            }
            EXPECT_TRUE(test::ShowsInTurn(shown, expected));
            if (clip.junk > 0 && before >= 0) EXPECT_LT(BytesRead() - before, clip.junk + clip.junk / 4);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoContainer, ::testing::Values(test::kAviMjpeg, test::kAviMpeg4),
                         [](const ::testing::TestParamInfo<test::AviEncoding>& info) {
                             return std::string(info.param.codec);
                         });

}  // namespace
}  // namespace glimora
