// The red/green and green programs looked at in every language, with a language file holding a
// translation of every text, once in short words and once in the full words a translator
// writes: each window and dialog, opened as the user opens it, shows its whole texts and nothing
// covers them.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "controls/Tranbtn.h"
#include "controls/controlEvents.h"
#include "controls/mycheckbox.h"
#include "editions/edition96.h"
#include "editor/LanguageUnit.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/decodeunit.h"
#include "editor/languageTable.h"
#include "fullWords.h"
#include "layoutChecks.h"
#include "panelFixture.h"
#include "screenshot.h"
#include "translatedTexts.h"

namespace glimora::test {
namespace {

constexpr const char* kLanguageItems[] = {"English1", "French1", "Italian1", "Spanish1", "Greece1", "Russia1"};
constexpr const char* kEditItems[] = {nullptr, "French2", "Italian2", "Spanish2", "Greece2", "Russia2"};

class LanguageLayout : public PanelFixture {
protected:
    void WriteTranslations(std::span<const TranslatedText> words) {
        auto table = std::make_unique<LanguageTableRecord>();
        InitLanguageTable(*table);
        AddTranslations(*table, words);
        ASSERT_TRUE(SaveLanguageFile(InProgramFolder("MENU.LAG"), nullptr, *table));
    }

    // A modeless window opened by `open`, looked at, and closed again.
    void CheckShown(QDialog* dialog, const std::function<void()>& open) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        open();
        ASSERT_TRUE(dialog->isVisible());
        ExpectLaidOut(dialog);
        dialog->close();
    }
    // A dialog with a loop of its own, looked at while `open` runs it, then cancelled.
    void CheckModal(QDialog* dialog, const std::function<void()>& open) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        bool seen = false;
        QTimer::singleShot(0, dialog, [&] {
            seen = dialog->isVisible();
            ExpectLaidOut(dialog);
            dialog->reject();
        });
        open();
        EXPECT_TRUE(seen);
    }
    TdecodeForm* Login() { return FindDialog<TdecodeForm>("decodeForm"); }
    // The Login dialog looked at, then the access code given, so the edit items show.
    void CheckLoginAndUnlock() {
        SCOPED_TRACE("Login");
        QTimer::singleShot(0, Login(), [&] {
            ExpectLaidOut(Login());
            auto* edit = Login()->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
            edit->setText(QStringLiteral("594"));
            Key(edit, Qt::Key_Return);
        });
        Find<QAction>("Menu1Login")->trigger();
        ASSERT_TRUE(Find<QAction>("French2")->isVisible());
    }

    void CheckEveryWindow(int language) {
        TmainForm& w = Main();
        ExpectLaidOut(&w);
        CheckShown(FindDialog<TFormPreview>("FormPreview"), [&] { Click(Find<TMTranBtn>("Preview4")); });
        CheckShown(FindDialog<TFormbright>("Formbright"), [&] { Find<QToolButton>("ToolButton5")->click(); });
        CheckShown(FindDialog<TFormopenclosetime>("Formopenclosetime"),
                   [&] { Find<QToolButton>("ToolButton7")->click(); });
        CheckLoginAndUnlock();
        // The editor edits the non-English languages; English opens it on French.
        const char* edit = kEditItems[language == 0 ? 1 : language];
        CheckModal(FindDialog<TLanguageForm>("LanguageForm"), [&] { Find<QAction>(edit)->trigger(); });
    }
};

TEST_F(LanguageLayout, EveryWindowAndDialogShowsItsWholeTextsInEveryLanguage) {
    struct Case {
        const char* name;
        const EditionTraits& edition;
        QSize client;
    };
    // The play-list panel of each program takes its edition's rows and thumbnails.
    const Case cases[] = {{"48", kEdition48, QSize(1013, 685)}, {"96", kEdition96, QSize(1061, 707)}};
    struct Words {
        const char* name;
        std::span<const TranslatedText> texts;
    };
    const Words words[] = {{"short words", kTranslatedTexts}, {"full words", kFullWords}};
    // A port in the list, so that its box shows a name.
    qputenv("GLIMORA_SERIAL_PORTS", "/dev/ptmx");
    for (const auto& [wordsName, texts] : words)
        for (const Case& c : cases) {
            SCOPED_TRACE(wordsName);
            SCOPED_TRACE(c.name);
            forms.reset();
            WriteTranslations(texts);
            Start(c.edition);
            Timer1Timer();
            ASSERT_EQ(Main().centralWidget()->size(), c.client);
            EXPECT_EQ(Main().font().pixelSize(), 16);
            EXPECT_EQ(Main().font().family(), "Arial");
            // The clock items and a text in the play list, so that its rows show their captions
            // and the preview window has something to play.
            for (const char* box : {"mycheckbox14", "mycheckbox15", "mycheckbox16", "mycheckbox13"})
                Click(Find<Tmycheckbox>(box));
            ColourTheFirstTexts(c.edition);
            PlayInTheBigPreview();
            for (int language = 0; language < kUsedLanguages; ++language) {
                SCOPED_TRACE(kLanguageItems[language]);
                Find<QAction>(kLanguageItems[language])->trigger();
                ASSERT_EQ(Language(), language);
                CheckEveryWindow(language);
                if (&c.edition == &kEdition96 && language == 1)
                    SaveScreenshot(Main(), QStringLiteral("mainWindow-96-french-%1.png")
                                               .arg(QString::fromLatin1(wordsName).section(QLatin1Char(' '), 0, 0)));
            }
        }
}

}  // namespace
}  // namespace glimora::test
