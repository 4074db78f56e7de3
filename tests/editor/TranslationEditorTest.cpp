// The translation editor from the "Edit Language" items: what OK stores and writes to MENU.LAG,
// what Cancel keeps, code pages, cut texts, and a save that fails.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string_view>

#include "controls/DsFancyButton.h"
#include "controls/controlEvents.h"
#include "editor/LanguageUnit.h"
#include "editor/languageTable.h"
#include "mainWindowFixture.h"
#include "support/fileHelpers.h"

namespace glimora::test {
namespace {

// Fixture that opens the main window, runs the translation editor dialog through its "Edit
// Language" menu items and reads back MENU.LAG from the program folder.
class TranslationEditor : public MainWindowFixture {
protected:
    // The window is started and its first timer tick handled here, so each test begins with the
    // texts already loaded and no edit in progress.
    void SetUp() override {
        MainWindowFixture::SetUp();
        Start();
        Timer1Timer();
    }

    // The search is scoped to the LanguageForm dialog, so a grid of the same name elsewhere in the
    // window is not picked up.
    QTableWidget* Grid() {
        return FindDialog<TLanguageForm>("LanguageForm")->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
    }

    // Runs an edit through its item; `inside` works on the open editor, then OK or Cancel.
    void Edit(const char* item, const std::function<void(QTableWidget*)>& inside, bool ok) {
        // The single-shot timer fires inside the dialog's modal loop that trigger() enters, so
        // `inside` runs while the editor is open; `ran` shows the loop really started before
        // trigger() returned.
        bool ran = false;
        QTimer::singleShot(0, FindDialog<TLanguageForm>("LanguageForm"), [&] {
            ran = true;
            inside(Grid());
            Click(FindDialog<TLanguageForm>("LanguageForm")
                      ->findChild<TDsFancyButton*>(ok ? "DsFancyButton1" : "DsFancyButton2"));
            EXPECT_FALSE(FindDialog<TLanguageForm>("LanguageForm")->isVisible());
        });
        // The edit items stay hidden outside an edit (the check below expects them hidden again),
        // so the test shows the item before triggering it.
        Find<QAction>(item)->setVisible(true);
        Find<QAction>(item)->trigger();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(Find<QAction>(item)->isVisible()) << "locked again";
    }

