// The colour window's own editors: the animation grid with its grey boxes and fifteen lines, the
// seven cross colours with their pictures and swatches, the colour boxes painted in their
// colours, and the text editor on black.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "colourWindowFixture.h"
#include "controls/mycheckbox.h"
#include "editions/colour/colourTable.h"
#include "editor/animationPanel.h"
#include "editor/imageControl.h"
#include "editor/mainPanels.h"

namespace glimora::test {
namespace {

class ColourItems : public ColourWindow {
protected:
    // The colour window with `count` animations added through Add, as a user adds them.
    void StartWithAnimations(int count) {
        StartWindow(kEditionRgb);
        QStringList files;
        for (int k = 0; k < count; ++k) {
            const QString name = QStringLiteral("a%1.gif").arg(k, 2, 10, QLatin1Char('0'));
            WriteGif(name, 2);
            files << AnimationFile(name);
        }
        prompts.fileLists.push_back(files);
        Click(Find<QWidget>("Addbmp"));
        ASSERT_EQ(Rgb().AnimationList.Count, count);
    }
    QTableWidget* Grid() { return Find<QTableWidget>("StringGrid1"); }
    Tmycheckbox* SelectBox(int line) { return Main().Tagged<Tmycheckbox>(line); }
    Tmycheckbox* GrayBox(int line) { return Main().Tagged<Tmycheckbox>(50 + line); }
    int VisibleBoxes(int firstTag) {
        int visible = 0;
        for (int tag = firstTag; tag < firstTag + 15; ++tag)
            if (auto* box = Main().Tagged<Tmycheckbox>(tag); box != nullptr && box->isVisible()) ++visible;
        return visible;
    }
    void CheckGridLines(int animations, int rows, int boxes);
    // The index of the entry of `code`.
    int EntryOf(int32_t code) {
        for (int i = 0; i < Rgb().PlayList.Count; ++i)
            if (Rgb().PlayList.Items[i].Code == code) return i;
        return -1;
    }
};

// The grid has a header and at least fifteen lines; each line with a record shows both boxes,
// on the line, inside the grid.
void ColourItems::CheckGridLines(int animations, int rows, int boxes) {
    StartWithAnimations(animations);
    Main().show();
    EXPECT_EQ(Grid()->rowCount() + 1, rows);
    EXPECT_EQ(VisibleBoxes(1), boxes);
    EXPECT_EQ(VisibleBoxes(51), boxes);
    EXPECT_EQ(Grid()->horizontalHeaderItem(4)->text(), "Gray");
    const int lastLine = std::min(animations, 15);
    const QRect cell = Grid()->visualRect(Grid()->model()->index(lastLine - 1, 4));
    EXPECT_TRUE(Grid()->viewport()->rect().contains(cell));
    const QPoint centre = Grid()->viewport()->mapTo(Grid()->parentWidget(), cell.center());
    EXPECT_TRUE(GrayBox(lastLine)->geometry().contains(centre));
    EXPECT_EQ(SelectBox(lastLine)->y(), GrayBox(lastLine)->y());
    // What stands below the grid stays clear of it.
    for (const char* below : {"mycheckbox14", "Addbmp", "ComboBox13", "dispCrossimage11"})
        EXPECT_FALSE(Grid()->geometry().intersects(Find<QWidget>(below)->geometry())) << below;
}

TEST_F(ColourItems, SixteenAnimationsFillTheFifteenLines) { CheckGridLines(16, 17, 15); }
TEST_F(ColourItems, ThreeAnimationsShowThreeLinesOfBoxes) { CheckGridLines(3, 16, 3); }

// A grey box changes the record on its own line, whichever line the cursor is on, and that
// record's entry takes the flag; the modified flag follows every change.
TEST_F(ColourItems, GrayBoxChangesTheRecordOnItsOwnLine) {
    StartWithAnimations(20);
    Main().show();
    PlayProjectRgb& p = Rgb();
    Click(SelectBox(1));
    Click(SelectBox(3));
    ASSERT_EQ(p.PlayList.Count, 2);
    ClickCell(Grid(), 1, 1);
    ASSERT_EQ(Grid()->currentRow() + 1, 1);

    Document().SetModified(false);
    Click(GrayBox(3));
    EXPECT_EQ(p.AnimationList.Records[2].Gray, 1);
    EXPECT_EQ(p.AnimationList.Records[0].Gray, 0);
    EXPECT_EQ(p.PlayList.Items[EntryOf(2)].Gray, 1);
    EXPECT_EQ(p.PlayList.Items[EntryOf(0)].Gray, 0);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_TRUE(GrayBox(3)->Checked());

    Document().SetModified(false);
    Click(GrayBox(3));
    EXPECT_EQ(p.AnimationList.Records[2].Gray, 0);
    EXPECT_EQ(p.PlayList.Items[EntryOf(2)].Gray, 0);
    EXPECT_TRUE(Document().IsModified());

    // Scrolled down, a line shows a later record: its box changes that one.
    Grid()->verticalScrollBar()->setValue(5);
    ASSERT_EQ(panels::TopRow(Grid()), 6);
    Click(GrayBox(1));
    EXPECT_EQ(p.AnimationList.Records[5].Gray, 1);
    EXPECT_EQ(p.AnimationList.Records[0].Gray, 0);
    Grid()->verticalScrollBar()->setValue(0);
    EXPECT_FALSE(GrayBox(1)->Checked()) << "the first line shows the first record again";
    EXPECT_TRUE(GrayBox(6)->Checked()) << "and the sixth line the record just made grey";
}

// Seven filled and seven outline crosses, one of each per LED colour; the swatches show the
// chosen colours, the second on its outline cross.
TEST_F(ColourItems, SevenCrossColoursWithTheirPicturesAndSwatches) {
    // A project's colours past the red/green three show when it is opened.
    const QString project = InProgramFolder("crosses.plst");
    WriteRgbProject(project, [](PlayProjectRgb& p) { p.DisplaySettings.CrossColours = 0x45; });
    NameRecent(InProgramFolder("GRAYCROSSFILE.DAT"), project);
    StartRgb();
    WaitForFirstTick();
    TmainForm& w = Main();
    Timer1()->stop();
    auto* filledBox = Find<QComboBox>("ComboBox13");
    auto* outlineBox = Find<QComboBox>("ComboBox7");
    EXPECT_EQ(filledBox->currentText(), "CYAN");
    EXPECT_EQ(outlineBox->currentText(), "PURPLE");

    for (size_t c = 0; c < ColourTable.size(); ++c) {
        SCOPED_TRACE(c);
        const gfx::Color colour = ColourTable[c].Colour;
        auto* filled = w.Tagged<TImage>(int(c) + 1);
        auto* outline = w.Tagged<TImage>(int(c) + 8);
        ASSERT_NE(filled, nullptr);
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(filled->Picture().pixel(24, 24), colour);
        EXPECT_EQ(outline->Picture().pixel(16, 8), colour);
        EXPECT_EQ(outline->Picture().pixel(24, 24), gfx::clBlack);
    }

    ASSERT_EQ(filledBox->count(), 7);
    ASSERT_EQ(outlineBox->count(), 7);
    Choose(filledBox, 6);
    Choose(outlineBox, 3);
    EXPECT_EQ(Rgb().DisplaySettings.CrossColours, 0x36);
    EXPECT_EQ(Find<TImage>("Image18")->Picture().pixel(8, 8), ColourTable[6].Colour);
    EXPECT_EQ(Find<TImage>("Image19")->Picture().pixel(0, 8), ColourTable[3].Colour);
    EXPECT_EQ(Find<TImage>("Image19")->Picture().pixel(8, 8), gfx::clBlack);
}

// Every colour box paints its items on their colours, "BLUE" on blue, in its list and closed.
TEST_F(ColourItems, ColourBoxesPaintEachItemInItsColour) {
    StartWindow(kEditionRgb);
    Main().show();
    for (const char* name : {"ComboBox13", "ComboBox7", "ComboBox14"}) {
        SCOPED_TRACE(name);
        auto* box = Find<QComboBox>(name);
        box->show();
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QImage shown = list->viewport()->grab().toImage();
        for (int item : {0, 3, 6}) {
            SCOPED_TRACE(item);
            const QRect rect = list->visualRect(box->model()->index(item, 0));
            ASSERT_TRUE(rect.isValid());
            // Right of the text, at the item's middle.
            EXPECT_EQ(QColor(shown.pixel(rect.right() - 4, rect.center().y())),
                      ColourTable[size_t(item)].Colour.toQColor());
        }
        EXPECT_EQ(box->itemText(3), "BLUE");
        box->hidePopup();
        // The closed box shows its current item so too.
        box->setCurrentIndex(3);
        const QImage face = box->grab().toImage();
        EXPECT_EQ(QColor(face.pixel(face.width() / 2, face.height() / 2)), ColourTable[3].Colour.toQColor());
    }
}

// The text editor shows its text on black in the LED colour of the text.
TEST_F(ColourItems, TextEditorShowsTheTextColourOnBlack) {
    StartWindow(kEditionRgb);
    Main().show();
    auto* edit = Find<QLineEdit>("Edit1");
    ClickCell(Find<QTableWidget>("StringGrid3"), 4, 1);
    Choose(Find<QComboBox>("ComboBox14"), 3);
    EXPECT_EQ(Rgb().DisplaySettings.Texts[0].ColourIndex, 3);
    EXPECT_EQ(edit->palette().color(QPalette::Text), ColourTable[3].Colour.toQColor());
    edit->setFocus();
    QTest::keyClicks(edit, "WWW");
    const QImage shown = edit->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(edit->width() - 3, edit->height() / 2)), QColor(Qt::black));
    // The letters are drawn in the text's colour.
    bool lettersInColour = false;
    for (int y = 0; y < shown.height() && !lettersInColour; ++y)
        for (int x = 0; x < shown.width() / 2 && !lettersInColour; ++x)
            lettersInColour = QColor(shown.pixel(x, y)) == ColourTable[3].Colour.toQColor();
    EXPECT_TRUE(lettersInColour);
    EXPECT_EQ(edit->maxLength(), 200);
}

