/*
 * Exercises TMTranBtn by rendering it to a Bitmap and by sending it Qt enter, leave and mouse
 * events. The checks cover the one-pixel frame drawn while hovered or pushed, the picture's
 * key-colour transparency, the one-pixel shift of picture and caption while pushed, and the timing
 * of OnClick in push and toggle modes. PixelsOf turns a rendered picture into the set of
 * coordinates holding one colour, so a check can compare shapes without caring about order. The
 * fixture paints the button white, so any pixel the frame, picture or caption leaves alone counts
 * as white.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <set>
#include <utility>

#include "controls/Tranbtn.h"
#include "controls/controlEvents.h"

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;

const Color kKey{0xFF00FF};  // the test pictures' transparent colour (their bottom-left pixel)

// A 6 × 6 picture, transparent but for a red 2 × 2 square at (2, 2).
Bitmap SquarePicture() {
    Bitmap b(6, 6);
    gfx::Canvas c(b);
    c.fillRect(gfx::Rect{0, 0, 6, 6}, kKey);
    // The 2 × 2 square promised above comes from Rect{2, 2, 4, 4}, so Rect takes corner
    // coordinates with exclusive right and bottom edges, and Rect{0, 0, 6, 6} covers all 36
    // pixels.
    c.fillRect(gfx::Rect{2, 2, 4, 4}, gfx::clRed);
    return b;
}

void Enter(QWidget* w) {
    // Point (5, 5) lies inside the 30 × 30 button; the global position is mapped from it so both
    // coordinates agree.
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(w, &event);
}

void Leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// A std::set keeps pairs sorted by x, then y, so begin() is always the leftmost pixel, which the
// caption checks rely on.
std::set<std::pair<int, int>> PixelsOf(const Bitmap& b, Color colour) {
    std::set<std::pair<int, int>> result;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) == colour) result.emplace(x, y);
    return result;
}

class TranBtnTest : public ::testing::Test {
protected:
    // White makes the untouched background countable: a plain 30 × 30 render gives exactly 900
    // white pixels.
    TranBtnTest() { button.SetColor(gfx::clWhite); }
    TMTranBtn button;
};

TEST_F(TranBtnTest, FrameInTheNormalHoverAndPushedStates) {
    const Color light = gfx::clBtnHighlight.resolved();
    const Color dark = gfx::clBtnShadow.resolved();
    // If the two resolved colours matched, the swapped frames of hover and pushed could not be
    // told apart.
    ASSERT_NE(light, dark);
    EXPECT_EQ(button.width(), 30);
    EXPECT_EQ(button.height(), 30);

    Bitmap image = button.Render();
    EXPECT_EQ(PixelsOf(image, gfx::clWhite).size(), 900u) << "no frame while normal";

    struct Case {
        const char* state;
        Color topLeft, bottomRight;
    };
    for (const Case& c : {Case{"hover", light, dark}, Case{"pushed", dark, light}}) {
        // c.state is a const char*, so it is wrapped in std::string to compare its content rather
        // than its address.
        if (c.state == std::string("hover")) {
            Enter(&button);
            ASSERT_TRUE(button.Border());
        } else {
            // No Leave is sent between the cases, so the pushed case is drawn while the hover
            // state is still set.
            button.SetPushed(true);
        }
        image = button.Render();
        // The top and left edges are checked only up to 28 because the corners (29, 0) and (0, 29)
        // take the bottom-right colour, which the next loop checks over the full 30 pixels.
        for (int i = 0; i < 29; ++i) {
            EXPECT_EQ(image.pixel(i, 0), c.topLeft) << c.state << " top " << i;
            EXPECT_EQ(image.pixel(0, i), c.topLeft) << c.state << " left " << i;
        }
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(image.pixel(i, 29), c.bottomRight) << c.state << " bottom " << i;
            EXPECT_EQ(image.pixel(29, i), c.bottomRight) << c.state << " right " << i;
        }
        // The frame is one pixel wide: the pixels just inside the top-left and bottom-right
        // corners stay white.
        EXPECT_EQ(image.pixel(1, 1), gfx::clWhite);
        EXPECT_EQ(image.pixel(28, 28), gfx::clWhite);
    }

    // While pushed, leaving keeps the hover state; once released, leaving clears it.
    Leave(&button);
    EXPECT_TRUE(button.Border());
    button.SetPushed(false);
    Leave(&button);
    EXPECT_FALSE(button.Border());
}

TEST_F(TranBtnTest, RedrawDropsTheHoverFrameAtOnce) {
    Enter(&button);
    ASSERT_TRUE(button.Border());
    button.Redraw();
    EXPECT_FALSE(button.Border());
    EXPECT_EQ(PixelsOf(button.Render(), gfx::clWhite).size(), 900u);

    button.SetPushed(true);
    // The border is forced on while the button is pushed, to show that Redraw leaves it alone in
    // that state.
    button.SetBorder(true);
    button.Redraw();
    EXPECT_TRUE(button.Border()) << "a pushed button keeps it";
}

TEST_F(TranBtnTest, PictureAndCaptionMoveByOnePixelWhenPushed) {
    button.SetBitMap(SquarePicture());
    // Centred without a caption: (30 − 6) div 2 = 12; the red square at 14..15.
    Bitmap image = button.Render();
    // Each side of the centred picture is at (30 − 6) div 2 = 12, so the square's offset of 2 puts
    // it at 12 + 2 = 14 and 15.
    EXPECT_EQ(PixelsOf(image, gfx::clRed), (std::set<std::pair<int, int>>{{14, 14}, {15, 14}, {14, 15}, {15, 15}}));
    // (12, 12) is the picture's own top-left pixel, which holds the key colour, so the white
    // background shows through.
    EXPECT_EQ(image.pixel(12, 12), gfx::clWhite) << "transparent";
    button.SetPushed(true);
    image = button.Render();
    EXPECT_EQ(PixelsOf(image, gfx::clRed), (std::set<std::pair<int, int>>{{15, 15}, {16, 15}, {15, 16}, {16, 16}}));

    // The caption, without a picture, both alignments.
    button.SetBitMap(Bitmap());
    gfx::Font font = button.Font();
    font.color = gfx::clBlue;
    button.SetFont(font);
    button.resize(60, 30);
    button.SetCaption(QStringLiteral("Ab"));
    for (int alignment : {0, 1}) {
        button.SetAlignment(alignment);
        // Each pass starts released because the previous pass left the button pushed.
        button.SetPushed(false);
        const auto normal = PixelsOf(button.Render(), gfx::clBlue);
        button.SetPushed(true);
        const auto pushed = PixelsOf(button.Render(), gfx::clBlue);
        ASSERT_FALSE(normal.empty());
        std::set<std::pair<int, int>> moved;
        // The expected pushed caption is the normal one moved down and right by one pixel.
        for (auto [x, y] : normal) moved.emplace(x + 1, y + 1);
        if (alignment == 0) {
            EXPECT_EQ(moved, pushed);
            continue;
        }
        // The box's left edge moves by 2 and its right edge stays, so the caption, centred, moves
        // by 1 and loses what falls left of the new edge.
        EXPECT_LE(normal.begin()->first, 3) << "no picture: the caption sits at the left edge";
        const int tw = gfx::TextWidth(button.Font(), button.Caption());
        for (auto p : moved) {
            // Only shifted pixels from x = 2 up to the text width are required, since those left
            // of the moved edge are cut off.
            if (p.first >= 2 && p.first < tw + 1) {
                EXPECT_TRUE(pushed.count(p)) << p.first << "," << p.second;
            }
        }
        // In the other direction, nothing may appear in the pushed render that is not a shifted
        // normal pixel.
        for (auto p : pushed) EXPECT_TRUE(moved.count(p)) << p.first << "," << p.second;
    }
}

TEST_F(TranBtnTest, PictureLargerThanTheButtonIsNotShown) {
    Bitmap big(40, 40);
    gfx::Canvas(big).fillRect(gfx::Rect{0, 0, 40, 40}, gfx::clRed);
    big.setPixel(0, 39, kKey);
    button.SetBitMap(big);
    // The 40 × 40 picture is larger than the 30 × 30 button, and not even a clipped part of it is
    // drawn.
    EXPECT_TRUE(PixelsOf(button.Render(), gfx::clRed).empty());
}

TEST_F(TranBtnTest, PushModeIsPushedUntilJustAfterOnClick) {
    std::vector<bool> inside;
    // The lambda records Pushed at the moment OnClick fires, to tell the state during the signal
    // from the state after it.
    QObject::connect(&button, &TMTranBtn::OnClick, [&] { inside.push_back(button.Pushed()); });
    test::Press(&button, {10, 10});
    EXPECT_TRUE(button.Pushed());
    EXPECT_TRUE(inside.empty());
    test::Release(&button, {10, 10});
    EXPECT_EQ(inside, std::vector<bool>{true});
    EXPECT_FALSE(button.Pushed());

    // Released outside: nothing fires and the button comes up.
    test::Press(&button, {10, 10});
    // x = 50 lies outside the 30-pixel-wide button.
    test::Release(&button, {50, 10});
    EXPECT_EQ(inside.size(), 1u);
    EXPECT_FALSE(button.Pushed());

    // Writing Pushed from code fires nothing.
    button.SetPushed(true);
    button.SetPushed(false);
    EXPECT_EQ(inside.size(), 1u);
}

TEST_F(TranBtnTest, ToggleModeFlipsAtThePressAndKeepsTheState) {
    // With SetDown(true) the button toggles, and each click fires OnClick with the new state
    // already set.
    button.SetDown(true);
    std::vector<bool> inside;
    QObject::connect(&button, &TMTranBtn::OnClick, [&] { inside.push_back(button.Pushed()); });
    test::Click(&button);
    EXPECT_EQ(inside, std::vector<bool>{true});
    EXPECT_TRUE(button.Pushed());
    test::Click(&button);
    EXPECT_EQ(inside, (std::vector<bool>{true, false}));
    EXPECT_FALSE(button.Pushed());

    // Released outside: the flip is withdrawn.
    test::Press(&button, {10, 10});
    EXPECT_TRUE(button.Pushed());
    test::Release(&button, {-3, 10});
    EXPECT_FALSE(button.Pushed());
    EXPECT_EQ(inside.size(), 2u);

    // Other buttons do nothing.
    test::SendMouse(&button, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton);
    test::SendMouse(&button, QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton);
    EXPECT_FALSE(button.Pushed());
    EXPECT_EQ(inside.size(), 2u);
}

TEST_F(TranBtnTest, LongCaptionIsDrawnInsideTheButton) {
    gfx::Font font = button.Font();
    font.color = gfx::clBlue;
    button.SetFont(font);
    button.resize(80, 24);
    // 250 W's are far wider than the 80-pixel button.
    button.SetCaption(QString(250, QLatin1Char('W')));
    const Bitmap image = button.Render();
    const auto text = PixelsOf(image, gfx::clBlue);
    ASSERT_FALSE(text.empty());
    // Elided to the width: it starts at the left edge rather than being centred and cut.
    EXPECT_LE(text.begin()->first, 2);
}

}  // namespace
}  // namespace glimora
