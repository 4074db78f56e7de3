#include "platform/media/videoSource.h"

#include <algorithm>
#include <limits>

namespace glimora {

int VideoFrameCount(qint64 durationMs) {
    const qint64 steps = durationMs / kVideoFrameStepMs;
    return static_cast<int>(std::clamp<qint64>(steps, 1, std::numeric_limits<int>::max()));
}

qint64 VideoFrameTimeMs(int frame) { return qint64{frame} * kVideoFrameStepMs; }

}  // namespace glimora
