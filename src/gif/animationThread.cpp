// The animation painter: plays an image on a canvas frame by frame, in the calling thread or in a
// thread of its own, and the hand-over of a painter thread's paints and events to the GUI thread.
//
// A painter thread touches nothing of the image: what it needs of the frames is read on the GUI
// thread when the painter is made, and every paint, render and event runs on the GUI thread
// while the painter thread waits for it. The GUI thread never waits for a painter thread
// without serving its hand-overs, so neither can block the other; and a painter that ended is
// freed on the GUI thread, after its thread has been joined.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <deque>

#include "gif/GIFImage.h"

namespace glimora {
namespace {

// The thread the program started on, which runs the GUI.
const std::thread::id gGuiThread = std::this_thread::get_id();

bool OnGuiThread() { return std::this_thread::get_id() == gGuiThread; }

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A call handed to the GUI thread. A painter thread waits for its calls to be done; the call
// that frees an ended painter is not waited for.
struct HandedCall {
    TGIFPainter* painter = nullptr;
    std::function<void()> method;
    bool freesPainter = false;
    bool done = false;
    std::exception_ptr error;
};

struct HandOverQueue {
    std::mutex lock;
    std::condition_variable doneSignal;
    std::deque<HandedCall*> calls;
};

// Never destroyed: a painter thread may still hand over while the program ends.
HandOverQueue& Queue() {
    static auto* queue = new HandOverQueue;
    return *queue;
}

// The painters whose calls this thread is running now (calls may nest).
thread_local std::vector<const TGIFPainter*> tServing;

bool BeingServed(const TGIFPainter* painter) {
    return std::find(tServing.begin(), tServing.end(), painter) != tServing.end();
}

// Asks the GUI thread's event loop to run the calls.
void WakeGuiThread() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
}

void Enqueue(HandedCall* call) {
    HandOverQueue& queue = Queue();
    {
        std::lock_guard lock(queue.lock);
        queue.calls.push_back(call);
    }
    WakeGuiThread();
}

// Runs the method on the GUI thread and waits for it; its error comes back here.
void HandOver(TGIFPainter* painter, std::function<void()> method) {
    HandedCall call;
    call.painter = painter;
    call.method = std::move(method);
    Enqueue(&call);
    HandOverQueue& queue = Queue();
    std::unique_lock lock(queue.lock);
    queue.doneSignal.wait(lock, [&] { return call.done; });
    if (call.error) std::rethrow_exception(call.error);
}

// Runs the calls waiting now (GUI thread). The error of a freed painter goes to firstError.
void RunHandedCalls(std::exception_ptr* firstError) {
    HandOverQueue& queue = Queue();
    for (;;) {
        HandedCall* call = nullptr;
        {
            std::lock_guard lock(queue.lock);
            if (queue.calls.empty()) return;
            call = queue.calls.front();
            queue.calls.pop_front();
        }
        std::exception_ptr error;
        tServing.push_back(call->painter);
        try {
            call->method();
        } catch (...) {
            error = std::current_exception();
        }
        tServing.pop_back();
        if (call->freesPainter) {
            delete call;
            if (error && firstError && !*firstError) *firstError = error;
            continue;
        }
        {
            std::lock_guard lock(queue.lock);
            call->error = error;
            call->done = true;
        }
        queue.doneSignal.notify_all();
    }
}

// For the unit's own waits: the painters there were halted, their errors are of no use.
bool ServeHandedCalls() {
    if (!OnGuiThread()) return false;
    RunHandedCalls(nullptr);
    return true;
}

// Notices a request to quit the application that arrives while an unthreaded play waits; the
// request itself goes on to the application.
class QuitWatcher : public QObject {
public:
    explicit QuitWatcher(QCoreApplication* app) : app_(app) {
        if (app_) app_->installEventFilter(this);
    }
    ~QuitWatcher() override {
        if (app_) app_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Quit) quit = true;
        return false;
    }
    bool quit = false;

private:
    QCoreApplication* app_;
};

}  // namespace

