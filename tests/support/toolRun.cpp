#include "support/toolRun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace glimora::test {

ToolRun RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", QStringLiteral("exitcode=%1:detect_leaks=1").arg(kSanitizerExit));
    env.insert("UBSAN_OPTIONS", QStringLiteral("exitcode=%1:print_stacktrace=1").arg(kSanitizerExit));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.crashed = true;
    }
    run.crashed = run.crashed || process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace glimora::test
