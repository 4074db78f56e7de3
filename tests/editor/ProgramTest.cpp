#include "mainWindowFixture.h"
#include "support/fileHelpers.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

namespace glimora::test {
namespace {

using Program = MainWindowFixture;

TEST_F(Program, RunsItsMessageLoopUntilTheMainWindowCloses) {
    QApplication::setQuitOnLastWindowClosed(true);
    forms = std::make_unique<FormSet>(kEdition48);
    TmainForm& w = Main();
    w.show();
    bool tickedBeforeClose = false;
    QTimer::singleShot(300, &w, [&] {
        tickedBeforeClose = w.FirstTick == 0;
        w.close();
    });
    // A window that did not close ends the loop as a failure.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(qApp->exec(), 0);
    QApplication::setQuitOnLastWindowClosed(false);
    EXPECT_TRUE(tickedBeforeClose);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Timer1->isActive());
    const QByteArray ini = ReadFileBytes(SettingsPath());
    EXPECT_TRUE(ini.contains("VKDcom=0") && ini.contains("VKDlangu=0")) << ini.toStdString();
}

TEST(ProgramFile, StartsOffscreenBesideItsAnimations) {
    const QString program = QStringLiteral(GLIMORA_PROGRAM_48);
    const QFileInfo info(program);
    ASSERT_TRUE(info.isExecutable()) << program.toStdString();
    EXPECT_TRUE(QFileInfo(info.dir().filePath("Animations/arrow-right.gif")).isFile());
    EXPECT_TRUE(QFileInfo(info.dir().filePath("Animations/arrow-left.gif")).isFile());

    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("GLIMORA_SERIAL_PORTS", "");
    process.setProcessEnvironment(env);
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(10000));
    // Still running after its start-up and first ticks.
    EXPECT_FALSE(process.waitForFinished(3000)) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);
    process.kill();
    process.waitForFinished(5000);
}

}  // namespace
}  // namespace glimora::test
