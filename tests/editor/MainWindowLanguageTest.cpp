#include "editions/edition96.h"
#include "editor/UnitPreview.h"
#include "editor/languageTable.h"
#include "editor/textPanel.h"
#include "mainWindowFixture.h"
#include "translatedTexts.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace glimora::test {
namespace {

class MainWindowLanguage : public MainWindowFixture {
protected:
    // MENU.LAG with French text 0, text 0 of Greek as raw code-page-1253 bytes and the other
    // Greek texts of the window; Russian stays empty.
    void WriteLanguageFile() {
        auto table = std::make_unique<LanguageTableRecord>();
        InitLanguageTable(*table);
        SetLanguageString(1, 0, "Fichier", *table);
        AddTranslation(*table, 4);
        table->Texts[4][0].assign("\xC1\xF1\xF7\xE5\xDF\xEF");  // "Αρχείο"
        ASSERT_TRUE(SaveLanguageFile(InProgramFolder("MENU.LAG"), nullptr, *table));
    }

    void Choose(const char* item) { Main().findChild<QAction*>(item)->trigger(); }

    // The items of the Language menu that carry a check mark, and those without a flag.
    std::vector<QString> Checked() {
        std::vector<QString> checked;
        for (QAction* a : Find<QMenu>("Language1")->actions())
            if (a->isChecked()) checked.push_back(a->objectName());
        return checked;
    }
    std::vector<QString> WithoutFlag() {
        std::vector<QString> bare;
        for (QAction* a : Find<QMenu>("Language1")->actions())
            if (a->icon().isNull()) bare.push_back(a->objectName());
        return bare;
    }
};

TEST_F(MainWindowLanguage, FrenchShowsItsTextsAndEnglishWhereItHasNone) {
    WriteLanguageFile();
    Start();
    TmainForm& w = Main();
    EXPECT_EQ(Find<QMenu>("File1")->title(), "File");
    EXPECT_EQ(Checked(), std::vector<QString>{"English1"});
    // The project named as the user names it.
    prompts.fileNames.push_back(InProgramFolder("name.plst"));
    Trigger("SavePlayPorjectAs1");
    ASSERT_EQ(w.windowTitle(), "Glimora V10.0 - name.plst");
    Find<QComboBox>("ComboBox13")->setCurrentIndex(2);
    Find<QComboBox>("ComboBox4")->setCurrentIndex(1);

    Choose("French1");
    EXPECT_EQ(Language(), 1);
    EXPECT_EQ(Find<QMenu>("File1")->title(), "Fichier");
    EXPECT_EQ(Find<QLabel>("Label2")->text(), "Animation List");
    EXPECT_EQ(Find<QToolButton>("ToolButton5")->text(), "Bright");
    EXPECT_EQ(Find<QTableWidget>("StringGrid2")->horizontalHeaderItem(2)->text(), "Receiver");
    EXPECT_EQ(Find<QMenu>("Language1")->title(), "Language");
    // The copied English texts stay in the table, so a later save keeps them.
    EXPECT_EQ(LanguageString(1, 5), "Exit");
    EXPECT_EQ(Checked(), std::vector<QString>{"French1"});
    EXPECT_EQ(WithoutFlag(), std::vector<QString>{"French1"});
    EXPECT_EQ(w.windowTitle(), "Glimora V10.0 - name.plst");
    EXPECT_EQ(Find<QComboBox>("ComboBox13")->currentIndex(), 2);
    EXPECT_EQ(Find<QComboBox>("ComboBox13")->itemText(2), "YELLOW");
    EXPECT_EQ(Find<QComboBox>("ComboBox4")->currentIndex(), 1);
    EXPECT_EQ(StoredSetting("VKDlangu"), 1);
    EXPECT_EQ(StoredSetting("VKDcom"), 0);
}

// The caption shows the project's name in every language of both programs: before it is
// named, after Save as, and after an Open, through each change of language.
TEST_F(MainWindowLanguage, TheTitleKeepsTheProjectsNameThroughEveryLanguage) {
    WriteLanguageFile();
    const char* items[] = {"English1", "French1", "Italian1", "Spanish1", "Greece1", "Russia1"};
    for (const EditionTraits* edition : {&kEdition48, &kEdition96}) {
        SCOPED_TRACE(edition->Cross.Size);
        forms.reset();
        QFile::remove(InProgramFolder("CROSSFILE1.DAT"));
        Start(*edition);
        Timer1Timer();
        TmainForm& w = Main();
        Choose("French1");
        EXPECT_EQ(w.windowTitle(), "Glimora V10.0 ") << "no project named yet";
        prompts.fileNames.push_back(InProgramFolder("name.plst"));
        Trigger("SavePlayPorjectAs1");
        prompts.fileNames.push_back(InProgramFolder("name.plst"));
        Trigger("OpenPlayPorject1");
        ASSERT_EQ(Document().FileName(), InProgramFolder("name.plst"));
        for (const char* item : items) {
            SCOPED_TRACE(item);
            Choose(item);
            // The program's name in the language (Greek has its own in the file).
            EXPECT_TRUE(w.windowTitle().endsWith(" V10.0 - name.plst")) << w.windowTitle().toStdString();
        }
    }
}

TEST_F(MainWindowLanguage, GreekAndRussianSetTheirCharsets) {
    WriteLanguageFile();
    Start();
    Timer1Timer();
    ASSERT_NE(FindDialog<TFormPreview>("FormPreview"), nullptr);
    EXPECT_EQ(FindDialog<TFormPreview>("FormPreview")->Charset, 0);
    // The charset names the code page the window shows the records' 8-bit texts in.
    Project().DisplaySettings.Texts[0].Text.assign("\xC1");
    Document().NotifyRecordsChanged();
    const auto shown = [this] { return Find<QTableWidget>("StringGrid3")->item(0, 1)->text(); };
    EXPECT_EQ(shown(), QString::fromUtf16(u"Á"));

    Choose("Greece1");
    EXPECT_EQ(Find<QMenu>("File1")->title(), QString::fromUtf16(u"Αρχείο"));
    EXPECT_EQ(Find<QLabel>("Label4")->text(), QString::fromUtf16(u"Ώρα"));
    EXPECT_EQ(Find<QComboBox>("ComboBox7")->itemText(0), QString::fromUtf16(u"Κόκκινο"));
    EXPECT_EQ(shown(), QString::fromUtf16(u"Α"));
    EXPECT_EQ(FindDialog<TFormPreview>("FormPreview")->Charset, 161);
    EXPECT_EQ(Checked(), std::vector<QString>{"Greece1"});
    EXPECT_EQ(StoredSetting("VKDlangu"), 4);

    Choose("Russia1");
    EXPECT_EQ(Find<QMenu>("File1")->title(), "File");
    EXPECT_EQ(shown(), QString::fromUtf16(u"Б"));
    EXPECT_EQ(FindDialog<TFormPreview>("FormPreview")->Charset, 204);
    EXPECT_EQ(Checked(), std::vector<QString>{"Russia1"});

    Choose("English1");
    EXPECT_EQ(shown(), QString::fromUtf16(u"Á"));
    EXPECT_EQ(FindDialog<TFormPreview>("FormPreview")->Charset, 0);
    EXPECT_EQ(StoredSetting("VKDlangu"), 0);
}

TEST_F(MainWindowLanguage, TextGridFollowsTheLanguage) {
    WriteLanguageFile();
    Start();
    Project().DisplaySettings.Texts[1].Text.assign("\xC1\xC2");  // "ΑΒ" in code page 1253
    Document().NotifyRecordsChanged();
    auto* grid = Find<QTableWidget>("StringGrid3");  // item row 1 is text record 1
    EXPECT_EQ(grid->item(1, 4)->text(), "GREEN");

    Choose("Greece1");
    EXPECT_EQ(grid->item(1, 4)->text(), QString::fromUtf16(u"Πράσινο"));
    EXPECT_EQ(grid->item(1, 1)->text(), QString::fromUtf16(u"ΑΒ"));
}

TEST_F(MainWindowLanguage, StartsInTheStoredLanguage) {
    WriteLanguageFile();
    StoreSetting("VKDlangu", "4");
    Start();
    EXPECT_EQ(Find<QMenu>("File1")->title(), QString::fromUtf16(u"Αρχείο"));
    EXPECT_EQ(Main().windowTitle(), "Glimora V10.0 ");
    EXPECT_EQ(Checked(), std::vector<QString>{"Greece1"});
    // The preview window takes the charset on the first tick, once it exists.
    EXPECT_EQ(FindDialog<TFormPreview>("FormPreview")->Charset, 0);
    Timer1Timer();
    EXPECT_EQ(FindDialog<TFormPreview>("FormPreview")->Charset, 161);
}

}  // namespace
}  // namespace glimora::test
