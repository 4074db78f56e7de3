// The main window's decoding: animation files decoded off the window's thread, their frames
// added to the cache as they come, the progress bar meanwhile, and the commands that wait for
// the decoding to end. A file nobody needs any more (unticked, deleted, asked again, or of a
// project that was replaced) is left out wherever it stands in the queue.

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <deque>
#include <utility>

#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "editor/projectDocument.h"
#include "imaging/animationDecoder.h"
#include "imaging/decodingPool.h"
#include "platform/media/animationFile.h"
#include "platform/media/mediaError.h"
#include "ui_mainUnit.h"

namespace glimora {

namespace {

// What a file counts for in the bar before its decoding starts: its size, as the decoding counts
// it (at least 1; a file no decoder reads, or that is not there, 1).
qint64 FileWork(const QString& folder, const SlotFile& file) {
    if (AnimationKindOf(file.Name) == AnimationKind::None) return 1;
    try {
        return std::max<qint64>(QFileInfo(ResolveAnimationFile(folder, file.Name)).size(), 1);
    } catch (const MediaError&) {
        return 1;
    }
}

// What the files count for in the bar.
qint64 FilesWork(const QString& folder, const std::vector<SlotFile>& files) {
    qint64 work = 0;
    for (const SlotFile& file : files) work += FileWork(folder, file);
    return work;
}

// Leaves out the files into `slot`; true when there were any.
bool DropSlot(std::vector<SlotFile>& files, int slot) {
    return std::erase_if(files, [slot](const SlotFile& file) { return file.Slot == slot; }) > 0;
}

// Animation record i was deleted: its files are left out, those of the records after it go one
// slot down. True when files were left out.
bool ShiftFiles(std::vector<SlotFile>& files, int i) {
    const bool dropped = DropSlot(files, i);
    if (i == kMaxAnimations - 1) return dropped;
    for (SlotFile& file : files)
        if (file.Slot > i && file.Slot < kMaxAnimations) --file.Slot;
    return dropped;
}

}  // namespace

// The requests waiting, and the one being decoded, with what each still has to give.
struct TmainForm::Decodings {
    struct Request {
        std::vector<SlotFile> files;  // the files still wanted
        DecodingDone done;
        qint64 work = 0;  // what the bar counts for it until it starts
    };
    std::deque<Request> waiting;
    std::unique_ptr<BackgroundDecoding> current;
    // The current request's files still wanted: once none is, it ends without its `done`.
    std::vector<SlotFile> currentFiles;
    DecodingDone currentDone;
    // The decoding threads asked the window to look, and it has not looked yet.
    std::shared_ptr<std::atomic<bool>> asked = std::make_shared<std::atomic<bool>>(false);
    bool showAtOnce = false;  // the progress of the current request shows before it tells any
    bool held = false;        // HoldDecoding

    // One bar for the whole queue, from the request that started it until nothing is left: the
    // requests that ended count whole, the one being decoded as far as it came, those waiting
    // by their files' sizes. Work queued or left out on the way changes what is left, never
    // where the bar stands: from there it runs on to the end over what is left.
    bool barWanted = false;  // the queue shows its progress
    qint64 workEnded = 0;    // what the requests of this run that ended counted
    qint64 barTotal = -1;    // the work the bar's course was set for
    qint64 courseDone = 0;   // what was done when it was set
    int courseStart = 0;     // where the bar stood then, 0..1000
    int permille = 0;        // where it stands

