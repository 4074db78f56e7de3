#include "platform/saveFile.h"

#include <QSaveFile>

namespace glimora {

bool WriteAll(QIODevice& device, std::span<const char> bytes, QString* errorString) {
    const auto size = static_cast<qint64>(bytes.size());
    const qint64 written = device.write(bytes.data(), size);
    if (written == size) return true;
    if (errorString) {
        *errorString = written < 0 ? device.errorString()
                                   : QStringLiteral("only %1 of %2 bytes could be written").arg(written).arg(size);
    }
    return false;
}

bool SaveFileContents(const QString& path, std::span<const char> bytes, QString* errorString) {
    QSaveFile file(path);
    QString error;
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
    } else if (!WriteAll(file, bytes, &error)) {
        file.cancelWriting();
    } else if (!file.commit()) {
        error = file.errorString();
    }
    if (error.isEmpty()) return true;
    if (errorString) *errorString = QStringLiteral("Cannot save \"%1\": %2").arg(path, error);
    return false;
}

}  // namespace glimora
