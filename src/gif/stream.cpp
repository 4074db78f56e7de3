// Streams and the byte routines every reader and writer of the unit goes through.

#include <QFile>
#include <algorithm>
#include <cstring>

#include "gif/GIFImage.h"

namespace glimora {

void RaiseGIFError(const std::string& message) { throw GIFException(message); }

void CheckImageSize(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxGIFSide || height > kMaxGIFSide ||
        static_cast<size_t>(width) * static_cast<size_t>(height) > kMaxGIFPixels)
        throw GIFException(Notice(NoticeId::ImageTooLarge));
}

// Opens the file read-only and unbuffered, throwing NoticeError with the file name and Qt's error
// text on failure. The window is sized to min(file size, kWindowBytes), so an empty file gets an
// empty window, and Fill then always returns false.
FileStream::FileStream(const QString& fileName) : file_(fileName) {
    // Unbuffered: the window is the only copy.
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw NoticeError(Notice(NoticeId::StreamCannotOpen, {fileName, file_.errorString()}));
    // A negative size from QFile is taken as 0, so Read on such a file returns nothing.
    size_ = std::max<qint64>(file_.size(), 0);
    window_.resize(static_cast<size_t>(std::min<int64_t>(size_, int64_t{kWindowBytes})));
}

// Reloads the window from the current position. windowLength_ is zeroed first, so a failed seek or
// read leaves no stale bytes counted as inside the window. A read error throws, while reading 0
// bytes returns false.
bool FileStream::Fill() {
    windowStart_ = position_;
    windowLength_ = 0;
    if (window_.empty() || !file_.seek(position_)) return false;
    const qint64 got = file_.read(reinterpret_cast<char*>(window_.data()), qint64(window_.size()));
    if (got < 0) throw NoticeError(Notice(NoticeId::StreamCannotRead, {file_.fileName(), file_.errorString()}));
    windowLength_ = static_cast<size_t>(got);
    return got > 0;
}

// Copies in chunks, each limited by the bytes still asked for, the bytes left in the window and
// the bytes left in the file. Example: a 4096-byte window at 0, position 4000, count 200: 96 bytes
// are copied, position 4096 falls outside, Fill loads from 4096, and 104 more are copied.
size_t FileStream::Read(void* buffer, size_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    while (got < count && position_ < size_) {
        // The window covers [windowStart_, windowStart_ + windowLength_).
        const bool inWindow = position_ >= windowStart_ && position_ < windowStart_ + int64_t(windowLength_);
        if (!inWindow && !Fill()) break;
        const size_t offset = static_cast<size_t>(position_ - windowStart_);
        const size_t n = std::min({count - got, windowLength_ - offset, static_cast<size_t>(size_ - position_)});
        std::copy_n(window_.begin() + static_cast<ptrdiff_t>(offset), n, out + got);
        got += n;
        position_ += static_cast<int64_t>(n);
    }
    // A short read marks the end; only Seek clears the mark.
    if (got < count) endReached_ = true;
    return got;
}

void FileStream::Write(const void*, size_t) { throw std::logic_error("Stream is read-only"); }

void FileStream::Seek(int64_t position) {
    // Positions past either end are clamped. The window is left alone: the next Read checks
    // whether the position is still inside it.
    position_ = std::clamp<int64_t>(position, 0, size_);
    endReached_ = false;
}

// position_ stays within [0, Size()] through Seek and Rebind, so the subtraction here cannot wrap.
size_t SpanStream::Read(void* buffer, size_t count) {
    const size_t available = static_cast<size_t>(Size() - position_);
    const size_t n = std::min(count, available);
    if (n > 0) {
        const std::span<const uint8_t> piece = data_.subspan(static_cast<size_t>(position_), n);
        std::copy(piece.begin(), piece.end(), static_cast<uint8_t*>(buffer));
    }
    position_ += static_cast<int64_t>(n);
    if (n < count) endReached_ = true;
    return n;
}

void SpanStream::Write(const void*, size_t) { throw std::logic_error("Stream is read-only"); }

