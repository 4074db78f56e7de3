#include "platform/media/aviChunks.h"

#include <QFile>
#include <QtEndian>

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/media/videoSource.h"

namespace glimora {
namespace {

constexpr quint32 Tag(const char (&name)[5]) {
    return quint32(uchar(name[0])) | quint32(uchar(name[1])) << 8 | quint32(uchar(name[2])) << 16 |
           quint32(uchar(name[3])) << 24;
}

// Chunks visited in one list, and entries of one index read, at most: a hostile file may hold
// millions of tiny ones, and an ordinary one holds a few dozen lists.
constexpr int kMaxChunks = 1 << 16;
// Chunks passed over after the last indexed picture before giving up: an ordinary file holds
// there at most a few sound chunks.
constexpr int kMaxTailChunks = 4096;

// A chunk's id is four characters.
bool Printable(quint32 id) {
    for (int b = 0; b < 4; ++b)
        if (const quint32 c = (id >> (8 * b)) & 0xff; c < 0x20 || c > 0x7e) return false;
    return true;
}

// The stream number of the two digits, -1 for anything else.
int StreamNumber(uint8_t tens, uint8_t ones) {
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
    return (tens - '0') * 10 + (ones - '0');
}

// Bytes the search for a chunk reads at once: a few at first, as junk is mostly short, then more.
constexpr qint64 kFirstSearchBlock = 4096;
constexpr qint64 kSearchBlock = qint64{1} << 20;

struct Chunk {
    quint32 id = 0;
    qint64 size = 0;
    qint64 at = 0;         // where its header starts
    quint32 listType = 0;  // of a RIFF or LIST
    qint64 Data() const { return at + 8; }
    qint64 End() const { return at + 8 + size + (size & 1); }
};

// A stream's OpenDML super index: where its entries lie, how many are in use.
struct SuperIndex {
    bool present = false;
    qint64 entries = 0;  // in use
    qint64 at = 0;       // of the first entry
    int stride = 16;
};

struct Stream {
    quint32 type = 0;
    SuperIndex index;
};

class Walker {
public:
    Walker(qint64 fileSize, const AviReadAt& read, const std::atomic<bool>* stop)
        : fileSize_(fileSize), read_(read), stop_(stop) {}

    AviLayout Walk() {
        std::array<char, 12> riff{};
        if (!Read(0, riff.data(), 12) || Word(riff.data()) != Tag("RIFF") || Word(riff.data() + 8) != Tag("AVI "))
            return layout_;
        layout_.avi = true;
        // The first list's children, then any continuation ("AVIX") lists of a large file, as
        // siblings: a list's size may be stale in a recording cut short, and the walk then ends
        // wherever the sizes lead.
        WalkTop(12, fileSize_);
        layout_.streams = int(streams_.size());
        if (!movies_.empty()) layout_.pictures = movies_.front().at + 12;
        layout_.videoStreams = int(std::count_if(streams_.begin(), streams_.end(),
                                                 [](const Stream& stream) { return stream.type == Tag("vids"); }));
        layout_.wholeIndex = layout_.videoStreams > 0 && !Stopped();
        for (size_t n = 0; n < streams_.size() && layout_.wholeIndex; ++n)
            if (streams_[n].type == Tag("vids")) layout_.wholeIndex = StreamIndexed(int(n));
        return layout_;
    }

private:
    bool Stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

    bool Read(qint64 at, char* into, qint64 size) const {
        if (at < 0 || size > fileSize_ - at) return false;
        return read_(at, into, size) == size;
    }

    static quint32 Word(const char* bytes) { return qFromLittleEndian<quint32>(bytes); }
    static quint64 Long(const char* bytes) { return qFromLittleEndian<quint64>(bytes); }
    static quint16 Half(const char* bytes) { return qFromLittleEndian<quint16>(bytes); }

    bool ReadChunk(qint64 at, Chunk& chunk) const {
        std::array<char, 12> head{};
        if (!Read(at, head.data(), 8)) return false;
        chunk.at = at;
        chunk.id = Word(head.data());
        chunk.size = Word(head.data() + 4);
        chunk.listType = 0;
        if ((chunk.id == Tag("RIFF") || chunk.id == Tag("LIST")) && Read(at + 8, head.data() + 8, 4))
            chunk.listType = Word(head.data() + 8);
        return true;
    }