bool CheckSynchronize() {
    if (!OnGuiThread()) return false;
    std::exception_ptr error;
    RunHandedCalls(&error);
    if (error) std::rethrow_exception(error);
    return true;
}

// ----- Painter

TGIFPainter::TGIFPainter(TGIFImage* image, gfx::Canvas& canvas, const gfx::Rect& rect, uint16_t options)
    : Image(image), Canvas(canvas), Rect(rect), Options(options), Speed(image->SpeedPercent) {
    std::vector<bool> disposals(8, false);
    if (options & poClearAtFirst) disposals[2] = true;
    for (int i = 0; i < image->Images.Count(); ++i) {
        const TGIFSubImage& frame = image->Images.Items(i);
        FrameInfo info;
        info.empty = frame.IsEmpty();
        bool hasGce = false;
        for (int e = 0; e < frame.Extensions.Count(); ++e) {
            const TGIFExtension& extension = frame.Extensions.ItemAt(e);
            if (auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(&extension); loop && !info.hasLoop) {
                info.hasLoop = true;
                info.loops = loop->Loops;
            } else if (auto* gce = dynamic_cast<const TGIFGraphicControlExtension*>(&extension)) {
                info.disposal = gce->Disposal();
                hasGce = true;
            }
        }
        if (frame.GraphicControlExtension) info.delay = frame.GraphicControlExtension->Delay();
        if (hasGce) disposals[info.disposal] = true;
        frames_.push_back(info);
    }
    // With no frame to wait for, a threaded play has nothing to be woken from.
    hasWakeEvent_ = (options & poThreaded) && (options & poAnimate) && frames_.size() > 1;

    if (image->BackgroundOverride != gfx::clNone)
        BackgroundColor = image->BackgroundOverride;
    else if (image->Header.ColorMap.Count == 0)
        BackgroundColor = gfx::clWindow.resolved();
    else
        BackgroundColor = image->BackgroundColor();

    const gfx::Rect area{0, 0, rect.width(), rect.height()};
    if (disposals[2] && (options & poTransparent)) {
        Background = std::make_unique<gfx::Bitmap>(rect.width(), rect.height());
        gfx::Canvas(*Background).copyRect(area, canvas.bitmap(), rect);
    }
    if (disposals[2] || disposals[3]) {
        BackupBuffer = std::make_unique<gfx::Bitmap>(rect.width(), rect.height());
        gfx::Canvas backup(*BackupBuffer);
        backup.fillRect(area, BackgroundColor);
        backup.copyRect(area, canvas.bitmap(), rect);
        FrameBuffer = std::make_unique<gfx::Bitmap>(rect.width(), rect.height());
    }
    if (options & poCheckCanvas) {
        recordedBits_ = canvas.bitmap().bits();
        recordedWidth_ = canvas.bitmap().width();
        recordedHeight_ = canvas.bitmap().height();
    }
}

TGIFPainter* TGIFPainter::CreateLinked(TGIFPainter** reference, TGIFImage* image, gfx::Canvas& canvas,
                                       const gfx::Rect& rect, uint16_t options) {
    auto* painter = new TGIFPainter(image, canvas, rect, options);
    if (reference) {
        *reference = painter;
        painter->Reference = reference;
    }
    return painter;
}

