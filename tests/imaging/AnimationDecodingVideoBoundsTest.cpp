// What a hostile ".AVI" may cost: each file below is decoded by a child process of this program
// whose CPU time (2 s past its start-up, three times that in a sanitized build, whose own code runs
// several times slower) and memory (512 MB) are capped by the system, so a file that costs more
// kills the child instead of passing on a fast machine. Every edition's frame size and upload
// frame limit is tried.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

#include "editions/colour/uploadWireRgb.h"
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "imaging/animationDecoder.h"
#include "imaging/listUnit.h"
#include "platform/media/mediaError.h"
#include "support/aviWriter.h"
#include "support/fileHelpers.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMORA_UNDER_ASAN 1
#endif
#endif

namespace glimora {
namespace {

#ifdef GLIMORA_UNDER_ASAN
constexpr int kCpuSeconds = 6;
#else
constexpr int kCpuSeconds = 2;
#endif
constexpr int kMemoryMb = 512;
constexpr const char* kFileVariable = "GLIMORA_VIDEO_BOUNDS_FILE";
constexpr const char* kSizeVariable = "GLIMORA_VIDEO_BOUNDS_SIZE";
constexpr const char* kFramesVariable = "GLIMORA_VIDEO_BOUNDS_FRAMES";

// Each edition's frame size and upload frame limit.
struct Edition {
    int frameSize;
    int maxFrames;
};
const Edition kEditions[] = {
    {kCross48.Size, kUpload48.MaxFrames}, {kCross96.Size, kUpload96.MaxFrames}, {kCross48.Size, kUploadRgb.MaxFrames}};

void Put16(QByteArray& bytes, int value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A GIF of `frames` one-pixel frames on a width × height screen, each with a 100 ms delay when
// there are several: tiny files that declare huge or many pictures.
QByteArray GifScreen(int width, int height, int frames) {
    QByteArray bytes("GIF89a");
    Put16(bytes, width);
    Put16(bytes, height);
    bytes += QByteArray("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9);
    for (int i = 0; i < frames; ++i) {
        if (frames > 1) bytes += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        bytes += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    }
    return bytes + ';';
}

// What a child may answer for a file: decoded, or refused with a text holding `refusal`.
struct Fixture {
    QString name;
    QByteArray bytes;
    const char* refusal;  // null: decoding may succeed, or fail with any error naming the file
    // A file of this size (when given), whose bytes past `bytes` are a hole of the file system but
    // for `tail` at its end: huge chunks that cost nothing to store.
    qint64 sparseSize = 0;
    QByteArray tail = {};
    int decoded = 0;  // when given, the frames it must give
};

// The file of `head` and a hole to `size` bytes, `tail` at its end.
void WriteSparse(const QString& path, const QByteArray& head, qint64 size, const QByteArray& tail) {
    test::WriteFileBytes(path, head);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(size - tail.size()));
    ASSERT_TRUE(file.seek(size - tail.size()));
    ASSERT_EQ(file.write(tail), tail.size());
}

// The clip's headers and its list of pictures holding one chunk of `chunkSize` bytes (a hole),
// with the sizes of the RIFF and of the list over it and the `tail` after it: the bytes before
// the hole; `size` is set to the file's.
QByteArray OneChunk(const QByteArray& clip, qint64 chunkSize, const QByteArray& tail, qint64& size) {
    const qsizetype movi = clip.indexOf("movi");
    QByteArray head = clip.left(movi + 4) + "00dc";
    size = head.size() + 4 + chunkSize + tail.size();
    test::PutInt32(head, 4, int32_t(quint32(size - 8)));
    test::PutInt32(head, movi - 4, int32_t(quint32(4 + 8 + chunkSize)));
    head += QByteArray(4, '\0');
    test::PutInt32(head, head.size() - 4, int32_t(quint32(chunkSize)));
    return head;
}

// The child's side: decodes the file named by the environment under the caps and prints the
// outcome. Skipped in an ordinary run.
TEST(VideoBoundsChild, DecodesOneFileUnderTheCaps) {
    const QString file = qEnvironmentVariable(kFileVariable);
    if (file.isEmpty()) GTEST_SKIP() << "run by VideoBounds only";
    const int size = qEnvironmentVariableIntValue(kSizeVariable);
    const int maxFrames = qEnvironmentVariableIntValue(kFramesVariable);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const rlim_t used = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1);
    const rlimit cpu{used + kCpuSeconds, used + kCpuSeconds + 1};
    ASSERT_EQ(setrlimit(RLIMIT_CPU, &cpu), 0);
#ifndef GLIMORA_UNDER_ASAN
    // The sanitizer's shadow memory would count here; under it the RSS cap of ASAN_OPTIONS holds.
    const rlimit data{rlim_t{kMemoryMb} << 20, rlim_t{kMemoryMb} << 20};
    ASSERT_EQ(setrlimit(RLIMIT_DATA, &data), 0);
#endif
    Tgifinfo cache;
    const QFileInfo info(file);
    try {
        DecodeAnimationFile(cache, 0, info.path(), info.fileName(), size, maxFrames);
        std::printf("outcome: decoded %d\n", cache.FrameCount(0));
    } catch (const MediaError& error) {
        std::printf("outcome: refused %s\n", error.what());
        EXPECT_EQ(cache.FrameCount(0), 0);
    }
    std::fflush(stdout);
}

class VideoBounds : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::unique_ptr<QProcess> Start(const QString& path, const Edition& edition) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kFileVariable, path);
        env.insert(kSizeVariable, QString::number(edition.frameSize));
        env.insert(kFramesVariable, QString::number(edition.maxFrames));
        // The child runs its one test, whatever share of the tests this process runs.
        env.remove("GTEST_TOTAL_SHARDS");
        env.remove("GTEST_SHARD_INDEX");
        // A small quarantine, so that the RSS cap measures what the decoder holds, not what the
        // sanitizer keeps of freed blocks.
        env.insert("ASAN_OPTIONS",
                   QStringLiteral("hard_rss_limit_mb=%1:quarantine_size_mb=16:detect_leaks=1").arg(kMemoryMb));
        process->setProcessEnvironment(env);
        process->start(QCoreApplication::applicationFilePath(),
                       {"--gtest_filter=VideoBoundsChild.*", "--gtest_brief=1"});
        return process;
    }

    QTemporaryDir dir;
};

