// The main window's decoding: animation files decoded off the window's thread, their frames
// added to the cache as they come, the progress bar meanwhile, and the commands that wait for
// the decoding to end.

#include <algorithm>
#include <atomic>
#include <deque>
#include <utility>

#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "editor/projectDocument.h"
#include "imaging/animationDecoder.h"
#include "imaging/decodingPool.h"
#include "ui_mainUnit.h"

namespace glimora {

// The requests waiting, and the one being decoded.
struct TmainForm::Decodings {
    struct Request {
        std::vector<SlotFile> files;
        DecodingDone done;
    };
    std::deque<Request> waiting;
    std::unique_ptr<BackgroundDecoding> current;
    DecodingDone currentDone;
    // The decoding threads asked the window to look, and it has not looked yet.
    std::shared_ptr<std::atomic<bool>> asked = std::make_shared<std::atomic<bool>>(false);
    bool progressShown = false;
    bool showAtOnce = false;  // the progress of the current request shows before it tells any
};

bool TmainForm::Decoding() const {
    return decodings_ != nullptr && (decodings_->current != nullptr || !decodings_->waiting.empty());
}

void TmainForm::DecodeAnimations(std::vector<SlotFile> files, DecodingDone done) {
    if (frameCache_ == nullptr || decodings_ == nullptr) return;
    const bool wasDecoding = Decoding();
    decodings_->waiting.push_back({std::move(files), std::move(done)});
    if (!wasDecoding) ShowWaitingCommands();
    if (decodings_->current == nullptr) StartNextDecoding();
}

void TmainForm::StartNextDecoding() {
    Decodings& d = *decodings_;
    if (d.current != nullptr || d.waiting.empty()) return;
    Decodings::Request request = std::move(d.waiting.front());
    d.waiting.pop_front();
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
    // What is decoded already, or needs no decoding, goes in at once.
    ContinueDecoding(false);
}

void TmainForm::ContinueDecoding(bool asked) {
    if (decodings_ == nullptr) return;
    Decodings& d = *decodings_;
    if (asked) d.asked->store(false);
    if (d.current == nullptr) return;
    const bool done = d.current->Install();
    // The thumbnails and previews show what came.
    WakeClock();
    // An upload's bar is its own.
    if (!done && (asked || d.showAtOnce) && !signOperation_) {
        d.progressShown = true;
        ShowProgress(d.current->Permille(), 1000, true);
    }
    if (!done) return;
    const std::vector<Notice> failures = d.current->Failures();
    d.current.reset();
    DecodingDone finished = std::exchange(d.currentDone, {});
    if (d.waiting.empty()) {
        if (d.progressShown && !signOperation_) ShowProgress(0, 1, false);
        d.progressShown = false;
        ShowWaitingCommands();
    }
    if (finished) finished(failures);
    StartNextDecoding();
}

void TmainForm::StopDecoding() {
    if (decodings_ == nullptr) return;
    decodings_->waiting.clear();
    decodings_->current.reset();
    decodings_->currentDone = {};
}

void TmainForm::MakeDecodings() { decodings_ = std::make_shared<Decodings>(); }

}  // namespace glimora
