// Paths the window is given that are no project file: a named pipe, a folder or a device is
// refused at once by Open, the recent items and the first tick; a path that no longer exists
// opens as defaults set on the records as they were.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "mainWindowFixture.h"
#include "project/filedata.h"
#include "support/fifoWatch.h"
#include "support/fileHelpers.h"

namespace glimora::test {
namespace {

class ProjectPaths : public MainWindowFixture {
protected:
    // p.plst: a play list of the hour and the date, receiver 5 on.
    void WriteProject() {
        auto project = std::make_unique<PlayProject>();
        SetAllDefaults(*project);
        project->PlayList.Count = 2;
        project->PlayList.Items[0] = {0, kHourCode};
        project->PlayList.Items[1] = {0, kDateCode};
        project->ReceiverTable.Receivers[5].Send = 1;
        ASSERT_TRUE(SaveProject(InProgramFolder("p.plst"), nullptr, *project));
    }
    void WriteRecentFile(const std::vector<QString>& entries) {
        RecentFilesRecord recent{};
        for (size_t i = 0; i < entries.size(); ++i) recent.Entries[i].assign(entries[i].toStdString());
        ASSERT_TRUE(SaveRecentFiles(InProgramFolder("CROSSFILE1.DAT"), nullptr, recent));
    }
    // Starts the window and lets its own timer run the first tick.
    void StartAndWaitForTheFirstTick() {
        Start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Ticked(); }, 5000));
    }
    void ExpectTheOpenProjectStays(const QByteArray& recentBefore) {
        TmainForm& w = Main();
        EXPECT_EQ(Document().FileName(), InProgramFolder("p.plst"));
        EXPECT_EQ(w.windowTitle(), "Glimora V10.0 - p.plst");
        EXPECT_EQ(Project().PlayList.Count, 2);
        EXPECT_EQ(Project().ReceiverTable.Receivers[5].Send, 1);
        EXPECT_EQ(ReadFileBytes(InProgramFolder("CROSSFILE1.DAT")), recentBefore);
    }
};

TEST_F(ProjectPaths, PipeFolderOrDeviceIsRefusedByOpenAndTheRecentItems) {
    WriteProject();
    ASSERT_TRUE(QDir(programDir.path()).mkdir("folder.plst"));
    FifoWatch fifo(InProgramFolder("pipe.plst"));
    ASSERT_TRUE(fifo.Made());
    const QString device = QStringLiteral("/dev/null");
    WriteRecentFile({InProgramFolder("p.plst"), InProgramFolder("pipe.plst"), InProgramFolder("folder.plst"), device});
    StartAndWaitForTheFirstTick();
    ASSERT_EQ(Document().FileName(), InProgramFolder("p.plst"));
    ASSERT_TRUE(prompts.messages.empty());
    const QByteArray recent = ReadFileBytes(InProgramFolder("CROSSFILE1.DAT"));

    struct Case {
        const char* name;
        QString path;
        const char* kind;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"Open, a pipe", InProgramFolder("pipe.plst"), "a named pipe (FIFO)",
         [&] {
             prompts.fileLists = {{InProgramFolder("pipe.plst")}};
             Find<QAction>("OpenPlayPorject1")->trigger();
         }},
        {"Open, a folder", InProgramFolder("folder.plst"), "a folder",
         [&] {
             prompts.fileLists = {{InProgramFolder("folder.plst")}};
             Find<QToolButton>("ToolButton2")->click();
         }},
        {"recent item 2, a pipe", InProgramFolder("pipe.plst"), "a named pipe (FIFO)",
         [&] { Find<QAction>("filename1")->trigger(); }},
        {"recent item 3, a folder", InProgramFolder("folder.plst"), "a folder",
         [&] { Find<QAction>("filename2")->trigger(); }},
        {"recent item 4, a device", device, "a device", [&] { Find<QAction>("filename3")->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.messages.clear();
        c.open();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
        EXPECT_EQ(prompts.messages[0].text,
                  QStringLiteral("Cannot open \"%1\": it is %2, not a file.").arg(c.path, c.kind));
        ExpectTheOpenProjectStays(recent);
    }
    EXPECT_FALSE(fifo.ReaderSeen()) << "the pipe was opened";
}

TEST_F(ProjectPaths, PipeAsTheRecentProjectIsRefusedAtTheFirstTick) {
    FifoWatch fifo(InProgramFolder("pipe.plst"));
    ASSERT_TRUE(fifo.Made());
    WriteRecentFile({InProgramFolder("pipe.plst")});
    StartAndWaitForTheFirstTick();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(
        prompts.messages[0].text,
        QStringLiteral("Cannot open \"%1\": it is a named pipe (FIFO), not a file.").arg(InProgramFolder("pipe.plst")));
    EXPECT_FALSE(fifo.ReaderSeen()) << "the pipe was opened";
    // The program goes on as on a first start.
    EXPECT_TRUE(Document().FileName().isEmpty());
    EXPECT_EQ(Project().OpenCloseTimes.DayMask, 0x7E);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Timer1()->isActive(); }, 1000));
}

// Opening a path that no longer exists sets the defaults on the project as it is: the hour's
// and the date's Extra words (sent in the upload header) and the characters past the lengths of
// emptied strings survive, into the next save.
TEST_F(ProjectPaths, MissingPathKeepsWhatTheDefaultsLeaveAlone) {
    auto project = std::make_unique<PlayProject>();
    SetAllDefaults(*project);
    project->DisplaySettings.Clock[kClockHour].Extra = 1234;
    project->DisplaySettings.Clock[kClockDate].Extra = -5;
    project->DisplaySettings.Texts[0].Text.assign("Hello");
    project->DisplaySettings.Texts[0].Text.clear();
    project->PlayList.Count = 1;
    project->PlayList.Items[0] = {0, kHourCode};
    ASSERT_TRUE(SaveProject(InProgramFolder("p.plst"), nullptr, *project));
    WriteRecentFile({InProgramFolder("p.plst")});
    StartAndWaitForTheFirstTick();
    ASSERT_EQ(Project().DisplaySettings.Clock[kClockHour].Extra, 1234);

    prompts.fileLists = {{InProgramFolder("gone.plst")}};
    Find<QAction>("OpenPlayPorject1")->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u) << "the missing file is named";
    EXPECT_TRUE(prompts.messages[0].text.contains(InProgramFolder("gone.plst")));
    EXPECT_EQ(Document().FileName(), InProgramFolder("gone.plst"));
    EXPECT_EQ(Project().PlayList.Count, 0);
    EXPECT_EQ(Project().DisplaySettings.Clock[kClockHour].Seconds, 3);

    Find<QAction>("SavePlayPorject1")->trigger();
    const QByteArray saved = ReadFileBytes(InProgramFolder("gone.plst"));
    ASSERT_EQ(saved.size(), qsizetype(kProjectFileSize));
    EXPECT_EQ(Int32At(saved, 58716 + 8), 1234);  // the hour's Extra
    EXPECT_EQ(Int32At(saved, 58728 + 8), -5);    // the date's
    const qsizetype text7 = 53984 + 12 + 236 * 7 + 32;
    EXPECT_EQ(uint8_t(saved[text7]), 0);
    EXPECT_EQ(saved.mid(text7 + 1, 5), QByteArray("Hello")) << "record 0's bytes, copied to every text";
}

}  // namespace
}  // namespace glimora::test
