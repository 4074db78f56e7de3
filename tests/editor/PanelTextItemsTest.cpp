/*
 * Tests the text-items panel through the whole window. It covers the grid of text records, its
 * single set of editors placed on the selected cell, the style buttons, and the per-line boxes
 * that add texts to the play list. Every edit is stored at once in the record, marks the project
 * and restarts the text's entry if it is playing. Typed text is stored as bytes in the language's
 * code page, and a language switch only changes how those bytes are shown. The boxes follow the
 * grid's scroll position, so a box edits the record shown on its line.
 */
#include <QAction>
#include <QLineEdit>

#include "controls/MyspinEdit.h"
#include "controls/Tranbtn.h"
#include "controls/mycheckbox.h"
#include "editor/animationPanel.h"
#include "editor/clockPanel.h"
#include "editor/textPanel.h"
#include "panelFixture.h"

namespace glimora::test {
namespace {

using TextItemsPanel = PanelFixture;
using TextItemsInEachEdition = EditionPanelFixture;
INSTANTIATE_TEST_SUITE_P(Editions, TextItemsInEachEdition, EditorEditions(), EditionName);

Tmycheckbox* TextBox(TmainForm& w, int line) { return w.Tagged<Tmycheckbox>(40 + line); }

// Types text that has no key of its own on a Latin keyboard, one key event per character.
void TypeText(QWidget* w, const QString& text) {
    // Each character goes in as the key event's text with Key_unknown, so letters that have no key
    // on the keyboard still reach the editor.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST_F(TextItemsPanel, SelectingACellPlacesItsEditorOnTheLineAndLoadsTheRecord) {
    StartWindow();
    TmainForm& w = Main();
    // SizeIndex 7 shows as 19 pixels, both in the grid and in the editor's font; FontIndex 2 shows
    // as Arial Narrow.
    Project().DisplaySettings.Texts[2].SizeIndex = 7;
    Project().DisplaySettings.Texts[2].Text.assign("line three");
    Project().DisplaySettings.Texts[2].FontIndex = 2;
    auto* grid = Find<QTableWidget>("StringGrid3");
    auto* edit = Find<QLineEdit>("Edit1");
    auto* size = Find<QComboBox>("ComboBox2");

    ClickCell(grid, 3, 3);
    // The row given to ClickCell counts from 1.
    EXPECT_EQ(grid->currentRow() + 1, 3);
    EXPECT_EQ(grid->currentColumn(), 3);
    EXPECT_TRUE(size->isVisible());
    EXPECT_EQ(size->width(), 72);
    EXPECT_EQ(size->currentIndex(), 7);
    const QRect cell = grid->visualRect(grid->model()->index(2, 3));
    // The editor is moved to the cell's top-left corner, mapped into the central widget.
    EXPECT_EQ(size->pos(), grid->viewport()->mapTo(w.centralWidget(), cell.topLeft()));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->y(), size->y());
    EXPECT_EQ(Find<QWidget>("Preview1")->y(), size->y());
    EXPECT_EQ(edit->text(), "line three");
    EXPECT_EQ(edit->font().pixelSize(), 19);
    // Only the editor for the clicked column and the text edit are shown.
    for (const char* other : {"ComboBox1", "ComboBox14", "ComboBox3", "MyspinEdit1"})
        EXPECT_FALSE(Find<QWidget>(other)->isVisible()) << other;
    EXPECT_EQ(grid->item(2, 2)->text(), "Arial Narrow");
    EXPECT_EQ(grid->item(2, 3)->text(), "19");
    EXPECT_FALSE(Document().IsModified());
}

TEST_P(TextItemsInEachEdition, BoldAndItalicToggleTheirStyleBits) {
    StartWindow(Edition());
    ClickCell(Find<QTableWidget>("StringGrid3"), 1, 2);
    auto* bold = Find<TMTranBtn>("MTranBtn1");
    auto* italic = Find<TMTranBtn>("MTranBtn2");
    auto* edit = Find<QLineEdit>("Edit1");
    // Bold is bit 1 and italic bit 2. Bold gives 1, italic then gives 3, and bold again gives 2.
    Click(bold);
    EXPECT_EQ(Saved()->Texts()[1].StyleBits, 1);
    EXPECT_TRUE(edit->font().bold());
    Click(italic);
    EXPECT_EQ(Saved()->Texts()[1].StyleBits, 3);
    Click(bold);
    EXPECT_EQ(Saved()->Texts()[1].StyleBits, 2);
    EXPECT_FALSE(edit->font().bold());
    EXPECT_TRUE(edit->font().italic());
    EXPECT_EQ(bold->Font().style, 0u);
    EXPECT_EQ(italic->Font().style, unsigned(gfx::fsItalic));
    EXPECT_TRUE(Document().IsModified()) << "the style is saved, also of a text not in the play list";

    // Another line loads its own style into the buttons.
    ClickCell(Find<QTableWidget>("StringGrid3"), 1, 1);
    EXPECT_FALSE(italic->Pushed());
    EXPECT_FALSE(edit->font().italic());
}

TEST_P(TextItemsInEachEdition, TypingInAPlayedTextRestartsItsEntryAndMarksTheProject) {
    StartWindow(Edition());
    TmainForm& w = Main();
    auto* grid = Find<QTableWidget>("StringGrid3");
    auto* edit = Find<QLineEdit>("Edit1");
    ClickCell(grid, 1, 1);
    QTest::keyClicks(edit, "Hi");
    EXPECT_EQ(grid->item(0, 1)->text(), "Hi");
    EXPECT_TRUE(Document().IsModified());

    Click(TextBox(w, 1));
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{kFirstTextCode}));
    // A nonzero counter is set so that the edit's restart to 0 can be seen.
    Model().PlayCounter(0) = 40;
    Document().SetModified(false);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "!");
    const std::unique_ptr<ProjectModel> saved = Saved();
    EXPECT_EQ(saved->Texts()[0].Text.str(), "Hi!");
    EXPECT_EQ(saved->PlayCounter(0), 0);
    EXPECT_TRUE(Document().IsModified());

    // Unticking takes the text out; ticking one whose entry is there already adds nothing.
    Click(TextBox(w, 1));
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{}));
    EXPECT_EQ(Saved()->Texts()[0].Select, 0);
    // The fill puts the entry in without setting Select. Ticking then adds no second entry and
    // only sets Select.
    FillPlayList(1, kFirstTextCode);
    Click(TextBox(w, 1));
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{kFirstTextCode}));
    EXPECT_EQ(Saved()->Texts()[0].Select, 1);
}

