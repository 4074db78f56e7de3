/*
 * Draws the window's small pictures in code instead of loading them. Each picture is painted with
 * QPainter onto a fresh QImage. Icon16 supplies the shared 16 × 16 opaque canvas filled with a
 * background colour, and a lambda draws into it. The spin arrows are set pixel by pixel. The
 * language flags alone stay a QImage, with an alpha channel so the rows around the flag show
 * through.
 */
#include "editor/formPictures.h"

#include "imaging/ledColours.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace glimora {
namespace {

// Draws with QPainter on a white 16 × 16 RGB picture and hands it over as a bitmap.
template <typename Draw>
gfx::Bitmap Icon16(QColor background, Draw draw) {
    // RGB32 has no alpha, so every pixel the lambda leaves alone keeps the opaque background
    // colour.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    draw(p);
    // Ending the painter before the conversion makes sure its drawing is complete in the image
    // that fromImage receives.
    p.end();
    return gfx::Bitmap::fromImage(image);
}

}  // namespace

// Taken straight from the LED text colours, so a cross colour always matches the text colour of
// the same index.
gfx::Color CrossColour(int colourIndex) { return LedTextColour(colourIndex); }

gfx::Bitmap SpinGlyph(bool up) {
    // The picture is 9 × 6, so rows 0 and 5 stay white and leave a one-pixel margin above and
    // below the four-row arrow.
    QImage image(9, 6, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int row = 0; row < 4; ++row) {
        // Rows 1..4 of the picture: a triangle 7, 5, 3, 1 pixels wide, point up or down.
        const int half = up ? row : 3 - row;
        for (int x = 4 - half; x <= 4 + half; ++x) image.setPixel(x, row + 1, qRgb(0, 0, 0));
    }
    return gfx::Bitmap::fromImage(image);
}

gfx::Bitmap RowIconPicture(RowIcon icon) {
    switch (icon) {
        case kRowIconAnimation:
            // A strip of film.
            return Icon16(Qt::white, [](QPainter& p) {
                p.fillRect(1, 2, 14, 12, QColor(40, 40, 40));
                // Five holes at x 2, 5, 8, 11 and 14, along the top and the bottom of the dark
                // strip.
                for (int x = 2; x < 15; x += 3) {
                    p.fillRect(x, 3, 2, 2, Qt::white);
                    p.fillRect(x, 11, 2, 2, Qt::white);
                }
                p.fillRect(3, 6, 4, 4, QColor(230, 40, 40));
                p.fillRect(9, 6, 4, 4, QColor(40, 200, 40));
            });
        case kRowIconHour:
            // A clock face at ten past two.
            return Icon16(Qt::white, [](QPainter& p) {
                p.setPen(QPen(QColor(0, 0, 160), 1));
                p.setBrush(QColor(255, 255, 210));
                p.drawEllipse(1, 1, 13, 13);
                // Both hands start from (8, 8), near the face's centre. The long hand points
                // straight up.
                p.drawLine(8, 8, 8, 3);
                p.drawLine(8, 8, 11, 10);
            });
        case kRowIconDate:
            // A calendar leaf.
            return Icon16(Qt::white, [](QPainter& p) {
                p.setPen(QColor(60, 60, 60));
                p.setBrush(Qt::white);
                p.drawRect(1, 2, 13, 12);
                p.fillRect(2, 3, 12, 3, QColor(200, 30, 30));
                // Two rows of day squares, at y 8 and y 11, with four squares per row at x 3, 6, 9
                // and 12.
                for (int y = 8; y < 14; y += 3)
                    for (int x = 3; x < 14; x += 3) p.fillRect(x, y, 2, 2, QColor(60, 60, 60));
            });
        case kRowIconTemperature:
            return Icon16(Qt::white, [](QPainter& p) {
                p.setPen(QColor(60, 60, 60));
                p.setBrush(Qt::white);
                // Tube outline above a filled bulb. The red fill from y 5 to y 10 joins the column
                // to the bulb.
                p.drawRect(6, 1, 3, 10);
                p.setBrush(QColor(220, 20, 20));
                p.drawEllipse(4, 10, 6, 5);
                p.fillRect(7, 5, 2, 6, QColor(220, 20, 20));
            });
        case kRowIconText:
            // A capital T.
            return Icon16(Qt::white, [](QPainter& p) {
                p.fillRect(2, 2, 12, 3, QColor(0, 0, 140));
                p.fillRect(6, 2, 4, 12, QColor(0, 0, 140));
            });
    }
    // An icon value outside the enum falls through the switch and gets a plain 16 × 16 bitmap.
    return gfx::Bitmap(16, 16);
}

