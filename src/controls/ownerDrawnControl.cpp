/*
 * Holds the state that the owner-drawn controls share, and the drawing helpers they use. Each
 * paint event renders the whole control into a fresh bitmap through the subclass's PaintTo, then
 * copies it to the screen. The font, caption and colour setters repaint. The settingFont_ flag
 * stops the control's own setFont from echoing back through changeEvent.
 */
#include "controls/ownerDrawnControl.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/scopedFlag.h"

namespace glimora {

int TagOf(const QObject& object) { return object.property("Tag").toInt(); }

OwnerDrawnControl::OwnerDrawnControl(QWidget* parent, bool parentFont) : QWidget(parent) {
    // Every pixel comes from the renderer; Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // No setFont here, so the QFont stays inherited and a parent's font change reaches changeEvent
    // as FontChange.
    if (parentFont) {
        font_ = controls::FontFromQFont(QWidget::font(), gfx::clWindowText);
        return;
    }
    font_.name = QStringLiteral("Arial");
    font_.setSize(9);
    font_.color = gfx::clWindowText;
    SetFont(font_);
}

void OwnerDrawnControl::SetFont(const gfx::Font& font) {
    font_ = font;
    // The widget's own QFont follows, so that it is no longer inherited from the parent.
    {
        // setFont sends FontChange at once. With the flag set, changeEvent ignores it, so font_
        // keeps the colour given here.
        const ScopedFlag setting(settingFont_, true, false);
        QWidget::setFont(gfx::ToQFont(font));
    }
    // When called from the constructor, this runs the base Changed, since a virtual call there
    // does not reach a subclass.
    Changed();
}

void OwnerDrawnControl::SetColor(gfx::Color color) {
    if (color_ == color) return;
    color_ = color;
    update();
}

void OwnerDrawnControl::SetCaption(const QString& caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    Changed();
}

gfx::Bitmap OwnerDrawnControl::Render() {
    gfx::Bitmap image(std::max(width(), 0), std::max(height(), 0));
    PaintTo(image);
    return image;
}

void OwnerDrawnControl::paintEvent(QPaintEvent*) {
    const gfx::Bitmap image = Render();
    QPainter painter(this);
    painter.drawImage(0, 0, image.view());
}

void OwnerDrawnControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && !settingFont_) {
        font_ = controls::FontFromQFont(QWidget::font(), font_.color);
        Changed();
    }
    QWidget::changeEvent(event);
}

namespace controls {

QImage PaintableImage(gfx::Bitmap& bitmap) {
    // The QImage does not copy the buffer, so it must not outlive the bitmap.
    return QImage(bitmap.bits(), bitmap.width(), bitmap.height(), bitmap.bytesPerLine(), QImage::Format_RGB32);
}

gfx::Font FontFromQFont(const QFont& font, gfx::Color color) {
    gfx::Font result;
    result.name = font.family();
    if (font.pixelSize() > 0)
        result.height = -font.pixelSize();
    else
        result.height = -static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
    result.style = (font.bold() ? gfx::fsBold : 0u) | (font.italic() ? gfx::fsItalic : 0u) |
                   (font.underline() ? gfx::fsUnderline : 0u) | (font.strikeOut() ? gfx::fsStrikeOut : 0u);
    result.color = color;
    return result;
}

void Line(gfx::Canvas& canvas, int x0, int y0, int x1, int y1, gfx::Color color) {
    if (y0 == y1) {
        // Either direction keeps the start and drops the end: Line(5, 0, 2, 0) fills x 3 to 5. A
        // line that is neither horizontal nor vertical draws nothing.
        const gfx::Rect r = x1 >= x0 ? gfx::Rect{x0, y0, x1, y0 + 1} : gfx::Rect{x1 + 1, y0, x0 + 1, y0 + 1};
        canvas.fillRect(r, color);
    } else if (x0 == x1) {
        const gfx::Rect r = y1 >= y0 ? gfx::Rect{x0, y0, x0 + 1, y1} : gfx::Rect{x0, y1 + 1, x0 + 1, y0 + 1};
        canvas.fillRect(r, color);
    }
}

void Frame3D(gfx::Canvas& canvas, gfx::Rect rect, gfx::Color top, gfx::Color bottom, int width) {
    for (int i = 0; i < width; ++i) {
        // Ring i is inset by i, with r and b the last pixels inside it. The loop stops once a ring
        // would turn inside out, so too large a width draws only the rings that fit.
        const int l = rect.left + i, t = rect.top + i, r = rect.right - 1 - i, b = rect.bottom - 1 - i;
        if (r < l || b < t) return;
        Line(canvas, l, b, l, t, top);
        Line(canvas, l, t, r, t, top);
        Line(canvas, r, t, r, b, bottom);
        Line(canvas, r, b, l - 1, b, bottom);
    }
}

void DrawCaption(gfx::Canvas& canvas, const gfx::Rect& box, const QString& caption, int controlWidth) {
    if (caption.isEmpty()) return;
    QString text = caption;
    if (canvas.textWidth(caption) > controlWidth) {
        text = QFontMetrics(gfx::ToQFont(canvas.font)).elidedText(caption, Qt::ElideRight, std::max(controlWidth, 0));
        // Centred in a box as wide as the control, the elided text starts at its left edge.
        canvas.drawText(gfx::Rect{0, box.top, controlWidth, box.bottom}, text,
                        gfx::dtCenter | gfx::dtTop | gfx::dtExpandTabs);
        return;
    }
    canvas.drawText(box, text, gfx::dtCenter | gfx::dtTop | gfx::dtExpandTabs);
}

}  // namespace controls
}  // namespace glimora