TEST_P(TextItemsInEachEdition, AGreekTextIsStoredInItsCodePage) {
    StartWindow(Edition());
    Find<QAction>("Greece1")->trigger();
    ClickCell(Find<QTableWidget>("StringGrid3"), 1, 4);
    auto* edit = Find<QLineEdit>("Edit1");
    edit->setFocus();
    // A character that the Greek page lacks is stored as "?".
    TypeText(edit, QString::fromUtf16(u"Γειά Ж"));
    EXPECT_EQ(Saved()->Texts()[3].Text.str(), "\xC3\xE5\xE9\xDC ?");
    EXPECT_EQ(Find<QTableWidget>("StringGrid3")->item(3, 1)->text(), QString::fromUtf16(u"Γειά ?"));
    EXPECT_EQ(edit->text(), QString::fromUtf16(u"Γειά ?")) << "the editor shows at once what is stored";
    EXPECT_EQ(Language(), 4);
}

// A language switch shows the stored bytes in the new code page and changes none of them; an
// edit afterwards changes only what was typed.
TEST_P(TextItemsInEachEdition, ALanguageSwitchKeepsTheStoredBytes) {
    StartWindow(Edition());
    Model().AnimationCount() = 1;
    // The names are written as raw bytes, so each language shows them in its own code page.
    Model().Animation(0).FileName.assign("\xC1.gif");
    Model().Parking().Record.FileName.assign("\xC2.gif");
    Document().NotifyRecordsChanged();
    auto* texts = Find<QTableWidget>("StringGrid3");
    auto* animations = Find<QTableWidget>("StringGrid1");
    ASSERT_EQ(animations->item(0, 1)->text(), QString::fromUtf16(u"Á.gif"));
    auto* edit = Find<QLineEdit>("Edit1");
    // This reads the model at each call, so every step sees the current bytes.
    const auto stored = [this] { return Model().Texts()[1].Text.str(); };

    Find<QAction>("Greece1")->trigger();
    ClickCell(texts, 1, 2);
    edit->setFocus();
    TypeText(edit, QString::fromUtf16(u"ΑΒΓ"));
    ASSERT_EQ(stored(), "\xC1\xC2\xC3");

    struct Step {
        const char* language;
        const char16_t* typed;  // nullptr: nothing typed
        const char* bytes;      // the record afterwards
        const char16_t* shown;  // the editor and the grid afterwards
        const char16_t* name;   // the animation's name in the grid
        const char16_t* arrow;  // the parking arrow's name
    };
    // Each step switches the language and may type at the end of the line. The stored bytes grow
    // only by what was typed, while the same bytes show as other letters in each page. Ω is
    // missing from the Russian page and is stored as "?".
    const Step steps[] = {
        {"Russia1", nullptr, "\xC1\xC2\xC3", u"БВГ", u"Б.gif", u"В.gif"},
        {"Russia1", u"Д", "\xC1\xC2\xC3\xC4", u"БВГД", u"Б.gif", u"В.gif"},
        {"Russia1", u"Ω", "\xC1\xC2\xC3\xC4?", u"БВГД?", u"Б.gif", u"В.gif"},
        {"Greece1", nullptr, "\xC1\xC2\xC3\xC4?", u"ΑΒΓΔ?", u"Α.gif", u"Β.gif"},
        {"English1", u"é", "\xC1\xC2\xC3\xC4?\xE9", u"ÁÂÃÄ?é", u"Á.gif", u"Â.gif"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.language);
        Find<QAction>(step.language)->trigger();
        if (step.typed != nullptr) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_End);
            TypeText(edit, QString::fromUtf16(step.typed));
        }
        EXPECT_EQ(stored(), std::string(step.bytes));
        EXPECT_EQ(edit->text(), QString::fromUtf16(step.shown));
        EXPECT_EQ(texts->item(1, 1)->text(), QString::fromUtf16(step.shown));
        EXPECT_EQ(animations->item(0, 1)->text(), QString::fromUtf16(step.name));
        EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), QString::fromUtf16(step.arrow));
    }
    // No language switch rewrote the animation's name.
    EXPECT_EQ(Model().Animation(0).FileName.str(), "\xC1.gif");
}

