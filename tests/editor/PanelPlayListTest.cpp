/*
 * Tests the play-list panel: the row buttons and their thumbnails, the scroll bar, and the Up and
 * Down buttons. Row r's button and thumbnail carry tag r+1, and the helpers below read them by
 * that tag. The scroll bar shows only when the entries outnumber Rows(). Its value is the index of
 * the entry shown in row 0, and Up and Down move both the entry and the selection, scrolling at
 * the window's edges. Further tests check that each entry kind gets its caption, icon and
 * thumbnail, and that out-of-range record values fall back without stopping the refresh.
 */
#include "controls/Disptranbtn.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editor/imageControl.h"
#include "editor/playListPanel.h"
#include "imaging/animationDecoder.h"
#include "panelFixture.h"

namespace glimora::test {
namespace {

using PlayListPanel = PanelFixture;
using PlayListPanelInEachEdition = EditionPanelFixture;
INSTANTIATE_TEST_SUITE_P(Editions, PlayListPanelInEachEdition, EditorEditions(), EditionName);

// Tags start at 1, so row 0 is tag 1.
TDisptranbtn* RowButton(TmainForm& w, int r) { return w.Tagged<TDisptranbtn>(r + 1); }
TdispCrossimage* Thumbnail(TmainForm& w, int r) { return w.Tagged<TdispCrossimage>(r + 1); }

// Only the first ten buttons are counted. The comparisons with Rows() therefore hold only for
// editions with at most ten rows.
int VisibleRows(TmainForm& w) {
    int shown = 0;
    for (int r = 0; r < 10; ++r) shown += RowButton(w, r)->isVisible() ? 1 : 0;
    return shown;
}

TEST_P(PlayListPanelInEachEdition, RowsAndScrollBarFollowTheNumberOfEntries) {
    StartWindow(Edition());
    TmainForm& w = Main();
    const int rows = Rows();
    auto* bar = Find<QScrollBar>("ScrollBar1");
    EXPECT_EQ(VisibleRows(w), 0);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);

    // Exactly Rows() entries fit, so the bar stays hidden.
    FillPlayList(rows, kFirstTextCode);
    EXPECT_EQ(VisibleRows(w), rows);
    EXPECT_FALSE(bar->isVisible());
    // Captions number the texts from 1, so the entry in row 3 is "Texte4".
    EXPECT_EQ(RowButton(w, 3)->Caption(), "Texte4");
    EXPECT_EQ(RowButton(w, 3)->BitMap().pixel(8, 8), Find<TImage>("Image5")->Picture().pixel(8, 8));

