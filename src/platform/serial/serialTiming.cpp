#include "platform/serial/serialTiming.h"

#include <sys/prctl.h>

#include <thread>

namespace glimora {

void SleepPrecisely(std::chrono::microseconds duration) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + duration;
    // A sleeping thread wakes some tens of microseconds after its time even without slack: it
    // sleeps to a little before the end and watches the clock for the rest.
    constexpr auto kWatched = std::chrono::microseconds(150);
    if (duration > kWatched) {
        const int slack = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
        std::this_thread::sleep_until(until - kWatched);
        // 0 gives the thread its default slack back.
        ::prctl(PR_SET_TIMERSLACK, slack > 0 ? static_cast<unsigned long>(slack) : 0UL, 0, 0, 0);
    }
    while (Clock::now() < until) std::this_thread::yield();
}

}  // namespace glimora
