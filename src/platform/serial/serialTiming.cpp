#include "platform/serial/serialTiming.h"

#include <sys/prctl.h>

#include <thread>

namespace glimora {

void SleepPrecisely(std::chrono::microseconds duration) {
    const int slack = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    std::this_thread::sleep_for(duration);
    // 0 gives the thread its default slack back.
    ::prctl(PR_SET_TIMERSLACK, slack > 0 ? static_cast<unsigned long>(slack) : 0UL, 0, 0, 0);
}

}  // namespace glimora
