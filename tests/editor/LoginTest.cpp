// The Login dialog in front of the translation editor: three tries per opening, the access
// code checked through the salted hash of the settings file, and the five items it unlocks.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <vector>

#include "controls/Tranbtn.h"
#include "controls/controlEvents.h"
#include "editor/LanguageUnit.h"
#include "editor/decodeunit.h"
#include "mainWindowFixture.h"

namespace glimora::test {
namespace {

class Login : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        Start();
        Main().Timer1Timer();
    }

    // Opens "Edit Language" and types the entries, each ended with Enter. Returns how many
    // entries the dialog took before it closed.
    int Enter(const std::vector<QString>& entries) {
        int taken = -1;
        QTimer::singleShot(0, decodeForm, [&] {
            QLineEdit* edit = decodeForm->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
            taken = 0;
            for (const QString& entry : entries) {
                if (!decodeForm->isVisible()) break;
                edit->setText(entry);
                Key(edit, Qt::Key_Return);
                EXPECT_TRUE(edit->text().isEmpty()) << "every entry is emptied";
                ++taken;
            }
            if (decodeForm->isVisible()) decodeForm->reject();
        });
        Main().Menu1Click();
        return taken;
    }
    bool Unlocked() {
        std::vector<bool> shown;
        for (const char* name : {"French2", "Italian2", "Spanish2", "Greece2", "Russia2"})
            shown.push_back(Find<QAction>(name)->isVisible());
        EXPECT_TRUE(std::equal(shown.begin() + 1, shown.end(), shown.begin())) << "the five items go together";
        return shown[0];
    }
};

TEST_F(Login, ThreeWrongEntriesCloseTheDialogLocked) {
    EXPECT_FALSE(Unlocked());
    EXPECT_EQ(Enter({"123", " 594", "594 ", "594"}), 3);
    EXPECT_FALSE(Unlocked());
    EXPECT_EQ(decodeForm->Attempts, 3);
    EXPECT_EQ(decodeForm->Granted, 0);
    EXPECT_TRUE(prompts.messages.empty()) << "a wrong entry says nothing";
    // A new opening gives three new tries.
    EXPECT_EQ(Enter({"1", "2", "594"}), 3);
    EXPECT_TRUE(Unlocked());
}

TEST_F(Login, RightCodeUnlocksForOneEdit) {
    // Ok and Cancel as buttons.
    QTimer::singleShot(0, decodeForm, [&] {
        decodeForm->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->setText(QStringLiteral("594"));
        Click(decodeForm->findChild<TMTranBtn*>(QStringLiteral("MTranBtn3")));
    });
    Main().Menu1Click();
    EXPECT_EQ(decodeForm->Attempts, 1);
    ASSERT_TRUE(Unlocked());

    // Opening the menu again asks nothing while the items are there.
    bool asked = false;
    QTimer::singleShot(0, decodeForm, [&] {
        asked = decodeForm->isVisible();
        decodeForm->reject();
    });
    Main().Menu1Click();
    EXPECT_FALSE(asked);
    QCoreApplication::processEvents();

    // One edit, even a cancelled one, locks again.
    QTimer::singleShot(0, LanguageForm, [] { LanguageForm->reject(); });
    Find<QAction>("Italian2")->trigger();
    EXPECT_FALSE(Unlocked());

    QTimer::singleShot(0, decodeForm, [&] { Click(decodeForm->findChild<TMTranBtn*>(QStringLiteral("MTranBtn1"))); });
    Main().Menu1Click();
    EXPECT_FALSE(Unlocked()) << "Cancel unlocks nothing";
}

TEST_F(Login, OpeningTheMenuAsksForTheCode) {
    QMenu* menu = Find<QMenu>("Menu1");
    menu->popup(QPoint(0, 0));
    // The dialog comes once the menu has gone.
    bool asked = false;
    QTimer::singleShot(0, decodeForm, [&] {
        asked = decodeForm->isVisible();
        QLineEdit* edit = decodeForm->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
        edit->setText(QStringLiteral("594"));
        Key(edit, Qt::Key_Enter);
    });
    for (int i = 0; i < 100 && !asked; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(Unlocked());
}

TEST_F(Login, CodeComesFromTheSettingsFile) {
    StoreSetting(QStringLiteral("EditorCodeHash"), EditorCodeHash(QByteArray::fromHex("0badc0de"), "ABC"));
    EXPECT_EQ(Enter({"594", "abc"}), 2);
    EXPECT_TRUE(Unlocked()) << "compared after upper-casing";

    QTimer::singleShot(0, LanguageForm, [] { LanguageForm->reject(); });
    Main().French2Click();  // one edit, cancelled, locks again
    ASSERT_FALSE(Unlocked());
    // A value that is no salted hash opens nothing.
    for (const char* broken :
         {"", "abc", "0badc0de:", ":00", "zz:0000000000000000000000000000000000000000000000000000000000000000"}) {
        StoreSetting(QStringLiteral("EditorCodeHash"), QString::fromLatin1(broken));
        EXPECT_EQ(Enter({"ABC", "594", ""}), 3) << broken;
        EXPECT_FALSE(Unlocked()) << broken;
    }
}

TEST_F(Login, DefaultIsTheHashOfTheOldCode) {
    // With no value in the settings file "594" matches, and nothing near it.
    const QString stored = StoredEditorCodeHash();
    EXPECT_TRUE(EditorCodeMatches(stored, QStringLiteral("594")));
    for (const char* other : {"", "59", "5940", "495", " 594"}) EXPECT_FALSE(EditorCodeMatches(stored, other)) << other;
}

}  // namespace
}  // namespace glimora::test