    QByteArray LanguageFile() {
        QFile file(InProgramFolder("MENU.LAG"));
        // A missing or unreadable file gives an empty array, which the size assertions in the
        // tests then catch.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Text k of language L as the file holds it.
    static std::string_view FileText(const QByteArray& file, int L, int k) {
        // Four leading bytes, then 15150 bytes per language and 101 per text (a length byte and up
        // to 100 characters). For example, language 1, text 0 has its length byte at 4 + 15150 =
        // 15154 and its characters from 15155.
        const qsizetype at = 4 + 15150 * L + 101 * k;
        // The length byte is read as unsigned, so every length from 0 to 255 reads as a positive
        // count.
        return std::string_view(file.constData() + at + 1, uint8_t(file[at]));
    }
};

TEST_F(TranslationEditor, OkWithoutChangesWritesFrenchAsEnglish) {
    ASSERT_FALSE(QFileInfo::exists(InProgramFolder("MENU.LAG")));
    Edit(
        "French2",
        [](QTableWidget* grid) {
            // 97 rows hold texts 0 to 96; the first column numbers them from 1, so row 14 is text
            // "15".
            EXPECT_EQ(grid->rowCount(), 97);
            EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "English");
            EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "French");
            EXPECT_EQ(grid->item(14, 0)->text(), "15");
            EXPECT_EQ(grid->item(14, 1)->text(), "Open");
            EXPECT_EQ(grid->item(14, 2)->text(), "") << "French has no texts yet";
        },
        true);
    const QByteArray file = LanguageFile();
    // 151504 = 4 + 15150 × 10, the size of a file of ten languages.
    ASSERT_EQ(file.size(), 151504);
    // French was empty and OK was pressed, so each of the 97 French slots takes its English text.
    for (int k = 0; k < 97; ++k) EXPECT_EQ(FileText(file, 1, k), FileText(file, 0, k)) << k;
    // Slot 97 lies past the grid's rows and stays empty.
    EXPECT_EQ(FileText(file, 1, 97), "");
    EXPECT_EQ(FileText(file, 2, 0), "") << "other languages untouched";
}

TEST_F(TranslationEditor, CellsAreStoredCutOrReplacedByEnglish) {
    // Italian becomes the current language, so its empty cells show English in the editor.
    Trigger("Italian1");
    // The current language reads English where it has no text yet (the table keeps them).
    Edit(
        "Italian2",
        [](QTableWidget* grid) {
            EXPECT_EQ(grid->item(14, 2)->text(), "Open");
            grid->item(14, 2)->setText(QStringLiteral("Apri"));
            // A cleared cell is stored as English, as the check on text 5 shows.
            grid->item(5, 2)->setText(QString());
            // 120 characters typed into a cell, its editor still open at OK.
            grid->setCurrentCell(20, 2);
            grid->editItem(grid->item(20, 2));
            QLineEdit* editor = grid->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClicks(editor, QString(120, QLatin1Char('x')));
        },
        true);
    EXPECT_EQ(LanguageString(2, 14), "Apri");
    EXPECT_EQ(LanguageString(2, 5), "Exit") << "an empty cell stores English";
    EXPECT_EQ(LanguageString(2, 20), QString(100, QLatin1Char('x')));
    // ToolButton2 shows text 14, so the new Italian word appears without a restart.
    EXPECT_EQ(Find<QToolButton>("ToolButton2")->text(), "Apri") << "the window shows the edit at once";
    const QByteArray file = LanguageFile();
    ASSERT_EQ(file.size(), 151504);
    EXPECT_EQ(FileText(file, 2, 14), "Apri");
    EXPECT_EQ(FileText(file, 2, 20).size(), 100u);

    // The next edit shows English where the cell was cleared.
    Edit(
        "Italian2", [](QTableWidget* grid) { EXPECT_EQ(grid->item(5, 2)->text(), "Exit"); }, false);
}

TEST_F(TranslationEditor, CancelKeepsTableAndFile) {
    // Cancel writes no file and leaves the stored Spanish text empty.
    Edit(
        "Spanish2", [](QTableWidget* grid) { grid->item(0, 2)->setText(QStringLiteral("Archivo")); }, false);
    EXPECT_FALSE(QFileInfo::exists(InProgramFolder("MENU.LAG")));
    EXPECT_EQ(LanguageString(3, 0), "");
    // Edits to the English column are never stored.
    Edit(
        "Spanish2", [](QTableWidget* grid) { grid->item(0, 1)->setText(QStringLiteral("Fichier")); }, true);
    EXPECT_EQ(LanguageString(0, 0), "File");
}

TEST_F(TranslationEditor, RussianIsStoredInCodePage1251) {
    Edit(
        "Russia2",
        [](QTableWidget* grid) {
            EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Russia");
            // Each of these Cyrillic letters takes one byte in code page 1251, so the slot holds
            // four bytes.
            grid->item(0, 2)->setText(QString::fromUtf8("Файл"));
            // A letter outside code page 1251 is written as '?', while the table keeps the Unicode
            // text.
            grid->item(1, 2)->setText(QString::fromUtf8("Ωmega"));  // no such letter in 1251
        },
        true);
    const QByteArray file = LanguageFile();
    ASSERT_EQ(file.size(), 151504);
    EXPECT_EQ(FileText(file, 5, 0), "\xD4\xE0\xE9\xEB");
    EXPECT_EQ(FileText(file, 5, 1), "?mega");
    EXPECT_EQ(LanguageString(5, 0), QString::fromUtf8("Файл"));
}

TEST_F(TranslationEditor, FailedSaveIsShownAndTheEditsStay) {
    // The program's folder is gone when the texts are saved.
    const QString folder = programDir.path();
    // Renaming the folder away makes the save fail; it is renamed back before the assertions, so a
    // failed check never leaves it moved.
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral("-away")));
    Edit(
        "Greece2", [](QTableWidget* grid) { grid->item(0, 2)->setText(QString::fromUtf8("Αρχείο")); }, true);
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral("-away"), folder));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("MENU.LAG")))
        << prompts.messages[0].text.toStdString();
    // The Greek edit stays in the table even though the file could not be written.
    EXPECT_EQ(LanguageString(4, 0), QString::fromUtf8("Αρχείο"));
}

