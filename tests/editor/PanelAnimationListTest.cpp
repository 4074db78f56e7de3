/*
 * Tests the animation list panel in every editor edition, driving it through the main window as a
 * user would. Each test queues the file lists that the Add dialog will return in
 * `prompts.fileLists`, clicks the "Addbmp" button, and then checks the live model, the project as
 * saved, the grid, the per-line select boxes and the frame cache. Message boxes are not shown but
 * collected in `prompts.messages`, so tests clear that list before the step they check.
 * `AnimationListWithFive` gives the later tests five records with three of them in the play list.
 */
#include <QAction>
#include <QLabel>
#include <QSpinBox>

#include "controls/Tranbtn.h"
#include "controls/mycheckbox.h"
#include "editor/animationPanel.h"
#include "panelFixture.h"

namespace glimora::test {
namespace {

using AnimationListPanel = EditionPanelFixture;
// Runs every test of this suite once for each edition returned by `EditorEditions()`, naming each
// run with `EditionName`.
INSTANTIATE_TEST_SUITE_P(Editions, AnimationListPanel, EditorEditions(), EditionName);

// The select box of screen line t (1..10).
Tmycheckbox* SelectBox(TmainForm& w, int t) { return w.Tagged<Tmycheckbox>(t); }

TEST_P(AnimationListPanel, AddTakesTheDialogsSecondFileFirstAndSkipsNamesItHolds) {
    StartWindow(Edition());
    TmainForm& w = Main();
    const QString folder = programDir.path() + QStringLiteral("/elsewhere/");
    // The dialog's first file is stored last, so this list lands as b, c, a.
    prompts.fileLists.push_back({folder + "a.gif", folder + "b.gif", folder + "c.gif"});
    // c is already held and is skipped; d comes twice in one choice and is stored once, giving
    // four records in all.
    prompts.fileLists.push_back({folder + "c.gif", folder + "d.bmp", folder + "d.bmp"});
    Click(Find<QWidget>("Addbmp"));
    // The first Add alone already marks the project as modified.
    EXPECT_TRUE(Document().IsModified());
    Click(Find<QWidget>("Addbmp"));

    const std::unique_ptr<ProjectModel> saved = Saved();
    ASSERT_EQ(saved->AnimationCount(), 4);
    EXPECT_EQ(saved->Animation(0).FileName.str(), "b.gif");
    EXPECT_EQ(saved->Animation(1).FileName.str(), "c.gif");
    EXPECT_EQ(saved->Animation(2).FileName.str(), "a.gif");
    EXPECT_EQ(saved->Animation(3).FileName.str(), "d.bmp");
    // A new record starts with loop 1, speed 4 and no select flag.
    EXPECT_EQ(saved->Animation(3).Loop, 1);
    EXPECT_EQ(saved->Animation(3).Speed, 4);
    EXPECT_EQ(saved->Animation(3).Select, 0);

    auto* grid = Find<QTableWidget>("StringGrid1");
    // The grid keeps ten rows even though only four records exist.
    EXPECT_EQ(grid->rowCount(), 10);
    EXPECT_EQ(grid->item(0, 1)->text(), "b.gif");
    // Column 1 holds the name, column 2 the loop count and column 3 the speed.
    EXPECT_EQ(grid->item(3, 2)->text(), "1");
    EXPECT_EQ(grid->item(3, 3)->text(), "4");
    // Only the screen lines that hold a record show a select box.
    for (int t = 1; t <= 10; ++t) EXPECT_EQ(SelectBox(w, t)->isVisible(), t <= 4) << t;
}

TEST_P(AnimationListPanel, AddStopsSilentlyAtAHundredRecords) {
    StartWindow(Edition());
    QStringList files;
    // Names file000 to file100, zero-padded to three digits so that the stored order can be
    // checked by name.
    for (int i = 0; i < 101; ++i) files << QStringLiteral("/x/file%1.gif").arg(i, 3, 10, QLatin1Char('0'));
    prompts.fileLists.push_back(files);
    Click(Find<QWidget>("Addbmp"));

    const std::unique_ptr<ProjectModel> saved = Saved();
    EXPECT_EQ(saved->AnimationCount(), 100);
    // file000 was the dialog's first file, so it would have come last; it is the one dropped at
    // the hundred-record limit, and no message reports the drop.
    EXPECT_EQ(saved->Animation(0).FileName.str(), "file001.gif");
    EXPECT_EQ(saved->Animation(99).FileName.str(), "file100.gif");
    EXPECT_TRUE(prompts.messages.empty());
    // Unlike the ten-row minimum, the grid grows to one row per record.
    EXPECT_EQ(Find<QTableWidget>("StringGrid1")->rowCount(), 100);
}

// A name the language's code page cannot hold is refused, with a message naming it; the other
// files of the choice are added.
TEST_P(AnimationListPanel, AddRefusesANameTheLanguageCannotHold) {
    StartWindow(Edition());
    const QString greek = QString::fromUtf16(u"κύμα.gif");
    const QString german = QString::fromUtf16(u"Grüße.bmp");
    prompts.fileLists.push_back({"/x/" + german, "/x/" + greek, "/x/plain.gif"});
    Click(Find<QWidget>("Addbmp"));
    ASSERT_EQ(Model().AnimationCount(), 2);
    EXPECT_EQ(Model().Animation(0).FileName.str(), "plain.gif");
    // The German name is stored in the language's single-byte code page, not as UTF-8.
    EXPECT_EQ(Model().Animation(1).FileName.str(), "Gr\374\337e.bmp");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Warning);
    EXPECT_EQ(prompts.messages[0].caption, "Glimora");
    EXPECT_TRUE(prompts.messages[0].text.contains(greek)) << prompts.messages[0].text.toStdString();
    EXPECT_TRUE(prompts.messages[0].text.contains("cannot be stored in this language"));
    // Only the refused name is reported; the accepted German file is not mentioned.
    EXPECT_FALSE(prompts.messages[0].text.contains(german));

