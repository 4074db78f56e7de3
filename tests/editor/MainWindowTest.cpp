/*
 * Tests the main window through the shared fixture: the first run's defaults, the direction boxes
 * that depend on the arrow files, and the recent project opened on the first tick. It also covers
 * the stored language and port settings, finding tagged controls, the close question, and what an
 * edition without the translation editor leaves out. Last, it checks that closing is refused while
 * the signs are busy. Start builds a window from the files and settings in the program folder, and
 * Timer1Timer runs its first tick, where a recent project is opened. Looping tests call
 * forms.reset() after each case, so the next Start builds a new window, while files and settings
 * carry over unless a case removes them.
 */
#include "controls/Disptranbtn.h"
#include "controls/MyspinEdit.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editions/colour/editionRgb.h"
#include "editions/edition96.h"
#include "editor/LanguageUnit.h"
#include "editor/decodeunit.h"
#include "editor/formPictures.h"
#include "editor/imageControl.h"
#include "editor/languageTable.h"
#include "mainWindowFixture.h"
#include "project/filedata.h"
#include "support/fakeSerialPty.h"
#include "support/fileHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/file.h>

#include <map>
#include <vector>

namespace glimora::test {
namespace {

using MainWindow = MainWindowFixture;

// A project file holding the defaults and one play-list entry.
void WriteProject(const QString& path) {
    // Defaults plus one play-list entry, so a project read from this file can be told from the
    // defaults by a play-list count of 1 rather than 0.
    auto project = std::make_unique<PlayProject>();
    SetAllDefaults(*project);
    project->PlayList.Count = 1;
    project->PlayList.Items[0] = {0, kHourCode};
    ASSERT_TRUE(SaveProject(path, nullptr, *project));
}

// Writes path as the first entry of the recent-projects file at programFile, the list the window
// reads at start.
void NameRecentProject(const QString& programFile, const QString& path) {
    RecentFilesRecord recent{};
    recent.Entries[0].assign(path.toStdString());
    ASSERT_TRUE(SaveRecentFiles(programFile, nullptr, recent));
}

TEST_F(MainWindow, FirstRunStartsInEnglishWithADefaultProjectAndOpensNothing) {
    Start();
    TmainForm& w = Main();
    EXPECT_EQ(w.windowTitle(), "Glimora V10.0 ");
    EXPECT_EQ(Find<QMenu>("File1")->title(), "File");
    EXPECT_EQ(Find<QLabel>("Label2")->text(), "Animation List");
    EXPECT_EQ(Find<QLabel>("Label7")->text(), QString::fromUtf16(u"N° of loop"));
    // No MENU.LAG lies beside the program, so the table holds only the built-in texts.
    EXPECT_EQ(LanguageTable.Count, kBuiltInTexts);
    EXPECT_EQ(Language(), 0);
    EXPECT_TRUE(Document().FileName().isEmpty());
    EXPECT_FALSE(Ticked());
    EXPECT_FALSE(Document().IsModified());
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    EXPECT_TRUE(Timer1()->isActive());
    // Before the first tick the timer runs at 25 ms; the tick sets it to 12 ms.
    EXPECT_EQ(Timer1()->interval(), 25);
    ASSERT_NE(w.FrameCache(), nullptr);
    // The spin boxes' buttons carry the form's arrow glyphs.
    for (const char* name : {"MyspinEdit1", "MyspinEdit4"}) {
        TMyspinEdit* spin = Find<TMyspinEdit>(name);
        // The up arrow's 9 by 6 pixmap: a transparent corner and a black pixel show the glyph is
        // drawn, not a blank or filled square.
        const QImage up = spin->Button1()->icon().pixmap(9, 6).toImage();
        EXPECT_EQ(qAlpha(up.pixel(0, 5)), 0) << name;
        EXPECT_EQ(up.pixel(4, 1), qRgb(0, 0, 0)) << name;
        EXPECT_FALSE(spin->Button2()->icon().isNull()) << name;
    }
    // The defaults of a missing project are in place.
    EXPECT_EQ(Project().DisplaySettings.CrossColours, 1);
    EXPECT_EQ(Project().AnimationList.Parking.Speed, 4);
    EXPECT_EQ(Project().PlayList.Count, 0);
    // With no recent-projects file, all ten recent-file items stay hidden.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(Main().findChild<QAction*>(QStringLiteral("filename%1").arg(i))->isVisible());

    // With no recent project named, the first tick opens nothing and leaves the caption as it was.
    Timer1Timer();
    EXPECT_TRUE(Document().FileName().isEmpty());
    EXPECT_EQ(w.windowTitle(), "Glimora V10.0 ");
    EXPECT_TRUE(Timer1()->isActive());
    EXPECT_EQ(Timer1()->interval(), 12);
    // Start-up writes no recent-projects file.
    EXPECT_FALSE(QFile::exists(InProgramFolder("CROSSFILE1.DAT")));
    // A project named later stands after the program's name and version.
    prompts.fileNames.push_back(InProgramFolder("first.plst"));
    Trigger("SavePlayPorjectAs1");
    EXPECT_EQ(w.windowTitle(), "Glimora V10.0 - first.plst");

    // Closing stops the timer, frees the frame cache and writes the port index and language to the
    // settings file; nothing is asked, since the document is unmodified.
    ASSERT_TRUE(w.close());
    EXPECT_FALSE(Timer1()->isActive());
    EXPECT_EQ(w.FrameCache(), nullptr);
    const QByteArray ini = ReadFileBytes(SettingsPath());
    EXPECT_TRUE(ini.contains("VKDcom=0")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("VKDlangu=0")) << ini.toStdString();
    EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(MainWindow, ArrowFilesDecideTheDirectionBoxes) {
    struct Case {
        bool right, left, enabled;
    };
    // Only with both arrow files present are the two boxes enabled and the file names set in the
    // project; one file alone counts as none.
    for (const Case& c :
         {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "right " << c.right << " left " << c.left);
        QDir animations(InProgramFolder("Animations"));
        // The Animations folder outlives each case, so both files are removed first and only this
        // case's are written; the bytes are just a GIF header.
        animations.remove("arrow-right.gif");
        animations.remove("arrow-left.gif");
        if (c.right) WriteFileBytes(animations.filePath("arrow-right.gif"), "GIF89a");
        if (c.left) WriteFileBytes(animations.filePath("arrow-left.gif"), "GIF89a");
        Start();
        for (const char* name : {"mycheckbox9", "mycheckbox10"}) {
            Tmycheckbox* box = Find<Tmycheckbox>(name);
            EXPECT_EQ(box->isEnabled(), c.enabled) << name;
            EXPECT_FALSE(box->Checked()) << name;
        }
        const auto& a = Project().AnimationList;
        EXPECT_EQ(a.Parking.FileName.str(), c.enabled ? "arrow-right.gif" : "");
        EXPECT_EQ(a.LeftArrowName.str(), c.enabled ? "arrow-left.gif" : "");
        EXPECT_EQ(a.Parking.Select, 0);
        // Drops this window, so the next case's Start reads the folder afresh.
        forms.reset();
    }
}

TEST_F(MainWindow, RecentProjectOpensOnTheFirstTickAndNamesTheCaption) {
    const QString project = InProgramFolder("name.plst");
    WriteProject(project);
    NameRecentProject(InProgramFolder("CROSSFILE1.DAT"), project);
    Start();
    TmainForm& w = Main();
    EXPECT_EQ(Document().FileName(), project);
    EXPECT_EQ(w.windowTitle(), "Glimora V10.0 ");
    // The file name is set from the recent list at start, but the project is read only on the
    // first tick.
    EXPECT_EQ(Project().PlayList.Count, 0);  // nothing read before the tick

    Timer1Timer();
    EXPECT_EQ(w.windowTitle(), "Glimora V10.0 - name.plst");
    EXPECT_EQ(Project().PlayList.Count, 1);
    EXPECT_EQ(Project().PlayList.Items[0].Code, kHourCode);
    EXPECT_FALSE(Document().IsModified());
    // The recent-file menu shows the project.
    QAction* first = Main().findChild<QAction*>("filename0");
    EXPECT_TRUE(first->isVisible());
    // The item's text is its number, a dot and the path.
    EXPECT_EQ(first->text(), "1." + project);
}

TEST_F(MainWindow, StoredSettingsAreReadBack) {
    struct Case {
        const char* language;
        int expected;
    };
    // Languages run from 0 to 5, English to Russian; a value that is no number or lies outside
    // that range starts in English.
    for (const Case& c : {Case{"3", 3}, Case{"5", 5}, Case{"abc", 0}, Case{"9", 0}, Case{"-1", 0}}) {
        SCOPED_TRACE(c.language);
        StoreSetting("VKDlangu", QString::fromLatin1(c.language));
        Start();
        EXPECT_EQ(Language(), c.expected);
        // Only the item of the language read may be checked.
        const std::vector<const char*> items = {"English1", "French1", "Italian1", "Spanish1", "Greece1", "Russia1"};
        for (int i = 0; i < int(items.size()); ++i)
            EXPECT_EQ(Main().findChild<QAction*>(items[size_t(i)])->isChecked(), i == c.expected) << items[size_t(i)];
        forms.reset();
    }
}

TEST_F(MainWindow, PortListHoldsTheFreePortsInTextOrder) {
    // Four pseudo-terminals, linked in a temporary folder as COM1, COM2, COM10 and COM3.
    FakeSerialPty com1, com2, com10, busy;
    ASSERT_TRUE(com1.IsValid() && com2.IsValid() && com10.IsValid() && busy.IsValid());
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    const std::map<QString, const FakeSerialPty*> links = {
        {"COM1", &com1}, {"COM2", &com2}, {"COM10", &com10}, {"COM3", &busy}};
    for (const auto& [name, pty] : links) ASSERT_TRUE(QFile::link(pty->Path(), dev.filePath(name)));
    // Someone else holds COM3.
    ASSERT_EQ(::flock(busy.Slave(), LOCK_EX | LOCK_NB), 0);
    // The paths the window scans, given out of order; the list shows them sorted as text, so COM10
    // comes between COM1 and COM2.
    qputenv("GLIMORA_SERIAL_PORTS",
            QStringList({dev.filePath("COM2"), dev.filePath("COM10"), dev.filePath("COM3"), dev.filePath("COM1")})
                .join(':')
                .toUtf8());
    StoreSetting("VKDcom", "1");
    Start();
    QComboBox* ports = Find<QComboBox>("ComboBox9");
    ASSERT_EQ(ports->count(), 3);
    EXPECT_EQ(ports->itemText(0), dev.filePath("COM1"));
    EXPECT_EQ(ports->itemText(1), dev.filePath("COM10"));
    EXPECT_EQ(ports->itemText(2), dev.filePath("COM2"));
    // The stored index 1 selects the second entry, COM10.
    EXPECT_EQ(ports->currentIndex(), 1);
    // Settings that hold no path yet go by the index once: the port it named is kept by path.
    ASSERT_TRUE(Main().close());
    EXPECT_EQ(StoredSetting("VKDcom"), 1);
    EXPECT_EQ(StoredText("VKDcomPath"), dev.filePath("COM10"));
    forms.reset();

    // An index past the list selects nothing and is kept; no path is made up.
    QFile::remove(SettingsPath());
    // The settings file was removed, so no stored path takes over from this index.
    StoreSetting("VKDcom", "7");
    Start();
    // Index 7 is past the three ports, so nothing is selected; the index is written back
    // unchanged, with "(none)" as the path.
    EXPECT_EQ(Find<QComboBox>("ComboBox9")->currentIndex(), -1);
    ASSERT_TRUE(Main().close());
    EXPECT_EQ(StoredSetting("VKDcom"), 7);
    EXPECT_EQ(StoredText("VKDcomPath"), "(none)");
}

// Readers find the window's tagged controls by kind and Tag, in every edition: each tagged control
// is the one its kind and Tag give (of two with one Tag, the first, as the big preview shares the
// last thumbnail's), no kind's entries fall on another's, and the cross pictures of colour c are
// those of Tags 1 + c and 8 + c.
TEST_F(MainWindow, TaggedControlsAreFoundByKindAndTag) {
    for (const EditionTraits* edition : {&kEdition48, &kEdition96, &kEditionRgb}) {
        SCOPED_TRACE(edition->Cross.Size);
        Start(*edition);
        TmainForm& w = Main();
        // try_emplace keeps the first control of each kind and Tag, so a later one sharing the Tag
        // does not replace it.
        std::map<std::pair<int, int>, QWidget*> first;  // (kind, Tag) → the first such control
        int tagged = 0;
        for (QWidget* control : w.findChildren<QWidget*>()) {
            const int tag = control->property("Tag").toInt();
            if (tag <= 0) continue;
            // Kinds 0 to 3 follow the order of the casts; tagged widgets of none of these classes
            // are skipped.
            const int kind = qobject_cast<Tmycheckbox*>(control)       ? 0
                             : qobject_cast<TDisptranbtn*>(control)    ? 1
                             : qobject_cast<TdispCrossimage*>(control) ? 2
                             : qobject_cast<TImage*>(control)          ? 3
                                                                       : -1;
            if (kind >= 0) first.try_emplace({kind, tag}, control);
        }
        for (const auto& [key, control] : first) {
            const auto [kind, tag] = key;
            SCOPED_TRACE(control->objectName().toStdString());
            // The window's own lookup for the same kind and Tag must return that first control.
            QWidget* found = kind == 0   ? static_cast<QWidget*>(w.Tagged<Tmycheckbox>(tag))
                             : kind == 1 ? static_cast<QWidget*>(w.Tagged<TDisptranbtn>(tag))
                             : kind == 2 ? static_cast<QWidget*>(w.Tagged<TdispCrossimage>(tag))
                                         : static_cast<QWidget*>(w.Tagged<TImage>(tag));
            EXPECT_EQ(found, control);
            ++tagged;
        }
        // At least the form's 30 boxes, 10 row buttons, a thumbnail per row and 6 cross pictures.
        EXPECT_GE(tagged, 30 + 10 + edition->Panel.VisiblePlayRows + 6);

        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            // For colour c, the filled picture's centre is the edition's colour c; the outline's
            // centre is black and its pixel at (Arm, 0) is colour c.
            const TImage* filled = w.Tagged<TImage>(kFilledCrossTag + c);
            const TImage* outline = w.Tagged<TImage>(kOutlineCrossTag + c);
            ASSERT_TRUE(filled && outline);
            const int size = edition->Cross.Size;
            EXPECT_EQ(filled->Picture().pixel(size / 2, size / 2), edition->Colours[size_t(c)]);
            EXPECT_EQ(outline->Picture().pixel(size / 2, size / 2), gfx::clBlack);
            EXPECT_EQ(outline->Picture().pixel(edition->Cross.Arm, 0), edition->Colours[size_t(c)]);
        }
        forms.reset();
    }
}

// The close question and its branches, from the window's close button.
TEST_F(MainWindow, CloseQuestionBranches) {
    enum class Path { None, Set, Unwritable };
    struct Case {
        const char* name;
        Path path;
        Prompts::Answer answer;
        const char* chosen;  // the save dialog's answer ("" cancels), when it opens
        bool closes;
        bool saved;  // the project file exists afterwards
        int modifiedAfter;
        int errors;
    };
    // Across the cases the document stays modified unless a save through the dialog succeeded, and
    // only a failing save shows an error.
    const std::vector<Case> cases = {
        {"no", Path::Set, Prompts::Answer::No, nullptr, true, false, 1, 0},
        {"cancel", Path::Set, Prompts::Answer::Cancel, nullptr, false, false, 1, 0},
        {"yes with a path", Path::Set, Prompts::Answer::Yes, nullptr, true, true, 1, 0},
        {"yes, failing save", Path::Unwritable, Prompts::Answer::Yes, nullptr, false, false, 1, 1},
        {"yes, no path, dialog cancelled", Path::None, Prompts::Answer::Yes, "", false, false, 1, 0},
        {"yes, no path, name chosen", Path::None, Prompts::Answer::Yes, "chosen.plst", true, true, 0, 0},
        {"yes, no path, failing save", Path::None, Prompts::Answer::Yes, "missing/chosen.plst", false, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files and prompts from the last case are cleared, so each case starts unsaved and with
        // nothing asked.
        QFile::remove(InProgramFolder("set.plst"));
        QFile::remove(InProgramFolder("chosen.plst"));
        QFile::remove(InProgramFolder("CROSSFILE1.DAT"));
        prompts.questions.clear();
        prompts.messages.clear();
        prompts.dialogTitles.clear();
        Start();
        TmainForm& w = Main();
        Timer1Timer();
        // Set names a writable file and Unwritable names one in a folder that doesn't exist, so
        // saving there fails; None leaves the name empty, so Yes opens the save dialog.
        const QString target = c.path == Path::Set          ? InProgramFolder("set.plst")
                               : c.path == Path::Unwritable ? InProgramFolder("missing/set.plst")
                                                            : QString();
        Document().SetFileName(target);
        Document().SetModified(true);
        prompts.answers = {c.answer};
        // An empty chosen name answers the dialog with no file, which cancels it; other names land
        // in the program folder.
        if (c.chosen) prompts.fileNames = {QString(c.chosen).isEmpty() ? QString() : InProgramFolder(c.chosen)};

        EXPECT_EQ(w.close(), c.closes);
        // Whatever the answer, the question is asked once, with the program's name as its caption.
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_EQ(prompts.questions[0].caption, "Glimora");
        EXPECT_EQ(prompts.questions[0].text, "Do you want to save the changes before closing?");
        EXPECT_EQ(prompts.dialogTitles.size(), c.chosen ? 1u : 0u);
        if (c.chosen) {
            EXPECT_EQ(prompts.dialogTitles[0], "Save Play Project");
        }
        EXPECT_EQ(int(prompts.messages.size()), c.errors);
        if (c.errors) {
            EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
        }
        EXPECT_EQ(Document().IsModified(), c.modifiedAfter != 0);
        EXPECT_EQ(w.isVisible(), !c.closes);
        const QString savedFile = c.chosen ? InProgramFolder("chosen.plst") : target;
        // A save counts only if the file exists at the full project size.
        EXPECT_EQ(QFile::exists(savedFile) && QFileInfo(savedFile).size() == qint64(kProjectFileSize), c.saved);
        // A save through the dialog names the document, puts the name in the caption and makes it
        // the first recent project.
        if (c.chosen && c.saved) {
            EXPECT_EQ(Document().FileName(), savedFile);
            EXPECT_EQ(w.windowTitle(), "Glimora V10.0 - chosen.plst");
            RecentFilesRecord recent{};
            LoadRecentFiles(InProgramFolder("CROSSFILE1.DAT"), recent);
            EXPECT_EQ(QString::fromStdString(recent.Entries[0].str()), savedFile);
        }
        if (c.chosen && !c.saved) {
            EXPECT_TRUE(Document().FileName().isEmpty());
        }
        forms.reset();
    }
}

// The question as the Qt dialogs ask it: the warning icon, the program's name as caption, and
// Cancel keeps everything.
TEST_F(MainWindow, SaveQuestionWarns) {
    Start();
    TmainForm& w = Main();
    Document().SetModified(true);
    // With no prompts, the real message box opens; the single-shot timer runs inside its modal
    // loop, records what it shows and clicks Cancel, and the prompts are set back before the
    // checks.
    SetPrompts(nullptr);
    struct Seen {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption, text;
        bool cancel = false;
    } seen;
    QTimer::singleShot(0, &w, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->icon(), box->windowTitle(), box->text(), box->button(QMessageBox::Cancel) != nullptr};
        box->button(QMessageBox::Cancel)->click();
    });
    Find<QAction>("Exit1")->trigger();
    SetPrompts(&prompts);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.caption, "Glimora");
    EXPECT_EQ(seen.text, "Do you want to save the changes before closing?");
    EXPECT_TRUE(seen.cancel);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(Document().IsModified());
    // Cleared so the window can close later without asking.
    Document().SetModified(false);
}

