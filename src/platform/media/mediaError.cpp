/*
 * Decides whether a reader may allocate a picture; the result is empty when allowed, otherwise a
 * notice naming its width and height.
 */
#include "platform/media/mediaError.h"

namespace glimora {

Notice PictureSizeProblem(qint64 width, qint64 height) {
    const std::initializer_list<Notice> size = {QString::number(width), QString::number(height)};
    if (width <= 0 || height <= 0) return Notice(NoticeId::PictureHasNoPixels, size);
    // Both sides may pass yet the product fail: 16384 x 16384 is 256 Mi pixels, above the 64 Mi
    // limit.
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
        return Notice(NoticeId::PictureTooLarge, size);
    return {};
}

}  // namespace glimora
