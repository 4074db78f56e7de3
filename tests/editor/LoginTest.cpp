// The Login dialog in front of the translation editor: three tries per opening, the access
// code checked through the salted hash of the settings file, and the five items it unlocks.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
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
        Timer1Timer();
    }

    // Opens "Edit Language" and types the entries, each ended with Enter. Returns how many
    // entries the dialog took before it closed.
    int Enter(const std::vector<QString>& entries) {
        int taken = -1;
        QTimer::singleShot(0, FindDialog<TdecodeForm>("decodeForm"), [&] {
            QLineEdit* edit = FindDialog<TdecodeForm>("decodeForm")->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
            taken = 0;
            for (const QString& entry : entries) {
                if (!FindDialog<TdecodeForm>("decodeForm")->isVisible()) break;
                edit->setText(entry);
                Key(edit, Qt::Key_Return);
                EXPECT_TRUE(edit->text().isEmpty()) << "every entry is emptied";
                ++taken;
            }
            if (FindDialog<TdecodeForm>("decodeForm")->isVisible()) FindDialog<TdecodeForm>("decodeForm")->reject();
        });
        Trigger("Menu1Login");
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
    EXPECT_EQ(FindDialog<TdecodeForm>("decodeForm")->Attempts, 3);
    EXPECT_EQ(FindDialog<TdecodeForm>("decodeForm")->Granted, 0);
    EXPECT_TRUE(prompts.messages.empty()) << "a wrong entry says nothing";
    // A new opening gives three new tries.
    EXPECT_EQ(Enter({"1", "2", "594"}), 3);
    EXPECT_TRUE(Unlocked());
}

TEST_F(Login, RightCodeUnlocksForOneEdit) {
    // Ok and Cancel as buttons.
    QTimer::singleShot(0, FindDialog<TdecodeForm>("decodeForm"), [&] {
        FindDialog<TdecodeForm>("decodeForm")
            ->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))
            ->setText(QStringLiteral("594"));
        Click(FindDialog<TdecodeForm>("decodeForm")->findChild<TMTranBtn*>(QStringLiteral("MTranBtn3")));
    });
    Trigger("Menu1Login");
    EXPECT_EQ(FindDialog<TdecodeForm>("decodeForm")->Attempts, 1);
    ASSERT_TRUE(Unlocked());

    // Opening the menu again asks nothing while the items are there.
    bool asked = false;
    QTimer::singleShot(0, FindDialog<TdecodeForm>("decodeForm"), [&] {
        asked = FindDialog<TdecodeForm>("decodeForm")->isVisible();
        FindDialog<TdecodeForm>("decodeForm")->reject();
    });
    Trigger("Menu1Login");
    EXPECT_FALSE(asked);
    QCoreApplication::processEvents();

    // One edit, even a cancelled one, locks again.
    QTimer::singleShot(0, FindDialog<TLanguageForm>("LanguageForm"),
                       [] { FindDialog<TLanguageForm>("LanguageForm")->reject(); });
    Find<QAction>("Italian2")->trigger();
    EXPECT_FALSE(Unlocked());

    QTimer::singleShot(0, FindDialog<TdecodeForm>("decodeForm"), [&] {
        Click(FindDialog<TdecodeForm>("decodeForm")->findChild<TMTranBtn*>(QStringLiteral("MTranBtn1")));
    });
    Trigger("Menu1Login");
    EXPECT_FALSE(Unlocked()) << "Cancel unlocks nothing";
}

// Counts the showings of a menu that had no item to show.
class EmptyShowCounter : public QObject {
public:
    explicit EmptyShowCounter(QMenu* menu) : QObject(menu), menu_(menu) { menu->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == menu_ && event->type() == QEvent::Show) {
            const QList<QAction*> actions = menu_->actions();
            if (std::none_of(actions.begin(), actions.end(), [](QAction* a) { return a->isVisible(); })) ++count;
        }
        return false;
    }

private:
    QMenu* menu_;
};

// "Edit Language" as the user reaches it, with the mouse and with the keyboard: the menu bar's
// item asks for the code, and once it was right the menu drops down with its five items. The
// menu itself is never popped up empty: such a menu does not open again on some X servers.
TEST_F(Login, MenuBarItemAsksForTheCodeThenDropsDownTheMenu) {
    auto* bar = Main().findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    ASSERT_NE(bar, nullptr);
    QMenu* menu = Find<QMenu>("Menu1");
    const auto* empty = new EmptyShowCounter(menu);

    // Where "Edit Language" stands in the menu bar, whichever item it is now.
    const auto title = [bar] {
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->text() == "Edit Language") return bar->actionGeometry(a).center();
        ADD_FAILURE() << "no Edit Language in the menu bar";
        return QPoint();
    };
    const auto open = [&](bool keyboard) {
        if (!keyboard) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, title());
            return;
        }
        // The window has the keyboard again once the dialogs are gone.
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        // Alt gives the menu bar the keyboard; "Edit Language" is its fourth item.
        QTest::keyClick(&Main(), Qt::Key_Alt, Qt::AltModifier);
        for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    const auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(5);
        return done();
    };

    for (bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "keyboard" : "mouse");
        ASSERT_FALSE(Unlocked());
        // The Login dialog is answered as soon as it shows.
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (!FindDialog<TdecodeForm>("decodeForm")->isVisible()) return;
            answer.stop();
            auto* edit = FindDialog<TdecodeForm>("decodeForm")->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
            edit->setText(QStringLiteral("594"));
            Key(edit, Qt::Key_Return);
        });
        answer.start();
        open(keyboard);
        ASSERT_TRUE(waitFor([&] { return Unlocked(); }));
        EXPECT_FALSE(menu->isVisible());

        open(keyboard);
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
        std::vector<QString> shown;
        for (QAction* a : menu->actions())
            if (a->isVisible()) shown.push_back(a->text());
        EXPECT_EQ(shown, (std::vector<QString>{"French", "Italian", "Spanish", "Greece", "Russia"}));

        // Choosing an item edits once, then the menu bar asks for the code again.
        QTimer::singleShot(0, FindDialog<TLanguageForm>("LanguageForm"),
                           [] { FindDialog<TLanguageForm>("LanguageForm")->reject(); });
        if (keyboard)
            QTest::keyClick(menu, Qt::Key_Return);
        else
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
        EXPECT_TRUE(waitFor([&] { return !Unlocked(); }));
        EXPECT_FALSE(menu->isVisible());
    }
    EXPECT_EQ(empty->count, 0);
}

TEST_F(Login, CodeComesFromTheSettingsFile) {
    StoreSetting(QStringLiteral("EditorCodeHash"), EditorCodeHash(QByteArray::fromHex("0badc0de"), "ABC"));
    EXPECT_EQ(Enter({"594", "abc"}), 2);
    EXPECT_TRUE(Unlocked()) << "compared after upper-casing";

    QTimer::singleShot(0, FindDialog<TLanguageForm>("LanguageForm"),
                       [] { FindDialog<TLanguageForm>("LanguageForm")->reject(); });
    Trigger("French2");  // one edit, cancelled, locks again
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
