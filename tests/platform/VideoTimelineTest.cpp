// What a clip's file holds around its pictures, as the demuxer reads it: long runs of bytes that
// hold no chunk are covered by a chunk of junk the demuxer passes over, and where none follows,
// the recording ends; the chunks themselves are never touched.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtEndian>

#include <string>

#include "platform/media/videoTimeline.h"

namespace glimora {
namespace {

QByteArray Chunk(const char* id, const QByteArray& data, bool padded = true) {
    QByteArray chunk(id, 4);
    chunk.resize(8);
    qToLittleEndian<quint32>(quint32(data.size()), chunk.data() + 4);
    chunk += data;
    if (padded && data.size() % 2 != 0) chunk += '\0';
    return chunk;
}

QByteArray Noise(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>("\x81\xf3\x7e\x05"[i % 4]);
    return bytes;
}

// The file as the demuxer gets it, read from `from` (a seek there first) in reads of 32 kB.
QByteArray AsRead(const QByteArray& file, qint64 from = 0) {
    VideoTimeline timeline;
    timeline.SetFile(
        [&file](qint64 at, char* into, qint64 size) -> qint64 {
            const qint64 got = std::clamp<qint64>(file.size() - at, 0, size);
            std::copy_n(file.constData() + at, got, into);
            return got;
        },
        file.size(), 1, 0, -1, nullptr);
    timeline.BeginReading();
    if (from != 0) timeline.Sought(from);
    QByteArray read;
    for (qint64 at = from; at < file.size();) {
        QByteArray block = file.mid(at, 32 * 1024);
        const qint64 kept = timeline.Delivered(reinterpret_cast<uint8_t*>(block.data()), at, block.size());
        read += block.left(kept);
        if (kept < block.size()) break;
        at += kept;
    }
    return read;
}

TEST(VideoTimeline, BytesThatHoldNoChunkArePassedOverOrEndTheRecording) {
    const QByteArray picture = Chunk("00dc", "a picture");
    const QByteArray odd = Chunk("00dc", "odd", false);  // a writer that does not pad
    const QByteArray noise = Noise(100000);
    const QByteArray junk = Chunk("JUNK", Noise(100000 - 8));
    const QByteArray index = Chunk("idx1", Chunk("00dc", QByteArray(8, '\0')) + noise);
    const struct {
        std::string name;
        QByteArray file;
        QByteArray read;  // what the demuxer gets
        qint64 from = 0;
    } cases[] = {
        {"junk between", picture + noise + picture, picture + junk + picture},
        {"short junk", picture + Noise(100) + picture, picture + Noise(100) + picture},
        {"zeros to the end", picture + picture + QByteArray(100000, '\0'), picture + picture},
        {"noise to the end", picture + noise, picture},
        {"unpadded", odd + picture + noise + picture, odd + picture + junk + picture},
        // An index's entries look like chunks one at a time, not two in a row.
        {"seek into an index", index, index.mid(8), 8},
    };
    for (const auto& c : cases) EXPECT_EQ(AsRead(c.file, c.from), c.read) << c.name;
}

}  // namespace
}  // namespace glimora
