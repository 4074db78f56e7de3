#pragma once
// The LED cross display as a control: the renderer's state and drawing, shown on screen at the
// size that Col, Trow, Scale and Grid give.

#include <QWidget>

#include "imaging/crossDisplay.h"

namespace glimora {

// Events: the signals OnClick() (left button pressed and released over the display) and
// OnDblClick() (a double click). Writing the fields draws nothing: the owner calls Redraw().
class TdispCrossimage : public QWidget, public CrossDisplay {
    Q_OBJECT
    Q_PROPERTY(int Col READ Col WRITE SetCol)
    Q_PROPERTY(int Trow READ Trow WRITE SetTrow)
    Q_PROPERTY(int Scale READ Scale WRITE SetScale)
    Q_PROPERTY(int Grid READ Grid WRITE SetGrid)
    Q_PROPERTY(int Drawflag MEMBER Drawflag)
    Q_PROPERTY(int Txtpos MEMBER Txtpos)
    Q_PROPERTY(int Txtoffpos MEMBER Txtoffpos)
    Q_PROPERTY(QString Txt MEMBER Txt)

public:
    // 256 × 256 until Col, Trow, Scale or Grid is written; the geometry sets the corner size,
    // the text band and the glyph places, the style what the modes and the text line draw.
    TdispCrossimage(QWidget* parent, const CrossGeometry& geometry, const CrossDisplayStyle& style);
    // A display as a form description makes it: black until its window configures it with the
    // edition's cross and style.
    explicit TdispCrossimage(QWidget* parent = nullptr);

    // The "Tag" dynamic property, as the main window's control table reads it.
    int Tag() const;

    // Paints the whole display at once.
    void Redraw();

signals:
    void OnClick();
    void OnDblClick();

protected:
    void SetScreenSize(int width, int height) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool settingFont_ = false;
    bool pressing_ = false;
};

}  // namespace glimora
