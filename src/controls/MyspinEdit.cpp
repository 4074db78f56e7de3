/*
 * Keeps an integer value, draws it in a white strip between two tool buttons, and changes it only
 * by fixed steps or by clamping into [MinValue, MaxValue]. The buttons, the Up and Down keys,
 * StepUp and StepDown all go through SetValue, which clamps, and then emit onChange. focusOutEvent
 * clamps again to pick up limits changed since the last step, and emits only when the value moves.
 * resizeEvent keeps the height at least MinimumHeight and lays the buttons out again.
 */
#include "controls/MyspinEdit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace glimora {
namespace {

// Example: INT32_MAX + 1, computed in 64 bits, comes back as INT32_MAX instead of wrapping.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

TMyspinEdit::TMyspinEdit(QWidget* parent) : OwnerDrawnControl(parent, /*parentFont=*/true) {
    SetColor(gfx::clBtnFace);
    // Arrow keys step once the box has been clicked; it is not in the tab order.
    setFocusPolicy(Qt::ClickFocus);
    button1_ = new QToolButton(this);
    button2_ = new QToolButton(this);
    // Neither button takes the focus, and holding one down steps only once.
    for (QToolButton* button : {button1_, button2_}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(false);
    }
    connect(button1_, &QToolButton::clicked, this, [this] { StepUp(); });
    connect(button2_, &QToolButton::clicked, this, [this] { StepDown(); });
    PlaceButtons();
}

void TMyspinEdit::SetValue(int32_t v) {
    value_ = ClampValue(v);
    update();
}

int32_t TMyspinEdit::ClampValue(int32_t v) const {
    // Equal limits, 0 and 0 by default, mean there are no limits. With limits 0..10, 15 gives 10
    // and −3 gives 0.
    if (MinValue == MaxValue) return v;
    if (v < MinValue) return MinValue;
    if (v > MaxValue) return MaxValue;
    return v;
}

bool TMyspinEdit::AcceptsChar(QChar c) const {
    const char16_t u = c.unicode();
    const QString separator = QLocale().decimalPoint();
    const bool valid = u == u'+' || u == u'-' || (u >= u'0' && u <= u'9') ||
                       (!separator.isEmpty() && c == separator.front()) || (u < 32 && u != 13);
    if (!valid) return false;
    // Code 8 is backspace; other control characters, such as Tab, still pass.
    if (!EditorEnabled && (u >= 32 || u == 8)) return false;
    return true;
}

void TMyspinEdit::StepUp() {
    // The sum is formed in 64 bits so a large Increment cannot overflow; onChange fires even when
    // the clamp leaves the value unchanged.
    SetValue(Saturate(int64_t{GetValue()} + Increment));
    emit onChange();
}

void TMyspinEdit::StepDown() {
    SetValue(Saturate(int64_t{GetValue()} - Increment));
    emit onChange();
}

int TMyspinEdit::MinimumHeight() const {
    const int own = QFontMetrics(gfx::ToQFont(Font())).height();
    const int system = QFontMetrics(QGuiApplication::font()).height();
    constexpr int kBorderHeight = 1;
    // Example: an own font 16 high and a system font 13 high give 16 + 3 + 4 + 2 = 25.
    return own + std::min(system, own) / 4 + 4 * kBorderHeight + 2;
}

void TMyspinEdit::PaintTo(gfx::Bitmap& image) {
    gfx::Canvas canvas(image);
    const int w = image.width();
    const int h = image.height();
    canvas.fillRect(gfx::Rect{0, 0, w, h}, Color());

    // The strip between the buttons is w − 2h wide and h − 2 high and is drawn at x = h; it is
    // skipped when the box is too narrow.
    gfx::Bitmap valueImage(std::max(w - 2 * h, 0), std::max(h - 2, 0));
    if (!valueImage.isEmpty()) {
        gfx::Canvas value(valueImage);
        value.fillRect(gfx::Rect{0, 0, valueImage.width(), valueImage.height()}, gfx::clWhite);
        value.font = Font();
        value.textOut(2, (Font().height + h) / 2 - 2, QString::number(GetValue()));
        canvas.draw(h, 0, valueImage);
    }
    controls::Frame3D(canvas, gfx::Rect{0, 0, w, h}, gfx::clBtnShadow, gfx::clBtnHighlight, 2);
}

void TMyspinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        StepUp();
        return event->accept();
    }
    if (event->key() == Qt::Key_Down) {
        StepDown();
        return event->accept();
    }
    const QString text = event->text();
    if (!text.isEmpty() && !AcceptsChar(text.front())) {
        QApplication::beep();
        return event->accept();
    }
    OwnerDrawnControl::keyPressEvent(event);
}

void TMyspinEdit::resizeEvent(QResizeEvent* event) {
    OwnerDrawnControl::resizeEvent(event);
    const int minimum = MinimumHeight();
    // This resize sends another resize event, which then finds the height sufficient.
    if (minimum > height()) resize(width(), minimum);
    PlaceButtons();
}

void TMyspinEdit::PlaceButtons() {
    const int w = width();
    const int h = height();
    // Example: a 100 × 25 box gets 22-pixel buttons at x = 2 and x = 75.
    const int side = std::max(h - 3, 0);
    button1_->setGeometry(2, 2, side, side);
    button2_->setGeometry(w - h, 2, side, side);
}

void TMyspinEdit::focusOutEvent(QFocusEvent* event) {
    OwnerDrawnControl::focusOutEvent(event);
    const int32_t clamped = ClampValue(value_);
    // Only a value that the clamp actually moves fires onChange.
    if (clamped == value_) return;
    value_ = clamped;
    emit onChange();
    update();
}

}  // namespace glimora
