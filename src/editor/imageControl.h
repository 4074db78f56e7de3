#pragma once
// A picture on a form: shows its bitmap at its top-left corner, unscaled. Most of the main
// window's pictures are hidden holders that other code copies from.

#include "platform/gfx/bitmap.h"

#include <QWidget>

namespace glimora {

class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    const gfx::Bitmap& Picture() const { return picture_; }
    // Takes a copy and repaints.
    void SetPicture(const gfx::Bitmap& picture);
    // For drawing into the picture in place; call Changed() afterwards.
    gfx::Bitmap& Canvas() { return picture_; }
    void Changed() { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    gfx::Bitmap picture_;
};

}  // namespace glimora
