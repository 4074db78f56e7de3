// FFmpeg is mapped only once a video is opened: the programs start without it, and a module
// that cannot be loaded makes a video refuse with a message naming the file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/media/mediaError.h"
#include "platform/media/videoModule.h"
#include "platform/media/videoSource.h"
#include "support/aviWriter.h"
#include "support/fileHelpers.h"
#include "support/toolRun.h"

namespace glimora {
namespace {

// The most frames a video may give here: the red/green signs' upload limit.
constexpr int kMaxFrames = 3000;

const char* const kVideoLibraries[] = {"libavformat", "libavcodec", "libswscale", "libavutil", "glimora-video"};

// The video libraries among the files mapped by process `pid`.
QStringList VideoLibrariesMapped(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << maps.fileName().toStdString();
        return {};
    }
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n'))
        for (const char* library : kVideoLibraries)
            if (line.contains(library) && !found.contains(QLatin1String(library))) found << QLatin1String(library);
    return found;
}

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

TEST(VideoModule, ModuleThatCannotLoadRefusesTheVideoNamingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Not a library at all, and a library without the routine (a Qt library is at hand).
    const QString garbage = dir.filePath("libglimora-video.so");
    test::WriteFileBytes(garbage, QByteArray("not a shared object"));
    for (const QStringList& candidates :
         {QStringList{dir.filePath("missing/libglimora-video.so")}, QStringList{garbage}, QStringList{}}) {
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
            }
        }
    }
}

}  // namespace
}  // namespace glimora
