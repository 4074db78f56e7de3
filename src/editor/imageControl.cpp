/*
 * Paints its held bitmap unscaled at the widget's top-left corner. SetPicture and Changed only
 * schedule the repaint.
 */
#include "editor/imageControl.h"

#include <QPainter>

namespace glimora {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const gfx::Bitmap& picture) {
    picture_ = picture;
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isEmpty()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_.view());
}

}  // namespace glimora
