#pragma once
// The tab-like row button: a caption, optionally after a small picture, whose width follows its
// content; within one parent one of them is the current one, marked by a coloured caption box.

#include <QPointer>
#include <cstdint>
#include <vector>

#include "controls/ownerDrawnControl.h"

namespace glimora {

// Draws the bitmap with its top-left pixel at (x, y), leaving the target unchanged where the
// bitmap shows the transparent colour; the bitmap itself is not changed. The position is taken
// as 16-bit unsigned, so a negative one lands far outside the target and nothing shows.
void DrawTransparentBitmap(gfx::Bitmap& target, const gfx::Bitmap& bitmap, uint16_t x, uint16_t y,
                           gfx::Color transparent);

// Events: the signal OnClick() fires when the left button is released over the button after a
// press on it; by then the button is the current one of its parent.
class TDisptranbtn : public OwnerDrawnControl {
    Q_OBJECT
    Q_PROPERTY(bool Border READ Border WRITE SetBorder)
    Q_PROPERTY(bool Select READ Select WRITE SetSelect)
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignment)

public:
    // 30 × 30, Arial at size 9, not current, not selected, Alignment 0.
    explicit TDisptranbtn(QWidget* parent = nullptr);

    // The picture; setting takes a copy and repaints.
    const gfx::Bitmap& BitMap() const { return bitMap_; }
    void SetBitMap(const gfx::Bitmap& bitmap);
    // This is the current button. Writing it from code fires nothing.
    bool Border() const { return border_; }
    void SetBorder(bool value);
    // The owning panel has the focus: the current button's caption box is blue, else beige.
    bool Select() const { return select_; }
    void SetSelect(bool value);
    // 0: picture above the caption; any other value: picture left of it.
    int32_t Alignment() const { return alignment_; }
    void SetAlignment(int32_t value);

    // Makes this the only current button among its parent's children; nothing without a parent.
    void MakeCurrent();
    // Paints at once.
    void Redraw();

    static void DrawTransparentBitmap(gfx::Bitmap& target, const gfx::Bitmap& bitmap, uint16_t x, uint16_t y,
                                      gfx::Color transparent) {
        glimora::DrawTransparentBitmap(target, bitmap, x, y, transparent);
    }

signals:
    void OnClick();

protected:
    void PaintTo(gfx::Bitmap& image) override;
    void Changed() override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Width := caption width, plus picture width + 10 with a picture.
    void UpdateWidth();

    gfx::Bitmap bitMap_;
    bool border_ = false;
    bool select_ = false;
    int32_t alignment_ = 0;
    // During a press: the buttons of the parent that were current before it.
    bool pressing_ = false;
    std::vector<QPointer<TDisptranbtn>> currentBeforePress_;
};

}  // namespace glimora