    // In Greek the Greek name is stored, in its code page, and the German one is refused.
    Find<QAction>("Greece1")->trigger();
    // Clearing the flag lets the check at the end show that this Add marked the project.
    Document().SetModified(false);
    // After reordering this becomes greek then german; in Greek only the German name is refused.
    prompts.fileLists.push_back({"/x/" + german, "/x/" + greek});
    Click(Find<QWidget>("Addbmp"));
    ASSERT_EQ(Model().AnimationCount(), 3);
    // The stored name is in the Greek code page, while the grid shows it as Unicode text.
    EXPECT_EQ(Model().Animation(2).FileName.str(), "\xEA\xFD\xEC\xE1.gif");
    EXPECT_EQ(Find<QTableWidget>("StringGrid1")->item(2, 1)->text(), greek);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[1].text.contains(german));
    EXPECT_TRUE(Document().IsModified());
}

// Five records; records 1, 3 and 4 ticked into the play list, each decoded with i + 1 frames.
class AnimationListWithFive : public AnimationListPanel {
protected:
    // Builds records anim0 to anim4, where record i decodes to i + 1 frames, and ticks records 1,
    // 3 and 4.
    void SetUp() override {
        AnimationListPanel::SetUp();
        QStringList files;
        for (int i = 0; i < 5; ++i) {
            WriteGif(QStringLiteral("anim%1.gif").arg(i), i + 1);
            files << AnimationFile(QStringLiteral("anim%1.gif").arg(i));
        }
        // Moving the last file to the front undoes the Add order, so records come out as anim0 to
        // anim4.
        files.move(files.size() - 1, 0);  // the dialog's first file comes last
        StartWindow(Edition());
        prompts.fileLists.push_back(files);
        Click(Find<QWidget>("Addbmp"));
        // Select box t stands on screen line t, which shows record t - 1 while the grid is not
        // scrolled.
        for (int t : {2, 4, 5}) Click(SelectBox(Main(), t));
        WaitForDecoding();
        // The play list holds record indexes in the order they were ticked.
        ASSERT_EQ(SavedCodes(), (std::vector<int32_t>{1, 3, 4}));
        // Cleared so that each test sees only the changes it makes itself.
        Document().SetModified(false);
    }
};
INSTANTIATE_TEST_SUITE_P(Editions, AnimationListWithFive, EditorEditions(), EditionName);

TEST_P(AnimationListWithFive, TickingDecodesIntoTheRecordsSlotAndUntickingEmptiesIt) {
    TmainForm& w = Main();
    // The cache slot number is the record index; record 1 is anim1, which has 2 frames.
    EXPECT_EQ(w.FrameCache()->FrameCount(1), 2);
    EXPECT_EQ(w.FrameCache()->FrameCount(3), 4);
    EXPECT_EQ(w.FrameCache()->FrameCount(4), 5);
    EXPECT_EQ(w.FrameCache()->FrameCount(0), 0);
    EXPECT_EQ(Find<QTableWidget>("StringGrid1")->currentRow(), 4);  // the last ticked record's row

    // Box 4 stands for record 3: its code leaves the play list and its slot is emptied.
    Click(SelectBox(w, 4));
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(w.FrameCache()->FrameCount(3), 0);
    EXPECT_EQ(Saved()->Animation(3).Select, 0);
    EXPECT_TRUE(Document().IsModified());

    // Unticking a record that is not in the play list moves the grid's row and clears its
    // flag, which is saved.
    Document().SetModified(false);
    // Sets the flag on the model directly, so record 0 is flagged but has no play-list entry; the
    // notify call refreshes the boxes.
    Model().Animation(0).Select = 1;
    Document().NotifyRecordsChanged();
    ASSERT_TRUE(SelectBox(w, 1)->Checked());
    // Unticking such a record leaves the play list as it was.
    Click(SelectBox(w, 1));
    EXPECT_EQ(Find<QTableWidget>("StringGrid1")->currentRow(), 0);
    EXPECT_EQ(Saved()->Animation(0).Select, 0);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{1, 4}));
}

