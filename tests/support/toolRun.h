#pragma once
// Runs a test tool as a separate program, with sanitizer reports turned into their own exit
// status, and collects what it printed.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace glimora::test {

// Sanitizer reports end a tool with this status, apart from its own 1 and 2.
inline constexpr int kSanitizerExit = 86;

struct ToolRun {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// Runs the program to its end (at most a minute).
ToolRun RunTool(const QString& program, const QStringList& arguments);

// The two halves of RunTool, for running several tools at once: starts the program, then waits
// for it (at most a minute; a tool still running then is killed and counts as crashed).
std::unique_ptr<QProcess> StartTool(const QString& program, const QStringList& arguments);
ToolRun FinishTool(QProcess& process);

// Starts one of the editors on the offscreen platform as a user would, its settings in
// `configDir` and no serial port listed, and waits until it has started.
bool StartEditorOffscreen(QProcess& process, const QString& program, const QString& configDir);

}  // namespace glimora::test