TGIFPainter::~TGIFPainter() {
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

void TGIFPainter::Launch() {
    if (!Threaded() || launched_) return;
    launched_ = true;
    thread_ = std::thread([this] { Run(); });
}

void TGIFPainter::Halt() {
    terminated_ = true;
    if (!Threaded()) return;
    {
        std::lock_guard lock(wakeLock_);
        wakeSignalled_ = true;
    }
    wakeCondition_.notify_all();
    // A painter never started must still run to its end to be freed.
    if (!launched_) Launch();
}

void TGIFPainter::Run() {
    try {
        Execute();
    } catch (...) {
        terminated_ = true;
        error_ = std::current_exception();
    }
    // Freed on the GUI thread; this thread touches the painter no more.
    auto* call = new HandedCall;
    call->painter = this;
    call->freesPainter = true;
    call->method = [this] {
        Cleanup();
        thread_.join();
        const std::exception_ptr error = error_;
        delete this;
        if (error) std::rethrow_exception(error);
    };
    Enqueue(call);
}

TGIFSubImage* TGIFPainter::ActiveFrame() const {
    const int index = ActiveImage;
    if (!Image || index < 0 || index >= Image->Images.Count()) return nullptr;
    return &Image->Images.Items(index);
}

void TGIFPainter::RunInPaintContext(const std::function<void()>& method) {
    if (Terminated()) return;
    if (Threaded())
        HandOver(this, [this, &method] {
            if (!Terminated()) method();
        });
    else
        method();
}

void TGIFPainter::RaiseEvent(const TGIFNotifyEvent& event) {
    if (!event || Terminated()) return;
    RunInPaintContext([this, &event] { event(this); });
}

void TGIFPainter::Execute() {
    try {
        ActiveImage = 0;
        RaiseEvent(OnPlayBegin);
        Painted = false;
        int32_t loopsLeft = 1;
        int32_t loopStart = 0;
        bool loopSeen = false;
        int32_t units = Threaded() ? 0 : 1;
        PreviousDisposal = 1;
        lastTime_ = NowMs();
        lastWait_ = 0;
        const int count = static_cast<int>(frames_.size());
        const bool animate = Options & poAnimate;
        do {
            ActiveImage = loopStart;
            if (Painted) RaiseEvent(OnPlayLoop);
            while (ActiveImage < count && !Terminated()) {
                // An event handler may have moved the active frame anywhere.
                if (ActiveImage < 0 || frames_[static_cast<size_t>(ActiveImage.load())].empty) break;
                WaitForFrame(units);
                if (Terminated()) break;
                RaiseEvent(OnFrameBegin);
                if (Terminated() || ActiveImage < 0 || ActiveImage >= count) break;
                const FrameInfo& info = frames_[static_cast<size_t>(ActiveImage.load())];
                if (info.hasLoop && !loopSeen) {
                    loopSeen = true;
                    loopsLeft = (Threaded() && (info.loops == 0 || (Options & poLoopForever))) ? -1 : info.loops;
                    loopStart = ActiveImage;
                }
                Disposal = info.disposal;
                if (BackupBuffer)
                    RunInPaintContext([this] { PaintWithDisposal(); });
                else
                    RunInPaintContext([this] { PaintPlain(); });
                PreviousDisposal = Disposal;
                if (Terminated()) break;
                units = kDefaultDelay;
                if (info.delay != 0) {
                    units = std::max<int32_t>(info.delay, kMinimumDelay);
                    if (!Threaded()) units = std::min<int32_t>(units, kMaximumDelay);
                }
                const int32_t remembered = ActiveImage;
                RaiseEvent(OnFrameDone);
                if (Terminated()) break;
                if (ActiveImage == remembered) ++ActiveImage;
                if (!animate) break;
            }
            if (loopsLeft > 0) --loopsLeft;
            if (!(animate && (Options & poLoop))) break;
        } while ((loopsLeft != 0 || (Options & poLoopForever)) && !Terminated());
        ActiveImage = -1;
        RaiseEvent(OnPlayEnd);
    } catch (const std::exception&) {
        terminated_ = true;
        error_ = std::current_exception();
    }
}

void TGIFPainter::WaitForFrame(int32_t units) {
    if (units <= 0) {
        std::this_thread::yield();
        return;
    }
    // Rendered first, so that the rendering time falls inside the delay.
    RunInPaintContext([this] {
        if (TGIFSubImage* frame = ActiveFrame()) frame->ObtainBitmap();
    });
    const int64_t now = NowMs();
    int64_t wait = 0;
    bool endless = false;
    if (Speed > 0) {
        // Half of what the last frame took beyond its delay comes off this one.
        const int64_t overshoot = (now - lastTime_ - lastWait_) / 2;
        wait = gfx::mulDiv(static_cast<int>(units * kUnitMs - overshoot), 100, Speed);
        lastWait_ = wait;
    } else if (Threaded()) {
        endless = true;
    } else {
        wait = int64_t(kMaximumDelay) * kUnitMs;
    }
    lastTime_ = now;
    if (Threaded()) {
        if (wait > 0 || endless) {
            if (!WaitForWake(endless ? -1 : wait)) {
                lastWait_ = 0;
                lastTime_ = NowMs();
            }
        }
        return;
    }
    ProcessEventsFor(std::max<int64_t>(wait, 1));
}

bool TGIFPainter::WaitForWake(int64_t milliseconds) {
    if (!hasWakeEvent_) return false;
    std::unique_lock lock(wakeLock_);
    if (milliseconds < 0) {
        wakeCondition_.wait(lock, [this] { return wakeSignalled_; });
    } else if (!wakeCondition_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                        [this] { return wakeSignalled_; })) {
        return true;
    }
    wakeSignalled_ = false;
    return false;
}

