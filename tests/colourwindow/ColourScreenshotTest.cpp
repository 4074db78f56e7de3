// The colour program's windows in its six languages, with its built-in texts, as a person looks
// at them: every window and dialog, opened as the user opens it, shows its whole texts and
// nothing covers them. Screenshots in Greek and Russian are saved to be looked at, and their
// pixels are checked too.

#include <gtest/gtest.h>

#include <QAction>
#include <QTableWidget>
#include <QToolButton>
#include <memory>
#include <vector>

#include "colourWindowFixture.h"
#include "controls/Tranbtn.h"
#include "controls/controlEvents.h"
#include "controls/mycheckbox.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/languageTable.h"
#include "fullWords.h"
#include "layoutChecks.h"
#include "screenshot.h"

namespace glimora::test {
namespace {

using ColourScreenshot = ColourWindow;

// The words the other programs' language files give each grid's headings, by column: English as
// they build it in, the other languages as a translator writes them. −1: a heading of the colour
// program's own.
struct GridWords {
    const char* grid;
    std::vector<int> numbers;
};
const GridWords kGridWords[] = {{"StringGrid2", {20, 7, 21}},
                                {"StringGrid1", {22, 23, 24, 25, -1}},
                                {"StringGrid3", {22, 43, 44, 45, 46, 47, 25, 48}}};

QString WordFor(int number, int language) {
    if (language == 0) {
        static const std::unique_ptr<LanguageTableRecord> english = [] {
            auto table = std::make_unique<LanguageTableRecord>();
            InitLanguageTable(*table);
            return table;
        }();
        return LanguageString(0, number, *english);
    }
    for (const TranslatedText& word : kFullWords)
        if (word.number == number) return QString::fromUtf16(word.texts[size_t(language - 1)]);
    return {};
}

// True when `shown` stops inside a word of `word` short of two letters or more: "Rece" of
// "Receiver". A plural's last letter ("Police" of "Polices") or a word of its own ("Vista" of
// "Vista previa") is no cut.
bool CutShort(const QString& shown, const QString& word) {
    if (shown.isEmpty() || shown.size() >= word.size() || !word.startsWith(shown, Qt::CaseInsensitive)) return false;
    int letters = 0;
    for (qsizetype i = shown.size(); i < word.size() && word[i].isLetter(); ++i) ++letters;
    return letters >= 2;
}

// Every grid heading reads its whole word in the language.
void ExpectWholeHeadings(TmainForm& w, int language) {
    for (const auto& [name, numbers] : kGridWords) {
        auto* grid = w.findChild<QTableWidget*>(QString::fromLatin1(name));
        ASSERT_NE(grid, nullptr) << name;
        for (int c = 0; c < grid->columnCount() && c < int(numbers.size()); ++c) {
            const QString word = numbers[size_t(c)] < 0 ? QString() : WordFor(numbers[size_t(c)], language);
            const QString shown = grid->horizontalHeaderItem(c)->text().trimmed();
            EXPECT_FALSE(CutShort(shown, word)) << name << " column " << c << " reads \"" << shown.toStdString()
                                                << "\" for \"" << word.toStdString() << "\"";
        }
    }
}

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
        ExpectWholeHeadings(w, Language());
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
