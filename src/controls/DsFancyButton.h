#pragma once
// The shaped command button of the dialogs: a capsule, ellipse, rectangle or rounded rectangle
// with a graduated bevel from a frame colour to the button colour, and a raised, lowered or
// shadowed caption. It paints only its shape; clicks outside the shape reach what lies below.

#include <QRegion>
#include <cstdint>

#include "controls/ownerDrawnControl.h"

namespace glimora {

namespace controls {

// Pixels l..r−1 × t..b−1 with each corner rounded by a quarter of an ellipse of ew × eh.
QRegion RoundRectRegion(int l, int t, int r, int b, int ew, int eh);
// The ellipse inscribed in l..r−1 × t..b−1.
QRegion EllipseRegion(int l, int t, int r, int b);
// The region's pixels that have a 4-neighbour outside it: a one-pixel frame inside its edge.
QRegion FrameOf(const QRegion& region);

}  // namespace controls

// Events: the signal OnClick() fires from Click(): a press inside the shape released over the
// button, or the caption's Alt accelerator while enabled. Before it, the dialog holding the
// button takes ModalResult as its result; a result other than 0 still standing after OnClick
// closes a modal dialog with it.
class TDsFancyButton : public OwnerDrawnControl {
    Q_OBJECT
    Q_PROPERTY(uint ButtonColor READ ButtonColorValue WRITE SetButtonColorValue)
    Q_PROPERTY(uint FrameColor READ FrameColorValue WRITE SetFrameColorValue)
    Q_PROPERTY(int FrameWidth READ FrameWidth WRITE SetFrameWidth)
    Q_PROPERTY(int CornerRadius READ CornerRadius WRITE SetCornerRadius)
    Q_PROPERTY(TShape Shape READ Shape WRITE SetShape)
    Q_PROPERTY(TTextStyle TextStyle READ TextStyle WRITE SetTextStyle)
    Q_PROPERTY(int ModalResult MEMBER ModalResult)

public:
    enum TShape { shCapsule, shOval, shRectangle, shRoundRect };
    Q_ENUM(TShape)
    enum TTextStyle { txNone, txLowered, txRaised, txShadowed };
    Q_ENUM(TTextStyle)

    // Largest width and height.
    static constexpr int kMaxSide = 145;

    // 97 × 25, button face colour, grey frame 6 wide, corner radius 10, rounded rectangle,
    // raised caption in the parent's font.
    explicit TDsFancyButton(QWidget* parent = nullptr);

    gfx::Color ButtonColor() const { return buttonColor_; }
    void SetButtonColor(gfx::Color color);
    gfx::Color FrameColor() const { return frameColor_; }
    void SetFrameColor(gfx::Color color);
    // Stored at least 4 and then at most min(width, height) div 2, for the size at the time.
    int32_t FrameWidth() const { return frameWidth_; }
    void SetFrameWidth(int32_t value);
    // Stored at least 3 and then at most min(width, height), for the size at the time.
    int32_t CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(int32_t value);
    TShape Shape() const { return shape_; }
    void SetShape(TShape value);
    TTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(TTextStyle value);
    // The dialog result a click gives; 0 leaves the dialog open.
    int32_t ModalResult = 0;

    bool Pressed() const { return pressed_; }
    // The button's outline as painted: pixels l..W−1 × t..H−1 by Shape.
    QRegion ShapeRegion() const;
    // Where a press counts: the outline moved one pixel right and down.
    QRegion ClickRegion() const { return ShapeRegion().translated(1, 1); }

    // Sets the dialog's result, releases the button, then fires OnClick.
    void Click();

signals:
    void OnClick();

protected:
    void PaintTo(gfx::Bitmap& image) override;
    void Changed() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    uint ButtonColorValue() const { return buttonColor_.value(); }
    void SetButtonColorValue(uint value) { SetButtonColor(gfx::Color(value)); }
    uint FrameColorValue() const { return frameColor_.value(); }
    void SetFrameColorValue(uint value) { SetFrameColor(gfx::Color(value)); }
    void DrawBevel(gfx::Canvas& canvas);
    void DrawCaption(gfx::Bitmap& image);
    void UpdateMask();

    gfx::Color buttonColor_ = gfx::clBtnFace;
    bool pressed_ = false;
    gfx::Color frameColor_{0x808080};
    int32_t frameWidth_ = 6;
    int32_t cornerRadius_ = 10;
    TShape shape_ = shRoundRect;
    TTextStyle textStyle_ = txRaised;
    int shortcutId_ = 0;
};

}  // namespace glimora
