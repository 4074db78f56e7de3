/*
 * Tests for the play-list row button: how its width follows caption and picture, how the
 * current-row box and caption colours are drawn, how a click makes one button current among its
 * siblings, and how DrawTransparentBitmap skips the key colour. Picture builds filled bitmaps and
 * Count measures renders, and kBlue and kBeige are the two box fills the renders are checked for.
 * Drawing is checked on the bitmap Render returns, so no window has to be shown.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "controls/Disptranbtn.h"
#include "controls/controlEvents.h"

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;

// The box fill of a current row that is selected; kBeige fills a current row that is not.
const Color kBlue{0xC56A31};
const Color kBeige{0xD8E9EC};

// A side × side bitmap filled with one colour.
Bitmap Picture(int side, Color fill) {
    Bitmap b(side, side);
    gfx::Canvas(b).fillRect(gfx::Rect{0, 0, side, side}, fill);
    return b;
}

// Counts the pixels exactly equal to colour, scanning every row and column.
int Count(const Bitmap& b, Color colour) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) == colour;
    return n;
}

TEST(Disptranbtn, WidthFollowsTheCaptionAndThePicture) {
    TDisptranbtn button;
    button.SetCaption(QStringLiteral("Row one"));
    const int tw = gfx::TextWidth(button.Font(), QStringLiteral("Row one"));
    ASSERT_GT(tw, 20);
    EXPECT_EQ(button.width(), tw);
    button.SetBitMap(Picture(16, gfx::clRed));
    // A 16-pixel picture widens the button by 26.
    EXPECT_EQ(button.width(), tw + 26);
    button.SetCaption(QStringLiteral("Row one, longer"));
    EXPECT_EQ(button.width(), gfx::TextWidth(button.Font(), button.Caption()) + 26);
    button.SetBitMap(Bitmap());
    button.SetCaption(QString());
    // With neither caption nor picture the width drops to 0, while the height stays at 30.
    EXPECT_EQ(button.width(), 0);
    EXPECT_EQ(button.height(), 30);
}

// The play-list rows: white caption, picture left of it.
class DisptranbtnRow : public ::testing::Test {
protected:
    // White background, white caption font, alignment 1 and a 20-pixel height; SetCaption comes
    // last, so the width then follows "Hello".
    DisptranbtnRow() {
        button.SetColor(gfx::clWhite);
        gfx::Font font = button.Font();
        font.color = gfx::clWhite;
        button.SetFont(font);
        button.SetAlignment(1);
        button.resize(10, 20);
        button.SetCaption(QStringLiteral("Hello"));
    }
    TDisptranbtn button;
};

TEST_F(DisptranbtnRow, CaptionBoxIsFilledOnlyForTheCurrentRow) {
    const int w = button.width();
    struct Case {
        bool border, select;
        Color fill;
    };
    // Border marks the current row and Select picks its fill: blue when selected, beige when not.
    for (const Case& c : {Case{true, true, kBlue}, Case{true, false, kBeige}}) {
        button.SetBorder(c.border);
        button.SetSelect(c.select);
        const Bitmap image = button.Render();
        // The box is (0, 0)–(Width, Height − 1); the last row keeps the background.
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(image.pixel(x, 0), c.fill) << x;
            EXPECT_EQ(image.pixel(x, 19), gfx::clWhite) << x;
        }
        EXPECT_GT(Count(image, gfx::clWhite), w) << "white caption on the fill";
        EXPECT_EQ(Count(image, gfx::clBlack), 0);
    }
    // A row that is not current gets no box whatever Select says, and its caption is drawn black
    // instead of white.
    button.SetBorder(false);
    button.SetSelect(true);
    const Bitmap image = button.Render();
    EXPECT_EQ(Count(image, kBlue) + Count(image, kBeige), 0);
    EXPECT_GT(Count(image, gfx::clBlack), 0) << "black caption when not current";
}

TEST_F(DisptranbtnRow, PictureSitsLeftAndTheBoxStartsAfterIt) {
    Bitmap picture = Picture(16, gfx::clRed);
    picture.setPixel(0, 0, gfx::clWhite);  // the background colour is transparent
    button.SetBitMap(picture);
    button.SetBorder(true);
    button.SetSelect(true);
    const Bitmap image = button.Render();
    // The picture starts 2 rows down, so (0, 0) is the row's white background, not the picture.
    EXPECT_EQ(image.pixel(0, 0), gfx::clWhite);
    EXPECT_EQ(image.pixel(1, 2), gfx::clRed);  // y = (20 − 16) div 2
    // The picture's last pixel, (15, 15), lands at (15, 17) after the 2-row drop.
    EXPECT_EQ(image.pixel(15, 17), gfx::clRed);
    EXPECT_EQ(image.pixel(16, 0), gfx::clWhite);  // between the picture and the box
    EXPECT_EQ(image.pixel(20, 0), gfx::clWhite);
    EXPECT_EQ(image.pixel(21, 0), kBlue);  // the box from BW + 5
}

TEST(DisptranbtnGroup, ClickMakesTheButtonTheOnlyCurrentOneBeforeOnClick) {
    QWidget panel;
    std::array<TDisptranbtn*, 3> buttons{};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new TDisptranbtn(&panel);
        buttons[i]->SetCaption(QStringLiteral("Row %1").arg(i));
        buttons[i]->SetColor(gfx::clWhite);
    }
    buttons[0]->SetBorder(true);
    buttons[1]->SetBorder(true);  // code may leave two current; a click settles it
    // Select is set on every button, so a current one draws its box blue.
    for (auto* b : buttons) b->SetSelect(true);

    std::vector<std::array<bool, 3>> seen;
    // The slot records every button's Border at the moment OnClick fires, showing the group is
    // already settled when the signal arrives.
    QObject::connect(buttons[2], &TDisptranbtn::OnClick, [&] {
        seen.push_back({buttons[0]->Border(), buttons[1]->Border(), buttons[2]->Border()});
    });
    test::Click(buttons[2], {2, 5});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(Count(buttons[0]->Render(), kBlue), 0);
    EXPECT_EQ(Count(buttons[1]->Render(), kBlue), 0);
    EXPECT_GT(Count(buttons[2]->Render(), kBlue), 0);

    // A press released outside leaves the current button as it was and fires nothing.
    test::Press(buttons[0], {2, 5});
    // The press alone already moves the current mark to buttons[0].
    EXPECT_TRUE(buttons[0]->Border());
    EXPECT_FALSE(buttons[2]->Border());
    test::Release(buttons[0], {2, 500});
    // Releasing at y = 500, outside the button, hands the mark back to buttons[2].
    EXPECT_FALSE(buttons[0]->Border());
    EXPECT_TRUE(buttons[2]->Border());
    EXPECT_EQ(seen.size(), 1u);

    // Writing Border from code fires nothing.
    buttons[2]->SetBorder(false);
    buttons[2]->SetBorder(true);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(DisptranbtnGroup, MakeCurrentWithoutParentDoesNothing) {
    TDisptranbtn lone;
    // Border starts false, and MakeCurrent without a parent must leave it so.
    lone.MakeCurrent();
    EXPECT_FALSE(lone.Border());
}

TEST(DrawTransparentBitmap, KeepsTheTargetWhereThePictureShowsTheKeyColour) {
    Bitmap target = Picture(10, gfx::clLime);
    // The 4 × 4 picture is drawn with its top-left at (2, 3), so its blue pixels (1, 1) and (3, 3)
    // fall on target (3, 4) and (5, 6).
    Bitmap picture = Picture(4, gfx::clRed);
    picture.setPixel(1, 1, gfx::clBlue);
    picture.setPixel(3, 3, gfx::clBlue);
    const Bitmap before = picture;
    // The palette-relative flag does not change which colour is transparent.
    DrawTransparentBitmap(target, picture, 2, 3, Color(0x02000000 | 0xFF0000));
    // The source picture is left unchanged by the draw.
    EXPECT_TRUE(picture == before);
    EXPECT_EQ(target.pixel(2, 3), gfx::clRed);
    EXPECT_EQ(target.pixel(3, 4), gfx::clLime);
    EXPECT_EQ(target.pixel(5, 6), gfx::clLime);
    EXPECT_EQ(target.pixel(5, 5), gfx::clRed);
    EXPECT_EQ(target.pixel(6, 3), gfx::clLime);
    // 16 picture pixels less the 2 blue ones leaves 14 red.
    EXPECT_EQ(Count(target, gfx::clRed), 14);

    // Indexed pictures are matched by the colour they show.
    Bitmap indexed(2, 1, gfx::PixelFormat::Indexed8);
    const std::array<Color, 2> colours{gfx::clBlue, gfx::clYellow};
    indexed.setPalette(gfx::Palette(colours));
    indexed.setPixelIndex(1, 0, 1);
    Bitmap t2 = Picture(2, gfx::clLime);
    // The untouched pixel (0, 0) holds index 0, which shows blue and is skipped; index 1 shows
    // yellow and is drawn.
    DrawTransparentBitmap(t2, indexed, 0, 0, gfx::clBlue);
    EXPECT_EQ(t2.pixel(0, 0), gfx::clLime);
    EXPECT_EQ(t2.pixel(1, 0), gfx::clYellow);

    // A negative place wraps far away: nothing is drawn.
    Bitmap t3 = Picture(10, gfx::clLime);
    // −2 cast to uint16_t is 65534, far past the 10-pixel target.
    DrawTransparentBitmap(t3, picture, static_cast<uint16_t>(-2), 0, gfx::clBlue);
    EXPECT_EQ(Count(t3, gfx::clLime), 100);
}

}  // namespace
}  // namespace glimora
