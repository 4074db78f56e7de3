/*
 * Builds pixel regions for rounded shapes and uses them for the button's mask, its painting and
 * its hit test. ShapeRegion is the one source of the outline. UpdateMask, paintEvent and
 * ClickRegion all use the outline together with its copy moved one pixel right and down, and
 * UpdateMask must run again whenever the size, the shape or the corner radius changes. PaintTo
 * fills the outline, draws a light and a dark rim, then concentric bevel rings and the caption;
 * pressed_ swaps the rim colours and moves the caption. A counted left press followed by a release
 * over the widget, or the caption's shortcut, runs Click, which passes ModalResult to the
 * enclosing dialog around the OnClick signal.
 */
#include "controls/DsFancyButton.h"

#include <QDialog>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>
#include <algorithm>
#include <cmath>
#include <vector>

namespace glimora {
namespace controls {

// Builds the region one row at a time. Each row's span is narrowed near the top and bottom by how
// far the corner ellipse cuts in, and consecutive rows with the same span are merged into one
// rectangle. An empty box gives an empty region. ew and eh are clamped to the box, and below 2
// they give a plain rectangle.
QRegion RoundRectRegion(int l, int t, int r, int b, int ew, int eh) {
    if (r <= l || b <= t) return {};
    ew = std::clamp(ew, 0, r - l);
    eh = std::clamp(eh, 0, b - t);
    if (ew < 2 || eh < 2) return QRegion(l, t, r - l, b - t);
    const double rx = ew / 2.0;
    const double ry = eh / 2.0;
    std::vector<QRect> rows;
    for (int y = t; y < b; ++y) {
        // Each pixel belongs to the shape when its centre does.
        const double cy = y + 0.5;
        double dy = 0;
        if (cy < t + ry)
            dy = t + ry - cy;
        else if (cy > b - ry)
            dy = cy - (b - ry);
        // Example for a 10 × 10 circle (rx = ry = 5): row 0 has cy = 0.5, dy = 4.5, inset = 5 −
        // 5·√0.19 ≈ 2.82, so x0 = ceil(2.32) = 3 and x1 = floor(6.68) = 6.
        const double inset = dy > 0 ? rx - rx * std::sqrt(std::max(0.0, 1.0 - (dy / ry) * (dy / ry))) : 0.0;
        // Pixel x is kept when its centre x + 0.5 lies within [l + inset, r − inset].
        const int x0 = static_cast<int>(std::ceil(l + inset - 0.5));
        const int x1 = static_cast<int>(std::floor(r - inset - 0.5));
        if (x1 < x0) continue;
        // Rows arrive in increasing y, so merging only into the last rectangle keeps the
        // rectangles in y order and free of overlaps.
        if (!rows.empty() && rows.back().left() == x0 && rows.back().right() == x1 && rows.back().bottom() == y - 1)
            rows.back().setBottom(y);
        else
            rows.emplace_back(QPoint(x0, y), QPoint(x1, y));
    }
    QRegion region;
    region.setRects(rows.data(), static_cast<int>(rows.size()));
    return region;
}

QRegion EllipseRegion(int l, int t, int r, int b) { return RoundRectRegion(l, t, r, b, r - l, b - t); }

// A pixel is inner when it and its four neighbours all lie in the region; the copy translated by
// (1, 0) holds p exactly when p's left neighbour is in the region. Removing the inner pixels
// leaves the one-pixel rim.
QRegion FrameOf(const QRegion& region) {
    const QRegion inner = region & region.translated(1, 0) & region.translated(-1, 0) & region.translated(0, 1) &
                          region.translated(0, -1);
    return region - inner;
}

}  // namespace controls

namespace {

void FillRegion(gfx::Canvas& canvas, const QRegion& region, gfx::Color color) {
    for (const QRect& r : region) canvas.fillRect(gfx::Bounds(r.x(), r.y(), r.width(), r.height()), color);
}

// Right and bottom are exclusive; a non-positive width or height gives an empty region.
QRegion RectRegion(int l, int t, int r, int b) { return r > l && b > t ? QRegion(l, t, r - l, b - t) : QRegion(); }

// Draws one line of text in the box, top-aligned and centred, clipped to the box; an ampersand
// underlines the next letter.
void DrawAccelText(gfx::Bitmap& image, const gfx::Rect& box, const QString& text, const gfx::Font& font,
                   gfx::Color color) {
    // TextShowMnemonic hides the ampersand and underlines the letter after it, so the drawn
    // caption matches the shortcut that Changed registers.
    if (image.isEmpty() || text.isEmpty() || box.isEmpty()) return;
    QImage target = controls::PaintableImage(image);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(gfx::ToQFont(font));
    painter.setPen(color.toQColor());
    painter.setClipRect(box.toQRect());
    painter.drawText(box.toQRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic, text);
}

}  // namespace

// UpdateMask runs here so the mask fits the starting 97 × 25 size; later sizes reach it through
// resizeEvent.
TDsFancyButton::TDsFancyButton(QWidget* parent) : OwnerDrawnControl(parent, /*parentFont=*/true) {
    // Outside its shape the button shows what lies below it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMaximumSize(kMaxSide, kMaxSide);
    resize(97, 25);
    UpdateMask();
}

void TDsFancyButton::SetButtonColor(gfx::Color color) {
    if (buttonColor_ == color) return;
    buttonColor_ = color;
    update();
}

void TDsFancyButton::SetFrameColor(gfx::Color color) {
    if (frameColor_ == color) return;
    frameColor_ = color;
    update();
}

// Example on the default 97 × 25 button: m = 25, so 20 is stored as 12 and 2 as 4; on a 6 × 6
// button even 4 becomes 3. The mask does not depend on the frame width, so only a repaint follows.
void TDsFancyButton::SetFrameWidth(int32_t value) {
    const int m = std::min(width(), height());
    if (value < 4) value = 4;
    // The upper bound wins over the lower one on a small button.
    if (value > m / 2) value = m / 2;
    frameWidth_ = value;
    update();
}

// The value is clamped against the current size only, so a later resize leaves the stored radius
// as it is. Example: 50 on a 97 × 25 button stores 25. The mask is rebuilt because the outline's
// corners follow the radius.
void TDsFancyButton::SetCornerRadius(int32_t value) {
    const int m = std::min(width(), height());
    if (value < 3) value = 3;
    if (value > m) value = m;
    cornerRadius_ = value;
    UpdateMask();
    update();
}

void TDsFancyButton::SetShape(TShape value) {
    if (shape_ == value) return;
    shape_ = value;
    UpdateMask();
    update();
}

void TDsFancyButton::SetTextStyle(TTextStyle value) { Store(textStyle_, value); }

QRegion TDsFancyButton::ShapeRegion() const {
    const int w = width();
    const int h = height();
    switch (shape_) {
        case shCapsule:
            // Corner ellipses as high as the shorter side give semicircular ends.
            return controls::RoundRectRegion(0, 0, w, h, std::min(w, h), std::min(w, h));
        case shOval:
            return controls::EllipseRegion(0, 0, w, h);
        case shRectangle:
            // One pixel narrower and one pixel shorter, so the outline plus its copy moved by (1,
            // 1) covers exactly w × h.
            return RectRegion(0, 0, w - 1, h - 1);
        case shRoundRect:
            break;
    }
    return controls::RoundRectRegion(0, 0, w, h, 2 * cornerRadius_, 2 * cornerRadius_);
}

void TDsFancyButton::Click() {
    // The QPointer becomes null if an OnClick handler destroys the dialog, so the close below is
    // skipped.
    const QPointer<QDialog> dialog = qobject_cast<QDialog*>(window());
    // The result is set before the signal, so handlers can read ModalResult and may overwrite it.
    if (dialog) dialog->setResult(ModalResult);
    pressed_ = false;
    // repaint draws the released state at once, before any OnClick handler runs.
    repaint();
    emit OnClick();
    // As with a form's modal result, the dialog closes once the click has been handled, unless
    // the handler put the result back to 0.
    if (dialog && dialog->isModal() && dialog->isVisible() && dialog->result() != 0) dialog->done(dialog->result());
}

void TDsFancyButton::PaintTo(gfx::Bitmap& image) {
    gfx::Canvas canvas(image);
    const QRegion shape = ShapeRegion();
    FillRegion(canvas, shape, buttonColor_);
    // The light rim lies on the outline and the dark rim on the outline moved by (1, 1); a press
    // swaps the two so the button looks sunken. The second rim is drawn last and wins where the
    // two overlap.
    const gfx::Color first = pressed_ ? gfx::clBtnShadow : gfx::clBtnHighlight;
    const gfx::Color second = pressed_ ? gfx::clBtnHighlight : gfx::clBtnShadow;
    FillRegion(canvas, controls::FrameOf(shape), first);
    FillRegion(canvas, controls::FrameOf(shape.translated(1, 1)), second);
    DrawBevel(canvas);
    DrawCaption(image);
}

void TDsFancyButton::DrawBevel(gfx::Canvas& canvas) {
    const int w = width();
    const int h = height();
    // n is frameWidth_ rounded up to an even number: 5 gives 6 rings, and 6 stays 6.
    const int n = frameWidth_ % 2 ? frameWidth_ + 1 : frameWidth_;
    const gfx::Color button = buttonColor_.resolved();
    const gfx::Color frame = frameColor_.resolved();
    for (int i = 0; i < n; ++i) {
        // A quarter-circle profile from the frame colour outside to the button colour inside.
        const double d = std::sqrt(double(n) * n - double(n - i) * (n - i));
        const auto channel = [&](int f, int b) { return static_cast<uint8_t>(f + std::trunc(d * (b - f) / n)); };
        const gfx::Color colour =
            gfx::Color::fromRgb(channel(frame.red(), button.red()), channel(frame.green(), button.green()),
                                channel(frame.blue(), button.blue()));
        QRegion ring;
        // Ring i is the outline inset by i + 1 at the top and left and by i at the right and
        // bottom. Its radius shrinks by i so the rings stay concentric, and once the radius
        // reaches 0 a plain rectangle is used.
        const auto rounded = [&](int radius) {
            return radius > 0 ? controls::RoundRectRegion(i + 1, i + 1, w - i, h - i, 2 * radius, 2 * radius)
                              : RectRegion(i + 1, i + 1, w - i - 1, h - i - 1);
        };
        switch (shape_) {
            case shOval:
                ring = controls::EllipseRegion(i + 1, i + 1, w - i, h - i);
                break;
            case shRoundRect:
                ring = rounded(cornerRadius_ - i);
                break;
            case shCapsule:
                ring = rounded(std::min(w, h) / 2 - i);
                break;
            case shRectangle:
                ring = RectRegion(i + 1, i + 1, w - i - 1, h - i - 1);
                break;
        }
        FillRegion(canvas, controls::FrameOf(ring), colour);
    }
}

void TDsFancyButton::DrawCaption(gfx::Bitmap& image) {
    const QString caption = Caption();
    if (caption.isEmpty()) return;
    const gfx::Font font = Font();
    const int w = width();
    const int h = height();
    // A pressed caption takes the frame colour; otherwise it takes the font's colour.
    const gfx::Color captionColour = pressed_ ? frameColor_ : font.color;
    const int tw = gfx::TextWidth(font, caption);
    const int th = gfx::TextHeight(font, caption);
    // The text box is centred on the widget, and every caption layer is drawn at an offset from
    // it.
    const gfx::Rect box = gfx::Bounds((w - tw) / 2, (h - th) / 2, tw, th);
    const auto moved = [&](int dx, int dy) {
        return gfx::Rect{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
    };

    // Offsets are measured from the main text, which sits at −1,−1 when released and +1,+1 when
    // pressed. Raised puts the highlight 1 pixel down and right in both states. Lowered puts it 3
    // pixels down and right when released and 1 pixel up and left when pressed. Shadowed puts the
    // shadow 4 pixels down and right when released and 3 when pressed.
    switch (textStyle_) {
        case txNone:
            break;
        case txLowered:
        case txRaised: {
            const bool unmoved = (textStyle_ == txLowered) == pressed_;
            DrawAccelText(image, unmoved ? box : moved(2, 2), caption, font, gfx::clBtnHighlight);
            break;
        }
        case txShadowed:
            DrawAccelText(image, pressed_ ? moved(4, 4) : moved(3, 3), caption, font, gfx::clBtnShadow);
            break;
    }
    gfx::Color colour = captionColour;
    if (!isEnabled()) colour = textStyle_ == txShadowed ? gfx::clBtnFace : gfx::clBtnShadow;
    DrawAccelText(image, pressed_ ? moved(1, 1) : moved(-1, -1), caption, font, colour);
}

void TDsFancyButton::Changed() {
    // Any earlier grab is released first, so at most one shortcut stays registered, and id 0 means
    // none is held. QKeySequence::mnemonic gives Alt plus the letter after an ampersand, or an
    // empty sequence when there is none.
    if (shortcutId_ != 0) releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    const QKeySequence accelerator = QKeySequence::mnemonic(Caption());
    if (!accelerator.isEmpty()) shortcutId_ = grabShortcut(accelerator);
    update();
}

void TDsFancyButton::UpdateMask() {
    const QRegion shape = ShapeRegion();
    // The mask also covers the moved copy, because the dark rim is painted there.
    setMask(shape | shape.translated(1, 1));
}

void TDsFancyButton::paintEvent(QPaintEvent*) {
    const gfx::Bitmap image = Render();
    QPainter painter(this);
    // The clip matches the mask, so nothing outside the outline and its moved copy is overwritten.
    painter.setClipRegion(ShapeRegion() | ShapeRegion().translated(1, 1));
    painter.drawImage(0, 0, image.view());
}

void TDsFancyButton::resizeEvent(QResizeEvent* event) {
    OwnerDrawnControl::resizeEvent(event);
    UpdateMask();
}

void TDsFancyButton::changeEvent(QEvent* event) {
    // The caption colour depends on isEnabled, so enabling or disabling the button needs a
    // repaint.
    if (event->type() == QEvent::EnabledChange) update();
    OwnerDrawnControl::changeEvent(event);
}

bool TDsFancyButton::event(QEvent* event) {
    // Only this button's own shortcut id is handled here; a disabled button still consumes the
    // event without clicking.
    if (event->type() == QEvent::Shortcut && shortcutId_ != 0 &&
        static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId_) {
        if (isEnabled()) Click();
        return true;
    }
    return OwnerDrawnControl::event(event);
}

void TDsFancyButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return OwnerDrawnControl::mousePressEvent(event);
    // Only a press inside the outline counts; elsewhere the button does nothing at all.
    if (!ClickRegion().contains(event->position().toPoint())) return event->ignore();
    pressed_ = true;
    repaint();
}

void TDsFancyButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release that did not follow a counted press goes to the base class.
    if (event->button() != Qt::LeftButton || !pressed_) return OwnerDrawnControl::mouseReleaseEvent(event);
    pressed_ = false;
    repaint();
    // The release is tested against the whole widget rectangle, not the outline, so a release off
    // the shape but still on the widget clicks.
    if (rect().contains(event->position().toPoint())) Click();
}

}  // namespace glimora