    // One entry more, added by a user, brings the bar and the newest entries into view.
    Click(Find<QWidget>("mycheckbox14"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(RowButton(w, 0)->Caption(), "Texte2");
    EXPECT_EQ(RowButton(w, rows - 1)->Caption(), "Hour");
    EXPECT_EQ(VisibleRows(w), rows);

    // Scrolling back shows the first entries; taking the hour out hides the bar again.
    bar->setValue(0);
    EXPECT_EQ(RowButton(w, 0)->Caption(), "Texte1");
    // Removing the hour brings the list back to Rows() entries; the bar hides and resets to 0.
    Click(Find<QWidget>("mycheckbox14"));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(RowButton(w, rows - 1)->Caption(), "Texte" + QString::number(rows));
}

// Up and Down on a list of three entries more than the rows (codes 104..), one case per row of
// the table; the last row on screen is `last`, and the list scrolls as far as `end`.
TEST_P(PlayListPanelInEachEdition, UpAndDownMoveTheEntryAndTheSelectionAndScrollAtTheEdges) {
    // With three entries beyond the rows, the bar runs from 0 to 3, so end is 3. Take "down on the
    // last row scrolls": at position 0 it swaps entries last and last+1, and the bar moves to 1 so
    // the moved entry stays in row last. Take "up on row 0 scrolls": at position 3 it swaps
    // entries 3 and 2, and the bar moves to 2.
    const int entries = Rows() + 3;
    const int last = Rows() - 1;
    const int end = entries - Rows();
    struct Case {
        const char* name;
        bool up;
        int position, row;       // before
        int swappedA, swappedB;  // entries exchanged, -1 for none
        int positionAfter, rowAfter;
    };
    const Case cases[] = {
        {"up inside the window", true, 0, 4, 4, 3, 0, 3},
        {"up on row 0 scrolls", true, 3, 0, 3, 2, 2, 0},
        {"up on the first entry", true, 0, 0, -1, -1, 0, 0},
        {"down inside the window", false, 0, 3, 3, 4, 0, 4},
        {"down on the last row scrolls", false, 0, last, last, last + 1, 1, last},
        {"down on the last entry", false, end, last, -1, -1, end, last},
    };
    StartWindow(Edition());
    TmainForm& w = Main();
    auto* bar = Find<QScrollBar>("ScrollBar1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is refilled for each case, so every case starts from the order 104, 105 and so
        // on.
        FillPlayList(entries, kFirstTextCode);
        bar->setValue(c.position);
        Click(RowButton(w, c.row));
        ASSERT_EQ(SelectedRow(), c.row);
        ASSERT_TRUE(RowButton(w, c.row)->Border());
        Document().SetModified(false);

        // MTranBtn9 moves up and MTranBtn10 moves down.
        Click(Find<QWidget>(c.up ? "MTranBtn9" : "MTranBtn10"));

        std::vector<int32_t> expected;
        for (int i = 0; i < entries; ++i) expected.push_back(kFirstTextCode + i);
        if (c.swappedA >= 0) std::swap(expected[size_t(c.swappedA)], expected[size_t(c.swappedB)]);
        EXPECT_EQ(SavedCodes(), expected);
        EXPECT_EQ(bar->value(), c.positionAfter);
        EXPECT_EQ(SelectedRow(), c.rowAfter);
        EXPECT_TRUE(RowButton(w, c.rowAfter)->Border());
        EXPECT_EQ(Document().IsModified(), c.swappedA >= 0);
        if (c.swappedA >= 0) {  // the moved entry is the selected row's
            // The moved entry's index is position + row, and its caption number is one more. Take
            // "up inside the window": entry 4 is "Texte5", and it now sits in row 3.
            EXPECT_EQ(RowButton(w, c.rowAfter)->Caption(), "Texte" + QString::number(c.position + c.row + 1));
        }
    }
}

TEST_P(PlayListPanelInEachEdition, ARowClickSelectsItsRowAndMarksThePanelsButtons) {
    StartWindow(Edition());
    TmainForm& w = Main();
    FillPlayList(4, kFirstTextCode);
    Click(RowButton(w, 2));
    EXPECT_EQ(SelectedRow(), 2);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(RowButton(w, r)->Border(), r == 2);
        // A click marks every shown row with Select, and only the clicked row with Border.
        EXPECT_TRUE(RowButton(w, r)->Select());
    }
}

TEST_F(PlayListPanel, RowsShowEachKindWithItsCaptionIconAndThumbnail) {
    WritePicture("still.bmp", qRgb(0, 0, 255), "BMP");
    StartWindow();
    TmainForm& w = Main();
    Project().AnimationList.Count = 1;
    Project().AnimationList.Records[0].FileName.assign("still.bmp");
    Project().AnimationList.Parking.FileName.assign("arrow-right.gif");
    Project().AnimationList.LeftArrowName.assign("arrow-left.gif");
    // Direction 1 gives the parking row the left arrow's name as its caption.
    Project().AnimationList.ParkingDirection = 1;
    Project().DisplaySettings.Clock[kClockTemperature].Extra = -3;
    TextRecord& text = Project().DisplaySettings.Texts[2];
    text.Text.assign("Hi");
    text.FontIndex = 1;
    text.SizeIndex = 6;
    text.StyleBits = 3;
    text.ColourIndex = 2;
    text.OffsetIndex = 14;
    Project().PlayList.Count = 6;
    // Code 0 is animation record 0, so row 0 shows "still.bmp".
    const int32_t codes[] = {0, kParkingCode, kHourCode, kDateCode, kTemperatureCode, kFirstTextCode + 2};
    for (int i = 0; i < 6; ++i) Project().PlayList.Items[i] = {0, codes[i]};
    Project().DisplaySettings.ShowCrosses = 0;
    Project().DisplaySettings.CrossColours = 0x02;  // filled crosses yellow
    Document().NotifyRecordsChanged();

    const char* captions[] = {"still.bmp", "arrow-left.gif", "Hour", "Date", "Temperature", "Texte3"};
    // The animation and the parking entry share Image1, while each clock kind and the texts have
    // their own icon.
    const char* icons[] = {"Image1", "Image1", "Image2", "Image3", "Image4", "Image5"};
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(RowButton(w, r)->Caption(), captions[r]);
        EXPECT_EQ(RowButton(w, r)->BitMap().pixel(8, 8), Find<TImage>(icons[r])->Picture().pixel(8, 8));
    }
    // The still is not read on the window's thread: it shows black until its slot holds it,
    // then what the slot holds.
    EXPECT_EQ(Thumbnail(w, 0)->BitMap.pixel(10, 10), gfx::Color::fromRgb(0, 0, 0));
    // The still is decoded straight into slot 0 here. The next line then refreshes the rows so
    // that the thumbnail picks it up.
    DecodeAnimationFile(*w.FrameCache(), 0, programDir.filePath(QStringLiteral("Animations")),
                        QStringLiteral("still.bmp"), 48, 3000);
    Document().NotifyRecordsChanged();
    EXPECT_EQ(Thumbnail(w, 0)->BitMap.pixel(10, 10), gfx::Color::fromRgb(0, 0, 255));
    // Hour, date and temperature thumbnails use Modes 1, 2 and 3.
    EXPECT_EQ(Thumbnail(w, 2)->Mode, 1);
    EXPECT_EQ(Thumbnail(w, 3)->Mode, 2);
    EXPECT_EQ(Thumbnail(w, 4)->Mode, 3);
    EXPECT_EQ(Thumbnail(w, 4)->Value, 9);
    const TdispCrossimage& t = *Thumbnail(w, 5);
    EXPECT_EQ(t.Txt, "Hi");
    // FontIndex 1 shows Tahoma and SizeIndex 6 gives height -18. StyleBits 3 sets both bold and
    // italic.
    EXPECT_EQ(t.Font.name, "Tahoma");
    EXPECT_EQ(t.Font.height, -18);
    EXPECT_EQ(t.Font.style, unsigned(gfx::fsBold | gfx::fsItalic));
    EXPECT_EQ(t.TextColourIndex, 2);
    EXPECT_EQ(t.Txtoffpos, 14);
    EXPECT_EQ(t.Txtpos, 48);
    // Background: the filled crosses of colour 1, or black with show-crosses "NO".
    EXPECT_EQ(t.BitMap.pixel(24, 24), gfx::clYellow);
    EXPECT_EQ(Thumbnail(w, 2)->BitMap.pixel(24, 24), gfx::clYellow);
    // ComboBox4 index 1 matches ShowCrosses 1, which turns the background black behind both the
    // texts and the clocks.
    Choose(Find<QComboBox>("ComboBox4"), 1);
    EXPECT_EQ(Thumbnail(w, 5)->BitMap.pixel(24, 24), gfx::clBlack);
    EXPECT_EQ(Thumbnail(w, 2)->BitMap.pixel(24, 24), gfx::clBlack);
}

// The cross colour is the exception: it takes the nearest colour, as a loaded file brings it and
// as the upload sends it.
TEST_F(PlayListPanel, ValuesOutsideTheirListsTakeTheFirstEntryAndTheRefreshGoesOn) {
    StartWindow();
    TmainForm& w = Main();
    TextRecord& text = Project().DisplaySettings.Texts[0];
    text.Text.assign("x");
    // FontIndex 7 and SizeIndex -1 fall back to the first font and size (Verdana, -12), and
    // ColourIndex 9 falls back to 0.
    text.FontIndex = 7;
    text.SizeIndex = -1;
    text.ColourIndex = 9;
    Project().DisplaySettings.ShowCrosses = 0;
    // The low nibble 0xF is outside the colour list, yet the crosses still come out yellow.
    Project().DisplaySettings.CrossColours = 0x0F;
    FillPlayList(2, kFirstTextCode);
    const TdispCrossimage& t = *Thumbnail(w, 0);
    EXPECT_EQ(t.Font.name, "Verdana");
    EXPECT_EQ(t.Font.height, -12);
    EXPECT_EQ(t.TextColourIndex, 0);
    EXPECT_EQ(t.BitMap.pixel(24, 24), gfx::clYellow);
    // Row 1 being shown proves that the refresh went on past row 0's bad values.
    EXPECT_TRUE(RowButton(w, 1)->isVisible());
}

}  // namespace
}  // namespace glimora::test
