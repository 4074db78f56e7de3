#pragma once
// The flat image button: a picture with a transparent background beside or above a caption, a
// raised frame while the mouse is over it and a sunken one while it is pushed. Push or toggle.

#include <cstdint>

#include "controls/ownerDrawnControl.h"

namespace glimora {

// Events: the signal OnClick() fires when the left button is released over the button after a
// press on it. A toggle button (Down) has already flipped Pushed by then; a push button is still
// Pushed inside OnClick and released just after it.
class TMTranBtn : public OwnerDrawnControl {
    Q_OBJECT
    Q_PROPERTY(bool Pushed READ Pushed WRITE SetPushed)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool Border READ Border WRITE SetBorder)
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignment)

public:
    // 30 × 30, Arial at size 9, not pushed, no hover frame, push mode.
    explicit TMTranBtn(QWidget* parent = nullptr);

    // The picture; setting takes a copy and repaints. Its bottom-left pixel's colour is drawn
    // transparent.
    const gfx::Bitmap& BitMap() const { return bitMap_; }
    void SetBitMap(const gfx::Bitmap& bitmap);
    // Drawn sunken. Writing it from code fires nothing.
    bool Pushed() const { return pushed_; }
    void SetPushed(bool value);
    // Toggle mode: each press flips Pushed.
    bool Down() const { return down_; }
    void SetDown(bool value);
    // The hover frame.
    bool Border() const { return border_; }
    void SetBorder(bool value);
    // 0: picture above the caption; any other value: picture left of it.
    int32_t Alignment() const { return alignment_; }
    void SetAlignment(int32_t value);

    // Drops the hover frame unless pushed, and paints at once.
    void Redraw();
    // The width that shows the caption whole, with the picture where it stands beside it: a
    // pixel of frame on either side and the two pixels a pushed caption moves right.
    int CaptionNeeds() const;

    static void DrawTransparentBitmap(gfx::Bitmap& target, const gfx::Bitmap& bitmap, uint16_t x, uint16_t y,
                                      gfx::Color transparent);

signals:
    void OnClick();

protected:
    void PaintTo(gfx::Bitmap& image) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    gfx::Bitmap bitMap_;
    bool pushed_ = false;
    bool down_ = false;
    bool border_ = false;
    int32_t alignment_ = 0;
    // During a press: Pushed as it was before it.
    bool pressing_ = false;
    bool pushedBeforePress_ = false;
};

}  // namespace glimora
