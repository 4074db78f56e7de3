#pragma once
// The times MPEG-4 (part 2) pictures carry in their own headers. An AVI gives a picture the time
// of the packet the decoder took in when it handed the picture out; the pictures a decoder holds
// back for reordering and gives up at the end get none, and their own headers are the only place
// their times are. The packets are read in the order the decoder takes them in, each picture's
// time found as a decoder finds it (its group's time code, the whole seconds it adds, the
// increment within the second), and the pictures handed out are matched with those times in
// order.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace glimora {

// The video object layer's time resolution (increments a second), from the first layer header in
// [begin, end); nullopt when there is none, or it is cut.
std::optional<unsigned> Mpeg4TimeResolution(const uint8_t* begin, const uint8_t* end);
// The bits a picture's time increment takes at that resolution.
int Mpeg4IncrementBits(unsigned resolution);

// The pictures whose headers start in a packet, and how many of them are coded (a picture not
// coded is a placeholder, or one an encoder dropped: no decoder hands it out).
inline constexpr int kMpeg4BPicture = 2;
struct Mpeg4Pictures {
    int count = 0;
    int coded = 0;
    int firstType = -1;  // the first picture's coding type: 0 I, 1 P, 2 B, 3 S
};
// Those in [begin, end), their time increments taking `incrementBits` bits; a picture whose
// header is cut counts as coded.
Mpeg4Pictures Mpeg4PicturesIn(const uint8_t* begin, const uint8_t* end, int incrementBits);

class Mpeg4PictureTimes {
public:
    // A stream of `tickNum` / `tickDen` seconds a tick.
    Mpeg4PictureTimes(int64_t tickNum, int64_t tickDen);

    // The decoding begins again (from the start or after a seek): pictures are matched anew. The
    // layer's time resolution is kept.
    void Reset();
    // The headers in a packet (or the stream's own header) the decoder took in; the pictures
    // among them. Every picture counts as coded while the layer's header is unknown.
    Mpeg4Pictures TakeIn(const uint8_t* data, size_t size);
    // The next picture was handed out at `time`, in the stream's ticks. Its own time is the next
    // one in order, or, when the step from the picture before does not match the step between
    // their own times, the nearest that does (past the time of a picture the decoder dropped).
    void HandedOut(int64_t time);
    // The time of the next picture to be handed out: the last one's and the step between their
    // own times; nullopt when either has none (a stream that is no MPEG-4, or whose headers were
    // not read).
    std::optional<int64_t> Next() const;
    // The step in ticks from the picture before the last to the last, in order of time, of those
    // taken in since the reset: what the last picture a decoder holds back adds to the clip. Only
    // pictures whose whole seconds count from the same group are compared; nullopt with fewer
    // than two.
    std::optional<int64_t> LastStep() const;

private:
    struct Own {
        int64_t time;  // in increments of the layer's resolution
        int64_t group;
        bool operator<(const Own& other) const { return time < other.time; }
    };
    std::optional<int64_t> OwnAt(int64_t picture) const;
    __int128 Ticks(int64_t increments) const;
    bool Picture(const uint8_t* at, const uint8_t* end);
    void Group(const uint8_t* at, const uint8_t* end);

    int64_t tickNum_;
    int64_t tickDen_;
    unsigned resolution_ = 0;
    int incrementBits_ = 1;
    // Whole seconds: of the last reference picture, and of the one before it (B pictures count
    // from that one, as they come before the last in time).
    int64_t seconds_ = 0;
    int64_t previousSeconds_ = 0;
    // Groups met since the reset: a group's time code sets the seconds anew.
    int64_t groups_ = 0;
    // The coded pictures' own times taken in since the reset, in order of time; the first
    // `passed_` of them are gone, being long handed out.
    std::deque<Own> own_;
    int64_t passed_ = 0;
    int64_t handedOut_ = 0;
    // The pictures handed out lie this far from their place in own_: those the decoder dropped.
    int64_t skipped_ = 0;
    int64_t lastTime_ = 0;
    std::optional<int64_t> lastOwn_;
};

}  // namespace glimora