// Every column shows whole, the row numbers first, when the editor opens and as the user moves
// through the cells with the keys and the mouse; and so again on the next edit.
TEST_F(TranslationEditor, EveryColumnStaysWholeAsTheUserMovesThroughTheCells) {
    // A column counts as whole when no horizontal scroll is applied, the row numbers start at the
    // left edge, and each column's right edge fits inside the viewport.
    const auto expectWhole = [](QTableWidget* grid, const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(grid->visualRect(grid->model()->index(grid->currentRow(), 0)).left(), 0)
            << "the row numbers start at the grid's left edge";
        const QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < grid->columnCount(); ++c)
            EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), grid->viewport()->width())
                << "column " << c;
    };
    // Run twice, so the second opening of the same dialog is checked as well.
    for (int edit = 0; edit < 2; ++edit) {
        Edit(
            "French2",
            [&](QTableWidget* grid) {
                expectWhole(grid, "opened");
                // Thirty Down presses from row 0 leave the current cell on row 30.
                for (int row = 0; row < 30; ++row) QTest::keyClick(grid, Qt::Key_Down);
                ASSERT_EQ(grid->currentRow(), 30);
                expectWhole(grid, "moved down");
                // Clicking the centre of row 32's language cell moves the current cell there with
                // the mouse.
                const QRect cell = grid->visualRect(grid->model()->index(32, 2));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                ASSERT_EQ(grid->currentRow(), 32);
                ASSERT_EQ(grid->currentColumn(), 2);
                expectWhole(grid, "clicked");
            },
            false);
    }
}

// A language file of another size is ignored at start-up, which says so, and never written
// over: the editor saves into a free name beside it, and again there on a later edit.
class ForeignLanguageFile : public TranslationEditor {
protected:
    // TranslationEditor::SetUp is skipped so the two files are in place before Start reads the
    // language file.
    void SetUp() override {
        MainWindowFixture::SetUp();
        // 4 + 15150 × 12 = 181804 bytes, the size the warning names, instead of 151504.
        WriteFileBytes(InProgramFolder("MENU.LAG"), kForeign);
        // MENU-1.LAG is already taken, so the first free name beside the file is MENU-2.LAG.
        WriteFileBytes(InProgramFolder("MENU-1.LAG"), "taken");
        Start();
        Timer1Timer();
    }
    const QByteArray kForeign = QByteArray(4 + 15150 * 12, 'y');  // twelve languages
};

TEST_F(ForeignLanguageFile, IsNamedAtStartAndTheEditorSavesBesideIt) {
    const QString file = InProgramFolder("MENU.LAG");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Warning);
    EXPECT_EQ(prompts.messages[0].text, "The language file \"" + file +
                                            "\" was ignored: it holds 181804 bytes, where a language file holds "
                                            "151504.\n\nThe built-in English texts are used, and the translation "
                                            "editor will not save over that file.");
    EXPECT_EQ(Find<QToolButton>("ToolButton2")->text(), "Open") << "the built-in texts";

    Edit(
        "French2", [](QTableWidget* grid) { grid->item(0, 2)->setText(QStringLiteral("Fichier")); }, true);
    // MENU-1.LAG is taken, so the save lands in MENU-2.LAG.
    const QString beside = InProgramFolder("MENU-2.LAG");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].kind, Prompts::Kind::Information);
    EXPECT_TRUE(prompts.messages[1].text.contains("\"" + beside + "\"")) << prompts.messages[1].text.toStdString();
    EXPECT_TRUE(prompts.messages[1].text.contains("\"" + file + "\"")) << prompts.messages[1].text.toStdString();
    // The foreign file and the taken name keep their bytes.
    EXPECT_EQ(ReadFileBytes(file), kForeign);
    EXPECT_EQ(ReadFileBytes(InProgramFolder("MENU-1.LAG")), "taken");
    QByteArray saved = ReadFileBytes(beside);
    ASSERT_EQ(saved.size(), 151504);
    EXPECT_EQ(FileText(saved, 1, 0), "Fichier");

    // A later edit goes to the same MENU-2.LAG, which now holds both edits, and no MENU-3.LAG is
    // made.
    Edit(
        "Italian2", [](QTableWidget* grid) { grid->item(0, 2)->setText(QStringLiteral("File")); }, true);
    EXPECT_EQ(ReadFileBytes(file), kForeign);
    saved = ReadFileBytes(beside);
    EXPECT_EQ(FileText(saved, 1, 0), "Fichier") << "the same file, with both edits";
    EXPECT_EQ(FileText(saved, 2, 0), "File");
    EXPECT_FALSE(QFileInfo::exists(InProgramFolder("MENU-3.LAG")));
}

}  // namespace
}  // namespace glimora::test
