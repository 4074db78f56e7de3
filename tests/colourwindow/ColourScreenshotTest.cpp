// The colour program's windows in its six languages, with its built-in texts, as a person looks
// at them: every window and dialog, opened as the user opens it, shows its whole texts and
// nothing covers them. Screenshots in Greek and Russian are saved to be looked at, and their
// pixels are checked too.

#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>

#include "colourWindowFixture.h"
#include "controls/Tranbtn.h"
#include "controls/controlEvents.h"
#include "controls/mycheckbox.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "layoutChecks.h"
#include "screenshot.h"

namespace glimora::test {
namespace {

using ColourScreenshot = ColourWindow;

TEST_F(ColourScreenshot, EveryWindowAndDialogShowsItsWholeTextsInEveryLanguage) {
    // A port in the list, so that its box shows a name.
    qputenv("GLIMORA_SERIAL_PORTS", "/dev/ptmx");
    StartRgb();
    TmainForm& w = Main();
    WaitForFirstTick();
    // The clock items and a text in the play list, so that its rows show their captions and the
    // preview window has something to play.
    for (const char* box : {"mycheckbox14", "mycheckbox15", "mycheckbox16", "mycheckbox13"})
        Click(Find<Tmycheckbox>(box));
    // Colour names in the text grid, and the big preview's hint.
    ColourTheFirstTexts(kEditionRgb);
    PlayInTheBigPreview();
    const auto check = [](QDialog* dialog, const std::function<void()>& open) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        open();
        ASSERT_TRUE(dialog->isVisible());
        ExpectLaidOut(dialog);
        dialog->close();
    };
    for (const char* language : {"English1", "French1", "Italian1", "Spanish1", "Greece1", "Russia1"}) {
        SCOPED_TRACE(language);
        Trigger(language);
        ExpectLaidOut(&w);
        check(FindDialog<TFormPreview>("FormPreview"), [&] { Click(Find<TMTranBtn>("Preview4")); });
        check(FindDialog<TFormbright>("Formbright"), [&] { Find<QToolButton>("ToolButton5")->click(); });
        check(FindDialog<TFormopenclosetime>("Formopenclosetime"), [&] { Find<QToolButton>("ToolButton7")->click(); });
        if (Language() >= 4)
            SaveScreenshot(w, QStringLiteral("colourWindow-%1.png").arg(QString::fromLatin1(language)));
    }
    qunsetenv("GLIMORA_SERIAL_PORTS");
}

}  // namespace
}  // namespace glimora::test
