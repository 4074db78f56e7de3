// The program's own messages reach the user in the window's language, on the paths they are
// made on: a refused project file, a folder chosen as one, a failed save, a missing or too large
// animation, a video that is none, a name the language cannot hold, a missing project, a Send refused for animations
// without frames, an ignored language file, an upload nobody took, a port that is not there, and
// an error that leaves an event handler. The words are those a reader of each language expects, in full.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <memory>
#include <string>

#include "controls/mycheckbox.h"
#include "editor/languageTable.h"
#include "fakesign/fakeSign.h"
#include "panelFixture.h"
#include "platform/ui/errorHandler.h"
#include "support/aviWriter.h"
#include "translatedTexts.h"

namespace glimora::test {
namespace {

class WindowMessages : public PanelFixture {
protected:
    // The red/green program with a language file holding every language, in `language`.
    void StartIn(const char* language) {
        auto table = std::make_unique<LanguageTableRecord>();
        InitLanguageTable(*table);
        AddTranslations(*table);
        ASSERT_TRUE(SaveLanguageFile(InProgramFolder("MENU.LAG"), nullptr, *table));
        StartWindow();
        Find<QAction>(language)->trigger();
    }
    // The one message shown once the window has done what it was asked.
    QString Shown() {
        WaitForDecoding();
        EXPECT_EQ(prompts.messages.size(), 1u);
        return prompts.messages.empty() ? QString() : prompts.messages.back().text;
    }
    void WriteProjectWith(const QString& path, const char* animation) {
        auto project = std::make_unique<PlayProject>();
        SetAllDefaults(*project);
        project->AnimationList.Count = 1;
        project->AnimationList.Records[0].FileName.assign(animation);
        project->AnimationList.Records[0].Select = 1;
        project->PlayList.Count = 1;
        project->PlayList.Items[0] = {0, 0};
        ASSERT_TRUE(SaveProject(path, nullptr, *project));
    }
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
};

TEST_F(WindowMessages, AFileThatIsNoProjectIsRefusedInFrench) {
    StartIn("French1");
    const QString path = InProgramFolder("short.plst");
    WriteFileBytes(path, QByteArray(100, 'x'));
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    EXPECT_EQ(Shown(), QString::fromUtf16(u"« ") + path +
                           QString::fromUtf16(u" » n'est pas un fichier de projet : il contient 100 octets, un "
                                              u"fichier de projet 58752."));
}

TEST_F(WindowMessages, AFolderChosenAsAProjectIsNamedInItalian) {
    StartIn("Italian1");
    const QString path = InProgramFolder("folder.plst");
    ASSERT_TRUE(QDir().mkdir(path));
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    EXPECT_EQ(Shown(), QString::fromUtf16(u"Impossibile aprire «") + path +
                           QString::fromUtf16(u"»: è una cartella, non un file."));
}

// Nobody may create files in /proc, not even the superuser the tests may run as.
TEST_F(WindowMessages, AFailedSaveSaysSoInSpanish) {
    StartIn("Spanish1");
    prompts.fileNames = {QStringLiteral("/proc/glimora.plst")};
    Trigger("SavePlayPorjectAs1");
    EXPECT_TRUE(Shown().startsWith(QString::fromUtf16(u"No se puede guardar «/proc/glimora.plst»: ")))
        << Shown().toStdString();
}

TEST_F(WindowMessages, AMissingAnimationIsNamedInGreek) {
    StartIn("Greece1");
    const QString path = InProgramFolder("p.plst");
    WriteProjectWith(path, "gone.gif");
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    EXPECT_EQ(Shown(), QString::fromUtf16(u"Το αρχείο κινούμενης εικόνας «gone.gif» δεν βρέθηκε στο «") +
                           QDir(InProgramFolder("Animations")).path() + QString::fromUtf16(u"»"));
}

TEST_F(WindowMessages, AnAnimationTooLargeToDecodeIsRefusedInRussian) {
    StartIn("Russia1");
    // A tiny picture on a logical screen past the limits.
    GifAnimation gif;
    gif.width = 20000;
    gif.height = 8;
    gif.globalColors = {0x000000, 0xFFFFFF};
    GifFrame frame;
    frame.width = frame.height = 2;
    frame.pixels.assign(4, 1);
    gif.frames.push_back(frame);
    const std::vector<uint8_t> bytes = EncodeGif(gif);
    WriteFileBytes(AnimationFile("huge.gif"),
                   QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    const QString path = InProgramFolder("p.plst");
    WriteProjectWith(path, "huge.gif");
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    EXPECT_EQ(Shown(), QString::fromUtf16(u"Не удаётся прочитать файл GIF «") + AnimationFile("huge.gif") +
                           QString::fromUtf16(u"»: Слишком большое изображение"));
}

// The video module words its refusal as the window's other messages are worded.
TEST_F(WindowMessages, AVideoThatIsNoAviIsRefusedInFrench) {
    StartIn("French1");
    WriteGif(QStringLiteral("clip.avi"), 2);
    const QString path = InProgramFolder("p.plst");
    WriteProjectWith(path, "clip.avi");
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    EXPECT_TRUE(Shown().startsWith(QString::fromUtf16(u"Impossible d'ouvrir la vidéo « ") + AnimationFile("clip.avi") +
                                   QString::fromUtf16(u" » : ce n'est pas une vidéo AVI (son contenu est ")))
        << Shown().toStdString();
}

// A video the signs' upload cannot hold is refused from its header, in the words of the language.
TEST_F(WindowMessages, AVideoLongerThanTheUploadHoldsIsRefusedInGreek) {
    StartIn("Greece1");
    // One picture shown for 300.1 s: 3001 frames of 100 ms.
    const AviSpec clip{kAviRaw, 10, 1, 4, 4, [](int) { return QImage(4, 4, QImage::Format_RGB32); }, 3001};
    ASSERT_EQ(WriteAvi(AnimationFile("long.avi"), clip), AviResult::Written);
    const QString path = InProgramFolder("p.plst");
    WriteProjectWith(path, "long.avi");
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    EXPECT_EQ(Shown(), QString::fromUtf16(u"Δεν είναι δυνατό το άνοιγμα του βίντεο «") + AnimationFile("long.avi") +
                           QString::fromUtf16(u"»: Πολύ μεγάλο βίντεο (300,1 s είναι 3001 καρέ, ενώ μια αποστολή χωρά "
                                              u"το πολύ 3000)"));
    EXPECT_EQ(Main().FrameCache()->FrameCount(0), 0);
}

TEST_F(WindowMessages, ANameTheLanguageCannotHoldIsRefusedInFrench) {
    StartIn("French1");
    const QString greek = QString::fromUtf16(u"κύμα.gif");
    prompts.fileLists.push_back({"/x/" + greek});
    Click(Find<QWidget>("Addbmp"));
    EXPECT_EQ(Shown(), QString::fromUtf16(u"Le nom « ") + greek +
                           QString::fromUtf16(u" » ne peut pas être enregistré dans cette langue.\nRenommez le "
                                              u"fichier, ou choisissez la langue dans laquelle son nom est écrit."));
}

TEST_F(WindowMessages, AMissingProjectIsNamedInSpanish) {
    StartIn("Spanish1");
    const QString path = InProgramFolder("gone.plst");
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    EXPECT_EQ(Shown(), QString::fromUtf16(u"El proyecto «") + path +
                           QString::fromUtf16(u"» ya no existe. Un nuevo proyecto con la configuración "
                                              u"predeterminada empieza con su nombre."));
}

TEST_F(WindowMessages, SendRefusesAnimationsWithoutFramesInItalian) {
    StartIn("Italian1");
    const QString path = InProgramFolder("p.plst");
    WriteProjectWith(path, "gone.gif");
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    prompts.messages.clear();
    Find<QToolButton>("ToolButton4")->click();
    EXPECT_EQ(Shown(), QString::fromUtf16(u"Non è stato inviato nulla. Queste animazioni della lista di "
                                          u"riproduzione non hanno fotogrammi:\n\ngone.gif: File di animazione "
                                          u"«gone.gif» non trovato in «") +
                           QDir::toNativeSeparators(InProgramFolder("Animations")) +
                           QString::fromUtf16(u"»\n\nDeselezionatele, o riparate i loro file, e inviate di nuovo."));
}

// The window that starts in Greek says in Greek that it ignored a language file of another size.
TEST_F(WindowMessages, AnIgnoredLanguageFileIsNamedInGreek) {
    StoreSetting(QStringLiteral("VKDlangu"), QStringLiteral("4"));
    WriteFileBytes(InProgramFolder("MENU.LAG"), QByteArray(100, 'y'));
    StartWindow();
    EXPECT_EQ(Shown(), QString::fromUtf16(u"Το αρχείο γλωσσών «") + InProgramFolder("MENU.LAG") +
                           QString::fromUtf16(u"» αγνοήθηκε: περιέχει 100 byte, ενώ ένα αρχείο γλωσσών περιέχει "
                                              u"151504.\n\nΧρησιμοποιούνται τα ενσωματωμένα αγγλικά κείμενα, και "
                                              u"ο επεξεργαστής μεταφράσεων δεν θα αποθηκεύσει πάνω σε αυτό το "
                                              u"αρχείο."));
}

// The line works and the sign stays silent: the upload nobody took, in Russian.
TEST_F(WindowMessages, AnUploadNobodyTookSaysSoInRussian) {
    const std::unique_ptr<fakesign::FakeSign> sign = SilentSignAsThePort();
    ASSERT_TRUE(sign->IsValid());
    StartIn("Russia1");
    Click(Find<Tmycheckbox>("mycheckbox19"));
    Find<QToolButton>("ToolButton4")->click();
    EXPECT_EQ(Shown(), QString::fromUtf16(u"Ни один приёмник не ответил"));
}

// A port that is not there: the window says that none is chosen or found, in its language.
TEST_F(WindowMessages, APortThatIsNotThereIsNamedInGreek) {
    StoreSetting("VKDcom", "7");
    StartIn("Greece1");
    Click(Find<Tmycheckbox>("mycheckbox19"));
    Find<QToolButton>("ToolButton4")->click();
    EXPECT_EQ(Shown(), QString::fromUtf16(u"Δεν στάλθηκε τίποτα: δεν έχει επιλεγεί ούτε βρεθεί σειριακή θύρα. "
                                          u"Συνδέστε τον σειριακό προσαρμογέα και επιλέξτε τη θύρα του στη λίστα "
                                          u"θυρών."));
}

// An exception that is no error of the program's own, leaving an event handler, is shown by
// the application's handler in the language the window chose.
TEST_F(WindowMessages, AnUnknownErrorIsShownInGreek) {
    auto* app = dynamic_cast<GlimoraApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    StartIn("Greece1");
    class Thrower : public QObject {
    public:
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) throw 42;
            return QObject::event(e);
        }
    } thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), QString::fromUtf16(u"Άγνωστο σφάλμα"));
}