    void WalkTop(qint64 from, qint64 to) {
        Chunk chunk;
        for (qint64 at = from, visited = 0; at + 8 <= to && visited < kMaxChunks && !Stopped(); ++visited) {
            if (!ReadChunk(at, chunk)) return;
            if (!Printable(chunk.id)) {
                layout_.junkAt = at;
                return;
            }
            if (chunk.id == Tag("RIFF") && chunk.listType == Tag("AVIX")) {
                at += 12;  // its children follow as siblings
                continue;
            }
            if (chunk.id == Tag("LIST") && chunk.listType == Tag("hdrl") && !header_)
                WalkHeader(chunk.at + 12, std::min(chunk.End(), to));
            else if (chunk.id == Tag("LIST") && chunk.listType == Tag("movi"))
                NoteMovi(chunk);
            else if (chunk.id == Tag("idx1") && !idx1_.id)
                idx1_ = chunk;
            at = chunk.End();
        }
    }

    void NoteMovi(const Chunk& list) {
        movies_.push_back(list);
        Chunk first;
        qint64 at = list.at + 12;
        // A "rec " list groups the chunks of one moment: its first child is the first chunk.
        for (int depth = 0; depth < 2 && ReadChunk(at, first) && first.id == Tag("LIST"); ++depth) at += 12;
        if (ReadChunk(at, first) && first.id != Tag("LIST"))
            layout_.firstChunk = std::max(layout_.firstChunk, first.size);
    }

    void WalkHeader(qint64 from, qint64 to) {
        header_ = true;
        Chunk chunk;
        for (qint64 at = from, visited = 0; at + 8 <= to && visited < kMaxChunks && !Stopped(); ++visited) {
            if (!ReadChunk(at, chunk)) return;
            if (chunk.id == Tag("avih") && chunk.size >= 40) {
                std::array<char, 8> size{};
                if (Read(chunk.Data() + 32, size.data(), 8)) {
                    layout_.headerWidth = Dimension(Word(size.data()));
                    layout_.headerHeight = Dimension(Word(size.data() + 4));
                }
            } else if (chunk.id == Tag("LIST") && chunk.listType == Tag("strl")) {
                streams_.emplace_back();
                WalkStream(chunk.at + 12, std::min(chunk.End(), to), streams_.back());
            }
            at = chunk.End();
        }
    }

    void WalkStream(qint64 from, qint64 to, Stream& stream) {
        Chunk chunk;
        for (qint64 at = from, visited = 0; at + 8 <= to && visited < kMaxChunks; ++visited) {
            if (!ReadChunk(at, chunk)) return;
            std::array<char, 24> bytes{};
            if (chunk.id == Tag("strh") && chunk.size >= 4 && Read(chunk.Data(), bytes.data(), 4)) {
                stream.type = Word(bytes.data());
            } else if (chunk.id == Tag("strf") && stream.type == Tag("vids") && layout_.streamWidth == 0 &&
                       chunk.size >= 16 && Read(chunk.Data(), bytes.data(), 16)) {
                // BITMAPINFOHEADER: biSize, biWidth, biHeight (negative for a picture stored top
                // down), biPlanes, biBitCount.
                layout_.streamWidth = Dimension(Word(bytes.data() + 4));
                layout_.streamHeight = Dimension(Word(bytes.data() + 8));
                layout_.streamBits = Half(bytes.data() + 14);
            } else if (chunk.id == Tag("indx") && chunk.size >= 24 && Read(chunk.Data(), bytes.data(), 24)) {
                // wLongsPerEntry, bIndexSubType, bIndexType (0: an index of indexes),
                // nEntriesInUse, dwChunkId, three reserved words; then the entries.
                const int longs = Half(bytes.data());
                const int type = uchar(bytes[3]);
                if (type == 0 && longs == 4) {
                    stream.index.present = true;
                    stream.index.stride = 16;
                    stream.index.entries = std::min<qint64>(Word(bytes.data() + 4), (chunk.size - 24) / 16);
                    stream.index.at = chunk.Data() + 24;
                }
            }
            at = chunk.End();
        }
    }

    // A size of the header, signed; its magnitude, 0 when it is none.
    static int Dimension(quint32 word) {
        const qint64 value = std::abs(qint64{qint32(word)});
        return value > std::numeric_limits<int>::max() ? 0 : int(value);
    }