void SpanStream::Seek(int64_t position) {
    position_ = std::clamp<int64_t>(position, 0, Size());
    endReached_ = false;
}

// MemoryStream calls this after every change to its vector, since growing it may move the bytes
// the span points at. The position is kept but clamped to the new size.
void SpanStream::Rebind(std::span<const uint8_t> bytes) {
    data_ = bytes;
    position_ = std::clamp<int64_t>(position_, 0, Size());
}

// The moved-from stream is bound to an empty span, so its position clamps to 0 and it reads
// nothing.
MemoryStream::MemoryStream(MemoryStream&& other) noexcept : SpanStream({}), bytes_(std::move(other.bytes_)) {
    position_ = other.position_;
    endReached_ = other.endReached_;
    Rebind(bytes_);
    other.Rebind({});
}

MemoryStream& MemoryStream::operator=(MemoryStream&& other) noexcept {
    // Without this check, a self-move would move bytes_ into itself and could lose them.
    if (this == &other) return *this;
    bytes_ = std::move(other.bytes_);
    position_ = other.position_;
    endReached_ = other.endReached_;
    Rebind(bytes_);
    other.Rebind({});
    return *this;
}

// At the end, the bytes are appended. Elsewhere they overwrite, growing the vector when the write
// runs past the end: with 10 bytes, position 8 and count 5, the vector becomes 13 bytes and bytes
// 8..12 are written. The position then follows the written bytes.
void MemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0) return;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const size_t at = static_cast<size_t>(position_);
    if (at == bytes_.size()) {
        // Writers append: the new bytes are not cleared first.
        bytes_.insert(bytes_.end(), bytes, bytes + count);
    } else {
        if (at + count > bytes_.size()) bytes_.resize(at + count);
        std::copy(bytes, bytes + count, bytes_.begin() + static_cast<ptrdiff_t>(at));
    }
    Rebind(bytes_);
    position_ = static_cast<int64_t>(at + count);
}

void PutByte(ByteStream& stream, uint8_t value) { stream.Write(&value, 1); }

// A missing byte reads as 0, which only the stream's end mark tells apart from a real zero.
uint8_t GetByte(ByteStream& stream) {
    uint8_t value = 0;
    if (stream.Read(&value, 1) != 1) return 0;
    return value;
}

// A size of zero or less reads nothing. A short read raises "Premature end of data".
void ReadExact(ByteStream& stream, void* buffer, int64_t size) {
    if (size <= 0) return;
    if (stream.Read(buffer, static_cast<size_t>(size)) != static_cast<size_t>(size))
        RaiseGIFError("Premature end of data");
}

// Each string is split into sub-blocks of at most 255 bytes, each preceded by its length: 300
// bytes give 255 then 45. An empty string writes nothing, and a single zero byte ends the whole
// list. Reading it back yields one string per sub-block.
void WriteTextBlocks(ByteStream& stream, const std::vector<std::string>& strings) {
    for (const std::string& text : strings) {
        size_t done = 0;
        while (done < text.size()) {
            const size_t piece = std::min<size_t>(255, text.size() - done);
            PutByte(stream, static_cast<uint8_t>(piece));
            stream.Write(text.data() + done, piece);
            done += piece;
        }
    }
    PutByte(stream, 0);
}

// Stops at a zero length or at the end of the stream without error. A sub-block cut short raises
// through ReadExact.
void ReadTextBlocks(ByteStream& stream, std::vector<std::string>& strings) {
    strings.clear();
    uint8_t length = 0;
    while (stream.Read(&length, 1) == 1 && length != 0) {
        std::string piece(length, '\0');
        ReadExact(stream, piece.data(), length);
        strings.push_back(std::move(piece));
    }
}

bool ContainsByte(const uint8_t* buffer, uint8_t value, int64_t length) {
    // A null buffer or a non-positive length finds nothing.
    if (length <= 0 || buffer == nullptr) return false;
    return std::memchr(buffer, value, static_cast<size_t>(length)) != nullptr;
}

}  // namespace glimora