// What an edition leaves out, the window leaves out: without a translation editor there is no
// Edit Language menu and no access-code dialog, without a language file none is read, and the
// editor reset leaves alone the boxes the edition does not reset.
TEST_F(MainWindow, AnEditionWithoutTheTranslationEditor) {
    auto table = std::make_unique<LanguageTableRecord>();
    InitLanguageTable(*table);
    // German text in English slot 0, so reading the file would change the File menu's title.
    SetLanguageString(0, 0, QStringLiteral("Datei"), *table);
    ASSERT_TRUE(SaveLanguageFile(InProgramFolder("MENU.LAG"), nullptr, *table));
    EditionTraits edition = kEdition48;
    // A copy of the 48 edition with no language file, no translation editor and a reset that
    // leaves the text-colour item alone.
    edition.Files.LanguageFile = nullptr;
    edition.Dialogs.TranslationEditor = false;
    edition.Reset = {.TextColourItem = -1};
    Start(edition);
    EXPECT_FALSE(Find<QMenu>("Menu1")->menuAction()->isVisible());
    EXPECT_FALSE(Find<QAction>("Menu1Login")->isVisible());
    EXPECT_EQ(FindDialog<TLanguageForm>("LanguageForm"), nullptr);
    EXPECT_EQ(FindDialog<TdecodeForm>("decodeForm"), nullptr);
    EXPECT_EQ(Find<QMenu>("File1")->title(), "File") << "the file beside the program was not read";

    auto* colour = Find<QComboBox>("ComboBox14");
    auto* crosses = Find<QComboBox>("ComboBox13");
    colour->setCurrentIndex(2);
    crosses->setCurrentIndex(1);
    // A new project leaves both boxes as they were chosen.
    Trigger("NewPlayPorject1");
    EXPECT_EQ(colour->currentIndex(), 2);
    EXPECT_EQ(crosses->currentIndex(), 1);
    Document().SetModified(false);
}

TEST_F(MainWindow, ClosingIsRefusedWhileTheSignsAreBusy) {
    Start();
    TmainForm& w = Main();
    for (LinkState busy : {LinkState::Upload, LinkState::Operation}) {
        // The scope holds the link in the busy state for this pass, so closing is refused and the
        // frame cache is kept.
        SignLink::OperationScope operation(w.Link(), busy);
        ASSERT_TRUE(operation.Started());
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(w.isVisible());
        EXPECT_NE(w.FrameCache(), nullptr);
    }
    EXPECT_TRUE(prompts.questions.empty());
    // Once both scopes have ended, closing succeeds, and no question was asked because the
    // document is unmodified.
    EXPECT_TRUE(w.close());
}

}  // namespace
}  // namespace glimora::test