void TGIFPainter::ProcessEventsFor(int64_t milliseconds) {
    QCoreApplication* app = QCoreApplication::instance();
    QuitWatcher watcher(app);
    while (milliseconds > 0 && !Terminated()) {
        const int64_t start = NowMs();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(milliseconds, 100)));
        if (app) QCoreApplication::processEvents();
        if (watcher.quit) terminated_ = true;
        milliseconds -= NowMs() - start;
    }
}

void TGIFPainter::PaintPlain() {
    TGIFSubImage* frame = ActiveFrame();
    if (!frame) return;
    frame->Draw(Canvas, Rect, Options & poTransparent, Options & poTile);
    Painted = true;
}

void TGIFPainter::PaintWithDisposal() {
    if ((Options & poCheckCanvas) &&
        (Canvas.bitmap().bits() != recordedBits_ || Canvas.bitmap().width() != recordedWidth_ ||
         Canvas.bitmap().height() != recordedHeight_)) {
        // The canvas is not the one the play began on.
        terminated_ = true;
        return;
    }
    TGIFSubImage* frame = ActiveFrame();
    if (!frame) return;
    const bool transparent = Options & poTransparent, tile = Options & poTile;
    const bool restoreFirst = (Options & poClearAtFirst) && ActiveImage == 0;
    const gfx::Rect area{0, 0, Rect.width(), Rect.height()};

    enum class Target { None, Backup, Canvas, FrameBuffer } target = Target::None;
    if (Disposal <= 2)
        target = Target::Backup;
    else if (Disposal == 3 && PreviousDisposal <= 1)
        target = Target::Canvas;
    else if (Disposal == 3 && PreviousDisposal <= 3)
        target = Target::FrameBuffer;
    if (target == Target::None) {
        // Disposal methods without a meaning are not painted.
        Painted = true;
        return;
    }
    if (restoreFirst) RestoreArea(*frame);
    if (target == Target::Canvas) {
        // Restore to previous, after a frame that stays: drawn over the picture, which the
        // backup buffer keeps without it.
        frame->Draw(Canvas, Rect, transparent, tile);
    } else {
        gfx::Bitmap& buffer = target == Target::Backup ? *BackupBuffer : *FrameBuffer;
        gfx::Canvas canvas(buffer);
        if (target == Target::FrameBuffer) canvas.copyRect(area, *BackupBuffer, area);
        frame->Draw(canvas, area, transparent, tile);
        Canvas.copyRect(Rect, buffer, area);
    }
    if (Disposal == 2) RestoreArea(*frame);
    Painted = true;
}

