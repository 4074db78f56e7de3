/*
 * Draws a flat button from a picture, a caption and a frame chosen by pushed_ and border_, and
 * drives those two flags from the mouse. A press sets or flips pushed_ and remembers the previous
 * state. The release then either emits OnClick and, in push mode, clears pushed_, or restores the
 * remembered state when it happens outside the button. Entering, moving over and leaving the
 * widget set and clear the hover frame unless the button is pushed.
 */
#include "controls/Tranbtn.h"

#include <QMouseEvent>
#include <QPointer>

#include "controls/Disptranbtn.h"

namespace glimora {

TMTranBtn::TMTranBtn(QWidget* parent) : OwnerDrawnControl(parent) {
    resize(30, 30);
    // The hover frame follows the mouse without a button held.
    setMouseTracking(true);
}

void TMTranBtn::DrawTransparentBitmap(gfx::Bitmap& target, const gfx::Bitmap& bitmap, uint16_t x, uint16_t y,
                                      gfx::Color transparent) {
    glimora::DrawTransparentBitmap(target, bitmap, x, y, transparent);
}

void TMTranBtn::SetBitMap(const gfx::Bitmap& bitmap) {
    bitMap_ = bitmap;
    update();
}

void TMTranBtn::SetPushed(bool value) { Store(pushed_, value); }

void TMTranBtn::SetDown(bool value) { Store(down_, value); }

void TMTranBtn::SetBorder(bool value) { Store(border_, value); }

void TMTranBtn::SetAlignment(int32_t value) { Store(alignment_, value); }

void TMTranBtn::Redraw() {
    if (!pushed_) border_ = false;
    repaint();
}

// Example: a caption 40 wide with a 16-wide picture beside it gives 40 + 16 + 4 = 60; with the
// picture above the caption it gives 44.
int TMTranBtn::CaptionNeeds() const {
    const int picture = alignment_ != 0 ? bitMap_.width() : 0;
    return gfx::TextWidth(Font(), Caption()) + picture + 4;
}

void TMTranBtn::PaintTo(gfx::Bitmap& image) {
    gfx::Canvas canvas(image);
    const int w = image.width();
    const int h = image.height();
    canvas.fillRect(gfx::Rect{0, 0, w, h}, Color());
    canvas.font = Font();
    const QString caption = Caption();
    const bool hasCaption = !caption.isEmpty();
    const int th = canvas.textHeight(caption);
    const int tw = hasCaption ? canvas.textWidth(caption) : 0;
    const bool hasPicture = !bitMap_.isEmpty();
    const int bw = bitMap_.width();
    const int bh = bitMap_.height();

    int x = 0;
    int y = 0;
    if (hasPicture) {
        if (alignment_ == 0) {
            x = (w - bw) / 2;
            // With a caption, the spare height is split into thirds and the picture is placed
            // after the first third. Example: h = 40, bh = 16 and th = 14 leave 10 spare, so y =
            // 3.
            y = hasCaption ? (h - bh - th) / 3 : (h - bh) / 2;
        } else {
            y = (h - bh) / 2;
            x = hasCaption ? (w - bw - tw) / 3 : (w - bw) / 2;
        }
        const int shift = pushed_ ? 1 : 0;
        // The picture's bottom-left pixel gives the transparent colour, and a pushed button moves
        // the picture one pixel right and down.
        glimora::DrawTransparentBitmap(image, bitMap_, static_cast<uint16_t>(x + shift),
                                       static_cast<uint16_t>(y + shift), bitMap_.pixel(0, bh - 1));
    }

    if (hasCaption) {
        gfx::Rect box;
        if (alignment_ == 0) {
            const int t = hasPicture ? y + bh : 0;
            box.left = 0;
            box.right = w;
            // The caption is centred in the space below the picture. Continuing the example: t =
            // 19 and top = FloorDiv(45, 2) = 22, so the bottom is 37.
            box.top = controls::FloorDiv(h + t - th, 2);
            box.bottom = box.top + th + 1;
        } else {
            box.left = hasPicture ? x + bw : 0;
            box.right = x + box.left + tw + 1;
            box.top = (h - th) / 2;
            box.bottom = h;
        }
        // A pushed caption moves down one pixel, and its left edge moves right two.
        if (pushed_) {
            box.top += 1;
            box.left += 2;
        }
        controls::DrawCaption(canvas, box, caption, w);
    }

    const gfx::Rect client{0, 0, w, h};
    // The frame is sunken when pushed and raised when only hovered; pushed wins over the hover
    // frame.
    if (pushed_)
        controls::Frame3D(canvas, client, gfx::clBtnShadow, gfx::clBtnHighlight, 1);
    else if (border_)
        controls::Frame3D(canvas, client, gfx::clBtnHighlight, gfx::clBtnShadow, 1);
}

void TMTranBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return OwnerDrawnControl::mousePressEvent(event);
    pressing_ = true;
    pushedBeforePress_ = pushed_;
    // Toggle mode flips the state, and push mode always shows the button pushed while it is held.
    pushed_ = down_ ? !pushed_ : true;
    update();
}

void TMTranBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressing_) return OwnerDrawnControl::mouseReleaseEvent(event);
    pressing_ = false;
    if (rect().contains(event->position().toPoint())) {
        // self becomes null if an OnClick handler deletes the button, and the method then returns
        // without touching its members.
        const QPointer<TMTranBtn> self(this);
        emit OnClick();
        if (!self) return;
        // A toggle button keeps the state that the press gave it.
        if (!down_) pushed_ = false;
    } else {
        // Released elsewhere: the press is withdrawn.
        pushed_ = pushedBeforePress_;
    }
    update();
}

void TMTranBtn::mouseMoveEvent(QMouseEvent* event) {
    // Restores the hover flag that Redraw may have cleared; the frame shows at the next repaint.
    if (!pushed_) border_ = true;
    OwnerDrawnControl::mouseMoveEvent(event);
}

void TMTranBtn::enterEvent(QEnterEvent* event) {
    if (!pushed_) border_ = true;
    update();
    OwnerDrawnControl::enterEvent(event);
}

void TMTranBtn::leaveEvent(QEvent* event) {
    if (!pushed_) border_ = false;
    update();
    OwnerDrawnControl::leaveEvent(event);
}

}  // namespace glimora
