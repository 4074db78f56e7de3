// In a program that does not link FFmpeg, as the editors do not, FFmpeg's libraries are mapped
// only while the video module is loaded: the module brings them in with the first video, takes
// them away when it is unloaded, and brings them back for the next video.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLibrary>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/media/videoSource.h"
#include "support/mappedLibraries.h"
#include "support/toolRun.h"

namespace glimora {
namespace {

// FFmpeg's libraries and the module this process maps, in name order.
std::string Mapped() {
    QStringList mapped = test::VideoLibrariesMapped(QCoreApplication::applicationPid());
    mapped.sort();
    return mapped.join(QStringLiteral(", ")).toStdString();
}

// Every frame of the video, through the module.
std::vector<QImage> AllFrames(const QString& path) {
    const auto video = OpenVideoSource(path, 48, 3000);
    std::vector<QImage> frames;
    for (int c = 0; c < VideoFrameCount(video->DurationMs()); ++c)
        frames.push_back(video->PictureAt(VideoFrameTimeMs(c)));
    return frames;
}

TEST(VideoModuleUnload, FfmpegIsMappedOnlyWhileTheModuleIsLoaded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("clip.avi");
    // Predicted pictures with B frames, which the decoder spreads over threads of its own.
    const test::ToolRun made = test::RunTool(QStringLiteral(WRITE_AVI_TOOL), {path, "h264-b", "50", "160", "96"});
    if (made.exitCode == 3) GTEST_SKIP() << "no H.264 encoder here";
    ASSERT_TRUE(!made.crashed && made.exitCode == 0) << made.err.toStdString();
    // Nothing of FFmpeg before the first video.
    ASSERT_EQ(Mapped(), "");
    // pixman, which FFmpeg's SVG decoder brings in, keeps tables it never frees: held here, so
    // that its going with FFmpeg does not leave them as leaks of this program.
    QLibrary pixman(QStringLiteral("pixman-1"), 0);
    pixman.setLoadHints(QLibrary::PreventUnloadHint);
    (void)pixman.load();

    std::vector<QImage> first;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::vector<QImage> frames = AllFrames(path);
        ASSERT_EQ(frames.size(), 20u);
        EXPECT_EQ(Mapped(), "glimora-video, libavcodec, libavformat, libavutil, libswscale");
        ASSERT_TRUE(ReleaseVideoSupport());
        EXPECT_EQ(Mapped(), "");
        if (round == 0)
            first = frames;
        else
            EXPECT_EQ(frames, first);
    }
}

}  // namespace
}  // namespace glimora
