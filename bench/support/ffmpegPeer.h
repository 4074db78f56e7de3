#pragma once
// The peer of the video benchmarks: what `ffmpeg -threads N -i FILE -an -f null -` does with a
// clip, on libavcodec alone.

#include <benchmark/benchmark.h>

#include <QString>

namespace glimora::bench {

// Opens the clip, probes its streams, and decodes every picture of its best video stream,
// throwing each away; the other streams are read and left. `threads` 0 is libavcodec's own count
// (one more than the cores), 1 one thread. Gives the pictures decoded, or -1 when the clip
// cannot be opened or has no video that libavcodec decodes.
int DecodeEveryPicture(const QString& path, int threads);

// DecodeEveryPicture as a benchmark's body, with the pictures, the rise of the peak memory and
// the machine's load as its counters.
void TimeDecodingEveryPicture(benchmark::State& state, const QString& path, int threads);

}  // namespace glimora::bench
