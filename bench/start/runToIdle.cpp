#include "runToIdle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include <sys/resource.h>

namespace glimora::bench {
namespace {

// A field of /proc/self/status: kB, or a count.
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    const size_t length = std::strlen(field);
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, length, field) == 0) return std::stol(line.substr(length));
    return -1;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

StartOptions ParseStartOptions(int argc, char** argv) {
    StartOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--drawn") == 0)
            options.drawnOnly = true;
        else if (std::strcmp(argv[i], "--stalls") == 0)
            options.stalls = true;
        else if (i + 1 < argc && std::strcmp(argv[i], "--folder") == 0)
            options.folder = argv[++i];
        else if (i + 1 < argc && std::strcmp(argv[i], "--idle") == 0)
            options.idleSeconds = std::atof(argv[++i]);
    }
    return options;
}

// Tells once that a window has painted (its children paint in the same pass).
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, std::function<void()> painted) : painted_(std::move(painted)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted_) {
            // Once the paint event has been handled, not before.
            QTimer::singleShot(0, std::exchange(painted_, {}));
        }
        return false;
    }

private:
    std::function<void()> painted_;
};

// The longest stretch in which the loop did not run: a timer that is always due, and the
// longest time between two of its timeouts.
class StallWatch {
public:
    StallWatch() {
        since_.start();
        beat_.setTimerType(Qt::PreciseTimer);
        beat_.setInterval(1);
        QObject::connect(&beat_, &QTimer::timeout, [this] {
            const qint64 now = since_.nsecsElapsed();
            if (last_ < 0) {
                loop_ = now;
            } else if (now - last_ > longest_) {
                longest_ = now - last_;
                longestEnd_ = now;
            }
            last_ = now;
        });
        beat_.start();
    }
    // From main's start (`made` before the watch was made) to the loop's first run, the longest
    // stall since and when it ended, in milliseconds.
    void Print(qint64 made) {
        std::printf("loop_ms=%.1f\nlongest_stall_ms=%.1f\nlongest_stall_end_ms=%.1f\n", double(made + loop_) / 1e6,
                    double(longest_) / 1e6, double(made + longestEnd_) / 1e6);
        std::fflush(stdout);
    }

private:
    QElapsedTimer since_;
    QTimer beat_;
    qint64 last_ = -1, loop_ = 0, longest_ = 0, longestEnd_ = 0;
};

int RunToIdle(const StartOptions& options, QWidget* window, QTimer* watched, const std::function<bool()>& ready,
              long long sinceMain) {
    std::unique_ptr<StallWatch> stalls = options.stalls ? std::make_unique<StallWatch>() : nullptr;
    const auto idlePhase = [&options, &stalls, sinceMain] {
        if (stalls != nullptr) stalls->Print(sinceMain);
        stalls.reset();
        if (options.idleSeconds <= 0) {
            QCoreApplication::quit();
            return;
        }
        const double cpu = CpuSeconds();
        auto* wall = new QElapsedTimer;
        wall->start();
        QTimer::singleShot(int(options.idleSeconds * 1000), [cpu, wall] {
            const double spent = CpuSeconds() - cpu, elapsed = double(wall->elapsed()) / 1000;
            std::printf("idle_cpu_percent=%.3f\npeak_kb=%ld\nrss_kb=%ld\n", 100 * spent / elapsed, StatusKb("VmHWM:"),
                        StatusKb("VmRSS:"));
            // What the resident memory is made of: the heap and other anonymous pages, and the
            // pages of mapped files (the program's libraries); and the threads left.
            std::printf("rss_anon_kb=%ld\nrss_file_kb=%ld\nthreads=%ld\n", StatusKb("RssAnon:"), StatusKb("RssFile:"),
                        StatusKb("Threads:"));
            std::fflush(stdout);
            delete wall;
            QCoreApplication::quit();
        });
    };
    // Both conditions met, a zero-time timer fires once the loop has nothing else to do: the
    // first idle moment.
    if (options.drawnOnly) watched = nullptr;
    auto pending = std::make_shared<int>(watched == nullptr ? 1 : 2);
    const auto met = [pending, idlePhase] {
        if (--*pending == 0) QTimer::singleShot(0, idlePhase);
    };
    FirstPaint painted(window, met);
    if (watched != nullptr) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(watched, &QTimer::timeout, [=] {
            if (!ready()) return;
            QObject::disconnect(*connection);
            met();
        });
    }
    return QCoreApplication::exec();
}

}  // namespace glimora::bench
