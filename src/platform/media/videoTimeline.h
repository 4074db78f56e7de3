#pragma once
// The timeline of a video stream: the times of its pictures in the stream's ticks, counted from
// its first picture, their length in milliseconds, and what the file holds between two pictures
// that is no chunk of them. The video source feeds it what the demuxer and the decoder give, and
// asks it the time of each picture handed out.

#include <QtGlobal>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

#include "platform/media/aviChunks.h"
#include "platform/media/mpeg4PictureTimes.h"

namespace glimora {

// Past this many bytes that hold no chunk, or this much processor time looking through them, a
// clip ends at its last picture found: a hostile file may hold a disk's worth.
inline constexpr int64_t kMaxJunkBytes = int64_t{2} << 30;
inline constexpr std::chrono::seconds kMaxJunkTime{2};

// Times beyond this (about 31 years) are taken as this, so that no conversion overflows.
inline constexpr qint64 kMaxVideoTimeMs = qint64{1} << 40;

// Timestamps come from the file and can be anything; arithmetic on them saturates.
int64_t AddSaturating(int64_t a, int64_t b);
int64_t SubtractSaturating(int64_t a, int64_t b);

// Ticks of `tickNum` / `tickDen` seconds (both positive) in milliseconds, to the nearest, within
// 0..kMaxVideoTimeMs.
qint64 TicksMs(int64_t ticks, int64_t tickNum, int64_t tickDen);

class VideoTimeline {
public:
    // A stream of `tickNum` / `tickDen` seconds a tick; a time base that is not positive counts
    // as a microsecond.
    void SetTimeBase(int64_t tickNum, int64_t tickDen);

    // Ticks in milliseconds, to the nearest, within 0..kMaxVideoTimeMs.
    qint64 TicksMs(int64_t ticks) const;
    // What the times first..last span, a tick for the last.
    qint64 SpanMs(int64_t first, int64_t last) const;

    // What the file holds: the times of its first and last chunks holding a picture, as a whole
    // index or the pictures themselves tell them. Its header's counts are not asked: a recorder
    // cut short leaves them as they were when it last wrote them, and a writer may count
    // pictures it never wrote.
    void HoldChunks(int64_t first, int64_t last);
    bool Holds() const { return holds_; }
    // The clip's length: from its first picture to its last one, and a tick for the last. The
    // last picture is the last chunk's, or a later one a decoder holds back to the end (see
    // ReadAhead) once the first picture's time is known.
    qint64 LengthMs() const;

    // The time of the first picture, from which times are counted.
    int64_t Origin() const { return origin_; }
    void SetOrigin(int64_t origin) {
        origin_ = origin;
        originKnown_ = true;
    }

    // MPEG-4 pictures carry their own times (see TimeOf): read them, beginning with the stream's
    // header in [header, header + size), or not.
    void ReadMpeg4Times(bool read, const uint8_t* header = nullptr, size_t size = 0);
    // Packed MPEG-4 (B pictures stored as older encoders wrote them into AVI, unpacked before
    // they are decoded): each packet holding a picture stands at the time a picture is shown,
    // in order of time, while the decoder hands that picture out a packet later.
    void SetPacked(bool packed) { packed_ = packed; }

    // The last pictures of an MPEG-4 clip whose decoder holds pictures back, read before the
    // decoding: the packets the decoder would take in, from the stream's first (for its
    // headers), then, after RestartReadingAhead, from a key picture near the end to the end. The
    // last picture held back is shown after the one handed out at the last packet by the step
    // between their own times; in a packed stream it is shown at the last packet's time.
    void BeginReadingAhead();
    void ReadAhead(int64_t time, const uint8_t* data, size_t size);
    void RestartReadingAhead();
    void EndReadingAhead();

    // The decoding begins again (from the start or after a seek): the times handed out so far
    // are forgotten, the usual step is kept.
    void Reset();
    // A packet the decoder took in, with its time when it has one: a time a picture may take (see
    // TimeOf). Times a picture has passed are dropped as pictures come out; the rest are few, as
    // the decoder holds back only a few pictures.
    void TakenIn(std::optional<int64_t> time, const uint8_t* data, size_t size);
    // The time of the next picture the decoder hands out, with the time it came with, if any.
    int64_t TimeOf(std::optional<int64_t> handedOut);

