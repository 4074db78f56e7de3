// FFmpeg is mapped only once a video is opened: the programs start without it, and a module
// that cannot be loaded makes a video refuse with a message naming the file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/media/mediaError.h"
#include "platform/media/videoModule.h"
#include "platform/media/videoSource.h"
#include "support/aviWriter.h"
#include "support/fileHelpers.h"
#include "support/mappedLibraries.h"
#include "support/toolRun.h"

namespace glimora {
namespace {

// The most frames a video may give here: the red/green signs' upload limit.
constexpr int kMaxFrames = 3000;

using test::VideoLibrariesMapped;

TEST(VideoModule, ProgramsStartWithoutFfmpeg) {
    for (const char* path : {GLIMORA_PROGRAM_48, GLIMORA_PROGRAM_96, GLIMORA_PROGRAM_48C}) {
        SCOPED_TRACE(path);
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        QProcess process;
        ASSERT_TRUE(test::StartEditorOffscreen(process, QString::fromLocal8Bit(path), config.path()));
        // Past its start-up (the default project, the arrows, the first ticks) and still running.
        ASSERT_FALSE(process.waitForFinished(3000)) << process.readAllStandardError().toStdString();
        const QStringList mapped = VideoLibrariesMapped(process.processId());
        process.kill();
        process.waitForFinished(5000);
        EXPECT_TRUE(mapped.isEmpty()) << mapped.join(", ").toStdString();
    }
}

TEST(VideoModule, FirstVideoMapsTheModule) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("clip.avi");
    const test::AviResult made = test::WriteAvi(path, {test::kAviRaw, 10, 3, 16, 16, [](int) {
                                                           QImage picture(16, 16, QImage::Format_RGB32);
                                                           picture.fill(qRgb(255, 0, 0));
                                                           return picture;
                                                       }});
    if (made == test::AviResult::NoEncoder) GTEST_SKIP() << "no rawvideo encoder here";
    ASSERT_EQ(made, test::AviResult::Written);
    const auto video = OpenVideoSource(path, 48, kMaxFrames);
    EXPECT_EQ(video->PictureAt(0).pixel(24, 24), qRgb(255, 0, 0));
    EXPECT_TRUE(VideoLibrariesMapped(QCoreApplication::applicationPid()).contains("glimora-video"));
}

// The threads of this process.
int ThreadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A decoding's end lets FFmpeg go: a closed source leaves none of the decoder's threads behind,
// the module is unmapped once no source is open (never while one is), and the next video loads
// it again.
TEST(VideoModule, ClosedSourcesLeaveNoThreadsAndLetTheModuleGo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("clip.avi");
    // Predicted pictures, which the decoder spreads over threads of its own.
    const test::AviResult made = test::WriteAvi(path, {test::kAviH264BFrames, 10, 20, 64, 64, [](int i) {
                                                           QImage picture(64, 64, QImage::Format_RGB32);
                                                           picture.fill(i < 10 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
                                                           return picture;
                                                       }});
    if (made == test::AviResult::NoEncoder) GTEST_SKIP() << "no H.264 encoder here";
    ASSERT_EQ(made, test::AviResult::Written);
    ASSERT_TRUE(ReleaseVideoSupport());
    const int threads = ThreadCount();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            const auto first = OpenVideoSource(path, 48, kMaxFrames);
            auto second = OpenVideoSource(path, 48, kMaxFrames);
            EXPECT_EQ(qRed(first->PictureAt(0).pixel(24, 24)) > 200, true);
            EXPECT_EQ(qBlue(second->PictureAt(1500).pixel(24, 24)) > 200, true);
            EXPECT_TRUE(VideoLibrariesMapped(QCoreApplication::applicationPid()).contains("glimora-video"));
            if (QThread::idealThreadCount() > 1) EXPECT_GT(ThreadCount(), threads);
            // Kept while any source is open.
            EXPECT_FALSE(ReleaseVideoSupport());
            second.reset();
            EXPECT_FALSE(ReleaseVideoSupport());
            EXPECT_TRUE(VideoLibrariesMapped(QCoreApplication::applicationPid()).contains("glimora-video"));
            EXPECT_EQ(qRed(first->PictureAt(900).pixel(24, 24)) > 200, true);
        }
        EXPECT_EQ(ThreadCount(), threads);
        EXPECT_TRUE(ReleaseVideoSupport());
        EXPECT_FALSE(VideoLibrariesMapped(QCoreApplication::applicationPid()).contains("glimora-video"));
    }
}

// A source's failure is the program's own: it can be handled once the source is closed and the
// module let go, as a decoding's end does while another decoding fails.
TEST(VideoModule, FailureOutlivesTheModule) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("clip.avi");
    // Pictures far denser than the frames a sign shows: reading on to the end costs more than
    // its length justifies.
    const test::AviResult made = test::WriteAvi(path, {test::kAviH264BFrames, 1000, 1000, 16, 16, [](int) {
                                                           QImage picture(16, 16, QImage::Format_RGB32);
                                                           picture.fill(qRgb(0, 255, 0));
                                                           return picture;
                                                       }});
    if (made == test::AviResult::NoEncoder) GTEST_SKIP() << "no H.264 encoder here";
    ASSERT_EQ(made, test::AviResult::Written);
    auto video = OpenVideoSource(path, 48, kMaxFrames);
    try {
        const auto closed = std::move(video);
        (void)closed->PictureAt(900);
        ADD_FAILURE() << "read on without end";
    } catch (const MediaError& error) {
        ASSERT_TRUE(ReleaseVideoSupport());
        ASSERT_FALSE(VideoLibrariesMapped(QCoreApplication::applicationPid()).contains("glimora-video"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("more to decode than its length justifies"));
        EXPECT_THAT(error.Text().toStdString(), ::testing::HasSubstr(path.toStdString()));
    }
}

TEST(VideoModule, ModuleThatCannotLoadRefusesTheVideoNamingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Not a library at all, and a library without the routine (a Qt library is at hand).
    const QString garbage = dir.filePath("libglimora-video.so");
    test::WriteFileBytes(garbage, QByteArray("not a shared object"));
    const QString qtCore = test::MappedFile(QStringLiteral("libQt6Core"));
    ASSERT_FALSE(qtCore.isEmpty());
    for (const QStringList& candidates : {QStringList{dir.filePath("missing/libglimora-video.so")},
                                          QStringList{garbage}, QStringList{qtCore}, QStringList{}}) {
        SCOPED_TRACE(candidates.join(", ").toStdString());
        VideoModule module(candidates);
        const QString video = dir.filePath("clip.avi");
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                module.Open(video, 48, kMaxFrames);
                ADD_FAILURE() << "opened without a module";
            } catch (const MediaError& error) {
                EXPECT_THAT(error.what(), ::testing::StartsWith("Cannot open video \"" + video.toStdString() +
                                                                "\": video support cannot be loaded ("));
                for (const QString& candidate : candidates)
                    EXPECT_THAT(error.what(), ::testing::HasSubstr(candidate.toStdString()));
                if (candidates == QStringList{qtCore})
                    EXPECT_THAT(error.what(),
                                ::testing::EndsWith("(" + qtCore.toStdString() + ": not a video module (it has no " +
                                                    kOpenVideoSourceSymbol + "))"));
            }
        }
    }
}

}  // namespace
}  // namespace glimora
