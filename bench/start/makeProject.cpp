// Writes the large benchmark project into a folder laid out as a program's, for the start-up
// programs' --folder:  bench_makeproject DIR [--stills]
// With --stills the play list holds its 8 still pictures alone.

#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "largeProject.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [--stills]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool stills = argc > 2 && std::strcmp(argv[2], "--stills") == 0;
    return glimora::bench::WriteLargeProject(QString::fromLocal8Bit(argv[1]), stills) ? 0 : 1;
}
