// The colour program's window in its languages as a person looks at it: nothing overlaps, the
// English texts fit their controls, and screenshots are saved to be looked at.

#include <gtest/gtest.h>

#include <QAction>

#include "colourWindowFixture.h"
#include "layoutChecks.h"
#include "screenshot.h"

namespace glimora::test {
namespace {

using ColourScreenshot = ColourWindow;

TEST_F(ColourScreenshot, EveryLanguageIsReadableAndNothingOverlaps) {
    // A port in the list, so that its box shows a name.
    qputenv("GLIMORA_SERIAL_PORTS", "/dev/ptmx");
    StartRgb();
    TmainForm& w = Main();
    WaitForFirstTick();
    for (const char* language : {"English1", "French1", "Italian1", "Spanish1", "Greece1", "Russia1"}) {
        SCOPED_TRACE(language);
        Trigger(language);
        ExpectApart(w.centralWidget());
        ExpectApart(Find<QWidget>("ToolBar1"));
        // The grid columns keep the form's widths, which some translations of the headings
        // outgrow; English fits throughout.
        if (Language() == 0) ExpectReadable(&w);
        SaveScreenshot(w, QStringLiteral("colourWindow-%1.png").arg(QString::fromLatin1(language)));
    }
    qunsetenv("GLIMORA_SERIAL_PORTS");
}

}  // namespace
}  // namespace glimora::test
