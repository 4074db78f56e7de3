// Writes a benchmark project into a folder laid out as a program's, for the start-up programs'
// --folder:
//   bench_makeproject DIR [--stills]             the large project; with --stills its 8 still
//                                                pictures alone
//   bench_makeproject DIR --phone|--raw SECONDS  a project of one clip a user records, made here:
//                                                a phone's, or an uncompressed one
//   bench_makeproject DIR --fullhd SECONDS COUNT a project of COUNT different full-HD clips
//                                                a camera records, made here
//   bench_makeproject DIR --clip FILE            a project of the clip FILE
//   bench_makeproject DIR --files FILE...        a project of the files FILE, in play-list order
//   bench_makeproject DIR --gif FRAMES FILE...   the same after a 48 × 48 GIF of FRAMES pictures,
//                                                each a new one

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "largeProject.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s DIR [--stills | --phone SECONDS | --raw SECONDS | --fullhd SECONDS COUNT | --clip "
                     "FILE | --files FILE... | --gif FRAMES FILE...]\n",
                     argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    using namespace glimora::bench;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const char* option = argc > 2 ? argv[2] : "";
    if (argc > 3 && (std::strcmp(option, "--phone") == 0 || std::strcmp(option, "--raw") == 0)) {
        const bool phone = std::strcmp(option, "--phone") == 0;
        const QString clip = QDir(folder).filePath(phone ? "Animations/phone.avi" : "Animations/raw.avi");
        return QDir(folder).mkpath(QStringLiteral("Animations")) &&
                       WriteClip(clip, phone ? Clip::Phone : Clip::Uncompressed, std::atoi(argv[3])) &&
                       WriteClipProject(folder, clip)
                   ? 0
                   : 1;
    }
    if (argc > 4 && std::strcmp(option, "--fullhd") == 0) {
        if (!QDir(folder).mkpath(QStringLiteral("Animations"))) return 1;
        QStringList clips;
        for (int n = 1; n <= std::atoi(argv[4]); ++n) {
            clips << QDir(folder).filePath(QStringLiteral("Animations/camera%1.avi").arg(n));
            if (!WriteClip(clips.back(), Clip::FullHd, std::atoi(argv[3]))) return 1;
        }
        return WriteClipsProject(folder, clips) ? 0 : 1;
    }
    if (argc > 3 && std::strcmp(option, "--clip") == 0)
        return WriteClipProject(folder, QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    const bool gif = std::strcmp(option, "--gif") == 0;
    if ((argc > 3 && std::strcmp(option, "--files") == 0) || (argc > 3 && gif)) {
        QStringList files;
        if (gif) {
            files << QDir(folder).filePath(QStringLiteral("Animations/dots.gif"));
            if (!QDir(folder).mkpath(QStringLiteral("Animations")) || !WriteDotsGif(files.back(), std::atoi(argv[3])))
                return 1;
        }
        for (int i = gif ? 4 : 3; i < argc; ++i) files << QString::fromLocal8Bit(argv[i]);
        return WriteClipsProject(folder, files) ? 0 : 1;
    }
    return WriteLargeProject(folder, std::strcmp(option, "--stills") == 0) ? 0 : 1;
}
