// The animation-frames tool: what it writes and prints, and that broken files end in an error
// rather than a crash.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "editions/edition48.h"
#include "editions/edition96.h"
#include "imaging/animationDecoder.h"
#include "imaging/animationTestFiles.h"
#include "imaging/listUnit.h"
#include "imaging/readCrossimage.h"
#include "support/aviWriter.h"
#include "support/fileHelpers.h"
#include "support/toolRun.h"

namespace glimora {
namespace {

using ::testing::HasSubstr;

using test::FinishTool;
using test::kSanitizerExit;
using test::ToolRun;

// ANIMATION_FRAMES_TOOL supplies the tool's path. The process is returned still running so that
// callers can start several before waiting.
std::unique_ptr<QProcess> StartTool(const QStringList& arguments) {
    return test::StartTool(QStringLiteral(ANIMATION_FRAMES_TOOL), arguments);
}

// Starts the tool and waits for its exit code, output and error text.
ToolRun RunTool(const QStringList& arguments) { return FinishTool(*StartTool(arguments)); }

// The tool's output is compared with what DecodeAnimationFile puts into this fixture's own cache
// for the same file.
class AnimationFramesTool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) { test::WriteFileBytes(Path(name), bytes); }
    // The frames the editor of the edition of that frame size decodes.
    int DecodeHere(const QString& name, int size) {
        // The frame limit follows the edition: kUpload96 for size 96, kUpload48 for any other
        // size.
        DecodeAnimationFile(cache, 0, dir.path(), name, size, (size == 96 ? kUpload96 : kUpload48).MaxFrames);
        return cache.FrameCount(0);
    }

    QTemporaryDir dir;
    Tgifinfo cache;
};

// Without --edition the tool decodes at 48. It prints one line per frame and, with --led, writes
// two files per frame, the picture as PPM and the LED bytes.
TEST_F(AnimationFramesTool, WritesEveryCachedFrameAsPpmAndLedBytes) {
    Write("anim.gif", test::GifBytes(test::MixedAnimation(3, 5)));
    Write("still.BMP", test::EncodeImage(test::StillPicture(), "bmp"));
    TreadCrossimage encoder(kCross48);
    // Col and Trow are set to 48 to match the 48-pixel frames the tool decodes here.
    encoder.Col = encoder.Trow = 48;
    for (const char* name : {"anim.gif", "still.BMP"}) {
        SCOPED_TRACE(name);
        const QString out = Path(QStringLiteral("out-") + name);
        const ToolRun run = RunTool({Path(name), out, "--led"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        const int frames = DecodeHere(name, 48);
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), frames);
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 2 * frames);
        bool anyLit = false;
        for (int i = 0; i < frames; ++i) {
            cache.SelectFrame(0, i);
            const gfx::Bitmap& frame = cache.Current().Bitmap;
            // Frame 3 becomes "frame-0003": four digits, zero-padded, in base 10.
            const QString base = QStringLiteral("frame-%1").arg(i, 4, 10, QLatin1Char('0'));
            EXPECT_EQ(lines[i],
                      QStringLiteral("%1 number %2 %3x%4").arg(base).arg(i).arg(frame.width()).arg(frame.height()));
            const QImage ppm(QDir(out).filePath(base + ".ppm"), "PPM");
            EXPECT_TRUE(test::SamePixels(frame, ppm)) << base.toStdString();
            encoder.SetBitMap(frame);
            encoder.EncodePicture();
            // The expected LED bytes come from encoding the same cached frame here; the file must
            // hold exactly one LedFrame with identical bytes.
            const LedFrame expected = PictureFrame(encoder);
            const QByteArray led = test::ReadFileBytes(QDir(out).filePath(base + ".led"));
            ASSERT_EQ(led.size(), qsizetype(sizeof expected)) << base.toStdString();
            EXPECT_EQ(std::memcmp(led.constData(), &expected, sizeof expected), 0) << base.toStdString();
            // Requires a non-zero byte in some frame, so that matching files of nothing but zeros
            // cannot pass the test.
            anyLit = anyLit || led.count('\0') != led.size();
        }
        EXPECT_TRUE(anyLit) << "the pictures light some LEDs";
    }
}

