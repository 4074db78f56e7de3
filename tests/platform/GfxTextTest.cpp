/*
 * Tests the gfx text layer with DejaVu Sans at a 16-pixel height in red, covering textOut,
 * drawText, textRect, TextWidth, TextHeight, ToQFont and ShrinkToFit. Each drawing test starts
 * from a fresh Bitmap that is black. It then checks the colours used, the ink box, or compares
 * whole bitmaps drawn by different routes.
 */
#include "platform/gfx/gfx.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <set>

namespace glimora::gfx {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class GfxText : public ::testing::Test {
protected:
    void SetUp() override {
        // The static makes the font get added only once in the whole run, although SetUp runs
        // before every test. A negative id means the file could not be added, and the assert below
        // stops the test.
        static const int id = QFontDatabase::addApplicationFont(kDejaVuSans);
        ASSERT_GE(id, 0) << kDejaVuSans;
        font.name = QFontDatabase::applicationFontFamilies(id).value(0);
        // A negative height is a size in pixels: ToQFont turns -16 into pixelSize 16.
        font.height = -16;
        font.color = clRed;
    }

    Font font;
};

// The bounding box of the pixels that are not black.
Rect InkBox(const Bitmap& b) {
    // Starts inverted, with left at the width and right at 0, so the first ink pixel sets every
    // side. With no ink the box stays inverted.
    Rect box{b.width(), b.height(), 0, 0};
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) != clBlack) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                // Right and bottom are exclusive, so a single ink pixel at (3, 5) gives {3, 5, 4,
                // 6}.
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

TEST_F(GfxText, DrawsOnlyTheFontColourWithoutAntialiasing) {
    Bitmap b(200, 40);
    Canvas c(b);
    c.font = font;
    c.textOut(2, 2, QStringLiteral("Agés 0@&"));
    std::set<uint32_t> colours;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) colours.insert(b.pixel(x, y).value());
    // Only the two colours may appear: any antialiased edge would add blended reds.
    EXPECT_EQ(colours, (std::set<uint32_t>{clBlack.value(), clRed.value()}));
    // The top byte of each row's first pixel is its alpha, which must stay opaque after drawing.
    for (int y = 0; y < b.height(); ++y) EXPECT_EQ(b.rgbLine(y)[0] >> 24, 0xFFu);
}

TEST_F(GfxText, UsesPixelSizesAndTheFontSubstitutions) {
    EXPECT_EQ(ToQFont(font).pixelSize(), 16);
    EXPECT_FALSE(ToQFont(font).kerning());
    Font points = font;
    points.setSize(12);
    EXPECT_EQ(points.height, -16);
    EXPECT_EQ(points.size(), 12);

    const struct {
        const char* windowsName;
        const char* debianFamily;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Verdana", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        Font f = font;
        f.name = QString::fromLatin1(c.windowsName);
        EXPECT_EQ(QFontInfo(ToQFont(f)).family(), QString::fromLatin1(c.debianFamily)) << c.windowsName;
    }
}

TEST_F(GfxText, MeasuresWithoutKerning) {
    // DejaVu Sans kerns "AV" and "To"; without kerning a width is the sum of its letters.
    for (const char* pair : {"AV", "To", "LT"}) {
        const QString text = QString::fromLatin1(pair);
        // With kerning, "AV" would measure less than "A" plus "V". Here the two must be equal.
        EXPECT_EQ(TextWidth(font, text), TextWidth(font, text.left(1)) + TextWidth(font, text.mid(1))) << pair;
    }
    EXPECT_EQ(TextWidth(font, QString()), 0);
    // The height is the font's line height, the same whatever letters the text has.
    EXPECT_EQ(TextHeight(font, QStringLiteral("x")), TextHeight(font, QStringLiteral("Ág")));
    EXPECT_GT(TextHeight(font, QStringLiteral("x")), 16);
}

TEST_F(GfxText, TextLiesWithinItsMeasuresAndMovesWithItsOrigin) {
    const QString text = QStringLiteral("Hello, gfx");
    Bitmap a(300, 60);
    Canvas ca(a);
    ca.font = font;
    ca.textOut(0, 0, text);
    const Rect ink = InkBox(a);
    EXPECT_GE(ink.left, 0);
    EXPECT_LE(ink.right, TextWidth(font, text));
    EXPECT_LE(ink.bottom, TextHeight(font, text));
    EXPECT_FALSE(ink.isEmpty());

    Bitmap b(300, 60);
    Canvas cb(b);
    cb.font = font;
    cb.textOut(17, 9, text);
    Bitmap moved(300, 60);
    // Copies a's 283 x 51 top-left area to (17, 9) in moved, since 300 - 17 = 283 and 60 - 9 = 51.
    // This gives what a shifted draw should produce.
    Canvas(moved).copyRect(Rect{17, 9, 300, 60}, a, Rect{0, 0, 283, 51});
    EXPECT_TRUE(b == moved);

    // A rectangle drawn top-left aligned puts the line where textOut does.
    Bitmap r(300, 60);
    Canvas cr(r);
    cr.font = font;
    cr.drawText(Rect{17, 9, 300, 60}, text, dtLeft | dtTop | dtExpandTabs);
    EXPECT_TRUE(r == b);
}

TEST_F(GfxText, DrawingIsClippedToTheRectangle) {
    Bitmap full(200, 40);
    Canvas cf(full);
    cf.font = font;
    cf.textOut(0, 0, QStringLiteral("WWWWWWWW"));

    const Rect clip{5, 4, 40, 10};
    Bitmap clipped(200, 40);
    Canvas cc(clipped);
    cc.font = font;
    // The text runs past 40 pixels, so drawText must cut it off at the rectangle's edge.
    cc.drawText(Rect{0, 0, 40, 10}, QStringLiteral("WWWWWWWW"), dtLeft | dtTop);
    Bitmap clipped2(200, 40);
    Canvas cc2(clipped2);
    cc2.font = font;
    // The text starts at the origin (0, 0), but only the part inside clip may be drawn.
    cc2.textRect(clip, 0, 0, QStringLiteral("WWWWWWWW"));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inFirst = x < 40 && y < 10;
            ASSERT_EQ(clipped.pixel(x, y), inFirst ? full.pixel(x, y) : clBlack) << x << "," << y;
            const bool inSecond = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            ASSERT_EQ(clipped2.pixel(x, y), inSecond ? full.pixel(x, y) : clBlack) << x << "," << y;
        }
}

TEST_F(GfxText, ShrinksATallLineOnce) {
    const QString text = QStringLiteral("Shrink");
    const int h = TextHeight(font, text);
    ASSERT_GT(h, 16);
    Font shrunk = font;
    ShrinkToFit(shrunk, text);
    // The height is scaled by 16 / h with integer division. For h = 19, 256 / 19 = 13, so the
    // height becomes -13.
    EXPECT_EQ(shrunk.height, -((16 * 16) / h));
    EXPECT_LT(TextWidth(shrunk, text), TextWidth(font, text));
}

}  // namespace
}  // namespace glimora::gfx
