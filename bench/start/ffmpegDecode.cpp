// The whole-process peer of a program opening a clip's project:
//   bench_ffmpegdecode FILE [THREADS]
// decodes every picture of FILE's video as `ffmpeg -threads THREADS -i FILE -an -f null -` does
// (THREADS 0, libavcodec's own count, by default) and prints "pictures=…".

#include <cstdio>
#include <cstdlib>

#include "ffmpegPeer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [THREADS]\n", argv[0]);
        return 2;
    }
    const int pictures =
        glimora::bench::DecodeEveryPicture(QString::fromLocal8Bit(argv[1]), argc > 2 ? std::atoi(argv[2]) : 0);
    std::printf("pictures=%d\n", pictures);
    return pictures < 0 ? 1 : 0;
}
