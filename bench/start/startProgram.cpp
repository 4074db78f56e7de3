// An edition's program as its main starts it (the application, the font names, the forms, the
// main window shown), run to its first idle moment after the clock's first tick, which opens the
// most recent project.

#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "editor/mainUnit.h"
#include "editor/programMain.h"
#include "editor/projectDocument.h"
#include "imaging/listUnit.h"
#include "platform/gfx/font.h"
#include "platform/programFolder.h"
#include "platform/ui/errorHandler.h"
#include "runToIdle.h"
#include "startProgram.h"

namespace glimora::bench {

int StartProgram(int argc, char** argv, const EditionTraits& edition) {
    const StartOptions options = ParseStartOptions(argc, argv);
    QTemporaryDir empty;
    SetProgramFolder(options.folder != nullptr ? QString::fromLocal8Bit(options.folder) : empty.path());
    GlimoraApplication app(argc, argv);
    gfx::InstallFontSubstitutions();
    FormSet forms(edition);
    TmainForm& window = forms.Main();
    window.show();
    // The start is complete after the clock's first tick, which opens the most recent project.
    auto* clock = window.findChild<QTimer*>(QStringLiteral("Timer1"));
    const bool report = qEnvironmentVariableIsSet("GLIMORA_BENCH_REPORT");
    return RunToIdle(options, clock, [&window, report] {
        // What was opened, to check that the run did what it should.
        if (report) {
            int frames = 0;
            for (int slot = 0; slot < kUnusedSlot; ++slot) frames += window.FrameCache()->FrameCount(slot);
            std::fprintf(stderr, "frames=%d cache_bytes=%zu project=%s\n", frames, window.FrameCache()->UsedBytes(),
                         qPrintable(window.Document().FileName()));
        }
        return true;
    });
}

}  // namespace glimora::bench
