// A file left out while it is decoded, or the window closed meanwhile, in the real program as
// its main runs it (ProgramMain, the process's end included):
//
//   bench_leaveout 48|96|48c DIR FILE untick|delete|close|exit [MS]
//
// DIR is a program folder whose Animations/ holds FILE: a project of the edition's playing FILE
// alone is written there, as the recent project the program opens at start. untick unticks the
// file MS (100 by default) into the open's
// decoding; delete, once the open is over, unticks it, double-clicks its row and MS into that
// decoding deletes its record; close and exit close the window by its title bar, or by Exit, MS
// into the open's decoding. Prints "longest_stall_ms=…", the longest stretch from the action on
// in which the window's loop did not run (until a second after the decodings ended, or the
// loop's end). close and exit also print "closed_at_ns=…", CLOCK_REALTIME when the close was
// asked, for the caller to set against the process's end (leaveOut.sh).

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controls/mycheckbox.h"
#include "editions/colour/editionRgb.h"
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "editor/mainUnit.h"
#include "editor/programMain.h"
#include "editor/projectDocument.h"
#include "platform/programFolder.h"
#include "project/filedata.h"
#include "project/projectModel.h"

namespace glimora::bench {
namespace {

// The longest stretch in which the loop did not run, from when it is started: a timer that is
// always due, and the longest time between two of its timeouts.
class Stalls : public QObject {
public:
    explicit Stalls(std::function<void()> beat) : beat_(std::move(beat)) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = since_.nsecsElapsed();
            if (watching_ && now - last_ > longest_) longest_ = now - last_;
            last_ = now;
            beat_();
        });
        since_.start();
        timer_.start();
    }
    void Watch() {
        watching_ = true;
        last_ = since_.nsecsElapsed();
    }
    void Print() const {
        std::printf("longest_stall_ms=%.1f\n", double(longest_) / 1e6);
        std::fflush(stdout);
    }
    qint64 Now() const { return since_.nsecsElapsed(); }

private:
    std::function<void()> beat_;
    QTimer timer_;
    QElapsedTimer since_;
    bool watching_ = false;
    qint64 last_ = 0, longest_ = 0;
};

struct Run {
    std::string action;
    qint64 afterNs = 100'000'000;
};
Run run;
Stalls* stalls = nullptr;

TmainForm* Window() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<TmainForm*>(widget)) return window;
    return nullptr;
}

QTableWidget* Grid(TmainForm& window) { return window.findChild<QTableWidget*>(QStringLiteral("StringGrid1")); }
QPoint FirstRow(QTableWidget* grid) { return grid->visualRect(grid->model()->index(0, 1)).center(); }

void Close(TmainForm& window) {
    // Nothing is to be saved: the close asks nothing.
    window.Document().SetModified(false);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("closed_at_ns=%lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
    if (run.action == "exit")
        window.findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
    else
        window.close();
}

// What the run does at each turn of the loop: the window's state moves it on.
void Drive() {
    TmainForm* window = Window();
    if (window == nullptr) return;
    enum class Step { Open, Preview, Decoding, Left, Over, Done };
    static Step step = Step::Open;
    static qint64 started = 0, over = 0;
    const bool decoding = window->Decoding();
    switch (step) {
        case Step::Open:
            if (stalls->Now() > 60'000'000'000) {
                std::fprintf(stderr, "the project did not open\n");
                QCoreApplication::exit(1);
                return;
            }
            if (!decoding) return;
            if (run.action == "delete") {
                step = Step::Preview;
                return;
            }
            started = stalls->Now();
            step = Step::Decoding;
            return;
        case Step::Preview:
            // The open over, the file is unticked and previewed.
            if (decoding) return;
            QTest::mouseClick(window->Tagged<Tmycheckbox>(1), Qt::LeftButton);
            QTest::mouseDClick(Grid(*window)->viewport(), Qt::LeftButton, {}, FirstRow(Grid(*window)));
            started = stalls->Now();
            step = Step::Decoding;
            return;
        case Step::Decoding:
            if (stalls->Now() - started < run.afterNs) return;
            step = Step::Left;
            stalls->Watch();
            if (run.action == "untick") {
                QTest::mouseClick(window->Tagged<Tmycheckbox>(1), Qt::LeftButton);
            } else if (run.action == "delete") {
                QTest::mouseClick(Grid(*window)->viewport(), Qt::LeftButton, {}, FirstRow(Grid(*window)));
                QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("Deletebmp")), Qt::LeftButton);
            } else {
                Close(*window);
            }
            return;
        case Step::Left:
            if (decoding) return;
            over = stalls->Now();
            step = Step::Over;
            return;
        case Step::Over:
            if (stalls->Now() - over < 1'000'000'000) return;
            step = Step::Done;
            stalls->Print();
            // The project changed on the way; nothing is to be saved.
            window->Document().SetModified(false);
            window->close();
            return;
        case Step::Done:
            return;
    }
}

// A project of the edition playing `file` alone, in `folder`, and the edition's recent list naming
// it first.
bool WriteProject(const EditionTraits& edition, const QString& folder, const QString& file) {
    const std::unique_ptr<ProjectModel> project = edition.Hooks.MakeProject();
    project->SetAllDefaults();
    project->StartAnimation(0, file.toStdString());
    project->AnimationCount() = 1;
    project->Animation(0).Select = 1;
    project->AppendPlayItem(0);
    const QString path = QDir(folder).filePath(QStringLiteral("leave.plst"));
    Notice error;
    RecentFilesRecord recent{};
    const QByteArray name = QFile::encodeName(path);
    MoveToFrontOfRecentFiles(recent, std::string_view(name.constData(), size_t(name.size())));
    if (project->Save(path, &error) &&
        SaveRecentFiles(QDir(folder).filePath(QString::fromLatin1(edition.Files.RecentFiles)), &error, recent))
        return true;
    std::fprintf(stderr, "cannot write the project: %s\n", qPrintable(error.Text()));
    return false;
}

// Made with the application, before its loop runs.
void Start() {
    stalls = new Stalls(Drive);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        if (run.action == "close" || run.action == "exit") stalls->Print();
    });
}

}  // namespace
}  // namespace glimora::bench

int main(int argc, char** argv) {
    using namespace glimora;
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s 48|96|48c DIR FILE untick|delete|close|exit [MS]\n", argv[0]);
        return 2;
    }
    const EditionTraits& edition = std::strcmp(argv[1], "96") == 0    ? kEdition96
                                   : std::strcmp(argv[1], "48c") == 0 ? kEditionRgb
                                                                      : kEdition48;
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (!bench::WriteProject(edition, folder, QString::fromLocal8Bit(argv[3]))) return 1;
    SetProgramFolder(folder);
    bench::run.action = argv[4];
    if (argc > 5) bench::run.afterNs = std::atoll(argv[5]) * 1'000'000;
    qAddPreRoutine(bench::Start);
    // The program's own arguments: none.
    int programArgc = 1;
    return ProgramMain(programArgc, argv, edition);
}
