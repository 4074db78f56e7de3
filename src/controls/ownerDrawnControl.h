#pragma once
// What the owner-drawn controls share: a font and background colour in the graphics layer's
// terms, a caption, the integer Tag, and painting through a renderer that draws the whole
// control into an RGB bitmap, so tests can check pixels without a window.

#include <QWidget>

#include "platform/gfx/gfx.h"

class QImage;

namespace glimora {

// The integer dynamic property "Tag" of any object (0 when it has none).
int TagOf(const QObject& object);

class OwnerDrawnControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    // parentFont: the control takes its parent's font, and follows it, until it is given its own;
    // otherwise it starts with Arial at size 9.
    explicit OwnerDrawnControl(QWidget* parent = nullptr, bool parentFont = false);

    // The "Tag" dynamic property, as the main window's control table reads it.
    int Tag() const { return TagOf(*this); }

    // The font of the caption, colour included. Setting the widget's QFont (a form does) takes
    // its name, size and style and keeps the colour.
    const gfx::Font& Font() const { return font_; }
    void SetFont(const gfx::Font& font);
    // The background where the control draws nothing.
    gfx::Color Color() const { return color_; }
    void SetColor(gfx::Color color);

    QString Caption() const { return caption_; }
    // Stores the caption and repaints.
    void SetCaption(const QString& caption);

    // The control as it paints now, width() × height().
    gfx::Bitmap Render();

protected:
    // Draws the whole control into an Rgb32 bitmap of the control's size.
    virtual void PaintTo(gfx::Bitmap& image) = 0;
    // Called after the caption or the font changed; repaints by default.
    virtual void Changed() { update(); }
    // Stores a property and repaints when it changed; true when it did.
    template <typename T>
    bool Store(T& field, const T& value) {
        if (field == value) return false;
        field = value;
        update();
        return true;
    }

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    gfx::Font font_;
    gfx::Color color_ = gfx::clWindow;
    QString caption_;
    bool settingFont_ = false;
};

namespace controls {

// A QImage over the bitmap's own pixels, so that a QPainter draws into the bitmap. Valid while
// the bitmap keeps its size and format.
QImage PaintableImage(gfx::Bitmap& bitmap);

// The graphics-layer font of a QFont, with the given colour.
gfx::Font FontFromQFont(const QFont& font, gfx::Color color);

// A one-pixel horizontal or vertical line from (x0, y0) to (x1, y1), the end point excluded.
void Line(gfx::Canvas& canvas, int x0, int y0, int x1, int y1, gfx::Color color);

// A 3D frame of the given width inside rect: top and left in `top`, bottom and right in
// `bottom`; the top-right and bottom-left pixels of each ring belong to the bottom colour.
void Frame3D(gfx::Canvas& canvas, gfx::Rect rect, gfx::Color top, gfx::Color bottom, int width);

// Draws a caption in the canvas font centred in the box, with tabs expanded and clipped to the
// box. A caption wider than the whole control (controlWidth) is elided to that width, so a long
// one shows its start and an ellipsis rather than its middle cut at both ends.
void DrawCaption(gfx::Canvas& canvas, const gfx::Rect& box, const QString& caption, int controlWidth);

// Division rounded towards minus infinity.
constexpr int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace controls
}  // namespace glimora
