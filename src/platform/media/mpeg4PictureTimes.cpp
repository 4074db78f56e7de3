#include "platform/media/mpeg4PictureTimes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace glimora {
namespace {

// Reads the bits of [begin, end) from the first; past the end, zeros.
class Bits {
public:
    Bits(const uint8_t* begin, const uint8_t* end) : begin_(begin), available_(8 * (end - begin)) {}

    unsigned Get(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i, ++position_)
            value = value << 1 | (position_ < available_ ? (begin_[position_ / 8] >> (7 - position_ % 8)) & 1 : 0);
        return value;
    }
    void Skip(int64_t count) { position_ += count; }
    bool Past() const { return position_ > available_; }

private:
    const uint8_t* begin_;
    int64_t available_;
    int64_t position_ = 0;
};

constexpr uint8_t kPicture = 0xB6;
constexpr uint8_t kGroup = 0xB3;
// Own times kept of pictures handed out: a decoder holds back far fewer.
constexpr int64_t kKeptHandedOut = 64;
// Own times kept while none is handed out (the last pictures of a clip read ahead).
constexpr size_t kKeptTakenIn = 1024;
// How many pictures a decoder may drop at once for the match with their own times to follow.
constexpr int64_t kMostDropped = 4;

// The next start code (0 0 1 and its code) at or after `at` whose code lies before `end`; `end`
// when there is none. Found by its 1, a rare byte in coded pictures, at the speed of memchr.
const uint8_t* NextStartCode(const uint8_t* at, const uint8_t* end) {
    // Too few bytes for one, or none at all (a stream without a header of its own).
    if (end - at < 4) return end;
    for (const uint8_t* one = at + 2; end - one >= 2;) {
        one = static_cast<const uint8_t*>(std::memchr(one, 1, static_cast<size_t>(end - one - 1)));
        if (one == nullptr) break;
        if (one[-1] == 0 && one[-2] == 0) return one - 2;
        ++one;
    }
    return end;
}
bool LayerCode(uint8_t code) { return (code & 0xF0) == 0x20; }

// The header of a picture, after its start code.
struct PictureHeader {
    unsigned type = 0;
    int64_t addedSeconds = 0;
    unsigned increment = 0;
    bool coded = true;
    bool cut = false;  // the packet ends within it
};

PictureHeader ReadPictureHeader(const uint8_t* at, const uint8_t* end, int incrementBits) {
    Bits bits(at, end);
    PictureHeader header;
    header.type = bits.Get(2);
    while (bits.Get(1) != 0 && !bits.Past()) ++header.addedSeconds;
    bits.Get(1);  // marker
    header.increment = bits.Get(incrementBits);
    bits.Get(1);  // marker
    header.coded = bits.Get(1) != 0;
    header.cut = bits.Past();
    if (header.cut) header.coded = true;
    return header;
}

}  // namespace

std::optional<unsigned> Mpeg4TimeResolution(const uint8_t* begin, const uint8_t* end) {
    for (const uint8_t* at = NextStartCode(begin, end); end - at >= 12; at = NextStartCode(at + 1, end)) {
        if (!LayerCode(at[3])) continue;
        Bits bits(at + 4, end);
        bits.Get(1 + 8);  // random access, object type
        unsigned version = 1;
        if (bits.Get(1) != 0) {
            version = bits.Get(4);
            bits.Get(3);
        }
        if (bits.Get(4) == 15) bits.Get(16);  // aspect ratio, its own
        if (bits.Get(1) != 0) {               // control parameters
            bits.Get(3);
            if (bits.Get(1) != 0) bits.Skip(79);  // buffer parameters
        }
        if (bits.Get(2) == 3 && version != 1) bits.Get(4);  // grey scale
        bits.Get(1);
        const unsigned resolution = bits.Get(16);
        if (bits.Past() || resolution == 0) return std::nullopt;
        return resolution;
    }
    return std::nullopt;
}

int Mpeg4IncrementBits(unsigned resolution) {
    return resolution <= 1 ? 1 : static_cast<int>(std::bit_width(resolution - 1));
}

Mpeg4Pictures Mpeg4PicturesIn(const uint8_t* begin, const uint8_t* end, int incrementBits) {
    Mpeg4Pictures pictures;
    for (const uint8_t* at = NextStartCode(begin, end); end - at >= 4; at = NextStartCode(at + 4, end)) {
        if (at[3] != kPicture) continue;
        const PictureHeader header = ReadPictureHeader(at + 4, end, incrementBits);
        if (pictures.count++ == 0) pictures.firstType = static_cast<int>(header.type);
        if (header.coded) ++pictures.coded;
    }
    return pictures;
}

Mpeg4PictureTimes::Mpeg4PictureTimes(int64_t tickNum, int64_t tickDen)
    : tickNum_(std::max<int64_t>(tickNum, 1)), tickDen_(std::max<int64_t>(tickDen, 1)) {}

void Mpeg4PictureTimes::Reset() {
    seconds_ = previousSeconds_ = 0;
    groups_ = 0;
    own_.clear();
    passed_ = handedOut_ = skipped_ = 0;
    lastTime_ = 0;
    lastOwn_.reset();
}

