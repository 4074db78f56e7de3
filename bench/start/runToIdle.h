#pragma once
// Whole-process start-up, timed from outside (for example with /usr/bin/time -v, or two commands
// run alternately): a program that starts as the real one does and exits at its first idle
// moment, or stays idle a while and prints the CPU it spent meanwhile.
//
//   PROGRAM [--folder DIR] [--idle SECONDS] [--drawn]
//
// --folder: the program folder (Animations/, the recent list, NEW.PLST); by default a new empty
//   one, as on a first run. --idle: after the first idle moment, stays that long and prints
//   "idle_cpu_percent=…" (user and system time over the wall time), "peak_kb=…" and
//   "rss_kb=…"; without it the program exits at once. --drawn: a program is started once its
//   window is drawn, without waiting for its clock's first tick (which opens the last project).
// GLIMORA_DECODE_THREADS=N in the environment gives the open's decoding N workers, as on a
// machine of N + 1 processors.

#include <functional>

class QTimer;
class QWidget;

namespace glimora::bench {

struct StartOptions {
    const char* folder = nullptr;
    double idleSeconds = 0;
    bool drawnOnly = false;
};
StartOptions ParseStartOptions(int argc, char** argv);

// Runs the application's loop until its first idle moment after the start is complete, then
// idles as the options say. The start is complete once `window` has been painted (a window not
// yet drawn has not started, for the user) and, when `watched` is not null, at the first
// timeout of `watched` after which `ready()` holds (the program's own clock, so that nothing
// here wakes the loop before then). Returns the loop's exit code.
int RunToIdle(const StartOptions& options, QWidget* window, QTimer* watched, const std::function<bool()>& ready);

}  // namespace glimora::bench
