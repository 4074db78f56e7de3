#pragma once
// Writing a whole file so that it is never left half written.

#include <QString>

#include "platform/notice.h"

#include <span>

class QIODevice;

namespace glimora {

// Writes all of `bytes` to an open device; false with the device's reason, or with how much
// was written when the device stopped short.
bool WriteAll(QIODevice& device, std::span<const char> bytes, Notice* error = nullptr);

// Writes `bytes` to a temporary file beside `path` and renames it over `path` only when all
// was written. On failure returns false with the reason ("Cannot save "path": why") and the
// old file is untouched.
bool SaveFileContents(const QString& path, std::span<const char> bytes, Notice* error = nullptr);

// The bytes of a record, for SaveFileContents.
template <typename Record>
std::span<const char> BytesOf(const Record& record) {
    return {reinterpret_cast<const char*>(&record), sizeof(Record)};
}

}  // namespace glimora
