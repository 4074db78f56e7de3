#pragma once
// The big preview beside the animation list, with its "double click to close" hint: it plays one
// decoded file (the frame-cache slot kPreviewSlot) at the speed of the record the file belongs
// to, shows a still picture, or stands black. The panels ask it to play or stop; the window's
// clock advances it, and is woken when a preview starts or stops, at its own tick interval.

#include <QObject>

#include <cstdint>
#include <functional>

class QWidget;

namespace glimora::gfx {
class Bitmap;
}

namespace glimora {

class FormPictures;
class ProjectModel;
class TdispCrossimage;
class Tgifinfo;

class BigPreview : public QObject {
public:
    // Drives `display` and `hint`, which outlive it; plays at the speeds of `project`'s records,
    // stops on `pictures`' black, and calls `wakeClock` whenever it starts or stops.
    BigPreview(TdispCrossimage& display, QWidget& hint, ProjectModel& project, const FormPictures& pictures,
               std::function<void()> wakeClock);

    // Plays `animation` from its first frame, its hint shown: the file of animation record
    // animation − 1 (1..100) at that record's speed, or an arrow file (101 the right arrow's,
    // 102 the left's) at the parking record's.
    void Play(int32_t animation);
    // Shows `still` until something else is asked, its hint shown.
    void ShowStill(const gfx::Bitmap& still);
    // Black, the hint hidden, nothing playing.
    void Stop();
    // The next frame of what plays, from `cache`; black while its slot holds no frame.
    void Animate(Tgifinfo& cache);
    // Animation record `record` was deleted: its file stops playing; a later record's plays on
    // as the record it now is.
    void RecordDeleted(int record);

    // What plays (as Play was given it), 0 when nothing does; and the ticks it has played.
    int32_t Animation() const { return animation_; }
    int32_t Counter() const { return counter_; }

private:
    TdispCrossimage& display_;
    QWidget& hint_;
    ProjectModel& project_;
    const FormPictures& pictures_;
    std::function<void()> wakeClock_;
    int32_t animation_ = 0;
    int32_t counter_ = 0;
};

}  // namespace glimora