TEST_F(AnimationFramesTool, EditionSetsTheSizeOfStillPictures) {
    Write("still.jpg", test::EncodeImage(test::StillPicture(), "jpg"));
    // --edition 96 stretches the still picture to 96 x 96, and the single printed line shows it.
    const ToolRun run = RunTool({Path("still.jpg"), Path("out"), "--edition", "96"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "frame-0000 number 0 96x96\n");
    DecodeHere("still.jpg", 96);
    cache.SelectFrame(0, 0);
    EXPECT_TRUE(test::SamePixels(cache.Current().Bitmap, QImage(QDir(Path("out")).filePath("frame-0000.ppm"))));
}

TEST_F(AnimationFramesTool, FailureExitsWithTheErrorText) {
    // A file of only a header fails with exit 1, nothing on stdout, the exact message on stderr
    // and no file in the output folder.
    Write("broken.gif", "GIF89a");
    const ToolRun run = RunTool({Path("broken.gif"), Path("out")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err, QStringLiteral("Cannot read GIF file \"%1\": Premature end of data\n").arg(Path("broken.gif")));
    EXPECT_TRUE(QDir(Path("out")).entryList(QDir::Files).isEmpty());

    // A bitmap holding 4 of its 48 x 48 pixels gives no black frame.
    QImage picture(48, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    Write("cut.bmp", test::EncodeImage(picture, "bmp").left(66));
    const ToolRun cut = RunTool({Path("cut.bmp"), Path("out")});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_TRUE(cut.out.isEmpty());
    EXPECT_EQ(cut.err, QStringLiteral("Cannot read BMP file \"%1\": The file is cut short: pixels are missing\n")
                           .arg(Path("cut.bmp")));
    EXPECT_TRUE(QDir(Path("out")).entryList(QDir::Files).isEmpty());

    // A missing file also exits with 1, and the message quotes the bare name.
    const ToolRun missing = RunTool({Path("none.bmp"), Path("out")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err.toStdString(), HasSubstr("\"none.bmp\" not found"));
    // Another kind is no error: no frame.
    Write("notes.txt", "text");
    const ToolRun other = RunTool({Path("notes.txt"), Path("out")});
    // A file of no decodable kind exits with 0 and prints no frame.
    EXPECT_EQ(other.exitCode, 0);
    EXPECT_TRUE(other.out.isEmpty());

    // An unsupported edition exits with 2, so callers can tell a bad argument from a failed
    // decode.
    EXPECT_EQ(RunTool({Path("notes.txt"), Path("out"), "--edition", "50"}).exitCode, 2);
}

// Truncations and damaged header fields of each kind of file: every one ends in frames or in one
// error line naming the file, never in a crash or a sanitizer report.
TEST_F(AnimationFramesTool, BrokenFilesEndInAnErrorNotACrash) {
    // The BMP and JPEG sources are scaled to 40 x 30 to keep the files small.
    const QByteArray gif = test::GifBytes(test::MixedAnimation(5, 4));
    const QByteArray bmp = test::EncodeImage(test::StillPicture().scaled(40, 30), "bmp");
    const QByteArray jpg = test::EncodeImage(test::StillPicture().scaled(40, 30), "jpg");
    std::string aviError;
    const test::AviResult made = test::WriteAvi(
        Path("source.avi"),
        {test::kAviMjpeg, 10, 6, 32, 24, [](int i) { return test::StillPicture().scaled(32, 24 + i); }}, &aviError);
    ASSERT_NE(made, test::AviResult::Failed) << aviError;
    // Only a written AVI adds cases. Any result other than Written or Failed leaves the bytes
    // empty and the AVI cases out.
    const QByteArray avi = made == test::AviResult::Written ? test::ReadFileBytes(Path("source.avi")) : QByteArray();

    auto patched = [](QByteArray bytes, qsizetype at, const QByteArray& with) {
        // A patch that would run past the end is dropped, returning the bytes unchanged.
        if (at + with.size() <= bytes.size()) bytes.replace(at, with.size(), with);
        return bytes;
    };
    struct Case {
        QString name;
        QByteArray bytes;
    };
    std::vector<Case> corpus = {
        {"cut-frame.gif", gif.left(gif.size() / 2)},
        // The first frame claims 65535 × 65535 pixels.
        {"huge-frame.gif", patched(gif, gif.indexOf('\x2c') + 5, QByteArray("\xff\xff\xff\xff", 4))},
        // An LZW minimum code size of 12.
        {"code-size.gif", patched(gif, gif.indexOf('\x2c') + 10, QByteArray("\x0c", 1))},
        {"cut-header.bmp", bmp.left(20)},
        {"wide.bmp", patched(bmp, 18, QByteArray("\xff\xff\xff\x7f", 4))},
        {"bits.bmp", patched(bmp, 28, QByteArray("\x03\x00", 2))},
        {"cut-scan.jpg", jpg.left(jpg.size() / 2)},
        // The frame header's height and width set to 0.
        {"zero-size.jpg", patched(jpg, jpg.indexOf("\xff\xc0") + 5, QByteArray(4, '\0'))},
    };
    // The AVI cases are added only when the AVI was written.
    if (!avi.isEmpty()) {
        corpus.push_back({"cut-list.avi", avi.left(avi.indexOf("movi") + 40)});
        corpus.push_back({"bad-size.avi", patched(avi, avi.indexOf("strf") + 12, QByteArray("\xff\xff\x00\x00", 4))});
    }
    for (const Case& c : corpus) Write(c.name, c.bytes);

    // Two at a time: each run starts a sanitized program.
    for (size_t i = 0; i < corpus.size(); i += 2) {
        std::vector<std::pair<const Case*, std::unique_ptr<QProcess>>> runs;
        for (size_t k = i; k < std::min(i + 2, corpus.size()); ++k)
            runs.emplace_back(&corpus[k], StartTool({Path(corpus[k].name), Path("out-" + corpus[k].name)}));
        for (auto& [c, process] : runs) {
            const ToolRun run = FinishTool(*process);
            SCOPED_TRACE(c->name.toStdString() + ": " + run.err.toStdString());
            EXPECT_FALSE(run.crashed);
            // Any exit other than 0 or 1 ends the test at once, with the case's name and error
            // text in the trace.
            ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << "exit " << run.exitCode;
            for (const char* report : {"runtime error", "Sanitizer"}) EXPECT_FALSE(run.err.contains(report));
            // FFmpeg may have logged before; the tool's own word is the last line.
            const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
            // A failure must name the file on the last stderr line; a success must print at least
            // one frame line.
            if (run.exitCode == 1)
                EXPECT_TRUE(!lines.isEmpty() && lines.last().contains(c->name));
            else
                EXPECT_FALSE(run.out.isEmpty());
        }
    }
}

}  // namespace
}  // namespace glimora
