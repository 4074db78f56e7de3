#pragma once
// The main of every benchmark program that needs an application object: the offscreen platform
// unless the environment names one, the application, Google Benchmark's flags, the benchmarks.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace glimora::bench {

// Runs the benchmarks chosen on the command line while an application of type App lives;
// `before` runs once the flags are read, before the first benchmark. Gives 1 for a flag Google
// Benchmark does not know, else 0.
template <typename App>
int RunBenchmarks(int argc, char** argv, void (*before)() = nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (before != nullptr) before();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The machine's load over the last minute, as /proc/loadavg gives it; runs are only comparable
// at a like load.
inline double LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = -1;
    file >> load;
    return load;
}

// The process's peak resident memory in bytes since the last ResetPeakMemory.
inline size_t PeakMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}
// The peak starts again from what the process holds now.
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The fastest of a benchmark's repetitions, as a statistic beside their mean and median.
inline double Fastest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

}  // namespace glimora::bench
