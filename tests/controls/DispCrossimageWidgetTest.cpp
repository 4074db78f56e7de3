/*
 * Tests for the cross-image display and for behaviour the other controls share: how properties set
 * by name resize the display, what a grab of the shown screen holds, how the double-click signal
 * and fonts are reported, and how tags, enum properties and a parent's font reach each control.
 * Every test builds its controls on the stack or under a plain parent widget, so no state passes
 * from one test to the next.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "controls/Disptranbtn.h"
#include "controls/MyspinEdit.h"
#include "controls/Tranbtn.h"
#include "controls/controlEvents.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editions/edition48.h"

namespace glimora {
namespace {

TEST(DispCrossimageWidget, SizeFollowsThePropertiesAFormSets) {
    TdispCrossimage display;
    // A display with nothing set starts at 256 by 256.
    EXPECT_EQ(display.size(), QSize(256, 256));
    for (const char* name : {"Col", "Trow"}) display.setProperty(name, 48);
    display.setProperty("Scale", 6);
    display.setProperty("Grid", 1);
    // The side is Col × Scale plus one grid pixel per cell: 48 × 6 + 48 × 1 = 336.
    EXPECT_EQ(display.size(), QSize(336, 336));
    display.setProperty("Scale", 0);
    display.setProperty("Grid", 0);
    // A scale of 0 reads back as 1, so with no grid the side is just the 48 cells.
    EXPECT_EQ(display.Scale(), 1);
    EXPECT_EQ(display.size(), QSize(48, 48));
    // Txtpos and Txt, set by name as a form sets them, land in the public fields of the same
    // names.
    display.setProperty("Txtpos", 12);
    display.setProperty("Txt", QStringLiteral("abc"));
    EXPECT_EQ(display.Txtpos, 12);
    EXPECT_EQ(display.Txt, QStringLiteral("abc"));
}

TEST(DispCrossimageWidget, ShowsTheRenderedScreen) {
    QWidget window;
    auto* display = new TdispCrossimage(&window, kCross48, kDisplay48);
    display->SetCol(48);
    display->SetTrow(48);
    display->SetScale(2);
    display->SetGrid(1);
    // The Color value keeps red in its low byte, so $CCFFFF grabs as ARGB 0xFFFFFFCC in the checks
    // below.
    display->Color = gfx::Color(0xCCFFFF);
    gfx::Bitmap white(48, 48);
    gfx::Canvas(white).fillRect(gfx::Rect{0, 0, 48, 48}, gfx::clWhite);
    display->BitMap = white;
    window.show();
    display->Redraw();
    const QImage shown = display->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // With scale 2 and a one-pixel grid each cell takes 3 pixels, so 48 cells span 144.
    ASSERT_EQ(shown.size(), QSize(144, 144));
    // Corners in $CCFFFF (a pale yellow), grid lines every 3 pixels, black.
    for (const auto& [x, y, colour] : {std::tuple{1, 1, 0xFFFFFFCCu},
                                       {50, 1, 0xFFFFFFFFu},
                                       {51, 1, 0xFF000000u},
                                       {1, 61, 0xFFFFFFFFu},
                                       {1, 60, 0xFF000000u},
                                       {3, 48, 0xFF000000u},
                                       {3, 47, 0xFFFFFFCCu},
                                       {142, 142, 0xFFFFFFCCu}})
        EXPECT_EQ(shown.pixel(x, y), colour) << x << "," << y;
}

TEST(DispCrossimageWidget, DoubleClickAndFont) {
    TdispCrossimage display;
    int doubleClicks = 0;
    QObject::connect(&display, &TdispCrossimage::OnDblClick, [&] { ++doubleClicks; });
    // A synthetic double-click at (10, 10) must fire OnDblClick exactly once.
    test::SendMouse(&display, QEvent::MouseButtonDblClick, {10, 10});
    EXPECT_EQ(doubleClicks, 1);

    display.Font.color = gfx::clRed;
    QFont narrow(QStringLiteral("Arial Narrow"));
    narrow.setPixelSize(16);
    narrow.setBold(true);
    // setFont copies the Qt font into the control's own Font record and keeps the colour set just
    // before; a pixel size shows as a negative height.
    display.setFont(narrow);
    EXPECT_EQ(display.Font.name, QStringLiteral("Arial Narrow"));
    EXPECT_EQ(display.Font.height, -16);
    EXPECT_EQ(display.Font.style, unsigned(gfx::fsBold));
    EXPECT_EQ(display.Font.color, gfx::clRed);
}

TEST(ControlTags, EveryControlReadsItsTag) {
    QWidget form;
    auto* box = new Tmycheckbox(&form);
    auto* row = new TDisptranbtn(&form);
    auto* display = new TdispCrossimage(&form, kCross48, kDisplay48);
    auto* picture = new QLabel(&form);
    auto* untagged = new TMTranBtn(&form);
    box->setProperty("Tag", 21);
    row->setProperty("Tag", 1);
    display->setProperty("Tag", 10);
    picture->setProperty("Tag", 3);
    EXPECT_EQ(box->Tag(), 21);
    EXPECT_EQ(row->Tag(), 1);
    EXPECT_EQ(display->Tag(), 10);
    // A plain QLabel has no Tag method, so its tag is read through TagOf from the same "Tag"
    // property.
    EXPECT_EQ(TagOf(*picture), 3);
    // A control never given a tag reads 0.
    EXPECT_EQ(untagged->Tag(), 0);
}

TEST(ControlProperties, FormsSetEnumsByNumberAndFontsByPoints) {
    Tmycheckbox box;
    EXPECT_TRUE(box.setProperty("Alignment", 0));
    // Enum properties are written as plain numbers, as a form stores them: 0 becomes
    // taLeftJustify.
    EXPECT_EQ(box.Alignment(), Tmycheckbox::taLeftJustify);
    TDisptranbtn row;
    EXPECT_TRUE(row.setProperty("Alignment", 1));
    EXPECT_EQ(row.Alignment(), 1);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSize(10);
    row.setFont(verdana);
    EXPECT_EQ(row.Font().name, QStringLiteral("Verdana"));
    // A point size comes back as a negative pixel height: 10 points reads as −13.
    EXPECT_EQ(row.Font().height, -13);
}

TEST(ControlFonts, ParentFontChangesReachOnlyTheControlsThatFollowIt) {
    QWidget form;
    QFont arial16(QStringLiteral("Arial"));
    arial16.setPixelSize(16);
    form.setFont(arial16);
    auto* box = new Tmycheckbox(&form);
    auto* spin = new TMyspinEdit(&form);
    // The check box keeps a font of its own from construction and ignores the form's 16-pixel
    // Arial, while the spin edit takes the form's font.
    EXPECT_EQ(box->Font().height, -12) << "Arial at size 9 of its own";
    EXPECT_EQ(spin->Font().height, -16) << "the form's font";
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    form.setFont(tahoma);
    // After the form switches to Tahoma only the spin edit follows, in name and in height.
    EXPECT_EQ(box->Font().name, QStringLiteral("Arial"));
    EXPECT_EQ(spin->Font().name, QStringLiteral("Tahoma"));
    EXPECT_EQ(spin->Font().height, -11);
}

}  // namespace
}  // namespace glimora