TEST_P(TextItemsInEachEdition, TheFiveBoxesFollowTheGridsScrollPosition) {
    StartWindow(Edition());
    TmainForm& w = Main();
    Model().Texts()[3].Select = 1;
    auto* grid = Find<QTableWidget>("StringGrid3");
    grid->verticalScrollBar()->setValue(2);
    EXPECT_TRUE(TextBox(w, 2)->Checked());  // line 2 shows record 3
    EXPECT_FALSE(TextBox(w, 1)->Checked());
    Click(TextBox(w, 1));
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{kFirstTextCode + 2}));
    EXPECT_EQ(Model().Texts()[2].Select, 1);
    EXPECT_TRUE(Document().IsModified());

    // The editors edit the record of the line they stand on.
    int speedColumn = 0;
    while (Edition().Panel.TextGrid[size_t(speedColumn)].Kind != TextGridColumn::Speed) ++speedColumn;
    // Grid row 3 is record 2; one Up stores Speed 2 there and in the grid cell.
    ClickCell(grid, speedColumn, 3);
    auto* speed = Find<TMyspinEdit>("MyspinEdit1");
    EXPECT_TRUE(speed->isVisible());
    speed->setFocus();
    QTest::keyClick(speed, Qt::Key_Up);
    EXPECT_EQ(Saved()->Texts()[2].Speed, 2);
    EXPECT_EQ(grid->item(2, speedColumn)->text(), "2");
}

TEST_F(TextItemsPanel, AFullPlayListRefusesATextAndTheRemoverUpdatesTheScrollBar) {
    StartWindow();
    TmainForm& w = Main();
    // A list full of code-0 entries refuses the text: the box springs back and Select stays 0, but
    // the project is still marked.
    FillPlayList(kMaxPlayItems, 0);
    Document().SetModified(false);
    Click(TextBox(w, 1));
    EXPECT_FALSE(TextBox(w, 1)->Checked());
    EXPECT_EQ(Project().DisplaySettings.Texts[0].Select, 0);
    EXPECT_TRUE(Document().IsModified());

    FillPlayList(11, kFirstTextCode);
    auto* bar = Find<QScrollBar>("ScrollBar1");
    ASSERT_TRUE(bar->isVisible());
    Project().DisplaySettings.Texts[0].Select = 1;
    Document().NotifyRecordsChanged();
    // The box now shows record 0 as selected. Unticking removes that record's entry, leaving 10
    // entries, which fit without the bar, so the bar hides and resets to 0.
    Click(TextBox(w, 1));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(Project().PlayList.Count, 10);
}

}  // namespace
}  // namespace glimora::test
