#pragma once
// Timing of a serial line that the thread driving it keeps itself.

#include <chrono>

namespace glimora {

// Sleeps for `duration` and as little longer as the scheduler allows: the thread's timer slack
// is lifted for the sleep and its last moments are spent watching the clock, since the kernel
// would otherwise let a line's 2 ms settle after an open run 50 to 100 µs over, on every frame an
// operation sends.
void SleepPrecisely(std::chrono::microseconds duration);

}  // namespace glimora
