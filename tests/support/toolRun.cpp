/*
 * Starts test tools as child processes, sets sanitizer options so that a report ends the tool with
 * kSanitizerExit, and collects each tool's status and output. RunTool is StartTool followed by
 * FinishTool.
 */
#include "support/toolRun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace glimora::test {

std::unique_ptr<QProcess> StartTool(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", QStringLiteral("exitcode=%1:detect_leaks=1").arg(kSanitizerExit));
    env.insert("UBSAN_OPTIONS", QStringLiteral("exitcode=%1:print_stacktrace=1").arg(kSanitizerExit));
    process->setProcessEnvironment(env);
    process->start(program, arguments);
    return process;
}

ToolRun RunTool(const QString& program, const QStringList& arguments) {
    return FinishTool(*StartTool(program, arguments));
}

ToolRun FinishTool(QProcess& process) {
    ToolRun run;
    // A tool still running after 60 s is killed and waited for again, so its status and output are
    // read from an ended process.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.crashed = true;
    }
    // An exit that is not normal, such as one by a signal, also counts as crashed.
    run.crashed = run.crashed || process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool StartEditorOffscreen(QProcess& process, const QString& program, const QString& configDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", configDir);
    env.insert("GLIMORA_SERIAL_PORTS", "");
    process.setProcessEnvironment(env);
    process.start(program, {});
    // This returns false when the editor has not started within 10 s.
    return process.waitForStarted(10000);
}

}  // namespace glimora::test
