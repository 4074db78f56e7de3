/*
 * Tests for the drawn check box: the edge colours and the tick of an 18-pixel box in every enabled
 * and checked state, where the box sits for each alignment, and when OnClick fires. Distance and
 * GreenNear check the tick by geometry, so its pixels may shift a little yet must stay on the path
 * through its three points. Each test makes its own box, and the renders come from Render without
 * showing a window.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/controlEvents.h"
#include "controls/mycheckbox.h"

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;

// The outer top-left edge colour; kLight is the outer bottom-right edge and kGreen the tick.
const Color kGrey{0x99A8AC};
const Color kLight{0xD8E9EC};
const Color kGreen{0x00FF00};

// True if any pixel in the 3 × 3 block around (x, y), truncated to whole pixels, is the tick
// green.
bool GreenNear(const Bitmap& b, double x, double y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (b.pixel(int(x) + dx, int(y) + dy) == kGreen) return true;
    return false;
}

// The distance from (px, py) to the segment (ax, ay)–(bx, by).
double Distance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    // t is where the point projects onto the segment, clamped to 0..1 next so the nearest point
    // stays between the ends.
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

TEST(Mycheckbox, EdgeAndTickOfAnEighteenPixelBox) {
    for (bool enabled : {true, false})
        for (bool checked : {false, true}) {
            Tmycheckbox box;
            box.resize(18, 18);
            box.setEnabled(enabled);
            box.SetChecked(checked);
            const Bitmap image = box.Render();
            const std::string what = std::string(checked ? "checked" : "unchecked") + (enabled ? "" : " disabled");

            struct Edge {
                int x, y;
                Color colour;
            };
            // Every state expects the same frame and interior colours, so disabling changes
            // neither.
            for (const Edge& e :
                 {Edge{0, 0, kGrey}, Edge{17, 0, kGrey}, Edge{0, 17, kGrey}, Edge{0, 9, kGrey}, Edge{9, 0, kGrey},
                  Edge{1, 1, gfx::clBlack}, Edge{1, 16, gfx::clBlack}, Edge{16, 1, gfx::clBlack}, Edge{1, 17, kLight},
                  Edge{17, 17, kLight}, Edge{17, 2, kLight}, Edge{9, 17, kLight}, Edge{17, 1, gfx::clWhite},
                  Edge{2, 2, gfx::clWhite}, Edge{15, 15, gfx::clWhite}})
                EXPECT_EQ(image.pixel(e.x, e.y), e.colour) << what << " at " << e.x << "," << e.y;

            // The tick runs (3, 9) – (7, 14) – (14, 3), two pixels wide.
            int green = 0;
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 18; ++x) {
                    if (image.pixel(x, y) != kGreen) continue;
                    ++green;
                    // Each green pixel's centre must lie within 2 pixels of one of the two
                    // strokes.
                    const double d =
                        std::min(Distance(x + 0.5, y + 0.5, 3, 9, 7, 14), Distance(x + 0.5, y + 0.5, 7, 14, 14, 3));
                    EXPECT_LT(d, 2.0) << what << " stray tick pixel " << x << "," << y;
                }
            if (!checked) {
                EXPECT_EQ(green, 0) << what;
                continue;
            }
            // Both ends, both stroke middles and the corner must each have green within one pixel.
            for (const auto& [x, y] : {std::pair{3.0, 9.0}, {5.0, 11.5}, {7.0, 14.0}, {10.5, 8.5}, {14.0, 3.0}})
                EXPECT_TRUE(GreenNear(image, x, y)) << what << " no tick near " << x << "," << y;
        }
}

TEST(Mycheckbox, BoxPlaceFollowsTheAlignment) {
    Tmycheckbox box;
    box.SetColor(gfx::clWhite);
    box.resize(100, 18);
    EXPECT_EQ(box.Render().pixel(41, 0), kGrey) << "centred without a caption: (100 − 18) div 2";
    EXPECT_EQ(box.Render().pixel(40, 0), gfx::clWhite);

    box.SetCaption(QStringLiteral("Abc"));
    const int th = gfx::TextHeight(box.Font(), QStringLiteral("W"));
    // e = 3 × th / 2, and g splits what box and e leave into three: if th were 14, e = 21 and g =
    // (100 − 18 − 21) / 3 = 20.
    const int e = 3 * th / 2;
    const int g = (100 - 18 - e) / 3;
    EXPECT_EQ(box.Alignment(), Tmycheckbox::taRightJustify);
    // Right-justified, the default once a caption is set, puts the box at e + 2g, 61 in that
    // example.
    EXPECT_EQ(box.Render().pixel(e + 2 * g, 0), kGrey);
    EXPECT_EQ(box.Render().pixel(e + 2 * g - 1, 0), gfx::clWhite);
    box.SetAlignment(Tmycheckbox::taLeftJustify);
    // Left-justified puts it at g, 20 in that example.
    EXPECT_EQ(box.Render().pixel(g, 0), kGrey);
    EXPECT_EQ(box.Render().pixel(g - 1, 0), gfx::clWhite);
}

TEST(Mycheckbox, OneOnClickPerClickWithCheckedAlreadyChanged) {
    Tmycheckbox box;
    box.resize(18, 18);
    std::vector<bool> seen;
    // The slot records Checked as OnClick fires, so each entry is the value after that click.
    QObject::connect(&box, &Tmycheckbox::OnClick, [&] { seen.push_back(box.Checked()); });

    test::Click(&box);
    test::Click(&box);
    test::Click(&box);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));

    // Code writes fire nothing, whether or not the value changes.
    box.SetChecked(false);
    box.SetChecked(false);
    box.SetChecked(true);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(box.Checked());

    // A press released outside changes nothing and fires nothing.
    test::Press(&box, {9, 9});
    // Released at x = 40, outside the 18-pixel box.
    test::Release(&box, {40, 9});
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(seen.size(), 3u);

    // A disabled box takes no clicks.
    box.setEnabled(false);
    test::Click(&box);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace glimora
