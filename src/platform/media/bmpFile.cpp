#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

namespace glimora {

QImage ReadBmpFile(const QString& path) {
    const QString prefix = QStringLiteral("Cannot read BMP file \"%1\": ").arg(QDir::toNativeSeparators(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw MediaError(prefix + file.errorString());
    QImageReader reader(&file, "BMP");
    // With detection on, Qt would try other formats when the content is not a bitmap.
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead()) throw MediaError(prefix + QStringLiteral("Not a BMP file"));
    // An unreadable header gives no size; read() then says what is wrong.
    if (const QSize size = reader.size(); size.isValid()) {
        if (const QString problem = PictureSizeProblem(size.width(), size.height()); !problem.isEmpty())
            throw MediaError(prefix + problem);
    }
    QImage image = reader.read();
    if (image.isNull()) throw MediaError(prefix + reader.errorString());
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace glimora
