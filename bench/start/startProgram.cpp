// An edition's program as its main starts it (the application, the font names, the forms, the
// main window shown), run to its first idle moment after the clock's first tick, which opens the
// most recent project, and the decoding of that project's animations.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "editor/mainUnit.h"
#include "editor/programMain.h"
#include "editor/projectDocument.h"
#include "imaging/decodingPool.h"
#include "imaging/listUnit.h"
#include "platform/gfx/font.h"
#include "platform/programFolder.h"
#include "platform/ui/errorHandler.h"
#include "runToIdle.h"
#include "startProgram.h"

namespace glimora::bench {

int StartProgram(int argc, char** argv, const EditionTraits& edition) {
    QElapsedTimer since;
    since.start();
    const StartOptions options = ParseStartOptions(argc, argv);
    ShareDecodingHeaps();
    QTemporaryDir empty;
    SetProgramFolder(options.folder != nullptr ? QString::fromLocal8Bit(options.folder) : empty.path());
    GlimoraApplication app(argc, argv);
    gfx::InstallFontSubstitutions();
    const qint64 application = since.nsecsElapsed();
    FormSet forms(edition);
    const qint64 made = since.nsecsElapsed();
    TmainForm& window = forms.Main();
    window.show();
    const qint64 shown = since.nsecsElapsed();
    // The start is complete after the clock's first tick, which opens the most recent project,
    // once its animations are decoded.
    auto* clock = window.findChild<QTimer*>(QStringLiteral("Timer1"));
    const bool report = qEnvironmentVariableIsSet("GLIMORA_BENCH_REPORT");
    return RunToIdle(
        options, &window, clock,
        [&, report] {
            if (window.Decoding()) return false;
            // What was opened, to check that the run did what it should, and where the time went
            // (milliseconds from main: the application, the forms made, the window shown, the
            // clock's first tick).
            if (report) {
                std::fprintf(stderr, "application_ms=%.1f forms_ms=%.1f shown_ms=%.1f first_tick_ms=%.1f\n",
                             double(application) / 1e6, double(made) / 1e6, double(shown) / 1e6,
                             double(since.nsecsElapsed()) / 1e6);
                int frames = 0;
                for (int slot = 0; slot < kUnusedSlot; ++slot) frames += window.FrameCache()->FrameCount(slot);
                std::fprintf(stderr, "frames=%d cache_bytes=%zu project=%s\n", frames, window.FrameCache()->UsedBytes(),
                             qPrintable(window.Document().FileName()));
            }
            return true;
        },
        since.nsecsElapsed());
}

}  // namespace glimora::bench
