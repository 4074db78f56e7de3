#include "platform/media/videoTimeline.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace glimora {
namespace {

// The header before a chunk's bytes.
constexpr int64_t kChunkHeader = 8;
// Junk shorter than this is left to the demuxer, which passes over it a byte at a time.
constexpr int64_t kSkippedGap = 64 * 1024;
// The last picture held back lengthens a clip by at most this: a picture header that says it
// comes hours later is a damaged one, not a still ending.
constexpr qint64 kLongestHeldStepMs = 60 * 1000;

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
    } else if (const std::optional<int64_t> step = ahead_->LastStep(); step && TicksMs(*step) <= kLongestHeldStepMs) {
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

void VideoTimeline::SetFile(AviReadAt read, int64_t fileSize, int streams, int64_t pictures, int64_t junkAt,
                            const std::atomic<bool>* stop) {
    read_ = std::move(read);
    fileSize_ = fileSize;
    streams_ = streams;
    picturesAt_ = pictures;
    topJunk_ = junkAt;
    stop_ = stop;
}

void VideoTimeline::BeginReading() {
    chunkAt_ = picturesAt_;
    following_ = picturesAt_ >= 0 && read_ != nullptr;
    oddBefore_ = false;
}

const VideoTimeline::Gap* VideoTimeline::GapAt(int64_t at) const {
    const auto gap =
        std::lower_bound(gaps_.begin(), gaps_.end(), at, [](const Gap& g, int64_t from) { return g.start < from; });
    return gap != gaps_.end() && gap->start == at ? &*gap : nullptr;
}

// The 8 bytes of a header at `header`, from the bytes [at, at + size) just read where they lie
// there, else from the file.
bool VideoTimeline::HeaderAt(const uint8_t* bytes, int64_t at, int64_t size, int64_t header, uint8_t (&into)[8]) const {
    if (header >= at && header + kChunkHeader <= at + size) {
        std::copy_n(bytes + (header - at), kChunkHeader, into);
        return true;
    }
    return header >= 0 && read_(header, reinterpret_cast<char*>(into), kChunkHeader) == kChunkHeader;
}

int64_t VideoTimeline::Delivered(uint8_t* bytes, int64_t at, int64_t size) {
    while (following_ && chunkAt_ < at + size) {
        // The demuxer passed over this place without reading it.
        if (chunkAt_ < at || chunkAt_ >= recordingEnd_) {
            following_ = false;
            break;
        }
        if (const Gap* gap = GapAt(chunkAt_)) {
            chunkAt_ = gap->end;
            oddBefore_ = false;
            continue;
        }
        uint8_t header[kChunkHeader];
        if (!HeaderAt(bytes, at, size, chunkAt_, header)) {
            following_ = false;
            break;
        }
        const AviChunkKind kind = AviChunkAt(header, streams_);
        if (kind == AviChunkKind::List) {
            chunkAt_ += 12;  // its children follow
            oddBefore_ = false;
        } else if (kind == AviChunkKind::Chunk) {
            const int64_t length = AviChunkSize(header);
            // A chunk cut short is the file's last.
            if (chunkAt_ + kChunkHeader + length > fileSize_) following_ = false;
            chunkAt_ += kChunkHeader + length + (length & 1);
            oddBefore_ = (length & 1) != 0;
        } else if (uint8_t unpadded[kChunkHeader]; oddBefore_ && HeaderAt(bytes, at, size, chunkAt_ - 1, unpadded) &&
                                                   AviChunkAt(unpadded, streams_) != AviChunkKind::None) {
            // A writer that does not pad a chunk of an odd size.
            --chunkAt_;
            oddBefore_ = false;
        } else {
            PassJunk();
        }
    }
    CoverGaps(bytes, at, size);
    return std::clamp<int64_t>(recordingEnd_ - at, 0, size);
}

// At chunkAt_ lie bytes that hold no chunk: the next chunk is looked for, and the bytes before it
// are a gap; where none is found, the recording ends here.
void VideoTimeline::PassJunk() {
    const AviChunkSearch search =
        FindAviChunk(read_, chunkAt_, fileSize_, streams_, kMaxJunkBytes - junkBytes_, kMaxJunkTime - junkTime_, stop_);
    junkBytes_ += search.searched;
    junkTime_ += search.spent;
    if (search.found >= 0) {
        const int64_t gap = search.found - chunkAt_;
        // A chunk of junk passes over a long gap; the demuxer looks through a short one itself.
        if (gap >= kSkippedGap && gap - kChunkHeader <= std::numeric_limits<uint32_t>::max())
            gaps_.insert(std::upper_bound(gaps_.begin(), gaps_.end(), chunkAt_,
                                          [](int64_t from, const Gap& g) { return from < g.start; }),
                         Gap{chunkAt_, search.found});
        chunkAt_ = search.found;
        oddBefore_ = false;
        return;
    }
    if (search.toEnd || search.exhausted) recordingEnd_ = chunkAt_;
    following_ = false;
}

void VideoTimeline::Sought(int64_t at) {
    if (following_ && at == chunkAt_) return;
    chunkAt_ = at;
    oddBefore_ = false;
    // The demuxer seeks to a chunk's header (from an index, past a chunk, back to the pictures),
    // or into a chunk's bytes (an index's entries), where there is none to follow. A place is
    // taken for a header when the next chunk's header follows it, or when it is known.
    following_ = read_ != nullptr && picturesAt_ >= 0 && at >= picturesAt_ && at < recordingEnd_ &&
                 (GapAt(at) != nullptr || at == topJunk_ || HeadersFollow(at));
}

bool VideoTimeline::HeadersFollow(int64_t at) const {
    uint8_t header[kChunkHeader];
    if (!HeaderAt(nullptr, 0, 0, at, header)) return false;
    const AviChunkKind kind = AviChunkAt(header, streams_);
    if (kind == AviChunkKind::None) return false;
    const int64_t length = AviChunkSize(header);
    const int64_t next = kind == AviChunkKind::List ? at + 12 : at + kChunkHeader + length + (length & 1);
    if (next + kChunkHeader > fileSize_) return next <= fileSize_ + 1;
    return HeaderAt(nullptr, 0, 0, next, header) && AviChunkAt(header, streams_) != AviChunkKind::None;
}

// The bytes [at, at + size) just read: where a gap starts, the header of a chunk of junk over it.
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
