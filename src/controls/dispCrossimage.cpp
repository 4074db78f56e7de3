#include "controls/dispCrossimage.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/ownerDrawnControl.h"
#include "platform/scopedFlag.h"

namespace glimora {

TdispCrossimage::TdispCrossimage(QWidget* parent, const CrossGeometry& geometry, const CrossDisplayStyle& style)
    : TdispCrossimage(parent) {
    Configure(geometry, style);
}

TdispCrossimage::TdispCrossimage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The display keeps its own font rather than following its parent's.
    {
        const ScopedFlag setting(settingFont_, true, false);
        QWidget::setFont(gfx::ToQFont(Font));
    }
    resize(Width(), Height());
}

int TdispCrossimage::Tag() const { return TagOf(*this); }

void TdispCrossimage::Redraw() {
    // The clock redraws its displays every tick: one that would show the same is left as it is.
    if (!PaintWouldChange()) return;
    if (isVisible())
        repaint();
    else
        Paint();
}

void TdispCrossimage::SetScreenSize(int width, int height) {
    CrossDisplay::SetScreenSize(width, height);
    if (size() != QSize(Width(), Height())) resize(Width(), Height());
}

void TdispCrossimage::paintEvent(QPaintEvent*) {
    Paint();
    QPainter painter(this);
    painter.drawImage(0, 0, ScreenImage.view());
}

void TdispCrossimage::resizeEvent(QResizeEvent* event) {
    CrossDisplay::SetScreenSize(width(), height());
    QWidget::resizeEvent(event);
}

void TdispCrossimage::changeEvent(QEvent* event) {
    // A form that sets the widget's QFont sets the display's font; its colour stays.
    if (event->type() == QEvent::FontChange && !settingFont_)
        Font = controls::FontFromQFont(QWidget::font(), Font.color);
    QWidget::changeEvent(event);
}

void TdispCrossimage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressing_ = true;
    QWidget::mousePressEvent(event);
}

void TdispCrossimage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressing_) {
        pressing_ = false;
        if (rect().contains(event->position().toPoint())) emit OnClick();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TdispCrossimage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit OnDblClick();
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace glimora