TEST_P(AnimationListWithFive, DeleteShiftsRecordsCodesAndSlotsAndRefusesASelectedRecord) {
    TmainForm& w = Main();
    auto* grid = Find<QTableWidget>("StringGrid1");

    ClickCell(grid, 1, 2);  // record 1 is in the play list
    Click(Find<QWidget>("Deletebmp"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Warning);
    EXPECT_EQ(prompts.messages[0].caption, "Glimora");
    EXPECT_EQ(prompts.messages[0].text, "The animation can't be delete because it is selected!");
    EXPECT_EQ(Model().AnimationCount(), 5);
    // A refused delete leaves the project unmarked.
    EXPECT_FALSE(Document().IsModified());

    ClickCell(grid, 1, 3);
    Click(Find<QWidget>("Deletebmp"));
    const std::unique_ptr<ProjectModel> saved = Saved();
    EXPECT_EQ(saved->AnimationCount(), 4);
    EXPECT_EQ(saved->Animation(1).FileName.str(), "anim1.gif");
    EXPECT_EQ(saved->Animation(2).FileName.str(), "anim3.gif");
    EXPECT_EQ(saved->Animation(3).FileName.str(), "anim4.gif");
    EXPECT_EQ(saved->Animation(2).Select, 1);
    // Codes above the deleted index drop by one: {1, 3, 4} becomes {1, 2, 3}, and the cache slots
    // move down with them.
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(w.FrameCache()->FrameCount(1), 2);
    EXPECT_EQ(w.FrameCache()->FrameCount(2), 4);
    EXPECT_EQ(w.FrameCache()->FrameCount(3), 5);
    EXPECT_EQ(w.FrameCache()->FrameCount(4), 0);
    EXPECT_EQ(grid->item(2, 1)->text(), "anim3.gif");
    // The freed fifth row stays in the ten-row grid but is blank, and its box is hidden.
    EXPECT_EQ(grid->item(4, 1)->text(), "");
    EXPECT_FALSE(SelectBox(w, 5)->isVisible());
    EXPECT_TRUE(Document().IsModified());
}

TEST_P(AnimationListWithFive, AFullPlayListRefusesATickButMarksTheProject) {
    TmainForm& w = Main();
    // Forces the play list to look full without adding entries.
    Model().PlayCount() = kMaxPlayItems;
    Click(SelectBox(w, 1));
    EXPECT_FALSE(SelectBox(w, 1)->Checked());
    EXPECT_EQ(Model().Animation(0).Select, 0);
    EXPECT_EQ(Model().PlayCount(), kMaxPlayItems);
    EXPECT_EQ(w.FrameCache()->FrameCount(0), 0);
    // The refused tick still marks the project as modified.
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(Find<QTableWidget>("StringGrid1")->currentRow(), 0);
}

TEST_P(AnimationListPanel, AFileThatCannotBeDecodedIsReportedAndItsEntryStays) {
    StartWindow(Edition());
    TmainForm& w = Main();
    prompts.fileLists.push_back({"/x/missing.gif"});
    Click(Find<QWidget>("Addbmp"));
    // Ticking the record is what tries to decode the file, and that is when the missing file is
    // reported.
    Click(SelectBox(w, 1));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains("missing.gif")) << prompts.messages[0].text.toStdString();
    EXPECT_EQ(prompts.messages[0].caption, "Glimora") << "the caption of every message box";
    // The entry for record 0 stays in the play list even though its slot is empty.
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{0}));
    EXPECT_EQ(w.FrameCache()->FrameCount(0), 0);
    EXPECT_TRUE(Document().IsModified());
}

