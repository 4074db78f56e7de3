/*
 * Paints a row button and handles the clicks that make it current among its siblings. PaintTo
 * fills the background with Color(), draws the picture with that same colour as transparent, then
 * draws the caption in a box. A left press makes the button current at once and records which
 * siblings were current before. A release inside fires OnClick. A release outside puts the
 * recorded current set back. Redraw repaints at once, while Changed only schedules an update.
 */
#include "controls/Disptranbtn.h"

#include <QMouseEvent>
#include <algorithm>

namespace glimora {
namespace {

// Caption box colours of the current button: focused when Select is set, unfocused otherwise.
constexpr gfx::Color kCurrentFocused{0xC56A31};    // blue
constexpr gfx::Color kCurrentUnfocused{0xD8E9EC};  // light beige

}  // namespace

void DrawTransparentBitmap(gfx::Bitmap& target, const gfx::Bitmap& bitmap, uint16_t x, uint16_t y,
                           gfx::Color transparent) {
    if (bitmap.isEmpty() || target.isEmpty()) return;
    // The transparent colour is matched as a plain RGB value, whatever flags it carries.
    gfx::Canvas(target).drawTransparent(x, y, bitmap, transparent.resolved());
}

TDisptranbtn::TDisptranbtn(QWidget* parent) : OwnerDrawnControl(parent) { resize(30, 30); }

void TDisptranbtn::SetBitMap(const gfx::Bitmap& bitmap) {
    bitMap_ = bitmap;
    Changed();
}

void TDisptranbtn::SetBorder(bool value) { Store(border_, value); }

void TDisptranbtn::SetSelect(bool value) { Store(select_, value); }

void TDisptranbtn::SetAlignment(int32_t value) { Store(alignment_, value); }

void TDisptranbtn::MakeCurrent() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    for (QObject* child : parent->children())
        if (auto* button = qobject_cast<TDisptranbtn*>(child)) button->SetBorder(button == this);
}

void TDisptranbtn::Redraw() {
    UpdateWidth();
    repaint();
}

void TDisptranbtn::Changed() {
    UpdateWidth();
    update();
}

void TDisptranbtn::showEvent(QShowEvent* event) {
    UpdateWidth();
    OwnerDrawnControl::showEvent(event);
}

void TDisptranbtn::UpdateWidth() {
    const int tw = gfx::TextWidth(Font(), Caption());
    // Example: a 16-pixel picture and a 40-pixel caption give a width of 16 + 40 + 10 = 66.
    const int w = bitMap_.isEmpty() ? tw : bitMap_.width() + tw + 10;
    if (w != width()) resize(w, height());
}

void TDisptranbtn::PaintTo(gfx::Bitmap& image) {
    gfx::Canvas canvas(image);
    const int w = image.width();
    const int h = image.height();
    canvas.fillRect(gfx::Rect{0, 0, w, h}, Color());
    canvas.font = Font();
    const QString caption = Caption();
    const int th = canvas.textHeight(caption);
    const bool hasPicture = !bitMap_.isEmpty();
    const int bw = bitMap_.width();
    const int bh = bitMap_.height();

    int y = 0;
    if (hasPicture) {
        int x = 0;
        if (alignment_ == 0) {
            x = (w - bw) / 2;
            // Example: h 30, picture 16 high, text 8 high gives y = (30 - 16 - 8) / 3 = 2, leaving
            // twice the space below.
            y = caption.isEmpty() ? (h - bh) / 2 : (h - bh - th) / 3;
        } else {
            y = (h - bh) / 2;
        }
        // The background colour is passed as the transparent colour, so picture pixels of that
        // colour show the fill beneath.
        DrawTransparentBitmap(image, bitMap_, static_cast<uint16_t>(x), static_cast<uint16_t>(y), Color());
    }
    if (caption.isEmpty()) return;

    gfx::Rect box;
    if (alignment_ == 0) {
        const int t = hasPicture ? y + bh : 0;
        box.left = 0;
        box.right = w;
        // The caption is centred in the space below the picture. With y 2, bh 16, h 30 and th 8: t
        // is 18 and top is (30 + 18 - 8) / 2 = 20. FloorDiv rounds down even when the sum is
        // negative.
        box.top = controls::FloorDiv(h + t - th, 2);
        box.bottom = box.top + th + 1;
    } else {
        box = gfx::Rect{hasPicture ? bw + 5 : 0, 0, w, h - 1};
    }
    if (border_) {
        canvas.fillRect(box, select_ ? kCurrentFocused : kCurrentUnfocused);
    } else {
        // Only a caption without a box is forced to black; the current button keeps Font()'s
        // colour.
        canvas.font.color = gfx::clBlack;
    }
    // The top is moved only after the fill, so the box spans the full height while the text is
    // centred.
    if (alignment_ != 0) box.top = (h - th) / 2;
    controls::DrawCaption(canvas, box, caption, w);
}

void TDisptranbtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return OwnerDrawnControl::mousePressEvent(event);
    pressing_ = true;
    // QPointer entries turn null if a sibling is destroyed during the press.
    currentBeforePress_.clear();
    if (QWidget* parent = parentWidget())
        for (QObject* child : parent->children())
            if (auto* button = qobject_cast<TDisptranbtn*>(child); button && button->Border())
                currentBeforePress_.emplace_back(button);
    // The list must be recorded before MakeCurrent, which clears every other sibling's Border.
    MakeCurrent();
    repaint();
}

void TDisptranbtn::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no press recorded on this button goes to the base class.
    if (event->button() != Qt::LeftButton || !pressing_) return OwnerDrawnControl::mouseReleaseEvent(event);
    pressing_ = false;
    if (rect().contains(event->position().toPoint())) {
        currentBeforePress_.clear();
        emit OnClick();
        return;
    }
    // Released elsewhere: the press is withdrawn and the old current button comes back.
    if (QWidget* parent = parentWidget())
        for (QObject* child : parent->children())
            if (auto* button = qobject_cast<TDisptranbtn*>(child))
                button->SetBorder(std::find(currentBeforePress_.begin(), currentBeforePress_.end(), button) !=
                                  currentBeforePress_.end());
    currentBeforePress_.clear();
}

}  // namespace glimora
