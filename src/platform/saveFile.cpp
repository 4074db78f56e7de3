/*
 * Writes whole files through QSaveFile, which writes beside the target and replaces it only on
 * commit. WriteAll tells a device error from a short write, and SaveFileContents wraps any reason
 * in CannotSave with the path.
 */
#include "platform/saveFile.h"

#include <QSaveFile>

namespace glimora {

bool WriteAll(QIODevice& device, std::span<const char> bytes, Notice* error) {
    const auto size = static_cast<qint64>(bytes.size());
    const qint64 written = device.write(bytes.data(), size);
    if (written == size) return true;
    if (error) {
        *error = written < 0 ? Notice(device.errorString())
                             : Notice(NoticeId::ShortWrite, {QString::number(written), QString::number(size)});
    }
    return false;
}

bool SaveFileContents(const QString& path, std::span<const char> bytes, Notice* error) {
    QSaveFile file(path);
    Notice reason;
    // Qt words the device's own reasons, in the language its translator gives.
    if (!file.open(QIODevice::WriteOnly)) {
        reason = Notice(file.errorString());
    } else if (!WriteAll(file, bytes, &reason)) {
        // Cancelling means no commit follows, so the old file is left as it was.
        file.cancelWriting();
    } else if (!file.commit()) {
        reason = Notice(file.errorString());
    }
    if (reason.IsEmpty()) return true;
    if (error) *error = Notice(NoticeId::CannotSave, {path, reason});
    return false;
}

}  // namespace glimora