// A file no decoder reads, typed into the Add dialog by name past its filter, is named with the
// reason as it is added and again as it is ticked; a file whose content is not what its name
// says is named as it is ticked, when its decoding fails.
TEST_P(AnimationListPanel, AFileNoDecoderReadsIsNamedWhenAddedAndWhenTicked) {
    // One file per outcome: an extension no decoder reads, GIF-named content that is not a GIF,
    // and a real GIF.
    struct Case {
        const char* name;
        QByteArray content;
        bool namedWhenAdded;
        const char* reason;  // in the message of the tick
    };
    // A null reason means no message is expected when the file is ticked.
    const Case cases[] = {
        {"clip.mp4", QByteArray(64, 'x'), true, "No decoder reads files with this extension"},
        {"renamed.gif", QByteArray("not a picture at all"), false, "Cannot read GIF file"},
        {"plain.gif", QByteArray(), false, nullptr},
    };
    StartWindow(Edition());
    TmainForm& w = Main();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty content stands for a real two-frame GIF written by `WriteGif`.
        if (c.content.isEmpty())
            WriteGif(QString::fromLatin1(c.name), 2);
        else
            WriteFileBytes(AnimationFile(QString::fromLatin1(c.name)), c.content);
        prompts.messages.clear();
        prompts.fileLists.push_back({AnimationFile(QString::fromLatin1(c.name))});
        Click(Find<QWidget>("Addbmp"));
        if (c.namedWhenAdded) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Warning);
            EXPECT_EQ(prompts.messages[0].caption, "Glimora");
            // The Add message is the file name, the reason, and the list of extensions that are
            // read.
            EXPECT_EQ(prompts.messages[0].text, QStringLiteral("%1: %2").arg(c.name, c.reason) +
                                                    " (only .GIF, .CRS, .BMP, .JPG and .AVI files are read)");
        } else {
            EXPECT_TRUE(prompts.messages.empty());
        }

        prompts.messages.clear();
        // The new record is the last one, and with at most three records its 1-based screen line
        // equals the record count.
        const int line = Model().AnimationCount();
        Click(SelectBox(w, line));
        WaitForDecoding();
        // The play-list entry is appended whether or not its file decodes.
        EXPECT_EQ(SavedCodes().back(), line - 1) << "the entry stands all the same";
        if (c.reason == nullptr) {
            EXPECT_TRUE(prompts.messages.empty());
        } else {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_TRUE(prompts.messages[0].text.contains(c.name)) << prompts.messages[0].text.toStdString();
            EXPECT_TRUE(prompts.messages[0].text.contains(c.reason)) << prompts.messages[0].text.toStdString();
        }
    }
    // In French the notice is French.
    Find<QAction>("French1")->trigger();
    prompts.messages.clear();
    // Only the extension is judged at Add time, so the file does not need to exist.
    prompts.fileLists.push_back({AnimationFile(QStringLiteral("film.mkv"))});
    Click(Find<QWidget>("Addbmp"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The French text puts a space before the colon.
    EXPECT_TRUE(prompts.messages[0].text.startsWith("film.mkv : Aucun décodeur"))
        << prompts.messages[0].text.toStdString();
}

TEST_P(AnimationListPanel, BoxesStandForTheRecordsOnTheirScreenLines) {
    StartWindow(Edition());
    TmainForm& w = Main();
    QStringList files;
    for (int i = 0; i < 15; ++i) files << QStringLiteral("/x/f%1.gif").arg(i, 2, 10, QLatin1Char('0'));
    // The same front move as in `SetUp`, so records come out as f00 to f14.
    files.move(files.size() - 1, 0);
    prompts.fileLists.push_back(files);
    Click(Find<QWidget>("Addbmp"));
    // Flagged on the model directly, with no play-list entry.
    Model().Animation(6).Select = 1;

    auto* grid = Find<QTableWidget>("StringGrid1");
    ASSERT_EQ(grid->rowCount(), 15);
    // Without this the new rows have no layout yet, and the scroll bar would not reach 5.
    QCoreApplication::processEvents();  // the grid lays out its new rows
    grid->verticalScrollBar()->setValue(5);
    ASSERT_EQ(grid->verticalScrollBar()->value(), 5);
    EXPECT_TRUE(SelectBox(w, 2)->Checked());  // line 2 shows record 6
    EXPECT_FALSE(SelectBox(w, 1)->Checked());
    // The box ticks the record on its screen line, not record 0.
    Click(SelectBox(w, 1));
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{5}));
    EXPECT_EQ(Model().Animation(5).Select, 1);
}

