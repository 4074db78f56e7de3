#pragma once
// The owner-drawn integer spin box: the value between two buttons, the left one stepping up and
// the right one stepping down. There is no text editor: the value changes only by steps, from
// code, or by the clamp when the box loses the focus.

#include <cstdint>

#include "controls/ownerDrawnControl.h"

class QToolButton;

namespace glimora {

// Events: the signal onChange() fires after every step (the buttons, the up and down arrow keys,
// StepUp and StepDown), also when the value stood at its limit, and when leaving the box clamps
// the value. Writing Value from code fires nothing.
class TMyspinEdit : public OwnerDrawnControl {
    Q_OBJECT
    Q_PROPERTY(int Value READ GetValue WRITE SetValue)
    Q_PROPERTY(int MinValue MEMBER MinValue)
    Q_PROPERTY(int MaxValue MEMBER MaxValue)
    Q_PROPERTY(int Increment MEMBER Increment)
    Q_PROPERTY(bool EditorEnabled MEMBER EditorEnabled)

public:
    // Value 0, Increment 1, the parent's font, the two buttons without glyphs.
    explicit TMyspinEdit(QWidget* parent = nullptr);

    // Plain fields: writing them neither clamps nor repaints.
    int32_t MinValue = 0;
    int32_t MaxValue = 0;
    int32_t Increment = 1;
    // False: every printable key and backspace is refused with a beep.
    bool EditorEnabled = true;

    // The up (left) and down (right) buttons; the owner gives them their glyphs.
    QToolButton* Button1() const { return button1_; }
    QToolButton* Button2() const { return button2_; }

    int32_t GetValue() const { return value_; }
    // Stores ClampValue(v) and repaints; no onChange.
    void SetValue(int32_t v);
    // v unchanged when MinValue = MaxValue, else v brought into [MinValue, MaxValue].
    int32_t ClampValue(int32_t v) const;

    // The key filter: "+", "-", digits, the decimal separator and control characters other than
    // carriage return pass; with EditorEnabled false nothing printable and no backspace passes.
    virtual bool AcceptsChar(QChar c) const;
    // Value ± Increment (saturating at the ends of the integer range), then onChange.
    virtual void StepUp();
    virtual void StepDown();
    // The smallest height that fits the font.
    int MinimumHeight() const;

signals:
    void onChange();

protected:
    void PaintTo(gfx::Bitmap& image) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void PlaceButtons();

    int32_t value_ = 0;
    QToolButton* button1_ = nullptr;
    QToolButton* button2_ = nullptr;
};

}  // namespace glimora
