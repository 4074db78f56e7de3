#include "platform/media/mediaError.h"

namespace glimora {

QString PictureSizeProblem(qint64 width, qint64 height) {
    if (width <= 0 || height <= 0) return QStringLiteral("Image has no pixels (%1 x %2)").arg(width).arg(height);
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
        return QStringLiteral("Image too large (%1 x %2)").arg(width).arg(height);
    return {};
}

}  // namespace glimora
