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
#include "mainWindowFixture.h"
#include "screenshot.h"

namespace glimora::test {
namespace {

class MainWindowScreenshot : public MainWindowFixture {
protected:
    void WriteGreek() {
        auto table = std::make_unique<LanguageTableRecord>();
        InitLanguageTable(*table);
        for (const auto& [number, text] : GreekWindowTexts())
            SetLanguageString(4, number, QString::fromUtf16(text), *table);
        ASSERT_TRUE(SaveLanguageFile(InProgramFolder("MENU.LAG"), nullptr, *table));
    }

    void Save(const QString& name) { SaveScreenshot(Main(), name); }
};

// Visible sibling controls stay inside their parent and apart from each other; only the grids
// carry the editors and check boxes that stand on their cells.
void ExpectApart(QWidget* parent) {
    std::vector<QWidget*> shown;
    for (QObject* child : parent->children())
        if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && w->isVisible()) shown.push_back(w);
    const QRect area = parent->rect();
    for (size_t i = 0; i < shown.size(); ++i) {
        QWidget* a = shown[i];
        EXPECT_TRUE(area.contains(a->geometry()))
            << a->objectName().toStdString() << " leaves " << parent->objectName().toStdString();
        for (size_t j = i + 1; j < shown.size(); ++j) {
            QWidget* b = shown[j];
            if (!a->geometry().intersects(b->geometry())) continue;
            const bool onGrid = (qobject_cast<QTableWidget*>(a) && a->geometry().contains(b->geometry())) ||
                                (qobject_cast<QTableWidget*>(b) && b->geometry().contains(a->geometry()));
            EXPECT_TRUE(onGrid) << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
        }
    }
}

// Every caption, header and item that is shown fits its control.
void ExpectReadable(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap()) continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->objectName().toStdString();
    }
    for (OwnerDrawnControl* control : window->findChildren<OwnerDrawnControl*>()) {
        if (!control->isVisible() || control->Caption().isEmpty()) continue;
        EXPECT_LE(QFontMetrics(control->font()).horizontalAdvance(control->Caption()) + 4, control->width())
            << control->objectName().toStdString();
    }
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->objectName().toStdString();
    }
    for (QTableWidget* grid : window->findChildren<QTableWidget*>()) {
        const QFontMetrics metrics(grid->horizontalHeader()->font());
        for (int c = 0; c < grid->columnCount(); ++c)
            EXPECT_LE(metrics.horizontalAdvance(grid->horizontalHeaderItem(c)->text()) + 8, grid->columnWidth(c))
                << grid->objectName().toStdString() << " column " << c;
    }
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        if (!box->isVisible()) continue;
        for (int i = 0; i < box->count(); ++i)
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->itemText(i)) + 28, box->width())
                << box->objectName().toStdString() << " item " << i;
    }
}

// Each program's window, whose play-list panel takes its edition's rows and thumbnails.
TEST_F(MainWindowScreenshot, EnglishAndGreekAreReadableAndNothingOverlaps) {
    struct Case {
        const char* name;
        const EditionTraits& edition;
        QSize client;
    };
    const Case cases[] = {{"48", kEdition48, QSize(1013, 685)}, {"96", kEdition96, QSize(1061, 707)}};
    WriteGreek();
    // A port in the list, so that its box shows a name.
    qputenv("GLIMORA_SERIAL_PORTS", "/dev/ptmx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms.reset();
        Start(c.edition);
        TmainForm& w = Main();
        w.Timer1Timer();
        ASSERT_EQ(w.centralWidget()->size(), c.client);
        EXPECT_EQ(w.font().pixelSize(), 16);
        EXPECT_EQ(w.font().family(), "Arial");

        for (const char* language : {"English1", "Greece1"}) {
            SCOPED_TRACE(language);
            w.findChild<QAction*>(language)->trigger();
            ExpectApart(w.centralWidget());
            ExpectApart(Find<QWidget>("ToolBar1"));
            ExpectReadable(&w);
            Save(QStringLiteral("mainWindow-%1-%2.png").arg(c.name, w.LanguageIndex == 4 ? "greek" : "english"));
        }
    }
}

}  // namespace
}  // namespace glimora::test
