/*
 * Builds each edition's main window with Greek texts written to the language file. In English and
 * then in Greek, it checks that no controls overlap and that all text is readable, and saves a
 * screenshot of each.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTableWidget>
#include <QToolButton>
#include <memory>
#include <vector>

#include "controls/ownerDrawnControl.h"
#include "editions/edition96.h"
#include "editor/languageTable.h"
#include "greekTexts.h"
#include "layoutChecks.h"
#include "mainWindowFixture.h"
#include "screenshot.h"

namespace glimora::test {
namespace {

class MainWindowScreenshot : public MainWindowFixture {
protected:
    // Writes the Greek window texts into language 4 of MENU.LAG before the window starts, so
    // choosing Greek finds them.
    void WriteGreek() {
        auto table = std::make_unique<LanguageTableRecord>();
        InitLanguageTable(*table);
        for (const auto& [number, text] : GreekWindowTexts())
            SetLanguageString(4, number, QString::fromUtf16(text), *table);
        ASSERT_TRUE(SaveLanguageFile(InProgramFolder("MENU.LAG"), nullptr, *table));
    }

    void Save(const QString& name) { SaveScreenshot(Main(), name); }
};

// Each program's window, whose play-list panel takes its edition's rows and thumbnails.
TEST_F(MainWindowScreenshot, EnglishAndGreekAreReadableAndNothingOverlaps) {
    struct Case {
        const char* name;
        const EditionTraits& edition;
        QSize client;
    };
    // The central widget's size that each edition's window must have; the checks are judged at
    // that size.
    const Case cases[] = {{"48", kEdition48, QSize(1013, 685)}, {"96", kEdition96, QSize(1061, 707)}};
    WriteGreek();
    // A port in the list, so that its box shows a name.
    qputenv("GLIMORA_SERIAL_PORTS", "/dev/ptmx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's window, so Start builds a new one for this edition.
        forms.reset();
        Start(c.edition);
        TmainForm& w = Main();
        Timer1Timer();
        ASSERT_EQ(w.centralWidget()->size(), c.client);
        EXPECT_EQ(w.font().pixelSize(), 16);
        EXPECT_EQ(w.font().family(), "Arial");

        for (const char* language : {"English1", "Greece1"}) {
            SCOPED_TRACE(language);
            w.findChild<QAction*>(language)->trigger();
            ExpectApart(w.centralWidget());
            ExpectApart(Find<QWidget>("ToolBar1"));
            ExpectReadable(&w);
            // Language() is 4 after Greece1, and that picks the name of the screenshot.
            Save(QStringLiteral("mainWindow-%1-%2.png").arg(c.name, Language() == 4 ? "greek" : "english"));
        }
    }
}

}  // namespace
}  // namespace glimora::test
