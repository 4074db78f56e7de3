// The search for the next chunk past bytes that hold none: found wherever it starts, read in
// blocks, and taken only for a chunk a demuxer would take.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtEndian>

#include <chrono>
#include <string>

#include "platform/media/aviChunks.h"

namespace glimora {
namespace {

QByteArray Header(const char* id, quint32 size) {
    QByteArray header(id, 4);
    header.resize(8);
    qToLittleEndian<quint32>(size, header.data() + 4);
    return header;
}

// `junk` bytes of noise that holds no byte a chunk's id begins with.
QByteArray Noise(qsizetype junk) {
    QByteArray bytes(junk, '\0');
    for (qsizetype i = 0; i < junk; ++i) bytes[i] = static_cast<char>("\x81\xf3\x7e\x05"[i % 4]);
    return bytes;
}

TEST(AviChunks, NextChunkIsFoundPastBytesThatHoldNone) {
    const QByteArray picture = Header("00dc", 4) + "abcd";
    const struct {
        std::string name;
        QByteArray file;
        qint64 bytesLeft;
        qint64 found;
        bool toEnd;
        bool exhausted;
    } cases[] = {
        {"after zeros", QByteArray(100000, '\0') + picture, 1 << 30, 100000, false, false},
        // Across the first read's end (4096 bytes), and the next one's (8192 bytes on from the
        // first place a header could not be read whole).
        {"across a read", Noise(4093) + picture, 1 << 30, 4093, false, false},
        {"across a later read", Noise(4089 + 8192 - 3) + picture, 1 << 30, 4089 + 8192 - 3, false, false},
        // A stream's chunk by a name no writer gives, or of a stream the header does not list.
        {"unnamed", Noise(64) + Header("00q7", 0) + Noise(64) + picture, 1 << 30, 136, false, false},
        {"other stream", Noise(64) + Header("02wb", 0) + picture, 1 << 30, 72, false, false},
        // A chunk that runs past the end of the file is none.
        {"past the end", Noise(64) + Header("00dc", 4096) + Noise(64), 1 << 30, -1, true, false},
        {"a list", Noise(10) + Header("LIST", 4) + "movi", 1 << 30, 10, false, false},
        {"none", QByteArray(70000, '\0'), 1 << 30, -1, true, false},
        {"too far", QByteArray(70000, '\0') + picture, 20000, -1, false, true},
    };
    for (const auto& c : cases) {
        const auto read = [&c](qint64 at, char* into, qint64 size) -> qint64 {
            const qint64 got = std::min<qint64>(size, c.file.size() - at);
            std::copy_n(c.file.constData() + at, got, into);
            return got;
        };
        const AviChunkSearch search = FindAviChunk(read, 0, c.file.size(), 2, c.bytesLeft, std::chrono::hours(1));
        EXPECT_EQ(search.found, c.found) << c.name;
        EXPECT_EQ(search.toEnd, c.toEnd) << c.name;
        EXPECT_EQ(search.exhausted, c.exhausted) << c.name;
    }
}

}  // namespace
}  // namespace glimora