// The buttons and dialogs Qt draws itself follow the Language menu, from Qt's translations (and
// the program's own words for Greek, which Qt has none of): the real save question before New,
// and the real Save as dialog.
TEST_F(WindowMessages, QtsOwnButtonsAndDialogsFollowTheLanguageMenu) {
    StartIn("French1");
    SetPrompts(nullptr);
    // Looks at the box or dialog shown next, then closes it.
    const auto seen = [](const std::function<void(QDialog*)>& look) {
        QTimer::singleShot(0, [look] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            look(dialog);
            dialog->reject();
        });
    };
    const auto buttons = [](QDialog* box) {
        QStringList texts;
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
            if (button->isVisible()) texts << button->text();
        texts.sort();
        return texts;
    };
    struct Case {
        const char* item;
        QStringList buttons;
        const char16_t* fileName;
    };
    const Case cases[] = {
        {"French1", {"&Non", "&Oui", "Annuler"}, u"&Nom de fichier :"},
        {"Russia1", {"&Да", "&Нет", "Отмена"}, u"&Имя файла:"},
        {"Greece1", {"&Ναι", "Άκυρο", "Ό&χι"}, u"Ό&νομα αρχείου:"},
        {"English1", {"&No", "&Yes", "Cancel"}, u"File &name:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Trigger(c.item);
        Document().SetModified(true);
        QStringList shown;
        seen([&](QDialog* box) { shown = buttons(box); });
        Trigger("NewPlayPorject1");
        EXPECT_EQ(shown, c.buttons);
        EXPECT_TRUE(Document().IsModified()) << "the question was cancelled";

        QStringList labels;
        seen([&](QDialog* dialog) {
            for (QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
        });
        Trigger("SavePlayPorjectAs1");
        EXPECT_TRUE(labels.contains(QString::fromUtf16(c.fileName))) << labels.join(" | ").toStdString();
    }
    SetPrompts(&prompts);
}

// Qt has no Greek of its own, so the program gives its file dialogs Greek words: the real
// (non-native) dialogs, opened through the window's commands in Greek, show the Open dialog's
// title, the kinds, sizes and dates of the files, "file not found" and the overwrite question
// in Greek; back in English they show Qt's English again.
TEST_F(WindowMessages, QtsFileDialogsTakeTheProgramsGreekWords) {
    StartIn("Greece1");
    SetPrompts(nullptr);
    // Project files of no kind the system knows, one under a kilobyte and one over.
    QByteArray bytes(5000, 0);
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
    WriteFileBytes(InProgramFolder("small.plst"), bytes.left(200));
    WriteFileBytes(InProgramFolder("big.plst"), bytes);
    for (const auto& [name, time] : {std::pair("small.plst", QDateTime(QDate(2024, 3, 5), QTime(14, 7))),
                                     {"big.plst", QDateTime(QDate(2023, 12, 31), QTime(9, 5))}}) {
        QFile file(InProgramFolder(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    // Runs `look` on the next window that takes the keys from the others.
    const auto onNextModal = [](const std::function<void(QWidget*)>& look) {
        QTimer::singleShot(0, [look] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            look(modal);
        });
    };
    // The file dialog's list, once it has read the folder: a file's size, kind and date.
    const auto listed = [](QFileDialog* dialog, const QString& name) {
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QAbstractItemModel* list = view->model();
        std::string details;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (int row = 0; row < list->rowCount(view->rootIndex()); ++row)
                if (list->index(row, 0, view->rootIndex()).data().toString() == name) {
                    QStringList columns;
                    for (int column = 1; column <= 3; ++column)
                        columns << list->index(row, column, view->rootIndex()).data().toString();
                    details = columns.join(QLatin1Char('|')).toStdString();
                    return true;
                }
            return false;
        }));
        return details;
    };
    // Opens the file dialog of the window's `command`, lets `look` see it, types `name` into it
    // and presses Return, as a user does; gives what the message box that answers says, with its
    // buttons, and leaves both with Cancel.
    const auto answerTo = [&](const char* command, const QString& name, const std::function<void(QFileDialog*)>& look) {
        std::string answer;
        onNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            look(dialog);
            onNextModal([&](QWidget* box) {
                ASSERT_NE(qobject_cast<QMessageBox*>(box), nullptr);
                QStringList texts = {qobject_cast<QMessageBox*>(box)->text()};
                for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
                    if (button->isVisible()) texts << button->text();
                answer = texts.join(QLatin1Char('|')).toStdString();
                qobject_cast<QDialog*>(box)->reject();
            });
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible()) << "the dialog waits for another name";
            dialog->reject();
        });
        Trigger(command);
        return answer;
    };

    // What the dialogs show, a text each; the list's size, kind and date of a file, and the
    // question with its buttons, joined by "|".
    struct Case {
        const char* item;
        const char16_t* openTitle;
        const char16_t* small;
        const char16_t* big;
        const char16_t* notFound;
        const char16_t* overwrite;
    };
    const Case cases[] = {
        {"Greece1", u"Άνοιγμα", u"200 byte|Άγνωστο|5/3/24 2:07 Μ.Μ.", u"4,88 KiB|Άγνωστο|31/12/23 9:05 Π.Μ.",
         u"missing.plst\nΤο αρχείο δεν βρέθηκε.\nΕλέγξτε ότι δώσατε το σωστό όνομα αρχείου.|Εντάξει",
         u"Το big.plst υπάρχει ήδη.\nΘέλετε να αντικατασταθεί;|&Ναι|Ό&χι"},
        {"English1", u"Open", u"200 bytes|unknown|3/5/24 2:07 PM", u"4.88 KiB|unknown|12/31/23 9:05 AM",
         u"missing.plst\nFile not found.\nPlease verify the correct file name was given.|OK",
         u"big.plst already exists.\nDo you want to replace it?|&Yes|&No"},
    };
    const auto text = [](const char16_t* expected) { return QString::fromUtf16(expected).toStdString(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Trigger(c.item);
        std::string title, small, big;
        const std::string notFound = answerTo("OpenPlayPorject1", "missing.plst", [&](QFileDialog* dialog) {
            title = dialog->windowTitle().toStdString();
            small = listed(dialog, "small.plst");
            big = listed(dialog, "big.plst");
        });
        EXPECT_EQ(title, text(c.openTitle));
        EXPECT_EQ(small, text(c.small));
        EXPECT_EQ(big, text(c.big));
        EXPECT_EQ(notFound, text(c.notFound));
        EXPECT_EQ(answerTo("SavePlayPorjectAs1", "big.plst", [](QFileDialog*) {}), text(c.overwrite));
    }
    EXPECT_EQ(QFileInfo(InProgramFolder("big.plst")).size(), 5000);
    SetPrompts(&prompts);
}

}  // namespace
}  // namespace glimora::test