    // What the file holds around its pictures: the file of `fileSize` bytes read through `read`,
    // whose header lists `streams` streams, its pictures' chunks starting at `pictures`, and bytes
    // that hold no chunk at `junkAt` among its top chunks (-1 for none). A search past bytes that
    // hold no chunk ends when `stop` is set.
    void SetFile(AviReadAt read, int64_t fileSize, int streams, int64_t pictures, int64_t junkAt,
                 const std::atomic<bool>* stop);
    // The demuxer reads the file from its start again.
    void BeginReading();
    // The demuxer's reads and seeks. Its reads follow the chunks: bytes that hold no chunk (a
    // recorder's room left unused, a damaged stretch) are looked through once, at the speed they
    // are read, for the next chunk, and a chunk of junk over them makes the demuxer pass over them
    // whole (it would look through them a byte at a time, and again on every reading). Where
    // none follows up to the end, or past kMaxJunkBytes or kMaxJunkTime of such bytes in the
    // file, the recording ends where they begin. Of the bytes [at, at + size) just read, those
    // before the recording's end are kept: their count.
    int64_t Delivered(uint8_t* bytes, int64_t at, int64_t size);
    void Sought(int64_t at);
    // Where the recording ends: no read goes past it.
    int64_t RecordingEnd() const { return recordingEnd_; }

private:
    // Whether a packet makes the decoder hand out a picture: one that holds a coded picture, or
    // the placeholder after a run of packed B pictures, whose last the decoder holds until then.
    struct Pictures {
        bool packedHeld = false;
        bool Shown(const Mpeg4Pictures& pictures);
    };

    int64_t UsualStep() const;
    std::optional<int64_t> ShownAt(std::optional<int64_t> handedOut);
    struct Gap;
    const Gap* GapAt(int64_t at) const;
    bool HeaderAt(const uint8_t* bytes, int64_t at, int64_t size, int64_t header, uint8_t (&into)[8]) const;
    void PassJunk();
    bool HeadersFollow(int64_t at) const;
    void CoverGaps(uint8_t* bytes, int64_t at, int64_t size) const;

    int64_t tickNum_ = 1;
    int64_t tickDen_ = 1000000;
    int64_t origin_ = 0;
    bool originKnown_ = false;
    bool holds_ = false;
    int64_t firstChunk_ = 0;
    int64_t lastChunk_ = 0;
    // The last picture's time when a decoder holds it back past the last chunk.
    std::optional<int64_t> lastPicture_;
    std::optional<Mpeg4PictureTimes> ahead_;
    Pictures aheadPictures_;
    std::optional<int64_t> aheadLast_;
    // The time of the last picture handed out, the last steps between pictures (a ring), and the
    // times of the packets taken in since.
    int64_t lastTime_ = 0;
    bool haveLastTime_ = false;
    static constexpr size_t kRecentSteps = 9;
    std::array<int64_t, kRecentSteps> recentSteps_{};
    size_t stepsSeen_ = 0;
    static constexpr size_t kUnusedTimesKept = 64;
    std::deque<int64_t> unusedTimes_;
    // MPEG-4's pictures' own times, for those that come out of the decoder without one.
    std::optional<Mpeg4PictureTimes> mpeg4Times_;
    // Packed: the times of the packets taken in holding a picture, not yet given to one.
    bool packed_ = false;
    Pictures pictures_;
    std::deque<int64_t> shownTimes_;

    // The file, and where the next chunk's header is as the demuxer reads it (while it follows
    // the chunks).
    AviReadAt read_;
    int64_t fileSize_ = 0;
    int streams_ = 0;
    int64_t picturesAt_ = -1;
    int64_t topJunk_ = -1;
    const std::atomic<bool>* stop_ = nullptr;
    int64_t chunkAt_ = 0;
    bool following_ = false;
    bool oddBefore_ = false;  // the chunk before it is of an odd size
    // The bytes that hold no chunk found so far, in order, and what looking through them cost.
    struct Gap {
        int64_t start;
        int64_t end;  // where the next chunk's header starts
    };
    std::vector<Gap> gaps_;
    int64_t recordingEnd_ = std::numeric_limits<int64_t>::max();
    int64_t junkBytes_ = 0;
    std::chrono::nanoseconds junkTime_{0};
};

}  // namespace glimora