Mpeg4Pictures Mpeg4PictureTimes::TakeIn(const uint8_t* data, size_t size) {
    Mpeg4Pictures pictures;
    const uint8_t* end = data + size;
    for (const uint8_t* at = NextStartCode(data, end); end - at >= 4; at = NextStartCode(at + 4, end)) {
        if (LayerCode(at[3])) {
            if (const std::optional<unsigned> resolution = Mpeg4TimeResolution(at, end)) {
                resolution_ = *resolution;
                incrementBits_ = Mpeg4IncrementBits(resolution_);
            }
        } else if (at[3] == kGroup) {
            Group(at + 4, end);
        } else if (at[3] == kPicture) {
            ++pictures.count;
            if (Picture(at + 4, end)) ++pictures.coded;
        }
    }
    while (own_.size() > kKeptTakenIn) {
        own_.pop_front();
        ++passed_;
    }
    return pictures;
}

// A group of pictures' time code sets the whole seconds its pictures count from.
void Mpeg4PictureTimes::Group(const uint8_t* at, const uint8_t* end) {
    Bits bits(at, end);
    const unsigned hours = bits.Get(5), minutes = bits.Get(6);
    bits.Get(1);  // marker
    const unsigned seconds = bits.Get(6);
    if (bits.Past()) return;
    seconds_ = seconds + 60 * (minutes + 60 * int64_t{hours});
    ++groups_;
}

bool Mpeg4PictureTimes::Picture(const uint8_t* at, const uint8_t* end) {
    if (resolution_ == 0) return true;
    const PictureHeader header = ReadPictureHeader(at, end, incrementBits_);
    if (header.cut) return true;
    int64_t whole = 0;
    if (header.type != kMpeg4BPicture) {
        previousSeconds_ = seconds_;
        seconds_ += header.addedSeconds;
        whole = seconds_;
    } else {
        whole = previousSeconds_ + header.addedSeconds;
    }
    // A picture not coded (a placeholder, or one the encoder dropped) is handed out by no decoder.
    if (!header.coded) return false;
    const Own own{whole * resolution_ + header.increment, groups_};
    own_.insert(std::upper_bound(own_.begin(), own_.end(), own), own);
    return true;
}

std::optional<int64_t> Mpeg4PictureTimes::OwnAt(int64_t picture) const {
    const int64_t at = picture - passed_;
    if (at < 0 || at >= static_cast<int64_t>(own_.size())) return std::nullopt;
    return own_[static_cast<size_t>(at)].time;
}

// A time in increments of the layer's resolution in the stream's ticks, to the nearest.
__int128 Mpeg4PictureTimes::Ticks(int64_t increments) const {
    const __int128 numerator = static_cast<__int128>(increments) * tickDen_;
    const __int128 denominator = static_cast<__int128>(resolution_) * tickNum_;
    return (2 * numerator + denominator) / (2 * denominator);
}

void Mpeg4PictureTimes::HandedOut(int64_t time) {
    int64_t at = handedOut_ + skipped_;
    if (lastOwn_ && resolution_ != 0) {
        const __int128 step = static_cast<__int128>(time) - lastTime_;
        const auto matches = [&](int64_t picture) {
            const std::optional<int64_t> own = OwnAt(picture);
            return own && *own > *lastOwn_ && Ticks(*own) - Ticks(*lastOwn_) == step;
        };
        if (!matches(at))
            for (int64_t dropped = 1; dropped <= kMostDropped; ++dropped)
                if (matches(at + dropped)) {
                    skipped_ += dropped;
                    at += dropped;
                    break;
                }
    }
    lastOwn_ = OwnAt(at);
    lastTime_ = time;
    ++handedOut_;
    while (handedOut_ + skipped_ - passed_ > kKeptHandedOut && !own_.empty()) {
        own_.pop_front();
        ++passed_;
    }
}

std::optional<int64_t> Mpeg4PictureTimes::Next() const {
    if (resolution_ == 0 || !lastOwn_) return std::nullopt;
    const std::optional<int64_t> own = OwnAt(handedOut_ + skipped_);
    if (!own || *own <= *lastOwn_) return std::nullopt;
    const __int128 time = lastTime_ + (Ticks(*own) - Ticks(*lastOwn_));
    if (time <= lastTime_ || time > std::numeric_limits<int64_t>::max()) return std::nullopt;
    return static_cast<int64_t>(time);
}

std::optional<int64_t> Mpeg4PictureTimes::LastStep() const {
    if (resolution_ == 0 || own_.size() < 2) return std::nullopt;
    const Own& last = own_.back();
    const Own& before = own_[own_.size() - 2];
    // Seconds counted before the first group read may not be those the group's time code gives.
    if ((last.group > 0) != (before.group > 0)) return std::nullopt;
    const __int128 step = Ticks(last.time) - Ticks(before.time);
    if (step <= 0 || step > std::numeric_limits<int64_t>::max()) return std::nullopt;
    return static_cast<int64_t>(step);
}

}  // namespace glimora
