#pragma once
// The chunks of an AVI file (RIFF), walked without decoding anything: the picture size its
// headers give, the largest chunk such a picture may take, and whether the file ends with an
// index that reaches its last picture. The memory estimate of a decoding and the video module
// read the same file through this one walker.

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace glimora {

// Reads up to `size` bytes at `at` into `into`: the count read, 0 past the end, -1 on an error.
using AviReadAt = std::function<qint64(qint64 at, char* into, qint64 size)>;

struct AviLayout {
    bool avi = false;  // the file starts with a RIFF "AVI " list
    // The main header's (avih) picture size, and the first video stream's own (its strf,
    // BITMAPINFOHEADER, the height without its sign) with its bits a pixel; 0 where absent.
    int headerWidth = 0;
    int headerHeight = 0;
    int streamWidth = 0;
    int streamHeight = 0;
    int streamBits = 0;
    int videoStreams = 0;
    // The largest first chunk of the lists of pictures ("movi"): what a demuxer reads first.
    qint64 firstChunk = 0;
    // Every video stream is indexed (an idx1 chunk, or an OpenDML super index with entries in
    // use) by an index lying wholly within the file, after whose last picture the file holds no
    // picture of the stream.
    bool wholeIndex = false;
    // The streams the header lists; where the first list of pictures' chunks start; and where the
    // first bytes that hold no chunk lie among the file's top chunks, -1 for none.
    int streams = 0;
    qint64 pictures = -1;
    qint64 junkAt = -1;
};

// Walks the file of `fileSize` bytes through `read`. Never throws: what cannot be read counts as
// absent. A stop flag that becomes true ends the walk early, with whatever it found by then.
AviLayout ReadAviLayout(qint64 fileSize, const AviReadAt& read, const std::atomic<bool>* stop = nullptr);
// The same over the file at `path`; not an AVI when it cannot be opened.
AviLayout ReadAviLayout(const QString& path);

// The picture size decoding the file's video may meet: the larger of the main header's and the
// stream's, the largest allowed (kMaxVideoSide x kMaxVideoPixels / kMaxVideoSide) when neither
// gives one or one is past it. Invalid only when the file is no AVI.
QSize AviPictureBound(const AviLayout& layout);

// What the 8 bytes of a chunk's header at `at` are, in a file of `fileSize` bytes of `streams`
// streams: a list (its children follow), a chunk, or none (junk). A chunk is what a demuxer takes
// for one: a list, an index, junk named so, or a chunk of one of the streams; one that runs past
// the end of the file is one cut short.
enum class AviChunkKind { None, List, Chunk };
AviChunkKind AviChunkAt(const uint8_t* header, int streams);
// The size of the chunk whose header that is.
quint32 AviChunkSize(const uint8_t* header);

// The next chunk's header at or after `from`, looked for in large reads and only at the bytes that
// may begin one. The search ends at the end of the file, at a read error, when the stop flag is
// set, or past `bytesLeft` bytes or `timeLeft` of the calling thread's processor time (which a
// busy machine does not shorten).
struct AviChunkSearch {
    qint64 found = -1;  // where the header starts; -1 when none was found
    qint64 searched = 0;
    std::chrono::nanoseconds spent{0};
    bool toEnd = false;      // no chunk up to the end of the file
    bool exhausted = false;  // none within the bytes or the time given
};
AviChunkSearch FindAviChunk(const AviReadAt& read, qint64 from, qint64 fileSize, int streams, qint64 bytesLeft,
                            std::chrono::nanoseconds timeLeft, const std::atomic<bool>* stop = nullptr);

// The most bytes a chunk holding one picture of that size may take: the picture stored
// uncompressed at the stream's bits a pixel (4 bytes at least), and as much again of a byte a
// pixel and a megabyte for a codec whose pictures come out a little larger than that, and for
// what small pictures carry besides their pixels (tables, headers).
qint64 AviLargestChunk(const AviLayout& layout);

}  // namespace glimora
