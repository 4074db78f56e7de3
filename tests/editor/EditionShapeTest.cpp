// The window takes its shape from the edition it is given: a made-up edition, built from values
// only, gets displays, thumbnails, play-list rows and a text grid of its own size.

#include "controls/Disptranbtn.h"
#include "controls/dispCrossimage.h"
#include "editor/UnitPreview.h"
#include "editor/playListPanel.h"
#include "panelFixture.h"

#include <QHeaderView>

namespace glimora::test {
namespace {

// A 72 × 72 cross (24 × 24 corners) with three play-list rows and a grid without colour and speed.
constexpr CrossGeometry kCross72{72, 24, 32, 1024, 128, 16};
static_assert(kCross72.IsValid());

constexpr TextGridColumnShape kGrid72[] = {
    {TextGridColumn::Select, 64}, {TextGridColumn::Text, 300},  {TextGridColumn::Font, 107},
    {TextGridColumn::Size, 72},   {TextGridColumn::Offset, 60}, {TextGridColumn::Preview, 72},
};

EditionTraits MadeUpEdition() {
    EditionTraits edition = kEdition48;
    edition.Cross = kCross72;
    edition.Panel = PanelShape{
        .VisiblePlayRows = 3,
        .ThumbnailScale = 1,
        .ThumbnailTops = {80, 160, 240},
        .BigPreviewScale = 2,
        .BigPreviewGrid = 0,
        .PreviewScale = 4,
        .PreviewGrid = 0,
        .PreviewWidth = 310,
        .PreviewHeight = 312,
        .ClockFontSize = 18,
        .CrossColourBoxes = false,
        .TextGrid = kGrid72,
    };
    return edition;
}

class EditionShape : public PanelFixture {
protected:
    const EditionTraits edition = MadeUpEdition();
};

TDisptranbtn* RowButton(TmainForm& w, int r) { return w.Tagged<TDisptranbtn>(r + 1); }

TEST_F(EditionShape, DisplaysAndThumbnailsTakeTheEditionsCross) {
    StartWindow(edition);
    TmainForm& w = Main();

    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        auto* thumb = Find<TdispCrossimage>(qPrintable(QStringLiteral("dispCrossimage%1").arg(r + 1)));
        ASSERT_EQ(w.Tagged<TdispCrossimage>(r + 1), thumb);
        EXPECT_EQ(thumb->Col(), 72);
        EXPECT_EQ(thumb->Trow(), 72);
        EXPECT_EQ(thumb->geometry(), QRect(8, edition.Panel.ThumbnailTops[size_t(r)], 72, 72));
        EXPECT_EQ(thumb->Geometry().Arm, 24);
    }
    // No fourth row: those thumbnails do not exist, and entry 82 is the big preview's.
    EXPECT_EQ(w.Tagged<TdispCrossimage>(3 + 1), nullptr);
    EXPECT_EQ(w.findChild<TdispCrossimage*>(QStringLiteral("dispCrossimage4")), nullptr);
    auto* big = Find<TdispCrossimage>("dispCrossimage11");
    EXPECT_EQ(w.Tagged<TdispCrossimage>(10), big);
    EXPECT_EQ(big->Col(), 72);
    EXPECT_EQ(big->size(), QSize(144, 144));

    TdispCrossimage& preview =
        *FindDialog<TFormPreview>("FormPreview")->findChild<TdispCrossimage*>(QStringLiteral("dispCrossimage1"));
    EXPECT_EQ(preview.Col(), 72);
    EXPECT_EQ(preview.size(), QSize(288, 288));
    EXPECT_EQ(FindDialog<TFormPreview>("FormPreview")->size(), QSize(310, 312));

    // The corners drawn are the made-up cross's 24 × 24 squares.
    const QImage shot = w.Tagged<TdispCrossimage>(0 + 1)->grab().toImage();
    const QRgb corner = w.Tagged<TdispCrossimage>(0 + 1)->Color.toQColor().rgb();
    EXPECT_EQ(shot.pixel(23, 23), corner);
    EXPECT_NE(shot.pixel(24, 24), corner);
    EXPECT_EQ(shot.pixel(48, 48), corner);
    EXPECT_NE(shot.pixel(47, 47), corner);
}

TEST_F(EditionShape, PlayListRowsFollowTheEditionsRowCount) {
    StartWindow(edition);
    TmainForm& w = Main();
    auto* bar = Find<QScrollBar>("ScrollBar1");
    FillPlayList(5, kFirstTextCode);

    int shown = 0;
    for (int r = 0; r < 10; ++r) shown += RowButton(w, r)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 2);
    // Each row's button stands beside its thumbnail, and the panel clears the wider thumbnails.
    auto* rows = Find<QWidget>("Panel4");
    for (int r = 0; r < 3; ++r) {
        const QRect button = RowButton(w, r)->geometry().translated(rows->pos());
        EXPECT_EQ(button.top(), w.Tagged<TdispCrossimage>(r + 1)->y());
        EXPECT_EQ(button.height(), 72);
    }
    EXPECT_GT(rows->x(), w.Tagged<TdispCrossimage>(0 + 1)->geometry().right());
    EXPECT_GT(Find<QWidget>("StringGrid3")->x(), bar->geometry().right());

    // Down at the last row on screen scrolls.
    bar->setValue(0);
    Click(RowButton(w, 2));
    Click(Find<QWidget>("MTranBtn10"));
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_EQ(bar->value(), 1);
}

TEST_F(EditionShape, TextGridHasTheEditionsColumnsAndTheirEditors) {
    StartWindow(edition);
    auto* grid = Find<QTableWidget>("StringGrid3");
    ASSERT_EQ(grid->columnCount(), 6);
    QStringList header;
    for (int c = 0; c < grid->columnCount(); ++c) header << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(header, QStringList({"Select", "Texte", "Fonts", "Size", "Offset", "Preview"}));
    EXPECT_EQ(grid->columnWidth(1), 301);

    // Each column shows its own editor; no colour box ever shows.
    const std::pair<int, const char*> editors[] = {{2, "ComboBox1"}, {3, "ComboBox2"}, {4, "ComboBox3"}};
    for (const auto& [column, name] : editors) {
        SCOPED_TRACE(name);
        ClickCell(grid, column, 1);
        EXPECT_TRUE(Find<QWidget>(name)->isVisible());
        EXPECT_FALSE(Find<QWidget>("ComboBox14")->isVisible());
        EXPECT_FALSE(Find<QWidget>("MyspinEdit1")->isVisible());
    }
    EXPECT_FALSE(Find<QWidget>("ComboBox13")->isVisible());
    EXPECT_FALSE(Find<QWidget>("ComboBox7")->isVisible());
}

}  // namespace
}  // namespace glimora::test