gfx::Bitmap TemperaturePicture() {
    // Drawn in green on black, with only the tube's outline and a filled bulb, unlike the row
    // icon's red column.
    return Icon16(Qt::black, [](QPainter& p) {
        p.setPen(QColor(0, 255, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(6, 1, 3, 10);
        p.setBrush(QColor(0, 255, 0));
        p.drawEllipse(4, 10, 6, 5);
    });
}

gfx::Bitmap PreviewGlyph() {
    return Icon16(Qt::white, [](QPainter& p) {
        // With no pen, the triangle covers exactly its three points and gets no outline pixels.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 130, 0));
        p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
    });
}

QImage LanguageIcon(int language) {
    // ARGB with a transparent fill, so rows 0..2 and 14..15 around the 11-pixel-high flag stay
    // see-through.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QRect flag(0, 3, 16, 11);
    auto verticalBands = [&](QColor a, QColor b, QColor c) {
        p.fillRect(0, 3, 5, 11, a);
        p.fillRect(5, 3, 6, 11, b);
        p.fillRect(11, 3, 5, 11, c);
    };
    // `middle` is the height of the centre band, and the outer bands share the rest, the bottom
    // band taking any odd pixel. Worked: middle 5 gives outer 3, so the bands are 3, 5 and 3 rows.
    // Middle 3 gives outer 4, so the bands are 4, 3 and 4 rows.
    auto horizontalBands = [&](QColor a, QColor b, QColor c, int middle) {
        const int outer = (11 - middle) / 2;
        p.fillRect(0, 3, 16, outer, a);
        p.fillRect(0, 3 + outer, 16, middle, b);
        p.fillRect(0, 3 + outer + middle, 16, 11 - outer - middle, c);
    };
    switch (language) {
        case 0:  // a red cross on white
            p.fillRect(flag, QColor(0, 36, 125));
            p.fillRect(0, 7, 16, 3, Qt::white);
            p.fillRect(6, 3, 4, 11, Qt::white);
            p.fillRect(0, 8, 16, 1, QColor(207, 20, 43));
            p.fillRect(7, 3, 2, 11, QColor(207, 20, 43));
            break;
        case 1:
            verticalBands(QColor(0, 35, 149), Qt::white, QColor(237, 41, 57));
            break;
        case 2:
            verticalBands(QColor(0, 146, 70), Qt::white, QColor(206, 43, 55));
            break;
        case 3:
            horizontalBands(QColor(170, 21, 27), QColor(241, 191, 0), QColor(170, 21, 27), 5);
            break;
        case 4:  // blue and white stripes with a white cross in the corner
            p.fillRect(flag, QColor(13, 94, 175));
            for (int y = 4; y < 14; y += 2) p.fillRect(0, y, 16, 1, Qt::white);
            // Paints the top-left 7 × 6 canton blue over the stripes, then lays the white cross on
            // top of it.
            p.fillRect(0, 3, 7, 6, QColor(13, 94, 175));
            p.fillRect(0, 5, 7, 1, Qt::white);
            p.fillRect(3, 3, 1, 6, Qt::white);
            break;
        case 5:
            horizontalBands(Qt::white, QColor(0, 57, 166), QColor(213, 43, 30), 3);
            break;
        default:
            p.fillRect(flag, Qt::gray);
            break;
    }
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::NoBrush);
    // Shrunk by one because a one-pixel outline is drawn one pixel past the rectangle's width and
    // height. This keeps the border on x 0..15 and y 3..13.
    p.drawRect(flag.adjusted(0, 0, -1, -1));
    return image;
}

}  // namespace glimora
