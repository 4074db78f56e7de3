/*
 * Tests for the spin edit: how SetValue clamps to MinValue..MaxValue, how buttons, arrow keys and
 * steps move the value and report it through onChange, which typed characters are accepted, the
 * clamp on leaving the box, the minimum height with its button placement, and the sunken frame.
 * The fixture records the value at every onChange, so each test can tell reported steps from
 * silent writes.
 */
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QToolButton>
#include <climits>

#include "controls/MyspinEdit.h"
#include "controls/controlEvents.h"

namespace glimora {
namespace {

class MyspinEditTest : public ::testing::Test {
protected:
    MyspinEditTest() {
        QObject::connect(&spin, &TMyspinEdit::onChange, [this] { changes.push_back(spin.GetValue()); });
    }
    void Range(int min, int max) {
        // Writes the fields directly, which clamps nothing until the next SetValue or loss of
        // focus.
        spin.MinValue = min;
        spin.MaxValue = max;
    }
    TMyspinEdit spin;
    std::vector<int> changes;
};

TEST_F(MyspinEditTest, ValueWrittenFromCodeIsClampedWithoutAChange) {
    struct Case {
        int min, max, written, stored;
    };
    // Equal minimum and maximum turn the clamp off: with 0..0 or 7..7 any value, INT_MIN too, is
    // stored as written.
    for (const Case& c : {Case{1, 5, 7, 5}, Case{1, 5, -3, 1}, Case{1, 5, 3, 3}, Case{1, 5, 5, 5},
                          Case{-10, 10, -11, -10}, Case{-10, 10, 11, 10}, Case{-10, 10, 0, 0}, Case{0, 0, 12345, 12345},
                          Case{0, 0, INT_MIN, INT_MIN}, Case{7, 7, -1, -1}}) {
        Range(c.min, c.max);
        spin.SetValue(c.written);
        EXPECT_EQ(spin.GetValue(), c.stored) << c.min << ".." << c.max << " " << c.written;
        EXPECT_EQ(spin.property("Value").toInt(), c.stored);
    }
    // No write from code fires onChange.
    EXPECT_TRUE(changes.empty());
}

TEST_F(MyspinEditTest, ButtonsAndArrowKeysStepAndReportEveryStep) {
    Range(1, 5);
    spin.SetValue(3);
    spin.Button1()->click();
    spin.Button1()->click();
    spin.Button1()->click();  // at the maximum: unchanged, still reported
    test::Key(&spin, Qt::Key_Down);
    spin.Button2()->click();
    test::Key(&spin, Qt::Key_Up);
    // Button1 steps up and Button2 down, as the Up and Down keys do; every step reports, giving 4,
    // 5, 5, 4, 3, 4.
    EXPECT_EQ(changes, (std::vector<int>{4, 5, 5, 4, 3, 4}));

    spin.Increment = 3;
    spin.StepDown();
    spin.StepDown();
    // From 4 a step of 3 gives 1, and the next step down is held at the minimum, 1.
    EXPECT_EQ(changes.back(), 1);
}

TEST_F(MyspinEditTest, StepsSaturateAtTheEndsOfTheIntegerRange) {
    spin.SetValue(INT_MAX);
    // With no range the step stops at INT_MAX instead of wrapping.
    spin.StepUp();
    EXPECT_EQ(spin.GetValue(), INT_MAX);
    spin.SetValue(INT_MIN);
    spin.StepDown();
    EXPECT_EQ(spin.GetValue(), INT_MIN);
}

TEST_F(MyspinEditTest, KeyFilter) {
    struct Case {
        char16_t c;
        bool editing, accepted;
    };
    for (const Case& c :
         {Case{u'5', true, true}, Case{u'+', true, true}, Case{u'-', true, true}, Case{u'a', true, false},
          Case{u'\r', true, false}, Case{u'\t', true, true}, Case{8, true, true}, Case{u' ', true, false},
          Case{u'5', false, false}, Case{8, false, false}, Case{u'\t', false, true}}) {
        spin.EditorEnabled = c.editing;
        EXPECT_EQ(spin.AcceptsChar(QChar(c.c)), c.accepted) << int(c.c) << " editing " << c.editing;
    }
    // A refused key changes nothing, and the arrow keys still step.
    Range(1, 5);
    spin.SetValue(2);
    spin.EditorEnabled = false;
    // The typed "5" goes through the filter and is refused.
    test::Key(&spin, Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(spin.GetValue(), 2);
    EXPECT_TRUE(changes.empty());
    test::Key(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.GetValue(), 3);
}

TEST_F(MyspinEditTest, LeavingTheBoxClampsAValueLeftOutsideTheRange) {
    spin.SetValue(9);  // no range yet
    Range(1, 5);       // plain fields: no clamp now
    EXPECT_EQ(spin.GetValue(), 9);
    QFocusEvent out(QEvent::FocusOut);
    // Losing focus clamps 9 to 5 and reports that one change.
    QApplication::sendEvent(&spin, &out);
    EXPECT_EQ(spin.GetValue(), 5);
    EXPECT_EQ(changes, std::vector<int>{5});
    QApplication::sendEvent(&spin, &out);
    EXPECT_EQ(changes.size(), 1u) << "an in-range value is left alone";
}

TEST_F(MyspinEditTest, HeightIsRaisedToTheMinimumAndTheButtonsFollow) {
    spin.show();
    spin.resize(100, 5);
    const int h = spin.MinimumHeight();
    EXPECT_GT(h, 5);
    EXPECT_EQ(spin.height(), h);
    // The buttons are squares of side h − 3 at y 2, one at x 2 and one ending at 97, 3 pixels
    // short of the right edge.
    EXPECT_EQ(spin.Button1()->geometry(), QRect(2, 2, h - 3, h - 3));
    EXPECT_EQ(spin.Button2()->geometry(), QRect(100 - h, 2, h - 3, h - 3));
    spin.resize(120, h + 10);
    EXPECT_EQ(spin.height(), h + 10);
    // A taller box gives bigger buttons, of side h + 7.
    EXPECT_EQ(spin.Button2()->geometry(), QRect(120 - (h + 10), 2, h + 7, h + 7));
}

TEST_F(MyspinEditTest, SunkenFrameAroundAWhiteValueBox) {
    spin.resize(120, 26);
    spin.SetValue(3);
    const gfx::Bitmap image = spin.Render();
    const gfx::Color dark = gfx::clBtnShadow.resolved();
    const gfx::Color light = gfx::clBtnHighlight.resolved();
    // The frame is two pixels deep on each side: shadow at top and left, highlight at bottom and
    // right.
    for (int i : {0, 1}) {
        EXPECT_EQ(image.pixel(60, i), dark);
        EXPECT_EQ(image.pixel(i, 10), dark);
        EXPECT_EQ(image.pixel(60, 25 - i), light);
        EXPECT_EQ(image.pixel(119 - i, 10), light);
    }
    // The value box spans x 26..93 and y 0..23 inside the frame; its right end holds no text.
    for (int y = 2; y < 24; ++y) EXPECT_EQ(image.pixel(93, y), gfx::clWhite) << y;
}

}  // namespace
}  // namespace glimora
