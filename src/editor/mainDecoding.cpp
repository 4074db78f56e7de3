// The main window's decoding: animation files decoded off the window's thread, their frames
// added to the cache as they come, the progress bar meanwhile, and the commands that wait for
// the decoding to end.

#include <QProgressBar>
#include <QTimer>
#include <atomic>
#include <deque>
#include <utility>

#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "editor/projectDocument.h"
#include "imaging/animationDecoder.h"
#include "ui_mainUnit.h"

namespace glimora {

namespace {

// A decoding shorter than this leaves the progress bar hidden: it would only flash.
constexpr int kProgressDelayMs = 250;

}  // namespace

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
    QTimer* showProgress = nullptr;
    bool progressShown = false;
};

bool TmainForm::Decoding() const {
    return decodings_ != nullptr && (decodings_->current != nullptr || !decodings_->waiting.empty());
}

void TmainForm::DecodeAnimations(std::vector<SlotFile> files, DecodingDone done) {
    if (frameCache_ == nullptr || decodings_ == nullptr) return;
    const bool wasDecoding = Decoding();
    decodings_->waiting.push_back({std::move(files), std::move(done)});
    if (!wasDecoding) {
        ShowWaitingCommands();
        decodings_->showProgress->start(kProgressDelayMs);
    }
    if (decodings_->current == nullptr) StartNextDecoding();
}

void TmainForm::StartNextDecoding() {
    Decodings& d = *decodings_;
    if (d.current != nullptr || d.waiting.empty()) return;
    Decodings::Request request = std::move(d.waiting.front());
    d.waiting.pop_front();
    d.currentDone = std::move(request.done);
    // Called on a decoding thread: one look is asked at a time, and the window looks on its own
    // thread.
    const std::shared_ptr<std::atomic<bool>> asked = d.asked;
    auto progress = [this, asked] {
        if (asked->exchange(true)) return;
        QMetaObject::invokeMethod(this, &TmainForm::ContinueDecoding, Qt::QueuedConnection);
    };
    d.current = std::make_unique<BackgroundDecoding>(
        panels::DecoderSources(*host_, document_->Project(), edition_, *frameCache_), request.files,
        DecodingPool::ForThisMachine(), std::move(progress));
    // What is decoded already, or needs no decoding, goes in at once.
    ContinueDecoding();
}

void TmainForm::ContinueDecoding() {
    if (decodings_ == nullptr) return;
    Decodings& d = *decodings_;
    d.asked->store(false);
    if (d.current == nullptr) return;
    const bool done = d.current->Install();
    // The thumbnails and previews show what came.
    WakeClock();
    if (d.progressShown && !signOperation_) ShowProgress(d.current->Permille(), 1000, true);
    if (!done) return;
    const std::vector<Notice> failures = d.current->Failures();
    d.current.reset();
    DecodingDone finished = std::exchange(d.currentDone, {});
    if (d.waiting.empty()) {
        d.showProgress->stop();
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
    decodings_->showProgress->stop();
}

void TmainForm::MakeDecodings() {
    decodings_ = std::make_shared<Decodings>();
    decodings_->showProgress = new QTimer(this);
    decodings_->showProgress->setSingleShot(true);
    connect(decodings_->showProgress, &QTimer::timeout, this, [this] {
        if (!Decoding() || signOperation_) return;
        decodings_->progressShown = true;
        ShowProgress(decodings_->current != nullptr ? decodings_->current->Permille() : 0, 1000, true);
    });
}

}  // namespace glimora
