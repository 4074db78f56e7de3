// The main window's playback clock after its first tick.

#include "editor/mainUnit.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace glimora {

void TmainForm::PlaybackTick() {
    using namespace std::chrono;
    LastTick = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // The thumbnails and previews are not animated yet: the tick only keeps the 25 ms period.
    const auto elapsed = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() - LastTick;
    Timer1->start(int(std::max<int64_t>(1, 25 - elapsed)));
}

void TmainForm::BindPlaybackEvents() {}

}  // namespace glimora
