// The File menu on a running window: the recent-projects list and its menu, New, Open and the
// save question, Save and Save as, failed saves and refused files.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QToolButton>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/controlEvents.h"
#include "controls/mycheckbox.h"
#include "mainWindowFixture.h"
#include "project/filedata.h"
#include "support/fileHelpers.h"

namespace glimora::test {
namespace {

using Entries = std::vector<std::string>;

class ProjectCommands : public MainWindowFixture {
protected:
    // Turns a bare name into its full path in the program folder, as a std::string, which is the
    // form the recent-list entries are compared in. For example, P("p0") is InProgramFolder("p0").
    std::string P(const char* name) const { return InProgramFolder(QString::fromLatin1(name)).toStdString(); }

    // A project file whose play list holds `entries` clock and text items (hour, date, ...) and
    // whose receiver `receiver` is on.
    void WriteProjectFile(const std::string& path, int entries, int receiver = 0) {
        // Starts from SetAllDefaults, so the file differs from a default project only in its play
        // list and in at most one receiver.
        auto project = std::make_unique<PlayProject>();
        SetAllDefaults(*project);
        project->PlayList.Count = entries;
        // Codes count up from kHourCode: entries = 3 gives kHourCode, kHourCode+1 and kHourCode+2
        // in Items[0..2].
        for (int i = 0; i < entries; ++i) project->PlayList.Items[i] = {0, kHourCode + i};
        // Receiver 0 is the default argument and means that no receiver is switched on, so this
        // helper never turns on receiver 0.
        if (receiver > 0) project->ReceiverTable.Receivers[receiver].Send = 1;
        // Being an ASSERT inside a void helper, a failed save only returns from this helper; the
        // calling test goes on and fails later on the missing file.
        ASSERT_TRUE(SaveProject(QString::fromStdString(path), nullptr, *project));
    }
    void WriteRecentFile(const Entries& entries) {
        // Value-initialised, so every slot not given stays empty. An empty string in `entries`
        // also leaves a gap, which the "a gap in the list" case uses.
        RecentFilesRecord recent{};
        for (size_t i = 0; i < entries.size(); ++i) recent.Entries[i].assign(entries[i]);
        ASSERT_TRUE(SaveRecentFiles(InProgramFolder("CROSSFILE1.DAT"), nullptr, recent));
    }
    // The ten entries of CROSSFILE1.DAT as it lies on disk.
    Entries RecentFileEntries() {
        const QByteArray bytes = ReadFileBytes(InProgramFolder("CROSSFILE1.DAT"));
        // An EXPECT rather than an ASSERT, so the entries are still loaded and compared when the
        // size is wrong.
        EXPECT_EQ(bytes.size(), qsizetype(sizeof(RecentFilesRecord)));
        RecentFilesRecord recent{};
        LoadRecentFiles(InProgramFolder("CROSSFILE1.DAT"), recent);
        Entries entries;
        // All ten slots come back, the empty ones as "". That is why every expected list passes
        // through Padded.
        for (const auto& e : recent.Entries) entries.push_back(e.str());
        return entries;
    }
    // The recent-file menu as the user reads it: the visible items' captions, "&&" shown as "&".
    std::vector<QString> RecentMenu() {
        std::vector<QString> shown;
        // Hidden items, such as empty slots, are left out. In the "a gap in the list" case p5 is
        // stored but only p0 and p1 are shown.
        for (int i = 0; i < 10; ++i) {
            QAction* item = Main().findChild<QAction*>(QStringLiteral("filename%1").arg(i));
            // The stored caption doubles "&" so it is not taken as a shortcut mark. The ampersand
            // case expects "1." followed by the path ending in a&b.
            if (item->isVisible())
                shown.push_back(QString(item->text()).replace(QStringLiteral("&&"), QStringLiteral("&")));
        }
        return shown;
    }
    // Starts the window and lets its first tick open the recent project.
    void StartAndTick() {
        Start();
        // Calls the tick handler directly instead of waiting on the timer, so the recent project
        // is already open when this returns.
        Timer1Timer();
    }
    // click() and trigger() run the same handlers a user's click would, without needing mouse
    // events or a visible window.
    void Click(const char* button) { Find<QToolButton>(button)->click(); }
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
};

// Pads the list to the ten entries RecentFileEntries returns. {P("p0")} becomes P("p0") followed
// by nine empty strings.
Entries Padded(Entries entries) {
    entries.resize(10);
    return entries;
}

TEST_F(ProjectCommands, RecentListCases) {
    // 250 x's plus the folder and ".plst" are longer than an entry of the recent file holds. The
    // project still opens under that name, but the list stays byte for byte as it was.
    const std::string longPath = InProgramFolder(QString(250, 'x') + ".plst").toStdString();
    struct Case {
        const char* name;
        Entries before;
        // Runs after the window has started and its first tick has opened the head of `before`.
        std::function<void()> action;
        Entries after;
        std::vector<std::string> menu;  // the captions' paths, "1." .. in order
        bool sameBytes = false;         // the file is written again byte for byte
        std::string missing = {};       // a project opened that does not exist, which is said
    };
    // Each case rewrites its project files and the recent file, and destroys the window at the
    // end, so the cases do not depend on their order.
    const std::vector<Case> cases = {
        {"re-opening entry 3",
         {P("p0"), P("p1"), P("p2"), P("p3"), P("p4"), P("p5")},
         [this] { Trigger("filename3"); },
         {P("p3"), P("p0"), P("p1"), P("p2"), P("p4"), P("p5")},
         {P("p3"), P("p0"), P("p1"), P("p2"), P("p4"), P("p5")}},
        {"an eleventh project",
         {P("p0"), P("p1"), P("p2"), P("p3"), P("p4"), P("p5"), P("p6"), P("p7"), P("p8"), P("p9")},
         [this] {
             // q is never written to disk, so it opens as a missing project and is reported. It
             // still goes to the head of the list, and p9 falls off the tenth slot.
             prompts.fileLists = {{QString::fromStdString(P("q"))}};
             Click("ToolButton2");
         },
         {P("q"), P("p0"), P("p1"), P("p2"), P("p3"), P("p4"), P("p5"), P("p6"), P("p7"), P("p8")},
         {P("q"), P("p0"), P("p1"), P("p2"), P("p3"), P("p4"), P("p5"), P("p6"), P("p7"), P("p8")},
         false,
         P("q")},
        {"a gap in the list",
         {P("p0"), P("p1"), "", "", "", P("p5")},
         [] {},
         {P("p0"), P("p1"), "", "", "", P("p5")},
         {P("p0"), P("p1")},
         true},
        {"saving NEW.PLST",
         {P("p0"), P("p1")},
         [this] {
             // New names the project NEW.PLST in the program folder without writing it. Only the
             // Save that follows writes the file and puts it at the head of the list.
             Click("ToolButton1");
             Click("ToolButton3");
         },
         {P("NEW.PLST"), P("p0"), P("p1")},
         {P("NEW.PLST"), P("p0"), P("p1")}},
        {"saving another project",
         {P("p0"), P("p1")},
         [this] { Click("ToolButton3"); },
         {P("p0"), P("p1")},
         {P("p0"), P("p1")},
         true},
        {"a path longer than the file holds",
         {P("p0"), P("p1")},
         [this, &longPath] {
             prompts.fileLists = {{QString::fromStdString(longPath)}};
             Trigger("OpenPlayPorject1");
             EXPECT_EQ(Document().FileName().toStdString(), longPath);
         },
         {P("p0"), P("p1")},
         {P("p0"), P("p1")},
         true,
         longPath},
        {"a name with an ampersand",
         {P("p0")},
         [this] {
             // a&b does not exist either, so besides testing the caption this case expects the
             // missing-project message naming it.
             prompts.fileLists = {{QString::fromStdString(P("a&b"))}};
             Trigger("OpenPlayPorject1");
         },
         {P("a&b"), P("p0")},
         {P("a&b"), P("p0")},
         false,
         P("a&b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only named entries get a project file, a one-item play list, so that opening them is not
        // reported as missing. Empty slots stay gaps.
        for (const std::string& path : c.before)
            if (!path.empty()) WriteProjectFile(path, 1);
        WriteRecentFile(c.before);
        // Kept for the sameBytes check, which compares the whole file and not just the entries
        // read back.
        const QByteArray bytesBefore = ReadFileBytes(InProgramFolder("CROSSFILE1.DAT"));
        StartAndTick();
        c.action();
        if (c.sameBytes) {
            EXPECT_EQ(ReadFileBytes(InProgramFolder("CROSSFILE1.DAT")), bytesBefore);
        }
        EXPECT_EQ(RecentFileEntries(), Padded(c.after));
        std::vector<QString> expectedMenu;
        // Captions are numbered from 1: entry i is shown as "i+1." followed by its path, e.g. "1."
        // and the path of p3 in the first case.
        for (size_t i = 0; i < c.menu.size(); ++i)
            expectedMenu.push_back(QString::number(i + 1) + "." + QString::fromStdString(c.menu[i]));
        EXPECT_EQ(RecentMenu(), expectedMenu);
        if (c.missing.empty()) {
            EXPECT_TRUE(prompts.messages.empty());
        } else {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_TRUE(prompts.messages[0].text.contains(QString::fromStdString(c.missing)));
        }
        // Clean-up before the next case: messages are cleared, the window is destroyed so the next
        // StartAndTick builds a fresh one, and NEW.PLST is removed so its existence cannot leak
        // into a later case.
        prompts.messages.clear();
        forms.reset();
        QFile::remove(InProgramFolder("NEW.PLST"));
    }
}

TEST_F(ProjectCommands, NewWithAPathAndNoChangesAsksNothing) {
    // Three play items and receiver 7 on, so it can be seen that New empties both.
    WriteProjectFile(P("p.plst"), 3, 7);
    WriteRecentFile({P("p.plst")});
    StartAndTick();
    TmainForm& w = Main();
    ASSERT_EQ(Project().PlayList.Count, 3);
    ASSERT_TRUE(Find<Tmycheckbox>("mycheckbox24")->Checked()) << "the box beside receiver 7";
    // What New keeps.
    Project().AnimationList.Count = 2;
    Project().AnimationList.Records[1].FileName.assign("b.gif");
    Project().BrightList.Periods[2].Hour = 21;
    Project().OpenCloseTimes.Days[3].Times[0] = 9;
    Project().DisplaySettings.Texts[4].Speed = 5;
    // ComboBox3 is moved away from its starting choice 16 so that New's reset is visible.
    // ComboBox4 is set to 0 so that New has to bring it back to the kept ShowCrosses.
    Find<QComboBox>("ComboBox3")->setCurrentIndex(3);
    Find<QComboBox>("ComboBox4")->setCurrentIndex(0);

    Click("ToolButton1");
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(Document().FileName(), InProgramFolder("NEW.PLST"));
    EXPECT_TRUE(w.windowTitle().endsWith("NEW.PLST")) << w.windowTitle().toStdString();
    EXPECT_FALSE(Document().IsModified());
    EXPECT_EQ(Project().PlayList.Count, 0);
    // Receivers are checked from 1 up to kReceiverRecords - 1; slot 0 is not included.
    for (int id = 1; id < kReceiverRecords; ++id) EXPECT_EQ(Project().ReceiverTable.Receivers[id].Send, 0) << id;
    EXPECT_FALSE(Find<Tmycheckbox>("mycheckbox24")->Checked());
    EXPECT_EQ(Project().AnimationList.Count, 2);
    EXPECT_EQ(Project().AnimationList.Records[1].FileName.str(), "b.gif");
    EXPECT_EQ(Project().BrightList.Periods[2].Hour, 21);
    EXPECT_EQ(Project().OpenCloseTimes.Days[3].Times[0], 9);
    EXPECT_EQ(Project().DisplaySettings.Texts[4].Speed, 5);
    // The editors are back at their starting choices.
    EXPECT_EQ(Find<QComboBox>("ComboBox3")->currentIndex(), 16);
    // New keeps the crosses, and their box shows them.
    EXPECT_EQ(Find<QComboBox>("ComboBox4")->currentIndex(), Project().DisplaySettings.ShowCrosses);
    // Nothing was written.
    EXPECT_FALSE(QFile::exists(InProgramFolder("NEW.PLST")));
}

TEST_F(ProjectCommands, NewWithChangesAsksFirst) {
    // The three answers to the save question: Yes saves and then replaces the project, No replaces
    // it without saving, and Cancel keeps everything. `written` is read back from p.plst, which
    // holds 2 items on disk against 1 in the edit.
    struct Case {
        const char* name;
        Prompts::Answer answer;
        bool replaced;
        bool written;
    };
    for (const Case& c : {Case{"yes", Prompts::Answer::Yes, true, true}, Case{"no", Prompts::Answer::No, true, false},
                          Case{"cancel", Prompts::Answer::Cancel, false, false}}) {
        SCOPED_TRACE(c.name);
        WriteProjectFile(P("p.plst"), 2);
        WriteRecentFile({P("p.plst")});
        StartAndTick();
        Project().PlayList.Count = 1;
        // Setting Count directly does not mark the document, so it is marked by hand to make New
        // ask.
        Document().SetModified(true);
        // `prompts` outlives each window, so questions left over from the previous iteration are
        // cleared before counting.
        prompts.questions.clear();
        prompts.answers = {c.answer};

        Click("ToolButton1");
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_EQ(prompts.questions[0].text, "Do you want to save the changes before closing?");
        EXPECT_EQ(Document().FileName(), c.replaced ? InProgramFolder("NEW.PLST") : InProgramFolder("p.plst"));
        EXPECT_EQ(Project().PlayList.Count, c.replaced ? 0 : 1);
        EXPECT_EQ(Document().IsModified(), !c.replaced);
        PlayProject onDisk{};
        ASSERT_EQ(LoadProject(InProgramFolder("p.plst"), onDisk).Outcome, LoadOutcome::Loaded);
        EXPECT_EQ(onDisk.PlayList.Count, c.written ? 1 : 2);
        // Destroys the window so the next iteration starts a new one from the rewritten files.
        forms.reset();
    }
}

TEST_F(ProjectCommands, OpenWithUnsavedChanges) {
    WriteProjectFile(P("p.plst"), 2);
    WriteProjectFile(P("q.plst"), 5, 9);
    WriteRecentFile({P("p.plst")});
    StartAndTick();
    TmainForm& w = Main();
    Project().PlayList.Count = 1;
    Project().ReceiverTable.Receivers[4].Send = 1;
    Document().SetModified(true);
    const QByteArray before = ReadFileBytes(InProgramFolder("p.plst"));

    // No, then the dialog is cancelled: everything stays as it was, changes included.
    prompts.answers = {Prompts::Answer::No};
    // One empty selection stands for a cancelled file dialog. dialogTitles counts the dialogs
    // shown, questions counts the save questions.
    prompts.fileLists = {{}};
    Trigger("OpenPlayPorject1");
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.dialogTitles.size(), 1u);
    EXPECT_EQ(Document().FileName(), InProgramFolder("p.plst"));
    EXPECT_EQ(Project().PlayList.Count, 1);
    EXPECT_EQ(Project().ReceiverTable.Receivers[4].Send, 1);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(ReadFileBytes(InProgramFolder("p.plst")), before);

    // Cancel: no dialog at all.
    prompts.answers = {Prompts::Answer::Cancel};
    Click("ToolButton2");
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(prompts.dialogTitles.size(), 1u);
    EXPECT_TRUE(Document().IsModified());

    // Yes writes the changes first, then the chosen project opens.
    prompts.answers = {Prompts::Answer::Yes};
    // Two files are returned from the dialog. q.plst, the first, is the one that opens, and the
    // recent list then reads q before p.
    prompts.fileLists = {{InProgramFolder("q.plst"), InProgramFolder("p.plst")}};
    Trigger("OpenPlayPorject1");
    PlayProject saved{};
    ASSERT_EQ(LoadProject(InProgramFolder("p.plst"), saved).Outcome, LoadOutcome::Loaded);
    EXPECT_EQ(saved.PlayList.Count, 1);
    EXPECT_EQ(saved.ReceiverTable.Receivers[4].Send, 1);
    EXPECT_EQ(Document().FileName(), InProgramFolder("q.plst"));
    EXPECT_EQ(w.windowTitle(), "Glimora V10.0 - q.plst");
    EXPECT_EQ(Project().PlayList.Count, 5);
    // Receiver 4 is off and receiver 9 is on, which shows that q's receivers replaced the edited
    // ones rather than mixing with them.
    EXPECT_EQ(Project().ReceiverTable.Receivers[4].Send, 0);
    EXPECT_EQ(Project().ReceiverTable.Receivers[9].Send, 1);
    EXPECT_FALSE(Document().IsModified());
    EXPECT_EQ(RecentFileEntries(), Padded({P("q.plst"), P("p.plst")}));
    EXPECT_TRUE(prompts.messages.empty());
}

// No discards the edit: the window moves to q.plst and p.plst on disk still holds its 2 items.
TEST_F(ProjectCommands, RecentItemAsksFirstAndNoDropsTheChanges) {
    WriteProjectFile(P("p.plst"), 2);
    WriteProjectFile(P("q.plst"), 4);
    WriteRecentFile({P("p.plst"), P("q.plst")});
    StartAndTick();
    Project().PlayList.Count = 1;
    Document().SetModified(true);
    prompts.answers = {Prompts::Answer::No};
    Trigger("filename1");
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(Document().FileName(), InProgramFolder("q.plst"));
    EXPECT_EQ(Project().PlayList.Count, 4);
    EXPECT_FALSE(Document().IsModified());
    PlayProject onDisk{};
    ASSERT_EQ(LoadProject(InProgramFolder("p.plst"), onDisk).Outcome, LoadOutcome::Loaded);
    EXPECT_EQ(onDisk.PlayList.Count, 2);
}

TEST_F(ProjectCommands, SaveWithoutAPathIsSaveAs) {
    Start();
    TmainForm& w = Main();
    ASSERT_TRUE(Document().FileName().isEmpty());
    Project().PlayList.Count = 1;
    Project().PlayList.Items[0] = {0, kDateCode};
    Document().SetModified(true);

    // A cancelled dialog changes nothing.
    prompts.fileNames = {QString()};
    Click("ToolButton3");
    ASSERT_EQ(prompts.dialogTitles.size(), 1u);
    EXPECT_EQ(prompts.dialogTitles[0], "Save Play Project");
    EXPECT_TRUE(Document().FileName().isEmpty());
    EXPECT_TRUE(Document().IsModified());

    prompts.fileNames = {InProgramFolder("chosen.plst")};
    // The menu's Save also goes through the dialog when there is no name, so the dialog count
    // reaches 2.
    Trigger("SavePlayPorject1");
    EXPECT_EQ(prompts.dialogTitles.size(), 2u);
    EXPECT_EQ(Document().FileName(), InProgramFolder("chosen.plst"));
    EXPECT_EQ(w.windowTitle(), "Glimora V10.0 - chosen.plst");
    EXPECT_FALSE(Document().IsModified());
    PlayProject onDisk{};
    ASSERT_EQ(LoadProject(InProgramFolder("chosen.plst"), onDisk).Outcome, LoadOutcome::Loaded);
    EXPECT_EQ(onDisk.PlayList.Items[0].Code, kDateCode);
    EXPECT_EQ(RecentFileEntries(), Padded({P("chosen.plst")}));
    EXPECT_TRUE(prompts.messages.empty());
}

// Nobody may create files in /proc, not even the superuser the tests may run as.
TEST_F(ProjectCommands, FailedSaveShowsWhyAndKeepsTheChanges) {
    const QString unwritable = QStringLiteral("/proc/glimora-project.plst");
    WriteProjectFile(P("p.plst"), 2);
    WriteRecentFile({P("p.plst")});
    StartAndTick();
    TmainForm& w = Main();
    const QByteArray recent = ReadFileBytes(InProgramFolder("CROSSFILE1.DAT"));

    // Save as into the folder: the name is not taken.
    Document().SetModified(true);
    // Save as aimed at /proc fails. The error names the file, while the document keeps its old
    // name, title and changes, and the recent file is untouched.
    prompts.fileNames = {unwritable};
    Trigger("SavePlayPorjectAs1");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_TRUE(prompts.messages[0].text.startsWith("Cannot save \"" + unwritable + "\""))
        << prompts.messages[0].text.toStdString();
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(Document().FileName(), InProgramFolder("p.plst"));
    EXPECT_EQ(w.windowTitle(), "Glimora V10.0 - p.plst");
    EXPECT_EQ(ReadFileBytes(InProgramFolder("CROSSFILE1.DAT")), recent);

    // Save to a project whose folder cannot be written.
    Document().SetFileName(unwritable);
    Click("ToolButton3");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(ReadFileBytes(InProgramFolder("CROSSFILE1.DAT")), recent);

    // The save question's Yes that fails replaces nothing.
    prompts.answers = {Prompts::Answer::Yes};
    Trigger("NewPlayPorject1");
    EXPECT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(Document().FileName(), unwritable);
    EXPECT_EQ(Project().PlayList.Count, 2);
    EXPECT_TRUE(Document().IsModified());
}

TEST_F(ProjectCommands, RefusedFileLeavesTheCurrentProject) {
    WriteProjectFile(P("p.plst"), 2, 5);
    // 100 bytes of 'x' are refused as a project file.
    WriteFileBytes(InProgramFolder("shorplst"), QByteArray(100, 'x'));
    WriteRecentFile({P("p.plst")});
    StartAndTick();
    TmainForm& w = Main();
    const QByteArray recent = ReadFileBytes(InProgramFolder("CROSSFILE1.DAT"));

    prompts.fileLists = {{InProgramFolder("shorplst")}};
    Trigger("OpenPlayPorject1");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains("is not a project file")) << prompts.messages[0].text.toStdString();
    EXPECT_EQ(Document().FileName(), InProgramFolder("p.plst"));
    EXPECT_EQ(w.windowTitle(), "Glimora V10.0 - p.plst");
    EXPECT_EQ(Project().PlayList.Count, 2);
    EXPECT_EQ(Project().ReceiverTable.Receivers[5].Send, 1);
    EXPECT_EQ(ReadFileBytes(InProgramFolder("CROSSFILE1.DAT")), recent);
}

TEST_F(ProjectCommands, RefusedRecentProjectAtStartGivesAFreshProject) {
    WriteFileBytes(InProgramFolder("shorplst"), QByteArray(100, 'x'));
    WriteRecentFile({P("shorplst")});
    StartAndTick();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(Document().FileName().isEmpty());
    // With no project open the title ends in a bare space. CrossColours being 1 shows the defaults
    // were loaded.
    EXPECT_EQ(Main().windowTitle(), "Glimora V10.0 ");
    EXPECT_EQ(Project().DisplaySettings.CrossColours, 1) << "the defaults are in place";
    EXPECT_EQ(Project().PlayList.Count, 0);
}

// A project file whose two schedules differ from the defaults and from those of other seeds.
QByteArray WriteScheduleProject(const QString& path, int seed) {
    auto project = std::make_unique<PlayProject>();
    SetAllDefaults(*project);
    // Values are wrapped into the ranges 0..23, 0..59 and 0..3. For example, period 0 is {3, 21,
    // 3} for seed 3 and {11, 17, 3} for seed 11.
    for (int i = 0; i < 4; ++i) project->BrightList.Periods[i] = {(seed + i) % 24, (seed * 7 + i) % 60, (seed + i) % 4};
    project->OpenCloseTimes.DisplayWhenClosed = uint8_t(seed & 1);
    // The day mask keeps seven bits: seed 3 gives 15 and seed 11 gives 55.
    project->OpenCloseTimes.DayMask = (seed * 5) & 0x7F;
    for (int d = 0; d < 7; ++d)
        for (int k = 0; k < 8; ++k)
            project->OpenCloseTimes.Days[d].Times[k] = k % 2 == 0 ? (seed + d + k) % 24 : (seed * 3 + d + k) % 60;
    EXPECT_TRUE(SaveProject(path, nullptr, *project));
    return ReadFileBytes(path);
}

// The open/close schedule and the brightness list: the file's first bytes.
QByteArray Schedules(const QByteArray& file) { return file.left(qsizetype(offsetof(PlayProject, PlayList))); }

// However a project comes in, the schedule dialogs show it, so the next save writes its
// schedules and not those of the project before or the dialogs' empty start.
TEST_F(ProjectCommands, SaveKeepsTheSchedulesOfTheProjectShown) {
    const QByteArray first = WriteScheduleProject(InProgramFolder("first.plst"), 3);
    const QByteArray second = WriteScheduleProject(InProgramFolder("second.plst"), 11);
    // A precondition: if both seeds gave the same schedules, the Open step could not tell the
    // projects apart.
    ASSERT_NE(Schedules(first), Schedules(second));
    WriteRecentFile({P("first.plst")});
    StartAndTick();
    // Save rewrites first.plst from what the dialogs hold, so matching schedules show the recent
    // project reached them.
    Click("ToolButton3");
    EXPECT_EQ(Schedules(ReadFileBytes(InProgramFolder("first.plst"))), Schedules(first)) << "the recent project";

    prompts.fileLists = {{InProgramFolder("second.plst")}};
    Click("ToolButton2");
    Click("ToolButton3");
    EXPECT_EQ(Schedules(ReadFileBytes(InProgramFolder("second.plst"))), Schedules(second)) << "Open";

    // New keeps the schedules, so NEW.PLST must carry second's schedules and not the defaults.
    Click("ToolButton1");
    Click("ToolButton3");
    EXPECT_EQ(Schedules(ReadFileBytes(InProgramFolder("NEW.PLST"))), Schedules(second)) << "New keeps the schedules";

    // A recent project that is refused at start: the defaults.
    forms.reset();
    WriteFileBytes(InProgramFolder("short.plst"), QByteArray(100, 'x'));
    WriteRecentFile({P("short.plst")});
    StartAndTick();
    // A refused start leaves no file name, so Save asks for one, which is fresh.plst.
    prompts.fileNames = {InProgramFolder("fresh.plst")};
    Click("ToolButton3");
    auto defaults = std::make_unique<PlayProject>();
    SetAllDefaults(*defaults);
    EXPECT_EQ(Schedules(ReadFileBytes(InProgramFolder("fresh.plst"))),
              Schedules(QByteArray(reinterpret_cast<const char*>(defaults.get()), qsizetype(sizeof(PlayProject)))));
}

// A missing project opens as defaults under its name, at the head of the recent list, and the
// user is told which file is gone: the recent project at start-up, then one chosen with Open.
TEST_F(ProjectCommands, MissingProjectOpensAsDefaultsUnderItsNameAndSaysSo) {
    // Neither file is written, so the start-up finds p.plst missing and warns.
    WriteRecentFile({P("p.plst"), P("q.plst")});
    StartAndTick();
    EXPECT_EQ(Document().FileName(), InProgramFolder("p.plst"));
    EXPECT_TRUE(Main().windowTitle().endsWith("p.plst"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Warning);
    EXPECT_EQ(prompts.messages[0].text, "The project \"" + InProgramFolder("p.plst") +
                                            "\" no longer exists. A new project of default settings starts "
                                            "under its name.");

    // gone.plst opens as defaults (Parking.Speed 4), unmodified, at the head of the list, and is
    // not written.
    prompts.fileLists = {{InProgramFolder("gone.plst")}};
    Trigger("OpenPlayPorject1");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[1].text.contains("\"" + InProgramFolder("gone.plst") + "\""));
    EXPECT_EQ(Document().FileName(), InProgramFolder("gone.plst"));
    EXPECT_FALSE(Document().IsModified());
    EXPECT_EQ(Project().AnimationList.Parking.Speed, 4);
    EXPECT_EQ(RecentFileEntries(), Padded({P("gone.plst"), P("p.plst"), P("q.plst")}));
    EXPECT_FALSE(QFile::exists(InProgramFolder("gone.plst"))) << "nothing written until a save";

    // A project that is there says nothing.
    WriteProjectFile(P("q.plst"), 1);
    Trigger("filename2");
    EXPECT_EQ(Document().FileName(), InProgramFolder("q.plst"));
    EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(ProjectCommands, BrokenAnimationIsReportedAndTheRestStillOpens) {
    // Only a.bmp and c.bmp are created, as 20x10 green BMPs; missing.bmp never exists.
    for (const char* name : {"a.bmp", "c.bmp"}) {
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::green);
        ASSERT_TRUE(picture.save(InProgramFolder(QStringLiteral("Animations/") + name), "BMP"));
    }
    auto project = std::make_unique<PlayProject>();
    SetAllDefaults(*project);
    project->AnimationList.Count = 3;
    const char* names[] = {"a.bmp", "missing.bmp", "c.bmp"};
    for (int i = 0; i < 3; ++i) {
        project->AnimationList.Records[i].FileName.assign(names[i]);
        project->AnimationList.Records[i].Select = 1;
        project->PlayList.Items[i] = {0, i};
    }
    project->PlayList.Count = 3;
    ASSERT_TRUE(SaveProject(InProgramFolder("p.plst"), nullptr, *project));
    WriteRecentFile({P("p.plst")});

    StartAndTick();
    // Frames are counted only after decoding has finished.
    WaitForDecoding();
    EXPECT_EQ(Document().FileName(), InProgramFolder("p.plst"));
    EXPECT_EQ(Project().PlayList.Count, 3);
    // One frame for each still picture and none for the missing one, so the project opens without
    // it.
    EXPECT_EQ(Main().FrameCache()->FrameCount(0), 1);
    EXPECT_EQ(Main().FrameCache()->FrameCount(1), 0);
    EXPECT_EQ(Main().FrameCache()->FrameCount(2), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The message names the broken animation only, not the ones that loaded.
    EXPECT_TRUE(prompts.messages[0].text.contains("missing.bmp")) << prompts.messages[0].text.toStdString();
    EXPECT_FALSE(prompts.messages[0].text.contains("c.bmp")) << prompts.messages[0].text.toStdString();
}

// The document says when its modified state changes, and only then: an edit marks it once, a
// save and New clear it.
TEST_F(ProjectCommands, TheDocumentSaysWhenItsModifiedStateChanges) {
    StartAndTick();
    // Each notice carries the new modified state as its first argument.
    const QSignalSpy notices(&Document(), &ProjectDocument::ModifiedChanged);
    // Collects the states in the order they were sent, e.g. {true, false} after one edit and one
    // save.
    const auto said = [&notices] {
        std::vector<bool> states;
        for (const QList<QVariant>& notice : notices) states.push_back(notice.at(0).toBool());
        return states;
    };
    ::glimora::test::Click(Find<QWidget>("mycheckbox14"));
    ::glimora::test::Click(Find<QWidget>("mycheckbox15"));
    // The second click edits a project that is already modified, so no second notice follows.
    EXPECT_EQ(said(), std::vector<bool>{true}) << "a second edit of a modified project says nothing";

    prompts.fileNames.push_back(InProgramFolder("saved.plst"));
    // Save as clears the mark and says so once.
    Trigger("SavePlayPorjectAs1");
    EXPECT_EQ(said(), (std::vector<bool>{true, false}));

    ::glimora::test::Click(Find<QWidget>("mycheckbox16"));
    // A new edit marks the project again. New with No then clears it without saving, giving four
    // notices in all.
    prompts.answers = {Prompts::Answer::No};
    Trigger("NewPlayPorject1");
    EXPECT_EQ(said(), (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(Document().IsModified());
}

}  // namespace
}  // namespace glimora::test
