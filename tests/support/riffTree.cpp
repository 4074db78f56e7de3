/*
 * Reads a RIFF byte array into a tree of RiffChunk, lets tests edit that tree, and writes it back
 * with every size counted again. Parse and Write recurse through RIFF and LIST chunks. Write also
 * stores each chunk's new offset in `at`. WithOpenDmlIndex depends on that: it writes once to
 * place the chunks, fills its indexes from those offsets, then writes again. The helpers after
 * ParseRiff search only the first top-level chunk.
 */
#include "support/riffTree.h"

#include <QtEndian>

namespace glimora::test {
namespace {

// The loop stops once fewer than 8 bytes, a header, remain before `to`. A chunk whose declared
// size runs past `to` keeps only the bytes up to `to`.
void Parse(const QByteArray& bytes, qint64 from, qint64 to, std::vector<RiffChunk>& into) {
    for (qint64 at = from; at + 8 <= to;) {
        RiffChunk chunk;
        chunk.at = at;
        chunk.id = bytes.mid(at, 4);
        const qint64 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const qint64 end = std::min(to, at + 8 + size);
        // A RIFF or LIST chunk is read as a list only when its size covers the 4-byte type and
        // that type fits before `to`; any other chunk keeps its payload as plain data.
        if ((chunk.id == "RIFF" || chunk.id == "LIST") && size >= 4 && at + 12 <= to) {
            chunk.type = bytes.mid(at + 8, 4);
            Parse(bytes, at + 12, end, chunk.children);
        } else {
            chunk.data = bytes.mid(at + 8, end - at - 8);
        }
        into.push_back(std::move(chunk));
        // The step skips the pad byte of an odd size. Example: a chunk at 0 of size 5 puts the
        // next one at 0 + 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
}

void Write(std::vector<RiffChunk>& chunks, QByteArray& out) {
    for (RiffChunk& chunk : chunks) {
        chunk.at = out.size();
        out += chunk.id;
        // The size word is written as 0 and patched after the payload, because a list's size
        // depends on its children's padded sizes.
        const qsizetype sizeAt = out.size();
        AppendWord32(out, 0);
        if (chunk.IsList()) {
            out += chunk.type;
            Write(chunk.children, out);
        } else {
            out += chunk.data;
        }
        // The size counts everything after the size word, for a list its 4 type bytes too, but not
        // this chunk's own pad byte added below.
        const qsizetype size = out.size() - sizeAt - 4;
        qToLittleEndian<quint32>(quint32(size), out.data() + sizeAt);
        if (size & 1) out += '\0';
    }
}

}  // namespace

// The search is depth first, and this chunk is checked before its children; an empty `wantedType`
// matches any type.
RiffChunk* RiffChunk::Find(const QByteArray& wanted, const QByteArray& wantedType) {
    if (id == wanted && (wantedType.isEmpty() || type == wantedType)) return this;
    for (RiffChunk& child : children)
        if (RiffChunk* found = child.Find(wanted, wantedType)) return found;
    return nullptr;
}

std::vector<RiffChunk> ParseRiff(const QByteArray& bytes) {
    std::vector<RiffChunk> chunks;
    Parse(bytes, 0, bytes.size(), chunks);
    return chunks;
}

QByteArray WriteRiff(std::vector<RiffChunk>& chunks) {
    QByteArray out;
    Write(chunks, out);
    return out;
}

void AppendWord16(QByteArray& bytes, quint16 value) {
    bytes += char(value & 0xff);
    bytes += char(value >> 8);
}
void AppendWord32(QByteArray& bytes, quint32 value) {
    AppendWord16(bytes, quint16(value & 0xffff));
    AppendWord16(bytes, quint16(value >> 16));
}
void AppendWord64(QByteArray& bytes, quint64 value) {
    AppendWord32(bytes, quint32(value & 0xffffffffu));
    AppendWord32(bytes, quint32(value >> 32));
}

std::vector<RiffChunk*> Pictures(std::vector<RiffChunk>& riff) {
    std::vector<RiffChunk*> pictures;
    RiffChunk* movi = riff.empty() ? nullptr : riff.front().Find("LIST", "movi");
    if (movi == nullptr) return pictures;
    for (RiffChunk& chunk : movi->children)
        if (chunk.id == "00dc" || chunk.id == "00db") pictures.push_back(&chunk);
    return pictures;
}

void DropIndex(std::vector<RiffChunk>& riff) {
    if (riff.empty()) return;
    std::erase_if(riff.front().children, [](const RiffChunk& chunk) { return chunk.id == "idx1"; });
}

void SetCounts(std::vector<RiffChunk>& riff, int count) {
    RiffChunk* header = riff.empty() ? nullptr : riff.front().Find("avih");
    RiffChunk* stream = riff.empty() ? nullptr : riff.front().Find("strh");
    // The main header's word at 16 and the stream header's word at 32 are rewritten; a header too
    // short to hold its word is left unchanged.
    if (header != nullptr && header->data.size() >= 20) qToLittleEndian<qint32>(count, header->data.data() + 16);
    if (stream != nullptr && stream->data.size() >= 36) qToLittleEndian<qint32>(count, stream->data.data() + 32);
}

RiffChunk SuperIndex(int inUse, int entries) {
    // The data is a 24-byte header (2 + 1 + 1 + 4 + 4 + 12) followed by 16 zeroed bytes per entry.
    RiffChunk index{"indx", {}, {}, {}, 0};
    AppendWord16(index.data, 4);  // longs an entry
    index.data += '\0';           // sub-type
    index.data += '\0';           // an index of indexes
    AppendWord32(index.data, static_cast<quint32>(inUse));
    index.data += "00dc";
    index.data += QByteArray(12, '\0');
    index.data += QByteArray(16 * entries, '\0');
    return index;
}

QByteArray WithOpenDmlIndex(std::vector<RiffChunk> riff) {
    DropIndex(riff);
    RiffChunk* streamList = riff.empty() ? nullptr : riff.front().Find("LIST", "strl");
    RiffChunk* movi = riff.empty() ? nullptr : riff.front().Find("LIST", "movi");
    if (streamList == nullptr || movi == nullptr) return WriteRiff(riff);
    streamList->children.push_back(SuperIndex(1, 1));
    const int count = static_cast<int>(Pictures(riff).size());
    // The ix00 chunk is given its final size now, 24 header bytes plus 8 per picture. Filling it
    // in later then moves no chunk, so the offsets from the first write still hold in the second.
    movi->children.push_back({"ix00", {}, QByteArray(24 + 8 * count, '\0'), {}, 0});
    WriteRiff(riff);  // places every chunk
    // The index of chunks: each entry where the picture's bytes start, from a base of 0.
    RiffChunk* ix = riff.front().Find("ix00");
    QByteArray data;
    AppendWord16(data, 2);
    data += '\0';
    data += '\x01';  // an index of chunks
    AppendWord32(data, static_cast<quint32>(count));
    data += "00dc";
    AppendWord64(data, 0);
    AppendWord32(data, 0);
    for (const RiffChunk* picture : Pictures(riff)) {
        // Each entry holds the offset of the picture's bytes past its 8-byte header, counted from
        // the start of the file, and the picture's size.
        AppendWord32(data, static_cast<quint32>(picture->at + 8));
        AppendWord32(data, static_cast<quint32>(picture->data.size()));
    }
    ix->data = data;
    RiffChunk* super = riff.front().Find("indx");
    QByteArray entry;
    // The super index entry names ix00's header offset, its size with the header, and the number
    // of pictures it covers.
    AppendWord64(entry, static_cast<quint64>(ix->at));
    AppendWord32(entry, static_cast<quint32>(8 + ix->data.size()));
    AppendWord32(entry, static_cast<quint32>(count));
    // This overwrites the first 16-byte entry after the 24-byte header, in place, so the size of
    // indx does not change.
    super->data.replace(24, 16, entry);
    return WriteRiff(riff);
}

}  // namespace glimora::test