    // Whether the pictures of stream n are indexed to the last one.
    bool StreamIndexed(int n) {
        const Stream& stream = streams_[size_t(n)];
        // A super index with no entry in use is the place a recorder kept for one it never wrote.
        qint64 end = -1;
        if (stream.index.present && stream.index.entries > 0)
            end = SuperIndexEnd(stream.index);
        else if (idx1_.id != 0)
            end = Idx1End(n);
        return end >= 0 && NoPictureAfter(n, end);
    }

    // Where the furthest chunk an OpenDML index names ends; -1 when an index of chunks or a chunk
    // lies past the end of the file, or is not one.
    qint64 SuperIndexEnd(const SuperIndex& index) {
        qint64 end = -1;
        const qint64 entries = std::min<qint64>(index.entries, kMaxChunks);
        for (qint64 i = 0; i < entries && !Stopped(); ++i) {
            std::array<char, 16> entry{};
            if (!Read(index.at + i * index.stride, entry.data(), 16)) return -1;
            const auto offset = qint64(std::min<quint64>(Long(entry.data()), quint64{1} << 62));
            Chunk chunk;
            // "ix##" or "##ix": wLongsPerEntry, bIndexSubType, bIndexType (1: an index of
            // chunks), nEntriesInUse, dwChunkId, qwBaseOffset, a reserved word; then the entries.
            std::array<char, 24> head{};
            if (!ReadChunk(offset, chunk) || chunk.End() - (chunk.size & 1) > fileSize_ || chunk.size < 24 ||
                !Read(chunk.Data(), head.data(), 24))
                return -1;
            const int longs = Half(head.data());
            const qint64 used = Word(head.data() + 4);
            if (uchar(head[3]) != 1 || longs < 2 || 24 + used * 4 * longs > chunk.size) return -1;
            if (used == 0) continue;
            std::array<char, 8> last{};
            if (!Read(chunk.Data() + 24 + (used - 1) * 4 * longs, last.data(), 8)) return -1;
            // The entry points at the chunk's bytes, past its header; the top bit marks a picture
            // that is no key frame.
            const qint64 base = qint64(std::min<quint64>(Long(head.data() + 12), quint64{1} << 62));
            const qint64 lastEnd = base + Word(last.data()) + (Word(last.data() + 4) & 0x7fffffffu);
            if (lastEnd > fileSize_) return -1;
            end = std::max(end, lastEnd);
        }
        return Stopped() ? -1 : end;
    }

    // Where the last chunk of stream n that idx1 names ends; -1 when the index is cut, names none
    // or names one past the end of the file.
    qint64 Idx1End(int n) {
        if (idx1_.Data() + idx1_.size > fileSize_ || movies_.empty()) return -1;
        const qint64 entries = idx1_.size / 16;
        if (entries == 0) return -1;
        // Offsets count from the "movi" of the first list, or from the file's start.
        std::array<char, 16> first{};
        if (!Read(idx1_.Data(), first.data(), 16)) return -1;
        const qint64 movi = movies_.front().at + 8;
        const qint64 base = Word(first.data() + 8) < movi ? movi : 0;
        // The last entry of the stream, searched from the end in blocks.
        std::vector<char> block;
        constexpr qint64 kBlock = 1024;
        for (qint64 to = entries, seen = 0; to > 0 && seen < qint64{kMaxChunks} * 16 && !Stopped(); seen += kBlock) {
            const qint64 from = std::max<qint64>(0, to - kBlock);
            block.resize(size_t((to - from) * 16));
            if (!Read(idx1_.Data() + from * 16, block.data(), qint64(block.size()))) return -1;
            for (qint64 i = to - from - 1; i >= 0; --i) {
                const char* entry = block.data() + i * 16;
                if (StreamOf(Word(entry)) != n || !Picture(Word(entry))) continue;
                const qint64 end = base + Word(entry + 8) + 8 + Word(entry + 12);
                return end <= fileSize_ ? end : -1;
            }
            to = from;
        }
        return -1;
    }

    // The stream number of a chunk id "##xx", -1 for any other.
    static int StreamOf(quint32 id) {
        const int tens = int(id & 0xff) - '0', ones = int((id >> 8) & 0xff) - '0';
        if (tens < 0 || tens > 9 || ones < 0 || ones > 9) return -1;
        return tens * 10 + ones;
    }
    static bool Picture(quint32 id) {
        const quint32 kind = id >> 16;
        return kind == (Tag("00dc") >> 16) || kind == (Tag("00db") >> 16);
    }