// Add offers the colour signs' animation files, crs files among them: the dialog's first choice
// takes every kind the decoders read, and one choice takes the crs files alone.
TEST_F(ColourItems, AddOffersCrsFiles) {
    StartWindow(kEditionRgb);
    Click(Find<QWidget>("Addbmp"));
    ASSERT_EQ(prompts.filters.size(), 1u);
    // "description|patterns|description|patterns|…", patterns separated by ";".
    const QStringList parts = prompts.filters.front().split('|');
    ASSERT_EQ(parts.size() % 2, 0);
    const auto takes = [&parts](qsizetype choice, const QString& file) {
        for (const QString& pattern : parts[2 * choice + 1].split(';'))
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(file).hasMatch())
                return true;
        return false;
    };
    for (const char* file : {"a.crs", "b.bmp", "c.jpg", "d.gif", "e.AVI"}) EXPECT_TRUE(takes(0, file)) << file;
    EXPECT_FALSE(takes(0, "f.plst"));
    bool crsAlone = false;
    for (qsizetype choice = 1; choice < parts.size() / 2; ++choice)
        crsAlone = crsAlone || (takes(choice, "a.crs") && !takes(choice, "b.bmp") && !takes(choice, "d.gif"));
    EXPECT_TRUE(crsAlone);
}

}  // namespace
}  // namespace glimora::test
