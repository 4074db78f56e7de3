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

#include "editions/edition48.h"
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

// A recording cut short (no counts, no index) with `size` bytes of zeros before picture `at`, as
// a recorder leaves where it reserved room it never used.
QByteArray ZerosBeforePicture(std::vector<RiffChunk> riff, int at, qsizetype size) {
    DropIndex(riff);
    SetCounts(riff, 0);
    QByteArray bytes = WriteRiff(riff);
    bytes.insert(Pictures(riff).at(static_cast<size_t>(at))->at, QByteArray(size, '\0'));
    for (const qsizetype sizeAt : {qsizetype{4}, riff.front().Find("LIST", "movi")->at + 4})
        test::PutInt32(bytes, sizeAt, test::Int32At(bytes, sizeAt) + static_cast<int32_t>(size));
    return bytes;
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

INSTANTIATE_TEST_SUITE_P(Codecs, VideoContainer, ::testing::Values(test::kAviMjpeg, test::kAviMpeg4),
                         [](const ::testing::TestParamInfo<test::AviEncoding>& info) {
                             return std::string(info.param.codec);
                         });

}  // namespace
}  // namespace glimora
