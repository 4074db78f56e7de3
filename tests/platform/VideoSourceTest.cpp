#include "platform/media/mediaError.h"
#include "platform/media/videoSource.h"
#include "support/aviWriter.h"
#include "support/fileHelpers.h"
#include "support/riffTree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/cpu.h>
}

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace glimora {
namespace {

using ::testing::HasSubstr;

// The most frames a video may give here: the red/green signs' upload limit.
constexpr int kMaxFrames = 3000;

using Encoding = test::AviEncoding;
const Encoding kRaw = test::kAviRaw;
const Encoding kMjpeg = test::kAviMjpeg;
const Encoding kMpeg4 = test::kAviMpeg4;
// With B frames only: their timing is checked frame by frame elsewhere, here it is compared with
// itself.
const Encoding kMpeg4BFrames = test::kAviMpeg4BFrames;

struct VideoSpec {
    Encoding encoding;
    int framesPerSecond;
    int frameCount;
    // Colour of the upper half of frame i; the lower half is black, so a picture upside down shows.
    std::function<QRgb(int)> colourOf;
    int width = 64;
    int height = 48;
};

// Writes the AVI. Returns false (with a failure added when something other than a missing
// encoder went wrong) when no file was made.
bool WriteAvi(const QString& path, const VideoSpec& spec) {
    const test::AviSpec avi{
        spec.encoding, spec.framesPerSecond, spec.frameCount, spec.width, spec.height, [&spec](int i) {
            QImage picture(spec.width, spec.height, QImage::Format_RGB32);
            picture.fill(qRgb(0, 0, 0));
            for (int y = 0; y < spec.height / 2; ++y)
                for (int x = 0; x < spec.width; ++x) picture.setPixel(x, y, spec.colourOf(i));
            return picture;
        }};
    std::string error;
    switch (test::WriteAvi(path, avi, &error)) {
        case test::AviResult::Written:
            return true;
        case test::AviResult::NoEncoder:
            return false;
        case test::AviResult::Failed:
            break;
    }
    ADD_FAILURE() << error;
    return false;
}

const QRgb kPalette[] = {qRgb(255, 0, 0),     qRgb(0, 255, 0),   qRgb(0, 0, 255),
                         qRgb(255, 255, 255), qRgb(255, 255, 0), qRgb(255, 0, 255)};

// 2.55 s at 20 frames a second, the colour changing every 500 ms (every 10 frames).
VideoSpec ColoursEvery500ms(const Encoding& encoding) {
    return {encoding, 20, 51, [](int i) { return kPalette[i / 10]; }};
}

// 80 ms: two frames at 25 a second.
VideoSpec Short80ms(const Encoding& encoding) {
    return {encoding, 25, 2, [](int) { return kPalette[2]; }};
}

// Lossy codecs move a solid colour by a few steps; the palette's colours are far apart.
::testing::AssertionResult ShowsColour(const QImage& picture, QRgb colour) {
    if (picture.format() != QImage::Format_RGB32) return ::testing::AssertionFailure() << "format " << picture.format();
    const QRgb top = picture.pixel(picture.width() / 2, picture.height() / 4);
    const QRgb bottom = picture.pixel(picture.width() / 2, picture.height() * 3 / 4);
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 24 && std::abs(qGreen(a) - qGreen(b)) <= 24 &&
               std::abs(qBlue(a) - qBlue(b)) <= 24;
    };
    if (near(top, colour) && near(bottom, qRgb(0, 0, 0))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "top " << top << " bottom " << bottom << ", expected top "
                                         << colour << " over black";
}

class VideoSourceTest : public ::testing::TestWithParam<Encoding> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Writes the video, or skips the test when this FFmpeg has no such encoder.
    QString Make(const QString& name, const VideoSpec& spec) {
        const QString path = dir.filePath(name);
        if (!WriteAvi(path, spec)) return {};
        return path;
    }
    QTemporaryDir dir;
};

#define MAKE_OR_SKIP(var, name, spec)     \
    const QString var = Make(name, spec); \
    if (HasFailure()) return;             \
    if (var.isEmpty()) GTEST_SKIP() << "no " << (spec).encoding.codec << " encoder here";

TEST_P(VideoSourceTest, EachCachedFrameShowsThePictureAtItsTime) {
    MAKE_OR_SKIP(path, "colours.avi", ColoursEvery500ms(GetParam()));
    const auto video = OpenVideoSource(path, 48, kMaxFrames);
    EXPECT_EQ(video->DurationMs(), 2550);
    const int count = VideoFrameCount(video->DurationMs());
    ASSERT_EQ(count, 25);
    for (int c = 0; c < count; ++c) {
        const QImage picture = video->PictureAt(VideoFrameTimeMs(c));
        ASSERT_EQ(picture.size(), QSize(48, 48)) << c;
        EXPECT_TRUE(ShowsColour(picture, kPalette[c / 5])) << "frame " << c;
    }
}

TEST_P(VideoSourceTest, PicturesInAnyOrderAreTheLastFrameAtOrBeforeTheTime) {
    MAKE_OR_SKIP(path, "colours.avi", ColoursEvery500ms(GetParam()));
    const auto video = OpenVideoSource(path, 48, kMaxFrames);
    // Frames are 50 ms apart; frame 10, at 500 ms, is the first of the second colour.
    const struct {
        qint64 ms;
        int colour;
    } steps[] = {
        {1730, 3}, {499, 0},  {500, 1},  {10000, 5}, {0, 0},    {2549, 5}, {2499, 4},
        {-20, 0},  {1999, 3}, {2000, 4}, {2400, 4},  {1001, 2}, {999, 1},  {999, 1},
    };
    for (const auto& step : steps)
        EXPECT_TRUE(ShowsColour(video->PictureAt(step.ms), kPalette[step.colour])) << step.ms << " ms";
}

TEST_P(VideoSourceTest, EachVideoHasItsOwnCount) {
    MAKE_OR_SKIP(longer, "long.avi", ColoursEvery500ms(GetParam()));
    MAKE_OR_SKIP(shorter, "short.avi", Short80ms(GetParam()));
    for (int round = 0; round < 2; ++round) {
        const auto first = OpenVideoSource(longer, 48, kMaxFrames);
        EXPECT_EQ(VideoFrameCount(first->DurationMs()), 25);
        EXPECT_TRUE(ShowsColour(first->PictureAt(2400), kPalette[4]));
        const auto second = OpenVideoSource(shorter, 48, kMaxFrames);
        EXPECT_EQ(second->DurationMs(), 80);
        EXPECT_EQ(VideoFrameCount(second->DurationMs()), 1);
        EXPECT_TRUE(ShowsColour(second->PictureAt(VideoFrameTimeMs(0)), kPalette[2]));
        // The first is untouched by the second.
        EXPECT_TRUE(ShowsColour(first->PictureAt(0), kPalette[0]));
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoSourceTest, ::testing::Values(kRaw, kMjpeg, kMpeg4),
                         [](const ::testing::TestParamInfo<Encoding>& info) { return std::string(info.param.codec); });

class VideoSourceAccessTest : public VideoSourceTest {};

// Whatever order pictures are asked in, each is the one playing through the video gives.
TEST_P(VideoSourceAccessTest, AnyOrderGivesThePicturesOfPlayingThrough) {
    // Every frame its own colour, so a picture one frame off shows.
    MAKE_OR_SKIP(
        path, "frames.avi",
        (VideoSpec{GetParam(), 20, 40, [](int i) { return qRgb((i * 37) % 256, (i * 91) % 256, (i * 53) % 256); }}));
    std::vector<QImage> played;
    {
        const auto video = OpenVideoSource(path, 48, kMaxFrames);
        for (int ms = 0; ms < 2000; ms += 50) played.push_back(video->PictureAt(ms));
    }
    const auto video = OpenVideoSource(path, 48, kMaxFrames);
    for (int step : {31, 7, 38, 12, 11, 0, 39, 23, 24, 25, 5, 30, 29, 1}) {
        const QImage picture = video->PictureAt(step * 50 + 25);
        EXPECT_EQ(picture, played[static_cast<size_t>(step)]) << step * 50 + 25 << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoSourceAccessTest,
                         ::testing::Values(kRaw, kMpeg4, kMpeg4BFrames, test::kAviH264BFrames),
                         [](const ::testing::TestParamInfo<Encoding>& info) {
                             return std::string(info.param.codec) + (info.param.bFrames > 0 ? "_bframes" : "");
                         });

TEST(VideoFrameCount, OnePerWholeStepAndAtLeastOne) {
    const struct {
        qint64 durationMs;
        int count;
    } cases[] = {{0, 1},   {80, 1},    {99, 1},      {100, 1}, {199, 1},
                 {200, 2}, {2550, 25}, {60000, 600}, {-5, 1},  {qint64{1} << 40, INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(VideoFrameCount(c.durationMs), c.count) << c.durationMs;
    EXPECT_EQ(VideoFrameTimeMs(0), 0);
    EXPECT_EQ(VideoFrameTimeMs(24), 2400);
}

// The text of the one MediaError raised while opening `path` and reading its first picture.
std::string ErrorReading(const QString& path) {
    try {
        const auto video = OpenVideoSource(path, 48, kMaxFrames);
        video->PictureAt(0);
    } catch (const MediaError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no MediaError for " << path.toStdString();
    return {};
}

TEST(VideoSourceErrors, BrokenFilesGiveOneErrorNamingTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString valid = dir.filePath("valid.avi");
    if (!WriteAvi(valid, ColoursEvery500ms(kRaw))) GTEST_SKIP() << "no rawvideo encoder here";
    const QByteArray bytes = test::ReadFileBytes(valid);
    const qsizetype firstFrame = bytes.indexOf("movi");
    ASSERT_GT(firstFrame, 0);

    QByteArray noise(4096, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    QByteArray riffNoise = QByteArray(
                               "RIFF\x00\x10\x00\x00"
                               "AVI LIST",
                               16) +
                           noise;
    // A WAV file: a container FFmpeg reads, with sound and no picture, and no AVI.
    QByteArray wav(
        "RIFF\x2C\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1F\x00\x00\x80\x3E\x00\x00"
        "\x02\x00\x10\x00"
        "data\x08\x00\x00\x00",
        44);
    wav += QByteArray(8, '\0');

    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty.avi", QByteArray(), "Cannot open video"},
        {"noise.avi", noise, "Cannot open video"},
        {"riff-noise.avi", riffNoise, "Cannot open video"},
        {"headers-only.avi", bytes.left(firstFrame + 4), "Cannot read video"},
        {"sound.avi", wav, "not an AVI video (its content is WAV"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        test::WriteFileBytes(path, c.bytes);
        const std::string text = ErrorReading(path);
        EXPECT_THAT(text, HasSubstr("\"" + path.toStdString() + "\": ")) << c.name;
        EXPECT_THAT(text, HasSubstr(c.reason)) << c.name;
    }
    const QString missing = dir.filePath("missing.avi");
    EXPECT_EQ(ErrorReading(missing), "Cannot open video \"" + missing.toStdString() + "\": No such file or directory");
}

TEST(VideoSourceErrors, NameWithAColonIsAFileNotAProtocol) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = "http:clip.avi";
    if (!WriteAvi(dir.filePath(path), Short80ms(kRaw))) GTEST_SKIP() << "no rawvideo encoder here";
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    std::unique_ptr<VideoSource> video;
    EXPECT_NO_THROW(video = OpenVideoSource(path, 48, kMaxFrames));
    QDir::setCurrent(before);
    ASSERT_TRUE(video);
    EXPECT_TRUE(ShowsColour(video->PictureAt(0), kPalette[2]));
}

// Bytes of every third chunk of pictures overwritten, as a bad disk or transfer leaves them.
QByteArray FlippedInEveryThirdPicture(QByteArray bytes) {
    std::mt19937 random(7);
    qsizetype at = bytes.indexOf("movi") + 4;
    const qsizetype end = bytes.lastIndexOf("idx1");
    for (int chunk = 0; at > 4 && at + 8 <= end; ++chunk) {
        const auto size = static_cast<qsizetype>(qFromLittleEndian<quint32>(bytes.constData() + at + 4));
        if (bytes.mid(at, 4) == "00dc" && chunk % 3 == 1 && size > 8)
            for (int i = 0; i < 10; ++i) bytes[at + 8 + 4 + qsizetype(random() % quint32(size - 4))] ^= char(0xFF);
        at += 8 + size + (size & 1);
    }
    return bytes;
}

// `length` bytes at `percent` of the file made random, made zero, or cut out.
enum class Harm { Random, Zeroed, CutOut };
QByteArray Harmed(QByteArray bytes, Harm harm, int percent, qsizetype length) {
    const qsizetype at = bytes.size() * percent / 100;
    length = std::min(length, bytes.size() - at);
    if (harm == Harm::CutOut) return bytes.remove(at, length);
    std::mt19937 random(static_cast<unsigned>(percent));
    for (qsizetype i = at; i < at + length; ++i) bytes[i] = harm == Harm::Zeroed ? '\0' : static_cast<char>(random());
    return bytes;
}

// Every frame of the video, read in order, sampled at `side` x `side` points.
std::vector<QImage> AllFrames(const QString& path, int side) {
    const auto video = OpenVideoSource(path, side, kMaxFrames);
    std::vector<QImage> frames;
    for (int c = 0; c < VideoFrameCount(video->DurationMs()); ++c)
        frames.push_back(video->PictureAt(VideoFrameTimeMs(c)));
    return frames;
}

// A damaged clip gives the same frames on every opening, on any number of cores: FFmpeg's
// decoding threads must not decide how the damage is concealed. Clips with reordered pictures,
// damaged in several ways at several places, each read on 1, 2, 4 and 8 cores.
TEST(VideoSourceDamage, DamagedClipGivesTheSameFramesOnAnyCores) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // FFmpeg's count of cores, as the source reads it, given back whatever ends the test.
    const std::unique_ptr<void, void (*)(void*)> cores(nullptr, [](void*) { av_cpu_force_count(0); });
    constexpr int kWidth = 320, kHeight = 180, kPictures = 150;
    // Sampled at every column, so that any concealed block shows.
    constexpr int kSide = kWidth;
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> damage;
    } damages[] = {
        {"random-10", [](const QByteArray& b) { return Harmed(b, Harm::Random, 10, 2000); }},
        {"random-30", [](const QByteArray& b) { return Harmed(b, Harm::Random, 30, 2000); }},
        {"random-50", [](const QByteArray& b) { return Harmed(b, Harm::Random, 50, 2000); }},
        {"random-90", [](const QByteArray& b) { return Harmed(b, Harm::Random, 90, 2000); }},
        {"zeroed-60", [](const QByteArray& b) { return Harmed(b, Harm::Zeroed, 60, 4000); }},
        {"cut-40", [](const QByteArray& b) { return Harmed(b, Harm::CutOut, 40, 3000); }},
        {"flipped", FlippedInEveryThirdPicture},
    };
    for (const Encoding& encoding : {kMpeg4BFrames, test::kAviH264BFrames}) {
        const QString clean = dir.filePath(QStringLiteral("%1.avi").arg(QLatin1String(encoding.codec)));
        // Stripes and texture that move, so that a block concealed from the wrong place shows.
        const test::AviSpec spec{
            encoding, 25, kPictures, kWidth, kHeight, [](int i) {
                QImage picture(kWidth, kHeight, QImage::Format_RGB32);
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        picture.setPixel(x, y,
                                         qRgb((x + 3 * i) * 8 % 256, (y + i) * 4 % 256, (x * y / 7 + 5 * i) % 256));
                return picture;
            }};
        std::string error;
        const test::AviResult made = test::WriteAvi(clean, spec, &error);
        if (made == test::AviResult::NoEncoder) continue;
        ASSERT_EQ(made, test::AviResult::Written) << error;
        const QByteArray bytes = test::ReadFileBytes(clean);
        for (const auto& damage : damages) {
            const std::string name = std::string(encoding.codec) + " " + damage.name;
            SCOPED_TRACE(name);
            const QString path = dir.filePath(QStringLiteral("damaged-%1.avi").arg(QString::fromStdString(name)));
            test::WriteFileBytes(path, damage.damage(bytes));
            av_cpu_force_count(1);
            const std::vector<QImage> alone = AllFrames(path, kSide);
            EXPECT_GE(alone.size(), size_t{kPictures / 25 * 10 - 1});
            for (const int cores : {2, 4, 8}) {
                av_cpu_force_count(cores);
                const std::vector<QImage> frames = AllFrames(path, kSide);
                ASSERT_EQ(frames.size(), alone.size()) << cores << " cores";
                std::vector<size_t> differing;
                for (size_t c = 0; c < frames.size(); ++c)
                    if (frames[c] != alone[c]) differing.push_back(c);
                EXPECT_THAT(differing, ::testing::IsEmpty()) << "frames differing on " << cores << " cores";
            }
        }
    }
}

// The picture size an AVI's headers give, for the memory a decoding of it holds: the main
// header's, else the stream's own, else the largest a video may have; none for other files.
TEST(AviPictureSize, FromTheMainHeaderTheStreamOrTheLargestAllowed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString written = dir.filePath("written.avi");
    if (!WriteAvi(written, Short80ms(kRaw))) GTEST_SKIP() << "no rawvideo encoder here";
    const QByteArray avi = test::ReadFileBytes(written);
    const qsizetype header = avi.indexOf("avih") + 8, format = avi.indexOf("strf") + 8;
    auto patched = [&avi](std::initializer_list<std::pair<qsizetype, int32_t>> values) {
        QByteArray bytes = avi;
        for (const auto& [at, value] : values) test::PutInt32(bytes, at, value);
        return bytes;
    };
    const QSize largest(kMaxVideoSide, int(kMaxVideoPixels / kMaxVideoSide));
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"honest.avi", avi, QSize(64, 48)},
        {"stream-only.avi", patched({{header + 32, 0}, {header + 36, 0}, {format + 4, 320}, {format + 8, 240}}),
         QSize(320, 240)},
        {"stream-top-down.avi", patched({{header + 32, 0}, {header + 36, 0}, {format + 4, 320}, {format + 8, -240}}),
         QSize(320, 240)},
        {"stream-larger.avi", patched({{format + 4, 1280}, {format + 8, 720}}), QSize(1280, 720)},
        {"no-size.avi", patched({{header + 32, 0}, {header + 36, 0}, {format + 4, 0}, {format + 8, 0}}), largest},
        {"past-the-limit.avi", patched({{header + 32, 16384}, {header + 36, 16384}}), largest},
        {"not-avi.avi", QByteArray("RIFF\x04\x00\x00\x00WAVE", 12), QSize()},
        {"empty.avi", QByteArray(), QSize()},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        test::WriteFileBytes(path, c.bytes);
        EXPECT_EQ(AviPictureSize(path), c.size) << c.name;
    }
}

// A clip cut short, or written over, while its frames are being read ends in an error naming it,
// not in its last picture shown for the rest of its length.
TEST(VideoSourceChanges, FileChangedWhileReadIsAFailureNamingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    enum class Change { CutToATenth, CopiedOver };
    const struct {
        const char* name;
        Encoding encoding;
        bool dropIndex;
        Change change;
    } cases[] = {
        {"mjpeg-cut.avi", kMjpeg, false, Change::CutToATenth},
        {"mjpeg-no-index-cut.avi", kMjpeg, true, Change::CutToATenth},
        {"mpeg4-cut.avi", kMpeg4, false, Change::CutToATenth},
        {"h264-cut.avi", test::kAviH264BFrames, false, Change::CutToATenth},
        {"mjpeg-copied-over.avi", kMjpeg, false, Change::CopiedOver},
        {"mpeg4-copied-over.avi", kMpeg4, false, Change::CopiedOver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 10 s, a picture of its own colour every 100 ms.
        const QString path = dir.filePath(c.name);
        if (!WriteAvi(path, {c.encoding, 10, 100, [](int i) { return kPalette[i % 6]; }})) continue;
        QByteArray bytes = test::ReadFileBytes(path);
        if (c.dropIndex) {
            const qsizetype index = bytes.lastIndexOf("idx1");
            ASSERT_GT(index, 0);
            bytes.truncate(index);
            test::WriteFileBytes(path, bytes);
        }
        const auto video = OpenVideoSource(path, 48, kMaxFrames);
        ASSERT_EQ(VideoFrameCount(video->DurationMs()), 100);
        for (int frame = 0; frame < 10; ++frame)
            EXPECT_TRUE(ShowsColour(video->PictureAt(VideoFrameTimeMs(frame)), kPalette[frame % 6]));
        // Past the file system's clock step, so that the change shows in the file's time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QFile file(path);
        if (c.change == Change::CutToATenth) {
            ASSERT_TRUE(file.resize(bytes.size() / 10));
        } else {
            // Another clip of the same size, written over this one in place.
            QByteArray other = bytes;
            for (qsizetype i = bytes.indexOf("movi"); i >= 0 && i < other.size(); i += 97) other[i] = char(~other[i]);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_EQ(file.write(other), other.size());
            file.close();
        }
        std::string error;
        int shown = 10;
        for (; shown < 100 && error.empty(); ++shown) {
            try {
                video->PictureAt(VideoFrameTimeMs(shown));
            } catch (const MediaError& failure) {
                error = failure.what();
            }
        }
        EXPECT_EQ(error, "Cannot read video \"" + path.toStdString() + "\": it changed while it was read");
    }
}

// How a decoding ended once its stop flag was set, and how long after.
struct Ended {
    bool stopped = false;
    std::string failure;
    qint64 msAfterFlag = -1;
};

// Opens the video on a thread of its own and reads its frames in order, round after round (for
// 30 s at most), until something ends it; the stop flag is set `flagAfterMs` in.
Ended ReadUntilStopped(const QString& path, int flagAfterMs) {
    std::atomic<bool> stop{false};
    std::atomic<qint64> endedAt{-1};
    Ended ended;
    QElapsedTimer clock;
    clock.start();
    std::thread worker([&] {
        try {
            const auto video = OpenVideoSource(path, 48, kMaxFrames, &stop);
            const int frames = VideoFrameCount(video->DurationMs());
            while (clock.elapsed() < 30000)
                for (int c = 0; c < frames; ++c) video->PictureAt(VideoFrameTimeMs(c));
            ended.failure = "never stopped";
        } catch (const DecodingStopped&) {
            ended.stopped = true;
        } catch (const MediaError& failure) {
            ended.failure = failure.what();
        }
        endedAt = clock.elapsed();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(flagAfterMs));
    const qint64 flaggedAt = clock.elapsed();
    stop = true;
    worker.join();
    ended.msAfterFlag = endedAt - flaggedAt;
    return ended;
}

// A clip whose headers claim 4096 x 2160 uncompressed pictures, so that what it may cost to read
// is large: of its pictures (the first of a small clip, or none) and `emptyChunks` empty chunks
// after them, and then nothing but zeros to 2 GB, a hole of the file system. No counts, no index.
QString SparseClip(const QString& path, bool picture, int emptyChunks) {
    const QString written = path + ".written";
    if (!WriteAvi(written, Short80ms(kRaw))) return {};
    std::vector<test::RiffChunk> riff = test::ParseRiff(test::ReadFileBytes(written));
    test::RiffChunk& top = riff.front();
    QByteArray& header = top.Find("avih")->data;
    QByteArray& format = top.Find("strf")->data;
    test::PutInt32(header, 16, 0);
    test::PutInt32(header, 32, 4096);
    test::PutInt32(header, 36, 2160);
    test::PutInt32(top.Find("strh")->data, 32, 0);
    test::PutInt32(format, 4, 4096);
    test::PutInt32(format, 8, 2160);
    test::PutInt32(format, 20, 4096 * 2160 * 3);
    std::erase_if(top.children, [](const test::RiffChunk& chunk) { return chunk.id == "idx1"; });
    std::vector<test::RiffChunk>& movi = top.Find("LIST", "movi")->children;
    std::vector<test::RiffChunk> kept;
    for (const test::RiffChunk& chunk : movi)
        if (picture && kept.empty() && chunk.id.startsWith("00d")) kept.push_back(chunk);
    movi = kept;
    QByteArray bytes = test::WriteRiff(riff);
    for (int i = 0; i < emptyChunks; ++i) bytes += QByteArray("00dc\0\0\0\0", 8);
    constexpr qint64 kSize = qint64{2} << 30;
    const qint64 moviAt = top.Find("LIST", "movi")->at;
    test::PutInt32(bytes, 4, int32_t(quint32(kSize - 8)));
    test::PutInt32(bytes, moviAt + 4, int32_t(quint32(kSize - moviAt - 8)));
    test::WriteFileBytes(path, bytes);
    QFile file(path);
    EXPECT_TRUE(file.resize(kSize));
    return path;
}

// Setting the stop flag ends a decoding soon, whatever it is doing: FFmpeg's search of the
// streams, the length scan of a recording without counts, the reading of frames.
TEST(VideoSourceStop, FlagEndsEveryPhaseSoon) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString frames = dir.filePath("frames.avi");
    if (!WriteAvi(frames, {kMjpeg, 20, 200, [](int i) { return kPalette[i % 6]; }}))
        GTEST_SKIP() << "no mjpeg encoder here";
    const struct {
        const char* phase;
        QString path;
    } cases[] = {
        {"probing", SparseClip(dir.filePath("no-picture.avi"), false, 0)},
        {"length scan", SparseClip(dir.filePath("one-picture.avi"), true, 1 << 20)},
        {"decoding", frames},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.path.isEmpty()) << c.phase;
        const Ended ended = ReadUntilStopped(c.path, 300);
        EXPECT_TRUE(ended.stopped) << c.phase << ": " << ended.failure;
        // Generous, for a loaded machine and a sanitized build: a release build takes a few
        // milliseconds.
        EXPECT_LT(ended.msAfterFlag, 2000) << c.phase;
        std::printf("%s: stopped %lld ms after the flag\n", c.phase, static_cast<long long>(ended.msAfterFlag));
    }
}

}  // namespace
}  // namespace glimora
