#pragma once
// The owner-drawn check box: a white square with a bevelled edge and a green tick, with an
// optional caption on either side.

#include "controls/ownerDrawnControl.h"

namespace glimora {

// Events: the signal OnClick() fires when the left button is released over the box after a
// press on it; Checked has already flipped at the press. Writing Checked from code fires nothing.
class Tmycheckbox : public OwnerDrawnControl {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(TLeftRight Alignment READ Alignment WRITE SetAlignment)

public:
    enum TLeftRight { taLeftJustify, taRightJustify };
    Q_ENUM(TLeftRight)

    // 30 × 30, Arial at size 9, unchecked, caption on the left of the box.
    explicit Tmycheckbox(QWidget* parent = nullptr);

    bool Checked() const { return checked_; }
    // Stores and repaints when the value changes; never fires OnClick.
    void SetChecked(bool value);
    // taLeftJustify: box left, caption right; taRightJustify: caption left, box right.
    TLeftRight Alignment() const { return alignment_; }
    void SetAlignment(TLeftRight value);

signals:
    void OnClick();

protected:
    void PaintTo(gfx::Bitmap& image) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool checked_ = false;
    TLeftRight alignment_ = taRightJustify;
    bool pressing_ = false;
};

}  // namespace glimora