    // True when, from `end` to the end of its movi list, no chunk holds a picture of stream n,
    // and no movi list follows.
    bool NoPictureAfter(int n, qint64 end) {
        const auto movi = std::find_if(movies_.begin(), movies_.end(),
                                       [end](const Chunk& list) { return list.at < end && end <= list.End(); });
        if (movi == movies_.end() || movi + 1 != movies_.end()) return false;
        const qint64 to = std::min(movi->End(), fileSize_);
        Chunk chunk;
        qint64 at = end + (end & 1);
        for (int visited = 0; at + 8 <= to; ++visited) {
            // Past bytes that hold no chunk, pictures may follow.
            if (visited >= kMaxTailChunks || Stopped() || !ReadChunk(at, chunk) || !Printable(chunk.id)) return false;
            if (chunk.id == Tag("LIST")) {
                at += 12;  // a "rec " list groups chunks: its children follow
                continue;
            }
            if (StreamOf(chunk.id) == n && Picture(chunk.id) && chunk.size > 0) return false;
            at = chunk.End();
        }
        return true;
    }

    qint64 fileSize_;
    const AviReadAt& read_;
    const std::atomic<bool>* stop_;
    AviLayout layout_;
    bool header_ = false;
    std::vector<Stream> streams_;
    std::vector<Chunk> movies_;
    Chunk idx1_;
};

}  // namespace

AviLayout ReadAviLayout(qint64 fileSize, const AviReadAt& read, const std::atomic<bool>* stop) {
    return Walker(fileSize, read, stop).Walk();
}

AviLayout ReadAviLayout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return ReadAviLayout(file.size(), [&file](qint64 at, char* into, qint64 size) -> qint64 {
        if (!file.seek(at)) return -1;
        return file.read(into, size);
    });
}

namespace {

// The processor time the calling thread has used.
std::chrono::nanoseconds ThreadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Whether any of the eight bytes of `word` may begin a chunk's id (a digit, 'L', 'R', 'J' or 'i'),
// tested on the eight at once: most words of junk hold none.
bool MayBeginChunk(quint64 word) {
    constexpr quint64 kOnes = ~quint64{0} / 255, kHigh = kOnes * 128, kLow = kOnes * 127;
    // A byte equal to c leaves a zero byte in word ^ c, whose top bit (v - 1) & ~v sets.
    const quint64 l = word ^ (kOnes * 'L'), r = word ^ (kOnes * 'R'), j = word ^ (kOnes * 'J'),
                  i = word ^ (kOnes * 'i');
    const quint64 equal = ((l - kOnes) & ~l) | ((r - kOnes) & ~r) | ((j - kOnes) & ~j) | ((i - kOnes) & ~i);
    // A byte between '0' - 1 and '9' + 1, each byte below 128 taken apart from its top bit.
    const quint64 low = word & kLow;
    const quint64 digit = (kOnes * (127 + ':') - low) & ~word & (low + kOnes * (127 - '/'));
    return ((equal | digit) & kHigh) != 0;
}

// Within bytes that hold no chunk, a stream's chunk is taken only by the names writers give them,
// as a demuxer does once it has seen a few: of two letters, one in a few million random bytes
// looks like one.
bool Named(const uint8_t* header) {
    if (StreamNumber(header[0], header[1]) < 0) return true;
    static constexpr const char* kKinds[] = {"dc", "db", "wb", "pc", "tx", "ix", "wc"};
    return std::any_of(std::begin(kKinds), std::end(kKinds),
                       [header](const char* kind) { return header[2] == kind[0] && header[3] == kind[1]; });
}

}  // namespace

AviChunkKind AviChunkAt(const uint8_t* header, int streams) {
    const auto is = [header](const char(&name)[5]) { return std::memcmp(header, name, 4) == 0; };
    if (is("RIFF") || is("LIST")) return AviChunkKind::List;
    if (is("JUNK") || is("idx1") || is("indx")) return AviChunkKind::Chunk;
    // "ix##", an index of a stream's chunks; "##xx", a stream's chunk, whatever its two letters
    // ("##dc", "##wb", "##ix", ...).
    int stream = header[0] == 'i' && header[1] == 'x' ? StreamNumber(header[2], header[3]) : -1;
    if (stream < 0 && header[2] < 0x80 && header[3] < 0x80) stream = StreamNumber(header[0], header[1]);
    return stream >= 0 && stream < streams ? AviChunkKind::Chunk : AviChunkKind::None;
}

