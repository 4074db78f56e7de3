/*
 * Paints a check box and its caption into a bitmap and toggles it with the left button. PaintTo
 * makes the box as tall as the control, places box and caption by alignment, and draws the box
 * through DrawBox. A press flips checked_ at once; the release either reports OnClick or flips it
 * back.
 */
#include "controls/mycheckbox.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace glimora {
namespace {

constexpr gfx::Color kOuterShadow{0x99A8AC};
constexpr gfx::Color kInnerLight{0xD8E9EC};
constexpr gfx::Color kTick{0x00FF00};

// The H × H box with its bevelled edge, and the tick when checked.
gfx::Bitmap DrawBox(int h, bool checked) {
    gfx::Bitmap box(h, h);
    gfx::Canvas canvas(box);
    using controls::Line;
    // Top and left get the dark colours, outer ring then inner; bottom and right get the light
    // ones. A corner pixel that two lines share takes the colour of the line drawn later.
    canvas.fillRect(gfx::Rect{0, 0, h, h}, gfx::clWhite);
    Line(canvas, 0, h, 0, 0, kOuterShadow);
    Line(canvas, 0, 0, h, 0, kOuterShadow);
    Line(canvas, 1, h - 1, 1, 1, gfx::clBlack);
    Line(canvas, 1, 1, h - 1, 1, gfx::clBlack);
    Line(canvas, 0, h, h, h, gfx::clWhite);
    Line(canvas, h, h, h, 0, gfx::clWhite);
    Line(canvas, 1, h - 1, h - 1, h - 1, kInnerLight);
    Line(canvas, h - 1, h - 1, h - 1, 1, kInnerLight);
    // h > 0 keeps QPainter off an empty image. The QImage shares the box's pixels, so the tick
    // ends up in the returned bitmap. For h = 30 it runs (6, 15), (12, 23), (23, 6).
    if (checked && h > 0) {
        QImage image = controls::PaintableImage(box);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(kTick.toQColor(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPoint tick[3] = {{h / 5, h / 2}, {2 * h / 5, h - h / 5 - 1}, {h - h / 5 - 1, h / 5}};
        painter.drawPolyline(tick, 3);
    }
    return box;
}

}  // namespace

Tmycheckbox::Tmycheckbox(QWidget* parent) : OwnerDrawnControl(parent) { resize(30, 30); }

void Tmycheckbox::SetChecked(bool value) { Store(checked_, value); }

void Tmycheckbox::SetAlignment(TLeftRight value) { Store(alignment_, value); }

void Tmycheckbox::PaintTo(gfx::Bitmap& image) {
    gfx::Canvas canvas(image);
    const int w = image.width();
    const int h = image.height();
    canvas.fillRect(gfx::Rect{0, 0, w, h}, Color());
    const gfx::Bitmap box = DrawBox(h, checked_);

    canvas.font = Font();
    const QString caption = Caption();
    const int th = canvas.textHeight(QStringLiteral("W"));
    // The caption's width is estimated, not measured: half a line height per character.
    const int e = static_cast<int>(std::min<int64_t>(int64_t{caption.size()} * th / 2, 1 << 24));
    // Three equal gaps share the width that box and caption leave. For example, w 200, h 30 and
    // five characters at th 15 give e 37 and g 44, so taLeftJustify puts the box at 44 and the
    // caption at 118.
    const int g = (w - h - e) / 3;
    int x = 0;
    if (caption.isEmpty())
        x = (w - h) / 2;
    else
        x = alignment_ == taLeftJustify ? g : e + 2 * g;
    canvas.draw(std::max(x, 0), 0, box);

    if (caption.isEmpty()) return;
    gfx::Rect text;
    text.left = alignment_ == taLeftJustify ? 2 * x + h : g;
    text.right = text.left + e + 1;
    text.top = (h - th) / 2;
    text.bottom = h - 2;
    controls::DrawCaption(canvas, text, caption, w);
}

void Tmycheckbox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return OwnerDrawnControl::mousePressEvent(event);
    pressing_ = true;
    checked_ = !checked_;
    repaint();
}

void Tmycheckbox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressing_) return OwnerDrawnControl::mouseReleaseEvent(event);
    pressing_ = false;
    if (rect().contains(event->position().toPoint())) {
        emit OnClick();
        return;
    }
    // Released elsewhere: the press is withdrawn.
    checked_ = !checked_;
    update();
}

}  // namespace glimora