void TGIFPainter::RestoreArea(TGIFSubImage& frame) {
    gfx::Canvas canvas(*BackupBuffer);
    const gfx::Rect area{0, 0, Rect.width(), Rect.height()};
    const bool tile = Options & poTile;
    if (Options & poTransparent) {
        if (!Background) return;
        if (tile) {
            for (const gfx::Rect& r : frame.TileRects(area)) canvas.copyRect(r, *Background, r);
        } else {
            const gfx::Rect r = frame.FitRect(area);
            canvas.copyRect(r, *Background, r);
        }
        return;
    }
    if (tile && Image && frame.Width() != Image->GetWidth() && frame.Height() != Image->GetHeight()) {
        for (const gfx::Rect& r : frame.TileRects(area)) canvas.fillRect(r, Image->BackgroundOverride);
    } else {
        canvas.fillRect(frame.FitRect(area), BackgroundColor);
    }
}

void TGIFPainter::Cleanup() {
    if (Image) {
        std::lock_guard lock(Image->PaintersLock);
        if (Reference && *Reference == this) *Reference = nullptr;
        auto& painters = Image->Painters;
        painters.erase(std::remove(painters.begin(), painters.end(), this), painters.end());
        Image = nullptr;
    }
    BackupBuffer.reset();
    FrameBuffer.reset();
    Background.reset();
}

// ----- The image's painters

TGIFPainter* TGIFImage::CreatePainter(TGIFPainter*& reference, gfx::Canvas& canvas, const gfx::Rect& rect,
                                      uint16_t options) {
    if (Images.Count() == 0 || rect.isEmpty()) {
        reference = nullptr;
        return nullptr;
    }
    if (Images.Count() == 1) options = static_cast<uint16_t>(options & ~(poThreaded | poAnimate));
    TGIFPainter* painter = nullptr;
    {
        std::lock_guard lock(PaintersLock);
        painter = TGIFPainter::CreateLinked(&reference, this, canvas, rect, options);
        Painters.push_back(painter);
        painter->OnPlayBegin = OnPlayBegin;
        painter->OnFrameBegin = OnFrameBegin;
        painter->OnFrameDone = OnFrameDone;
        painter->OnPlayLoop = OnPlayLoop;
        painter->OnPlayEnd = OnPlayEnd;
    }
    // Threads have no priority to set here: PainterPriority is kept but not applied.
    if (options & poThreaded) return painter;

    struct Free {
        TGIFPainter* painter;
        ~Free() {
            painter->Cleanup();
            delete painter;
        }
    };
    std::exception_ptr error;
    {
        Free free{painter};
        painter->Execute();
        error = painter->error_;
    }
    reference = nullptr;
    if (error) std::rethrow_exception(error);
    return nullptr;
}

void TGIFImage::StopPainting() {
    for (;;) {
        std::unique_lock lock(PaintersLock);
        TGIFPainter* painter = DrawPainter;
        if (!painter) break;
        painter->Halt();
        // An unthreaded play, or one whose call runs further up this thread, ends after this
        // returns: it paints nothing more.
        if (!painter->Threaded() || BeingServed(painter)) break;
        lock.unlock();
        if (!ServeHandedCalls()) break;
        std::this_thread::yield();
    }
    CachedBitmap.reset();
}

void TGIFImage::HaltPainters() {
    for (;;) {
        std::unique_lock lock(PaintersLock);
        if (Painters.empty()) break;
        int waitFor = 0;
        for (auto it = Painters.rbegin(); it != Painters.rend(); ++it) {
            TGIFPainter* painter = *it;
            painter->Halt();
            if (painter->Threaded() && !BeingServed(painter)) ++waitFor;
        }
        if (waitFor == 0) break;
        lock.unlock();
        if (!ServeHandedCalls()) break;
        std::this_thread::yield();
    }
    CachedBitmap.reset();
}

}  // namespace glimora
