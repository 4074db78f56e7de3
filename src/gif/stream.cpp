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

MemoryStream MemoryStream::FromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw NoticeError(Notice(NoticeId::StreamCannotOpen, {fileName, file.errorString()}));
    // One read straight into the stream's memory. Not a mapping of the file: another program
    // cutting the file short while it is decoded would end this one.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<qint64>(file.size(), 0)));
    const qint64 got = bytes.empty() ? 0 : file.read(reinterpret_cast<char*>(bytes.data()), qint64(bytes.size()));
    if (got < 0 || file.error() != QFileDevice::NoError)
        throw NoticeError(Notice(NoticeId::StreamCannotRead, {fileName, file.errorString()}));
    // A file that shrank meanwhile is read as far as it goes.
    bytes.resize(static_cast<size_t>(got));
    return MemoryStream(std::move(bytes));
}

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

void SpanStream::Rebind(std::span<const uint8_t> bytes) {
    data_ = bytes;
    position_ = std::clamp<int64_t>(position_, 0, Size());
}

MemoryStream::MemoryStream(MemoryStream&& other) noexcept : SpanStream({}), bytes_(std::move(other.bytes_)) {
    position_ = other.position_;
    endReached_ = other.endReached_;
    Rebind(bytes_);
    other.Rebind({});
}

MemoryStream& MemoryStream::operator=(MemoryStream&& other) noexcept {
    if (this == &other) return *this;
    bytes_ = std::move(other.bytes_);
    position_ = other.position_;
    endReached_ = other.endReached_;
    Rebind(bytes_);
    other.Rebind({});
    return *this;
}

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

uint8_t GetByte(ByteStream& stream) {
    uint8_t value = 0;
    if (stream.Read(&value, 1) != 1) return 0;
    return value;
}

void ReadExact(ByteStream& stream, void* buffer, int64_t size) {
    if (size <= 0) return;
    if (stream.Read(buffer, static_cast<size_t>(size)) != static_cast<size_t>(size))
        RaiseGIFError("Premature end of data");
}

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
    if (length <= 0 || buffer == nullptr) return false;
    return std::memchr(buffer, value, static_cast<size_t>(length)) != nullptr;
}

}  // namespace glimora