    void EndRun() {
        barWanted = false;
        workEnded = 0;
        barTotal = -1;
        courseDone = 0;
        courseStart = 0;
        permille = 0;
    }
};

bool TmainForm::Decoding() const {
    if (decodings_ == nullptr) return false;
    const Decodings& d = *decodings_;
    return (d.current != nullptr && d.current->Needed()) || !d.waiting.empty();
}

void TmainForm::DecodeAnimations(std::vector<SlotFile> files, DecodingDone done) {
    if (frameCache_ == nullptr || decodings_ == nullptr) return;
    if (files.empty()) {
        if (done) done({});
        return;
    }
    // A slot takes what the last file asked for it gives: what was asked before is nobody's.
    for (const SlotFile& file : files) LeaveOutSlot(file.Slot);
    Decodings& d = *decodings_;
    const qint64 work = FilesWork(AnimationsFolder, files);
    d.waiting.push_back({std::move(files), std::move(done), work});
    if (d.current == nullptr) StartNextDecoding(true);
    DecodingChanged();
}

void TmainForm::StartNextDecoding(bool installNow) {
    Decodings& d = *decodings_;
    if (d.current != nullptr || d.waiting.empty()) return;
    Decodings::Request request = std::move(d.waiting.front());
    d.waiting.pop_front();
    d.currentFiles = request.files;
    d.currentDone = std::move(request.done);
    // An open, or a video, is long enough to show its progress from the start; a single picture
    // decodes in a blink, and shows it only if it tells of its progress before it ends.
    d.showAtOnce = request.files.size() > 1 ||
                   std::any_of(request.files.begin(), request.files.end(),
                               [](const SlotFile& file) { return AnimationKindOf(file.Name) == AnimationKind::Video; });
    // Called on a decoding thread: one look is asked at a time, and the window looks on its own
    // thread.
    const std::shared_ptr<std::atomic<bool>> asked = d.asked;
    auto progress = [this, asked] {
        if (asked->exchange(true)) return;
        QMetaObject::invokeMethod(
            this, [this] { ContinueDecoding(true); }, Qt::QueuedConnection);
    };
    d.current = std::make_unique<BackgroundDecoding>(
        panels::DecoderSources(*host_, document_->Project(), edition_, *frameCache_), request.files,
        DecodingPool::ForThisMachine(), std::move(progress));
    // What is decoded already, or needs no decoding, goes in at once; or at the window's next
    // look, when the request before has its `done` to run first.
    if (installNow)
        ContinueDecoding(false);
    else
        LookAtDecodingSoon();
}

void TmainForm::LookAtDecodingSoon() {
    QMetaObject::invokeMethod(
        this, [this] { ContinueDecoding(false); }, Qt::QueuedConnection);
}

void TmainForm::ContinueDecoding(bool asked) {
    if (decodings_ == nullptr) return;
    Decodings& d = *decodings_;
    if (asked) d.asked->store(false);
    if (d.current == nullptr) return;
    // A request whose files were all left out ends at once: its threads stop on their own.
    const bool ended = !d.current->Needed() || (!d.held && d.current->Install());
    // The thumbnails and previews show what came.
    WakeClock();
    if (!ended) {
        if (asked || d.showAtOnce) d.barWanted = true;
        UpdateProgressBar();
        return;
    }
    std::vector<Notice> failures = d.current->Failures();
    d.workEnded += d.current->Work();
    d.current.reset();
    DecodingDone finished = std::exchange(d.currentDone, {});
    const bool wanted = !std::exchange(d.currentFiles, {}).empty();
    // The next request starts before this one's `done`, which may show a message: the files
    // go on meanwhile.
    if (d.waiting.empty())
        d.EndRun();
    else
        StartNextDecoding(false);
    DecodingChanged();
    if (finished && wanted) finished(failures);
}

void TmainForm::HoldDecoding(bool held) {
    if (decodings_ == nullptr) return;
    decodings_->held = held;
    if (!held) LookAtDecodingSoon();
}

void TmainForm::LeaveOutSlot(int slot) {
    if (decodings_ == nullptr) return;
    Decodings& d = *decodings_;
    if (d.current != nullptr && d.current->Pending(slot)) {
        d.current->Cancel(slot);
        DropSlot(d.currentFiles, slot);
        LeftOutOfCurrent();
    }
    for (Decodings::Request& request : d.waiting)
        if (DropSlot(request.files, slot)) request.work = FilesWork(AnimationsFolder, request.files);
    std::erase_if(d.waiting, [](const Decodings::Request& request) { return request.files.empty(); });
}

void TmainForm::CancelDecoding(int slot) {
    if (decodings_ == nullptr) return;
    LeaveOutSlot(slot);
    AfterLeavingOut();
}

void TmainForm::AnimationDeleted(int i) {
    if (decodings_ != nullptr) {
        Decodings& d = *decodings_;
        if (d.current != nullptr) {
            const bool leftOut = d.current->Pending(i);
            d.current->ShiftSlots(i);
            ShiftFiles(d.currentFiles, i);
            if (leftOut) LeftOutOfCurrent();
        }
        for (Decodings::Request& request : d.waiting)
            if (ShiftFiles(request.files, i)) request.work = FilesWork(AnimationsFolder, request.files);
        std::erase_if(d.waiting, [](const Decodings::Request& request) { return request.files.empty(); });
    }
    // The decoded frames move up with their records, as the files still to come do.
    if (frameCache_ != nullptr) frameCache_->ShiftSlots(i);
    WakeClock();
    AfterLeavingOut();
}

void TmainForm::LeftOutOfCurrent() {
    // The window looks again at once: a file left out is passed over without waiting for its
    // decoding to stop (a stopped file does not tell), and a request that needs nothing more
    // ends there.
    LookAtDecodingSoon();
}

void TmainForm::AfterLeavingOut() {
    Decodings& d = *decodings_;
    if (d.current == nullptr && d.waiting.empty()) d.EndRun();
    DecodingChanged();
}

void TmainForm::DecodingChanged() {
    ShowWaitingCommands();
    UpdateProgressBar();
}

bool TmainForm::DecodingProgress(int& permille) {
    if (decodings_ == nullptr || !Decoding()) return false;
    Decodings& d = *decodings_;
    if (!d.barWanted) return false;
    qint64 total = d.workEnded;
    qint64 done = d.workEnded;
    if (d.current != nullptr) {
        total += d.current->Work();
        done += std::min(d.current->WorkDone(), d.current->Work());
    }
    for (const Decodings::Request& request : d.waiting) total += request.work;
    if (total != d.barTotal) {
        d.barTotal = total;
        d.courseDone = done;
        d.courseStart = d.permille;
    }
    const qint64 left = std::max<qint64>(d.barTotal - d.courseDone, 1);
    const qint64 run = std::clamp<qint64>(done - d.courseDone, 0, left);
    d.permille = std::max(d.permille, int(d.courseStart + (1000 - d.courseStart) * run / left));
    permille = d.permille;
    return true;
}

void TmainForm::ForgetProjectFrames() {
    StopDecoding();
    if (frameCache_ != nullptr) frameCache_->Reset();
    if (decodings_ != nullptr) DecodingChanged();
    WakeClock();
}

void TmainForm::StopDecoding() {
    if (decodings_ == nullptr) return;
    Decodings& d = *decodings_;
    d.waiting.clear();
    d.current.reset();
    d.currentFiles.clear();
    d.currentDone = {};
    d.EndRun();
}

void TmainForm::MakeDecodings() { decodings_ = std::make_shared<Decodings>(); }

}  // namespace glimora