TEST_P(AnimationListPanel, TheInCellEditorsStandOnTheSelectedCellAndStoreLoopAndSpeed) {
    StartWindow(Edition());
    TmainForm& w = Main();
    // After reordering, record 0 is a.gif and record 1 is b.gif.
    prompts.fileLists.push_back({"/x/b.gif", "/x/a.gif"});
    Click(Find<QWidget>("Addbmp"));
    auto* grid = Find<QTableWidget>("StringGrid1");
    auto* loops = Find<QSpinBox>("SpinEdit1");
    auto* speed = Find<QComboBox>("ComboBox5");

    ClickCell(grid, 2, 2);
    EXPECT_TRUE(loops->isVisible());
    EXPECT_FALSE(speed->isVisible());
    EXPECT_EQ(loops->width(), 97);
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    // The editor's top-left is the cell's top-left, mapped from the grid's viewport into the
    // central widget.
    EXPECT_EQ(loops->geometry().topLeft(), grid->viewport()->mapTo(w.centralWidget(), cell.topLeft()));
    loops->setFocus();
    QTest::keyClick(loops, Qt::Key_Up);
    QTest::keyClick(loops, Qt::Key_Up);
    // Two Up steps raise the loop count from 1 to 3, and the grid cell follows.
    EXPECT_EQ(grid->item(1, 2)->text(), "3");

    ClickCell(grid, 3, 2);
    EXPECT_TRUE(speed->isVisible());
    EXPECT_FALSE(loops->isVisible());
    // The speed index is speed - 1, so index 3 shows the default speed of 4.
    EXPECT_EQ(speed->currentIndex(), 3);
    // Choosing 7 first makes the later choice of 6 a real change; 6 leaves speed 7.
    Choose(speed, 7);
    // Loops and speed are saved with the project: the save question asks about them.
    Document().SetModified(false);
    Choose(speed, 6);
    EXPECT_TRUE(Document().IsModified());

    const std::unique_ptr<ProjectModel> saved = Saved();
    EXPECT_EQ(saved->Animation(1).Loop, 3);
    EXPECT_EQ(saved->Animation(1).Speed, 7);
    EXPECT_EQ(saved->Animation(0).Loop, 1);
    EXPECT_EQ(saved->Animation(0).Speed, 4);

    // Loading the other row's values into the editors stores nothing.
    ClickCell(grid, 2, 1);
    // The editor now shows record 0's loop count of 1.
    EXPECT_EQ(loops->value(), 1);
    EXPECT_EQ(Model().Animation(1).Loop, 3);
}

TEST_P(AnimationListPanel, DoubleClickPlaysTheRecordInTheBigPreviewAndAnUnknownKindStopsIt) {
    // Written before the window starts; it has three frames.
    WriteGif("three.gif", 3);
    StartWindow(Edition());
    TmainForm& w = Main();
    // The clock stands after its first tick, whose interval is not the tick's.
    Timer1Timer();
    Timer1()->stop();
    // After reordering, record 0 is three.gif and record 1 is notes.txt.
    prompts.fileLists.push_back({"/x/notes.txt", AnimationFile("three.gif")});
    Click(Find<QWidget>("Addbmp"));
    ASSERT_EQ(prompts.messages.size(), 1u) << "the file no decoder reads is named";
    EXPECT_TRUE(prompts.messages[0].text.startsWith("notes.txt: ")) << prompts.messages[0].text.toStdString();
    prompts.messages.clear();
    auto* grid = Find<QTableWidget>("StringGrid1");

    DoubleClickCell(grid, 1, 1);
    WaitForDecoding();
    EXPECT_EQ(w.AnimationPreview().Animation(), 1);
    EXPECT_EQ(w.FrameCache()->FrameCount(kPreviewSlot), 3);
    EXPECT_TRUE(Find<QLabel>("Label27")->isVisible());
    // The preview wakes the clock at its tick interval.
    EXPECT_TRUE(Timer1()->isActive());
    EXPECT_EQ(Timer1()->interval(), 25);

    DoubleClickCell(grid, 1, 2);
    WaitForDecoding();
    EXPECT_EQ(w.AnimationPreview().Animation(), 0);
    EXPECT_EQ(w.FrameCache()->FrameCount(kPreviewSlot), 0);
    EXPECT_FALSE(Find<QLabel>("Label27")->isVisible());

    // Below the records nothing happens at all: what plays goes on.
    DoubleClickCell(grid, 1, 1);
    WaitForDecoding();
    ASSERT_EQ(w.AnimationPreview().Animation(), 1);
    DoubleClickCell(grid, 1, 5);
    WaitForDecoding();
    EXPECT_EQ(w.AnimationPreview().Animation(), 1);
    EXPECT_EQ(w.FrameCache()->FrameCount(kPreviewSlot), 3);
    EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace glimora::test
