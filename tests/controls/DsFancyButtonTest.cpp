/*
 * Tests for the dialogs' fancy button: the bevel rings drawn between frame and face, how frame
 * width and corner radius are clamped, the size cap, the click shape, dialog results, the caption
 * accelerator and disabled caption colours, plus the region helpers the shape is built from.
 * FormSettings gives a button the look the dialogs use. The dialog fixture records the dialog's
 * result each time OnClick fires, so the order of setting the result and firing the signal can be
 * checked. Renders are checked pixel by pixel along the middle row, y = 16 of 33.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>

#include "controls/DsFancyButton.h"
#include "controls/controlEvents.h"

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;

// The dialogs' buttons: 113 × 33, frame $69CAFC 6 wide, button $EFF3F3, corner radius 3.
void FormSettings(TDsFancyButton& b) {
    b.resize(113, 33);
    b.SetButtonColor(Color(15725555));
    b.SetFrameColor(Color(6933244));
    b.SetFrameWidth(6);
    b.SetCornerRadius(3);
    b.SetTextStyle(TDsFancyButton::txRaised);
}

TEST(DsFancyButton, BevelColoursAlongTheMiddleRow) {
    TDsFancyButton button;
    FormSettings(button);
    // Highlight and shadow are system colours, resolved at run time so the expectations follow the
    // running style.
    const Color light = gfx::clBtnHighlight.resolved();
    const Color dark = gfx::clBtnShadow.resolved();
    // Rings 0..5 from the frame colour towards the button colour on a quarter circle.
    const Color ring[6] = {Color::fromRgb(252, 202, 105), Color::fromRgb(248, 224, 179), Color::fromRgb(246, 232, 204),
                           Color::fromRgb(245, 237, 221), Color::fromRgb(244, 240, 231), Color::fromRgb(244, 242, 237)};
    const Color face = Color::fromRgb(243, 243, 239);

    for (bool pressed : {false, true}) {
        // The press is left held, so the second pass renders the pressed look.
        if (pressed) test::Press(&button, {56, 16});
        ASSERT_EQ(button.Pressed(), pressed);
        const Bitmap image = button.Render();
        // The outermost column is the bevel: highlight when up, shadow when pressed.
        EXPECT_EQ(image.pixel(0, 16), pressed ? dark : light);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(image.pixel(1 + i, 16), ring[i]) << "left ring " << i;
        // Between the left rings at 1..6 and the right-hand rings the middle row is plain face
        // colour.
        for (int x = 7; x < 106; ++x) {
            ASSERT_EQ(image.pixel(x, 16), face) << x;
        }
        // Rings 0..2 are rounded and end at W − i − 1; rings 3..5 are rectangles ending at W − i − 2.
        EXPECT_EQ(image.pixel(112, 16), ring[0]);
        EXPECT_EQ(image.pixel(111, 16), ring[1]);
        EXPECT_EQ(image.pixel(110, 16), ring[2]);
        EXPECT_EQ(image.pixel(109, 16), face);
        EXPECT_EQ(image.pixel(108, 16), ring[3]);
        EXPECT_EQ(image.pixel(107, 16), ring[4]);
        EXPECT_EQ(image.pixel(106, 16), ring[5]);
    }
}

TEST(DsFancyButton, OddFrameWidthDrawsTheNextEvenNumberOfRings) {
    TDsFancyButton five, six;
    FormSettings(five);
    FormSettings(six);
    five.SetFrameWidth(5);
    // The written 5 is kept and read back, yet the render matches a width of 6.
    EXPECT_EQ(five.FrameWidth(), 5);
    EXPECT_TRUE(five.Render() == six.Render());
}

TEST(DsFancyButton, FrameWidthAndCornerRadiusAreClampedToTheSize) {
    TDsFancyButton b;
    b.resize(113, 33);
    struct Case {
        int written, frameWidth, cornerRadius;
    };
    // On 113 × 33 the frame width is held between 4 and 16, half of 33 rounded down, and the
    // corner radius between 3 and 33; written 40 gives 16 and 33, and −7 gives 4 and 3.
    for (const Case& c : {Case{2, 4, 3}, Case{1, 4, 3}, Case{5, 5, 5}, Case{16, 16, 16}, Case{40, 16, 33},
                          Case{50, 16, 33}, Case{-7, 4, 3}}) {
        b.SetFrameWidth(c.written);
        b.SetCornerRadius(c.written);
        EXPECT_EQ(b.FrameWidth(), c.frameWidth) << c.written;
        EXPECT_EQ(b.CornerRadius(), c.cornerRadius) << c.written;
    }
    // On a tiny button the upper bound wins.
    b.resize(6, 6);
    b.SetFrameWidth(2);
    // 2 is below the lower bound of 4, but here the upper bound is 3, and 3 is what is kept.
    EXPECT_EQ(b.FrameWidth(), 3);
    // Through the property system too, as a form sets it.
    b.resize(113, 33);
    // The property path clamps like SetFrameWidth: 40 becomes 16.
    b.setProperty("FrameWidth", 40);
    EXPECT_EQ(b.FrameWidth(), 16);
}

TEST(DsFancyButton, NeverLargerThan145) {
    TDsFancyButton b;
    // The default size is 97 × 25, and any resize is capped at 145 on each side.
    EXPECT_EQ(b.size(), QSize(97, 25));
    b.resize(200, 300);
    EXPECT_EQ(b.size(), QSize(145, 145));
}

class DsFancyButtonInDialog : public ::testing::Test {
protected:
    DsFancyButtonInDialog() : button(new TDsFancyButton(&dialog)) {
        FormSettings(*button);
        // The slot reads the dialog's result at signal time, so a non-zero entry shows the result
        // was set before OnClick.
        QObject::connect(button, &TDsFancyButton::OnClick, [this] { results.push_back(dialog.result()); });
    }
    QDialog dialog;
    TDsFancyButton* button;
    std::vector<int> results;
};

TEST_F(DsFancyButtonInDialog, PressOutsideTheShapeDoesNothing) {
    // A refused press must not pass this result to the dialog.
    button->ModalResult = 1;
    // The click test uses the outline moved one pixel right and down: the leftmost column, the
    // top row and the rounded corners lie outside it.
    for (QPoint p : {QPoint(0, 16), QPoint(56, 0), QPoint(1, 1), QPoint(0, 0)}) {
        test::Press(button, p);
        EXPECT_FALSE(button->Pressed()) << p.x() << "," << p.y();
        // Each press is released so the next one starts from the up state.
        test::Release(button, p);
    }
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(DsFancyButtonInDialog, ClickInsideSetsTheDialogResultBeforeOnClick) {
    button->ModalResult = 2;
    // (1, 16) is just inside the shifted outline, one column right of the excluded edge.
    test::Press(button, {1, 16});
    EXPECT_TRUE(button->Pressed());
    test::Release(button, {1, 16});
    EXPECT_FALSE(button->Pressed());
    // The result was already 2 when OnClick fired.
    EXPECT_EQ(results, std::vector<int>{2});
    EXPECT_EQ(dialog.result(), 2);
}

TEST_F(DsFancyButtonInDialog, ReleaseOutsideLeavesTheButtonUp) {
    button->ModalResult = 1;
    test::Press(button, {56, 16});
    // Released 60 rows down, below the 33-pixel height: Pressed is cleared and OnClick does not
    // fire.
    test::Release(button, {56, 60});
    EXPECT_FALSE(button->Pressed());
    EXPECT_TRUE(results.empty());
}

TEST_F(DsFancyButtonInDialog, NonZeroResultClosesAModalDialog) {
    dialog.setModal(true);
    dialog.show();
    button->ModalResult = 0;
    test::Click(button, {56, 16});
    EXPECT_TRUE(dialog.isVisible()) << "0 leaves the dialog open";
    button->ModalResult = 1;
    test::Click(button, {56, 16});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    // OnClick fires for both clicks, including the one with result 0 that leaves the dialog open.
    EXPECT_EQ(results, (std::vector<int>{0, 1}));
}

TEST_F(DsFancyButtonInDialog, CaptionAcceleratorClicksWhileEnabled) {
    button->SetCaption(QStringLiteral("&Set"));
    button->ModalResult = 0;
    dialog.show();
    // Qt delivers window shortcuts only to the active window, so the test waits until the dialog
    // is active before sending Alt+S.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The ampersand in the caption makes S the accelerator, and Alt+S gives one click.
    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(results.size(), 1u);
    button->setEnabled(false);
    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    // A disabled button ignores its accelerator.
    EXPECT_EQ(results.size(), 1u);
    button->setEnabled(true);
    button->SetCaption(QStringLiteral("Close"));
    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(results.size(), 1u) << "the old accelerator is released";
}

TEST(DsFancyButton, DisabledCaptionColours) {
    TDsFancyButton b;
    FormSettings(b);
    b.SetButtonColor(gfx::clWhite);
    b.SetCaption(QStringLiteral("Close"));
    gfx::Font font = b.Font();
    font.height = -13;
    font.color = gfx::clRed;
    b.SetFont(font);
    // Counts the pixels of one colour in the caption area, x 12..99 and y 8..24.
    const auto count = [](const Bitmap& image, Color c) {
        int n = 0;
        for (int y = 8; y < 25; ++y)
            for (int x = 12; x < 100; ++x) n += image.pixel(x, y) == c;
        return n;
    };
    const Color face = gfx::clBtnFace.resolved();
    const Color dark = gfx::clBtnShadow.resolved();
    const Color light = gfx::clBtnHighlight.resolved();
    // The shadowed checks below can only tell face from shadow if the two differ.
    ASSERT_NE(face, dark);
    EXPECT_GT(count(b.Render(), gfx::clRed), 0);
    // The raised style draws a highlight copy beside the red caption.
    EXPECT_GT(count(b.Render(), light), 0) << "the raised copy";

    b.setEnabled(false);
    // Disabled, the caption's own red disappears and shadow colour appears.
    EXPECT_EQ(count(b.Render(), gfx::clRed), 0);
    EXPECT_GT(count(b.Render(), dark), 0);
    b.SetTextStyle(TDsFancyButton::txShadowed);
    const Bitmap shadowed = b.Render();
    // The shadowed style draws the disabled caption in face colour over a shadow copy.
    EXPECT_GT(count(shadowed, face), 0);
    EXPECT_GT(count(shadowed, dark), 0) << "over a shadow copy";
}

TEST(FancyRegions, RoundedRectangleAndFrame) {
    // Zero radii give the plain rectangle.
    const QRegion rect = controls::RoundRectRegion(0, 0, 10, 6, 0, 0);
    EXPECT_EQ(rect, QRegion(0, 0, 10, 6));
    // A 20 × 10 rectangle with 6-pixel corners: corner (0, 0) is cut away, while (3, 0) and (0, 3)
    // remain.
    const QRegion round = controls::RoundRectRegion(0, 0, 20, 10, 6, 6);
    EXPECT_FALSE(round.contains(QPoint(0, 0)));
    EXPECT_TRUE(round.contains(QPoint(3, 0)));
    EXPECT_TRUE(round.contains(QPoint(0, 3)));
    EXPECT_TRUE(round.contains(QPoint(19, 5)));
    // The right column x = 19 is inside but its bottom corner is cut, and x = 20 lies past the
    // rectangle.
    EXPECT_FALSE(round.contains(QPoint(19, 9)));
    EXPECT_FALSE(round.contains(QPoint(20, 5)));
    // Symmetric left to right and top to bottom.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(round.contains(QPoint(x, y)), round.contains(QPoint(19 - x, y)));
            ASSERT_EQ(round.contains(QPoint(x, y)), round.contains(QPoint(x, 9 - y)));
        }
    // FrameOf keeps only the one-pixel rim: for 5 × 4 it leaves out the 3 × 2 interior.
    const QRegion frame = controls::FrameOf(QRegion(0, 0, 5, 4));
    EXPECT_EQ(frame, QRegion(0, 0, 5, 4) - QRegion(1, 1, 3, 2));
}

}  // namespace
}  // namespace glimora
