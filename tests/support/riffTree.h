#pragma once
// An AVI file's chunks as a tree, to be changed and written back: chunks inserted, renamed,
// dropped or rewritten by the tests, with every list's size made right again.

#include <QByteArray>
#include <functional>
#include <vector>

namespace glimora::test {

struct RiffChunk {
    QByteArray id;    // four characters
    QByteArray type;  // of a RIFF or LIST, else empty
    QByteArray data;  // of any other chunk
    std::vector<RiffChunk> children;
    qint64 at = 0;  // where its header stands, as last parsed or written

    bool IsList() const { return !type.isEmpty(); }
    // The first chunk below this one (itself included, depth first) with that id (and list type,
    // when given); null when there is none.
    RiffChunk* Find(const QByteArray& id, const QByteArray& type = {});
};

// The chunks of `bytes` (top level: the RIFF lists and whatever follows them). Each list holds
// its children; a chunk cut short keeps the bytes there are.
std::vector<RiffChunk> ParseRiff(const QByteArray& bytes);

// The bytes of the chunks, each list's size counted anew and every chunk padded to an even
// size; sets each chunk's `at`.
QByteArray WriteRiff(std::vector<RiffChunk>& chunks);

// Little-endian 16, 32 and 64-bit words appended to `bytes`.
void AppendWord16(QByteArray& bytes, quint16 value);
void AppendWord32(QByteArray& bytes, quint32 value);
void AppendWord64(QByteArray& bytes, quint64 value);

// The picture chunks of stream 0 in the first RIFF list's pictures, in order.
std::vector<RiffChunk*> Pictures(std::vector<RiffChunk>& riff);
// Drops the first RIFF list's idx1.
void DropIndex(std::vector<RiffChunk>& riff);
// Sets the header's counts of pictures: the main header's and the first stream's.
void SetCounts(std::vector<RiffChunk>& riff, int count);
// An OpenDML super index ("indx") of `entries` zeroed entries, `inUse` of them counted in use:
// with none in use, the place a recorder keeps for the index it writes at the end.
RiffChunk SuperIndex(int inUse, int entries);
// The clip as an OpenDML file: no idx1, and a super index in the video stream's header naming
// one index of chunks ("ix00") at the end of the pictures' list, which names every picture.
QByteArray WithOpenDmlIndex(std::vector<RiffChunk> riff);

}  // namespace glimora::test
