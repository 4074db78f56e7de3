#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"

#include <QDir>
#include <QImageReader>

namespace glimora {

QImage ReadBmpFile(const QString& path) {
    const QString prefix = QStringLiteral("Cannot read BMP file \"%1\": ").arg(QDir::toNativeSeparators(path));
    QImageReader reader(path, "BMP");
    // With detection on, Qt would try other formats when the content is not a bitmap.
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead()) {
        const QString reason = reader.error() == QImageReader::FileNotFoundError ? reader.errorString()
                                                                                 : QStringLiteral("Not a BMP file");
        throw MediaError(prefix + reason);
    }
    const QSize size = reader.size();
    if (const QString problem = PictureSizeProblem(size.width(), size.height()); !problem.isEmpty())
        throw MediaError(prefix + problem);
    QImage image = reader.read();
    if (image.isNull()) throw MediaError(prefix + reader.errorString());
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace glimora
