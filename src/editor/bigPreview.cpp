/*
 * Tracks what the big preview plays in animation_, which is 0 for nothing or the owning slot's
 * index plus one, and counts ticks in counter_. Play, ShowStill and Stop each reset both and wake
 * the window's clock. Each clock tick then calls Animate, which turns the tick count into a frame
 * at the owning record's speed.
 */
#include "editor/bigPreview.h"

#include <QWidget>

#include "controls/dispCrossimage.h"
#include "editor/mainPanels.h"
#include "editor/panelHost.h"
#include "imaging/listUnit.h"
#include "project/projectModel.h"

namespace glimora {

BigPreview::BigPreview(TdispCrossimage& display, QWidget& hint, ProjectModel& project, const FormPictures& pictures,
                       std::function<void()> wakeClock)
    : QObject(&display),
      display_(display),
      hint_(hint),
      project_(project),
      pictures_(pictures),
      wakeClock_(std::move(wakeClock)) {}

void BigPreview::Play(int32_t animation) {
    animation_ = animation;
    counter_ = 0;
    hint_.show();
    wakeClock_();
}

void BigPreview::ShowStill(const gfx::Bitmap& still) {
    display_.Txt.clear();
    display_.BitMap = still;
    display_.Redraw();
    // Zeroing animation_ keeps Animate from drawing over the still on later ticks.
    animation_ = 0;
    counter_ = 0;
    hint_.show();
    wakeClock_();
}

void BigPreview::Stop() {
    animation_ = 0;
    counter_ = 0;
    display_.Txt.clear();
    display_.BitMap = pictures_.Black();
    display_.Redraw();
    display_.setToolTip(QString());
    hint_.hide();
    wakeClock_();
}

void BigPreview::RecordDeleted(int record) {
    // If nothing plays, or an arrow file plays (past kMaxAnimations), a deleted record changes
    // nothing.
    if (animation_ <= 0 || animation_ > kMaxAnimations) return;
    if (animation_ - 1 == record)
        Stop();
    else if (animation_ - 1 > record)
        --animation_;
}

void BigPreview::Animate(Tgifinfo& cache) {
    if (animation_ <= 0) return;
    // animation_ − 1 is the slot the previewed file belongs to: an animation record's, whose
    // speed it takes, or an arrow file's, which takes the parking record's.
    const int record = animation_ - 1;
    const int32_t speed = record < kMaxAnimations ? project_.Animation(record).Speed : project_.Parking().Record.Speed;
    // Each frame stays up for `speed` ticks: at speed 3, counter 7 gives frame 2.
    int32_t frame = counter_ / panels::AtLeastOne(speed);
    // Running past the last frame restarts at frame 0. A slot with no frames also lands here,
    // because every frame is out of range when FrameCount is 0.
    if (frame < 0 || frame >= cache.FrameCount(kPreviewSlot)) {
        counter_ = 0;
        frame = 0;
    }
    display_.Txt.clear();
    panels::ShowFrame(cache, display_, kPreviewSlot, frame, pictures_.Black());
    display_.Redraw();
    counter_ += 1;
}

}  // namespace glimora
