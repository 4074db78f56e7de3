#include "platform/media/videoTimeline.h"

#include <algorithm>
#include <limits>

namespace glimora {
namespace {

// The header before a chunk's bytes.
constexpr int64_t kChunkHeader = 8;
// Junk shorter than this is left to the demuxer, which passes over it a byte at a time.
constexpr int64_t kSkippedGap = 64 * 1024;

// a x b / c to the nearest, halves away from zero, for c > 0 and b >= 0; nullopt when the result
// is past int64_t.
std::optional<int64_t> Rescale(int64_t a, int64_t b, int64_t c) {
    const __int128 product = static_cast<__int128>(a) * b;
    const __int128 half = c / 2;
    const __int128 result = product >= 0 ? (product + half) / c : -((-product + half) / c);
    if (result > std::numeric_limits<int64_t>::max() || result < -std::numeric_limits<int64_t>::max())
        return std::nullopt;
    return static_cast<int64_t>(result);
}

}  // namespace

int64_t AddSaturating(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SubtractSaturating(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

qint64 TicksMs(int64_t ticks, int64_t tickNum, int64_t tickDen) {
    const std::optional<int64_t> ms = Rescale(ticks, tickNum * 1000, tickDen);
    return ms ? std::clamp<qint64>(*ms, 0, kMaxVideoTimeMs) : 0;
}

void VideoTimeline::SetTimeBase(int64_t tickNum, int64_t tickDen) {
    if (tickNum <= 0 || tickDen <= 0) {
        tickNum = 1;
        tickDen = 1000000;
    }
    tickNum_ = tickNum;
    tickDen_ = tickDen;
}

qint64 VideoTimeline::TicksMs(int64_t ticks) const { return glimora::TicksMs(ticks, tickNum_, tickDen_); }

qint64 VideoTimeline::SpanMs(int64_t first, int64_t last) const {
    return TicksMs(AddSaturating(SubtractSaturating(last, first), 1));
}

void VideoTimeline::HoldChunks(int64_t first, int64_t last) {
    holds_ = true;
    firstChunk_ = first;
    lastChunk_ = std::max(first, last);
}

qint64 VideoTimeline::LengthMs() const {
    if (!holds_) return 0;
    const qint64 chunks = SpanMs(firstChunk_, lastChunk_);
    if (!lastPicture_ || !originKnown_) return chunks;
    return std::max(chunks, SpanMs(origin_, *lastPicture_));
}

bool VideoTimeline::Pictures::Shown(const Mpeg4Pictures& pictures) {
    if (pictures.count >= 2) {
        packedHeld = true;
        return true;
    }
    if (pictures.count == 0) return false;
    if (pictures.coded > 0) return true;
    const bool placeholder = packedHeld;
    packedHeld = false;
    return placeholder;
}

void VideoTimeline::BeginReadingAhead() {
    ahead_.emplace(tickNum_, tickDen_);
    aheadPictures_ = {};
    aheadLast_.reset();
}

void VideoTimeline::ReadAhead(int64_t time, const uint8_t* data, size_t size) {
    if (ahead_ && aheadPictures_.Shown(ahead_->TakeIn(data, size))) aheadLast_ = time;
}

void VideoTimeline::RestartReadingAhead() {
    if (ahead_) ahead_->Reset();
    aheadPictures_ = {};
    aheadLast_.reset();
}

void VideoTimeline::EndReadingAhead() {
    if (!ahead_ || !aheadLast_) return;
    if (packed_) {
        lastPicture_ = aheadLast_;
    } else if (const std::optional<int64_t> step = ahead_->LastStep()) {
        lastPicture_ = AddSaturating(*aheadLast_, *step);
    }
    ahead_.reset();
}

void VideoTimeline::ReadMpeg4Times(bool read, const uint8_t* header, size_t size) {
    mpeg4Times_.reset();
    if (!read) return;
    mpeg4Times_.emplace(tickNum_, tickDen_);
    if (header != nullptr) mpeg4Times_->TakeIn(header, size);
}

void VideoTimeline::Reset() {
    haveLastTime_ = false;
    unusedTimes_.clear();
    shownTimes_.clear();
    pictures_ = {};
    if (mpeg4Times_) mpeg4Times_->Reset();
}

void VideoTimeline::TakenIn(std::optional<int64_t> time, const uint8_t* data, size_t size) {
    const Mpeg4Pictures pictures = mpeg4Times_ && data != nullptr ? mpeg4Times_->TakeIn(data, size) : Mpeg4Pictures{};
    const bool shown = pictures_.Shown(pictures);
    if (!time) return;
    if (packed_ && shown) {
        if (shownTimes_.size() >= kUnusedTimesKept) shownTimes_.pop_front();
        shownTimes_.push_back(*time);
    }
    while (!unusedTimes_.empty() && haveLastTime_ && unusedTimes_.front() <= lastTime_) unusedTimes_.pop_front();
    if (unusedTimes_.size() >= kUnusedTimesKept) unusedTimes_.pop_front();
    unusedTimes_.push_back(*time);
}

// An AVI stores no presentation times, only a time per packet in decoding order; an encoder gives
// those packets the presentation times of its pictures in order, held back by its reordering
// delay, and the decoder hands each picture out with the time of the packet taken in when it gave
// the picture out, held back by the same delay: so the time is the picture's own, with or without
// reordered (B) pictures, at any rate. A picture handed out without a time (those the decoder
// gives up at the end, when no packet is left to take in) takes its own from its header where the
// codec writes one there (MPEG-4); else the next time of a packet taken in that no picture has had
// yet, as one the decoder refused leaves; with none left, the times of the pictures held back are
// not in the file, and it follows the one before by the usual step of the pictures just before
// (see UsualStep).
int64_t VideoTimeline::TimeOf(std::optional<int64_t> handedOut) {
    if (packed_) handedOut = ShownAt(handedOut);
    int64_t time = 0;
    if (!handedOut && !haveLastTime_) {
        time = origin_;
    } else if (!handedOut) {
        while (!unusedTimes_.empty() && unusedTimes_.front() <= lastTime_) unusedTimes_.pop_front();
        const std::optional<int64_t> own = mpeg4Times_ ? mpeg4Times_->Next() : std::nullopt;
        if (own) {
            time = *own;
        } else if (!unusedTimes_.empty()) {
            time = unusedTimes_.front();
            unusedTimes_.pop_front();
        } else {
            time = AddSaturating(lastTime_, UsualStep());
        }
    } else {
        time = *handedOut;
        if (haveLastTime_ && time > lastTime_)
            recentSteps_[stepsSeen_++ % recentSteps_.size()] = SubtractSaturating(time, lastTime_);
    }
    if (mpeg4Times_) mpeg4Times_->HandedOut(time);
    lastTime_ = time;
    haveLastTime_ = true;
    return time;
}

// In a packed stream a picture is shown at the time of the packet holding a picture that came
// before the one taken in when it was handed out (a packet later, as the decoder holds one
// picture back; more, past a picture it dropped); those given up at the end take the remaining
// times in order. A picture with none keeps the time it came with.
std::optional<int64_t> VideoTimeline::ShownAt(std::optional<int64_t> handedOut) {
    if (handedOut) {
        while (shownTimes_.size() >= 2 && shownTimes_[1] < *handedOut) shownTimes_.pop_front();
        if (shownTimes_.empty() || shownTimes_.front() >= *handedOut) return handedOut;
    } else if (shownTimes_.empty()) {
        return std::nullopt;
    }
    const int64_t time = shownTimes_.front();
    shownTimes_.pop_front();
    return time;
}

// The step between the last pictures, as the middle of the last few steps: a single short or long
// step (a picture the recorder dropped, or one it caught early) does not set the times of the
// pictures after it, and a rate that changed during the clip is followed. One tick before any step
// is known.
int64_t VideoTimeline::UsualStep() const {
    const size_t known = std::min<size_t>(stepsSeen_, recentSteps_.size());
    if (known == 0) return 1;
    std::array<int64_t, kRecentSteps> steps = recentSteps_;
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>((known - 1) / 2);
    std::nth_element(steps.begin(), middle, steps.begin() + static_cast<std::ptrdiff_t>(known));
    return *middle;
}

// Junk between two pictures that follow one another (no chunk of the stream between them, not
// even an empty one, which would count a step of time) is read once, by the scan: the demuxer,
// which passes over junk a byte at a time, then finds a chunk to pass over whole in its place (see
// CoverGaps).
void VideoTimeline::NoteGap(int64_t position, int64_t size, int64_t time) {
    if (position < kChunkHeader) {
        lastPictureEnd_ = -1;
        return;
    }
    const int64_t header = position - kChunkHeader;
    const int64_t gap = header - lastPictureEnd_;
    if (lastPictureEnd_ >= 0 && time == AddSaturating(lastPictureTime_, 1) && gap >= kSkippedGap &&
        gap - kChunkHeader <= std::numeric_limits<uint32_t>::max() &&
        (gaps_.empty() || gaps_.back().end <= lastPictureEnd_))
        gaps_.push_back({lastPictureEnd_, header});
    lastPictureEnd_ = position + size + (size & 1);
    lastPictureTime_ = time;
}

void VideoTimeline::CoverGaps(uint8_t* bytes, int64_t at, int64_t size) const {
    auto gap = std::lower_bound(gaps_.begin(), gaps_.end(), at,
                                [](const Gap& g, int64_t from) { return g.start + kChunkHeader <= from; });
    for (; gap != gaps_.end() && gap->start < at + size; ++gap) {
        uint8_t header[kChunkHeader] = {'J', 'U', 'N', 'K'};
        const auto length = static_cast<uint32_t>(gap->end - gap->start - kChunkHeader);
        for (int b = 0; b < 4; ++b) header[4 + b] = static_cast<uint8_t>(length >> (8 * b));
        for (int64_t k = 0; k < kChunkHeader; ++k)
            if (gap->start + k >= at && gap->start + k < at + size) bytes[gap->start + k - at] = header[k];
    }
}

}  // namespace glimora