TEST_F(VideoBounds, HostileFilesAreDecodedOrRefusedWithinTheCaps) {
    std::string error;
    auto changing = [](int i) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(qRgb(i * 6 % 256, 255 - i * 6 % 256, 90));
        return picture;
    };
    const QString valid = dir.filePath("valid.avi");
    const test::AviResult made = test::WriteAvi(valid, {test::kAviMpeg4, 20, 40, 64, 48, changing}, &error);
    if (made == test::AviResult::NoEncoder) GTEST_SKIP() << "no mpeg4 encoder here";
    ASSERT_EQ(made, test::AviResult::Written) << error;
    const QByteArray avi = test::ReadFileBytes(valid);
    const QString keyed = dir.filePath("keyed.avi");
    const test::AviResult keyedMade = test::WriteAvi(keyed, {test::kAviMjpeg, 20, 40, 64, 48, changing}, &error);
    if (keyedMade == test::AviResult::NoEncoder) GTEST_SKIP() << "no mjpeg encoder here";
    ASSERT_EQ(keyedMade, test::AviResult::Written) << error;
    QByteArray mjpeg = test::ReadFileBytes(keyed);
    // The same cut short (no index, no counts), 3 GB of a hole after its picture 19 and the
    // others after that: past 2 GB of bytes that hold no chunk, the clip ends at picture 19.
    QByteArray cut = mjpeg.left(mjpeg.lastIndexOf("idx1"));
    test::PutInt32(cut, cut.indexOf("avih") + 8 + 16, 0);
    test::PutInt32(cut, cut.indexOf("strh") + 8 + 32, 0);
    qsizetype picture20 = cut.indexOf("movi");
    for (int n = 0; n <= 20 && picture20 > 0; ++n) picture20 = cut.indexOf("00dc", picture20 + 4);
    ASSERT_GT(picture20, 0);
    // Counts of one picture, which the index confirms.
    test::PutInt32(mjpeg, mjpeg.indexOf("avih") + 8 + 16, 1);
    test::PutInt32(mjpeg, mjpeg.indexOf("strh") + 8 + 32, 1);
    // One chunk of 1900 MB after the headers of 64 x 48 pictures; and one of 800 MB that the
    // index names.
    qint64 hugeSize = 0, indexedSize = 0;
    const QByteArray huge = OneChunk(avi, qint64{1900} << 20, {}, hugeSize);
    QByteArray index(
        "idx1\x10\x00\x00\x00"
        "00dc\x10\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00",
        24);
    test::PutInt32(index, 20, int32_t(qint64{800} << 20));
    const QByteArray indexed = OneChunk(mjpeg, qint64{800} << 20, index, indexedSize);
    // 30 s of pictures, whose rate is then made a hundred times what it is: 0.3 s.
    const QString many = dir.filePath("many.avi");
    ASSERT_EQ(test::WriteAvi(many, {test::kAviMpeg4, 20, 600, 64, 48, changing}, &error), test::AviResult::Written)
        << error;
    QByteArray dense = test::ReadFileBytes(many);
    ASSERT_GT(dense.indexOf("strh"), 0);
    test::PutInt32(dense, dense.indexOf("strh") + 8 + 24, 2000);
    test::PutInt32(dense, dense.indexOf("avih") + 8, 500);
    // The same 600 pictures in 0.3 s, at the start of a length of 14.5 s: over the whole length
    // they would be few enough, but the first frames cannot spend what the later ones may.
    QByteArray frontLoaded = dense;
    test::PutInt32(frontLoaded, frontLoaded.indexOf("strh") + 8 + 32, 29000);
    test::PutInt32(frontLoaded, frontLoaded.indexOf("avih") + 8 + 16, 29000);
    const qsizetype header = avi.indexOf("avih"), stream = avi.indexOf("strh"), format = avi.indexOf("strf");
    ASSERT_GT(header, 0);
    ASSERT_GT(stream, 0);
    ASSERT_GT(format, 0);
    auto patched = [&avi](std::initializer_list<std::pair<qsizetype, int32_t>> values) {
        QByteArray bytes = avi;
        for (const auto& [at, value] : values) test::PutInt32(bytes, at, value);
        return bytes;
    };
    QByteArray noise(8192, '\0');
    uint32_t seed = 12345;
    for (char& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }

    const std::vector<Fixture> fixtures = {
        // GIFs renamed: FFmpeg would read each as a video of huge pictures.
        {"gif-16384x4096.avi", GifScreen(16384, 4096, 1), "not an AVI video"},
        {"gif-1000-frames-8192x8192.avi", GifScreen(8192, 8192, 1000), "not an AVI video"},
        {"gif-10000-frames-2000x2000.avi", GifScreen(2000, 2000, 10000), "not an AVI video"},
        {"noise.avi", noise, "Cannot open video"},
        {"riff-noise.avi",
         QByteArray("RIFF\x00\x20\x00\x00"
                    "AVI LIST",
                    16) +
             noise,
         "Cannot open video"},
        {"cut-headers.avi", avi.left(avi.indexOf("movi") + 4), "Cannot read video"},
        {"cut-half.avi", avi.left(avi.size() / 2), nullptr},
        {"cut-before-index.avi", avi.left(avi.indexOf("idx1")), nullptr},
        // The main header and the picture's format both claim 16384 × 16384 pixels.
        {"huge-picture.avi",
         patched(
             {{header + 8 + 32, 16384}, {header + 8 + 36, 16384}, {format + 8 + 4, 16384}, {format + 8 + 8, 16384}}),
         "Image too large (16384 x 16384)"},
        // A picture within the side limit, past the pixel budget.
        {"wide-picture.avi", patched({{format + 8 + 4, 4096}, {format + 8 + 8, 4096}}),
         "Image too large (4096 x 4096)"},
        // 40 pictures whose headers count 48 minutes of them (57600 at 20 a second), or 2^31 - 1:
        // their index gives the length.
        {"long-still.avi", patched({{header + 8 + 16, 57600}, {stream + 8 + 32, 57600}}), nullptr},
        {"years.avi", patched({{header + 8 + 16, 0x7FFFFFFF}, {stream + 8 + 32, 0x7FFFFFFF}}), nullptr},
        // 600 pictures in 0.3 s: 2000 a second.
        {"dense.avi", dense, "it holds far more to decode than its length justifies"},
        {"front-loaded.avi", frontLoaded, "it holds far more to decode than its length justifies"},
        {"huge-chunk.avi", huge, "it holds a chunk larger than a picture of 64 x 48 takes", hugeSize},
        {"huge-indexed-chunk.avi", indexed, "it holds a chunk larger than a picture of 64 x 48 takes", indexedSize,
         index},
        {"junk-past-2gb.avi", cut.left(picture20), nullptr, (qint64{3} << 30) + cut.size(), cut.mid(picture20), 10},
    };
    for (const Fixture& fixture : fixtures) {
        if (fixture.sparseSize > 0)
            WriteSparse(dir.filePath(fixture.name), fixture.bytes, fixture.sparseSize, fixture.tail);
        else
            test::WriteFileBytes(dir.filePath(fixture.name), fixture.bytes);
    }

    struct Run {
        const Fixture* fixture;
        const Edition* edition;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Run> runs;
    for (const Fixture& fixture : fixtures)
        for (const Edition& edition : kEditions) runs.push_back({&fixture, &edition, nullptr});
    // A few at a time: each child is a sanitized program starting up.
    for (size_t first = 0; first < runs.size(); first += 4) {
        const size_t end = std::min(first + 4, runs.size());
        for (size_t i = first; i < end; ++i)
            runs[i].process = Start(dir.filePath(runs[i].fixture->name), *runs[i].edition);
        for (size_t i = first; i < end; ++i) {
            QProcess& process = *runs[i].process;
            const Fixture& fixture = *runs[i].fixture;
            SCOPED_TRACE(fixture.name.toStdString() + " at " + std::to_string(runs[i].edition->frameSize) + ", " +
                         std::to_string(runs[i].edition->maxFrames) + " frames");
            const bool finished = process.waitForFinished(120000);
            if (!finished) process.kill();
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            const QString err = QString::fromUtf8(process.readAllStandardError());
            // Killed by SIGXCPU (the CPU cap) or aborted by the sanitizer's RSS cap.
            ASSERT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
                << "exit " << process.exitCode() << "\n"
                << out.toStdString() << err.toStdString();
            const qsizetype at = out.indexOf("outcome: ");
            ASSERT_GE(at, 0) << out.toStdString();
            const QString outcome = out.mid(at + 9).section('\n', 0, 0);
            if (fixture.refusal != nullptr) {
                EXPECT_THAT(outcome.toStdString(), ::testing::StartsWith("refused "));
                EXPECT_THAT(outcome.toStdString(), ::testing::HasSubstr(fixture.refusal));
            }
            if (fixture.decoded > 0)
                EXPECT_EQ(outcome.toStdString(), "decoded " + std::to_string(fixture.decoded));
            else if (outcome.startsWith("refused "))
                EXPECT_TRUE(outcome.contains(dir.filePath(fixture.name))) << outcome.toStdString();
            else
                EXPECT_THAT(outcome.toStdString(), ::testing::MatchesRegex("decoded [1-9][0-9]*"));
        }
    }
}

}  // namespace
}  // namespace glimora
