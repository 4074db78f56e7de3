#include "controls/controlEvents.h"
#include "controls/mycheckbox.h"
#include "mainWindowFixture.h"
#include "project/filedata.h"
#include "support/fileHelpers.h"
#include "support/toolRun.h"

#include <QAction>
#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace glimora::test {
namespace {

using Program = MainWindowFixture;

TEST_F(Program, RunsItsMessageLoopUntilTheMainWindowCloses) {
    QApplication::setQuitOnLastWindowClosed(true);
    forms = std::make_unique<FormSet>(kEdition48);
    TmainForm& w = Main();
    const QSignalSpy ticks(Timer1(), &QTimer::timeout);
    w.show();
    bool tickedBeforeClose = false;
    QTimer::singleShot(300, &w, [&] {
        tickedBeforeClose = !ticks.isEmpty();
        w.close();
    });
    // A window that did not close ends the loop as a failure. The guard dies with the test, so
    // it cannot end a later test's event loop in the same process.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(3); });
    guard.start(20000);
    EXPECT_EQ(qApp->exec(), 0);
    QApplication::setQuitOnLastWindowClosed(false);
    EXPECT_TRUE(tickedBeforeClose);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(Timer1()->isActive());
    const QByteArray ini = ReadFileBytes(SettingsPath());
    EXPECT_TRUE(ini.contains("VKDcom=0") && ini.contains("VKDlangu=0")) << ini.toStdString();
}

// The project of defaults, as a file, with `edit` applied.
QByteArray DefaultProjectFile(const QString& path, const std::function<void(PlayProject&)>& edit = {}) {
    auto project = std::make_unique<PlayProject>();
    SetAllDefaults(*project);
    if (edit) edit(*project);
    EXPECT_TRUE(SaveProject(path, nullptr, *project));
    return ReadFileBytes(path);
}

// A first start (empty program folder, no settings, no recent project): the forms are made as
// the program makes them, the clock ticks, and the first save, however it is asked for, writes
// the project of defaults, the schedules' open days among them.
TEST_F(Program, FirstSaveOfAFirstStartWritesTheDefaults) {
    enum class Route { SaveAs, SaveWithoutName, CloseQuestion };
    for (Route route : {Route::SaveAs, Route::SaveWithoutName, Route::CloseQuestion}) {
        SCOPED_TRACE(int(route));
        // Each start is a first one: no recent list, no settings.
        QFile::remove(InProgramFolder("CROSSFILE1.DAT"));
        QFile::remove(SettingsPath());
        forms = std::make_unique<FormSet>(kEdition48);
        TmainForm& w = Main();
        const QSignalSpy ticks(Timer1(), &QTimer::timeout);
        w.show();
        for (int i = 0; i < 100 && ticks.isEmpty(); ++i) QTest::qWait(10);
        ASSERT_FALSE(ticks.isEmpty());
        ASSERT_TRUE(Document().FileName().isEmpty());

        const QString file = InProgramFolder(QStringLiteral("first%1.plst").arg(int(route)));
        prompts.fileNames.push_back(file);
        QByteArray expected;
        switch (route) {
            case Route::SaveAs:
                Find<QAction>("SavePlayPorjectAs1")->trigger();
                expected = DefaultProjectFile(InProgramFolder("expected.plst"));
                break;
            case Route::SaveWithoutName:
                Find<QToolButton>("ToolButton3")->click();
                expected = DefaultProjectFile(InProgramFolder("expected.plst"));
                break;
            case Route::CloseQuestion:
                // An edit that leaves the schedules alone, then Yes to the question.
                Click(Find<Tmycheckbox>("mycheckbox19"));
                prompts.answers.push_back(Prompts::Answer::Yes);
                EXPECT_TRUE(w.close());
                expected = DefaultProjectFile(InProgramFolder("expected.plst"),
                                              [](PlayProject& p) { p.ReceiverTable.Receivers[1].Send = 1; });
                break;
        }
        const QByteArray saved = ReadFileBytes(file);
        ASSERT_EQ(saved.size(), qsizetype(kProjectFileSize));
        EXPECT_EQ(uint8_t(saved[4]), 0x7E) << "the days the sign opens: Monday to Saturday";
        EXPECT_TRUE(saved == expected);
        forms.reset();
    }
}

// Each program of the tree starts and keeps running.
TEST(ProgramFile, EachStartsOffscreenBesideItsAnimations) {
    for (const char* path : {GLIMORA_PROGRAM_48, GLIMORA_PROGRAM_96}) {
        const QString program = QString::fromLocal8Bit(path);
        SCOPED_TRACE(program.toStdString());
        const QFileInfo info(program);
        ASSERT_TRUE(info.isExecutable());
        EXPECT_TRUE(QFileInfo(info.dir().filePath("Animations/arrow-right.gif")).isFile());
        EXPECT_TRUE(QFileInfo(info.dir().filePath("Animations/arrow-left.gif")).isFile());

        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        QProcess process;
        ASSERT_TRUE(StartEditorOffscreen(process, program, config.path()));
        // Still running after its start-up and first ticks.
        EXPECT_FALSE(process.waitForFinished(3000)) << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.state(), QProcess::Running);
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace
}  // namespace glimora::test
