#pragma once
// Whole-process start-up, timed from outside (for example with /usr/bin/time -v, or two commands
// run alternately): a program that starts as the real one does and exits at its first idle
// moment, or stays idle a while and prints the CPU it spent meanwhile.
//
//   PROGRAM [--folder DIR] [--idle SECONDS] [--drawn] [--stalls]
//
// --folder: the program folder (Animations/, the recent list, NEW.PLST); by default a new empty
//   one, as on a first run. --idle: after the first idle moment, stays that long and prints
//   "idle_cpu_percent=…" (user and system time over the wall time), "peak_kb=…", "rss_kb=…"
//   and its parts "rss_anon_kb=…" and "rss_file_kb=…", and "threads=…"; without it the program
//   exits at once. --drawn: a program is started once its
//   window is drawn, without waiting for its clock's first tick (which opens the last project)
//   and the decoding of its animations. --stalls: prints "loop_ms=…", when the application's
//   loop first ran (from main), and "longest_stall_ms=…", the longest stretch from then to the
//   end of the start in which the loop did not run (a timer of 1 ms is due all the while).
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
    bool stalls = false;
};
StartOptions ParseStartOptions(int argc, char** argv);

// Runs the application's loop until its first idle moment after the start is complete, then
// idles as the options say. The start is complete once `window` has been painted (a window not
// yet drawn has not started, for the user) and, when `watched` is not null, at the first
// timeout of `watched` after which `ready()` holds (the program's own clock, so that nothing
// here wakes the loop before then). `sinceMain`: nanoseconds from main's start to this call.
// Returns the loop's exit code.
int RunToIdle(const StartOptions& options, QWidget* window, QTimer* watched, const std::function<bool()>& ready,
              long long sinceMain = 0);

}  // namespace glimora::bench