quint32 AviChunkSize(const uint8_t* header) { return qFromLittleEndian<quint32>(header + 4); }

AviChunkSearch FindAviChunk(const AviReadAt& read, qint64 from, qint64 fileSize, int streams, qint64 bytesLeft,
                            std::chrono::nanoseconds timeLeft, const std::atomic<bool>* stop) {
    // The bytes that may begin a chunk's id.
    static const std::array<bool, 256> kFirst = [] {
        std::array<bool, 256> first{};
        for (const char c : {'R', 'L', 'J', 'i', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'})
            first[uchar(c)] = true;
        return first;
    }();
    AviChunkSearch search;
    const std::chrono::nanoseconds begun = ThreadTime();
    std::unique_ptr<uint8_t[]> block;
    qint64 blockSize = 0;
    for (qint64 at = std::max<qint64>(from, 0); at + 8 <= fileSize;) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) return search;
        search.spent = ThreadTime() - begun;
        if (search.searched >= bytesLeft || search.spent >= timeLeft) {
            search.exhausted = true;
            return search;
        }
        if (blockSize < kSearchBlock) {
            blockSize = blockSize == 0 ? kFirstSearchBlock : 2 * blockSize;
            block.reset(new uint8_t[size_t(blockSize)]);
        }
        const qint64 got = read(at, reinterpret_cast<char*>(block.get()), std::min(blockSize, fileSize - at));
        if (got < 8) return search;
        const uint8_t* bytes = block.get();
        const qint64 last = got - 8;  // the last place a whole header starts
        for (qint64 i = 0; i <= last; ++i) {
            // Words none of whose bytes may begin an id (runs of zeros, as a recorder leaves where
            // it kept room, and most of random bytes) are passed at once.
            if (i % 8 == 0 && i + 8 <= got) {
                quint64 word = 0;
                std::memcpy(&word, bytes + i, 8);
                if (word == 0 || !MayBeginChunk(word)) {
                    i += 7;
                    continue;
                }
            }
            if (!kFirst[bytes[i]]) continue;
            const AviChunkKind kind = AviChunkAt(bytes + i, streams);
            if (kind == AviChunkKind::None || !Named(bytes + i)) continue;
            const qint64 size = AviChunkSize(bytes + i);
            if ((kind == AviChunkKind::List && size < 4) || at + i + 8 + size > fileSize) continue;
            search.found = at + i;
            search.searched += i;
            search.spent = ThreadTime() - begun;
            return search;
        }
        search.searched += last + 1;
        at += last + 1;
    }
    search.toEnd = true;
    search.spent = ThreadTime() - begun;
    return search;
}

QSize AviPictureBound(const AviLayout& layout) {
    if (!layout.avi) return {};
    const QSize largest(kMaxVideoSide, int(kMaxVideoPixels / kMaxVideoSide));
    const auto fits = [](qint64 width, qint64 height) {
        return width > 0 && height > 0 && width <= kMaxVideoSide && height <= kMaxVideoSide &&
               width * height <= kMaxVideoPixels;
    };
    const bool header = layout.headerWidth > 0 && layout.headerHeight > 0;
    const bool stream = layout.streamWidth > 0 && layout.streamHeight > 0;
    if ((header && !fits(layout.headerWidth, layout.headerHeight)) ||
        (stream && !fits(layout.streamWidth, layout.streamHeight)) || (!header && !stream))
        return largest;
    const QSize fromHeader(layout.headerWidth, layout.headerHeight);
    const QSize fromStream(layout.streamWidth, layout.streamHeight);
    if (!header) return fromStream;
    if (!stream) return fromHeader;
    return qint64{fromStream.width()} * fromStream.height() > qint64{fromHeader.width()} * fromHeader.height()
               ? fromStream
               : fromHeader;
}

qint64 AviLargestChunk(const AviLayout& layout) {
    QSize bound = AviPictureBound(layout);
    if (!bound.isValid()) bound = QSize(kMaxVideoSide, int(kMaxVideoPixels / kMaxVideoSide));
    const qint64 pixels = qint64{std::max(bound.width(), 1)} * std::max(bound.height(), 1);
    const qint64 bytesPerPixel = std::clamp((layout.streamBits + 7) / 8, 4, 8);
    return (bytesPerPixel + 1) * pixels + (qint64{1} << 20);
}

}  // namespace glimora
