#include "platform/ui/qtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <cstring>
#include <iterator>

namespace glimora {
namespace {

// The locale of each interface language, by language index.
constexpr const char* kLocales[] = {"en", "fr", "it", "es", "el", "ru"};

struct Words {
    const char* context;
    const char* source;
    const char16_t* greek;
};

// What Qt shows of its own in the program's message boxes and file dialogs, in Greek.
// clang-format off
constexpr Words kGreek[] = {
    {"QPlatformTheme", "OK", u"Εντάξει"},
    {"QPlatformTheme", "Save", u"Αποθήκευση"},
    {"QPlatformTheme", "Open", u"Άνοιγμα"},
    {"QPlatformTheme", "&Yes", u"&Ναι"},
    {"QPlatformTheme", "&No", u"Ό&χι"},
    {"QPlatformTheme", "Cancel", u"Άκυρο"},
    {"QPlatformTheme", "Close", u"Κλείσιμο"},
    {"QFileDialog", "Look in:", u"Αναζήτηση σε:"},
    {"QFileDialog", "Back", u"Πίσω"},
    {"QFileDialog", "Go back", u"Μετάβαση πίσω"},
    {"QFileDialog", "Forward", u"Εμπρός"},
    {"QFileDialog", "Go forward", u"Μετάβαση εμπρός"},
    {"QFileDialog", "Parent Directory", u"Γονικός φάκελος"},
    {"QFileDialog", "Go to the parent directory", u"Μετάβαση στον γονικό φάκελο"},
    {"QFileDialog", "Create New Folder", u"Δημιουργία νέου φακέλου"},
    {"QFileDialog", "Create a New Folder", u"Δημιουργία νέου φακέλου"},
    {"QFileDialog", "List View", u"Προβολή λίστας"},
    {"QFileDialog", "Change to list view mode", u"Προβολή ως λίστα"},
    {"QFileDialog", "Detail View", u"Προβολή λεπτομερειών"},
    {"QFileDialog", "Change to detail view mode", u"Προβολή με λεπτομέρειες"},
    {"QFileDialog", "Sidebar", u"Πλευρική στήλη"},
    {"QFileDialog", "List of places and bookmarks", u"Θέσεις και σελιδοδείκτες"},
    {"QFileDialog", "Files", u"Αρχεία"},
    {"QFileDialog", "Files of type:", u"Αρχεία τύπου:"},
    {"QFileDialog", "File &name:", u"Ό&νομα αρχείου:"},
    {"QFileDialog", "&Open", u"Ά&νοιγμα"},
    {"QFileDialog", "&Save", u"Απο&θήκευση"},
    {"QFileDialog", "All Files (*)", u"Όλα τα αρχεία (*)"},
    {"QFileDialog", "&Rename", u"&Μετονομασία"},
    {"QFileDialog", "&Delete", u"&Διαγραφή"},
    {"QFileDialog", "Show &hidden files", u"Εμφάνιση &κρυφών αρχείων"},
    {"QFileDialog", "&New Folder", u"&Νέος φάκελος"},
    {"QFileSystemModel", "Computer", u"Υπολογιστής"},
    {"QFileSystemModel", "Name", u"Όνομα"},
    {"QFileSystemModel", "Size", u"Μέγεθος"},
    {"QFileSystemModel", "Type", u"Τύπος"},
    {"QFileSystemModel", "Date Modified", u"Τροποποίηση"},
    {"QAbstractFileIconProvider", "Drive", u"Μονάδα δίσκου"},
    {"QAbstractFileIconProvider", "Folder", u"Φάκελος"},
};
// clang-format on

// Qt's translations hold no Greek: the words above stand in for them.
class GreekTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        for (const Words& words : kGreek)
            if (std::strcmp(context, words.context) == 0 && std::strcmp(source, words.source) == 0)
                return QString::fromUtf16(words.greek);
        return {};
    }
};

QPointer<QTranslator>& Installed() {
    static QPointer<QTranslator> translator;
    return translator;
}

}  // namespace

void UseQtTranslations(int language) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    if (QTranslator* before = Installed()) {
        QCoreApplication::removeTranslator(before);
        delete before;
    }
    if (language <= 0 || language >= int(std::size(kLocales))) return;
    QTranslator* translator = nullptr;
    auto* qt = new QTranslator(app);
    if (qt->load(QLocale(QString::fromLatin1(kLocales[language])), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        translator = qt;
    } else {
        delete qt;
        if (std::strcmp(kLocales[language], "el") == 0) translator = new GreekTranslator(app);
    }
    if (translator == nullptr) return;
    QCoreApplication::installTranslator(translator);
    Installed() = translator;
}

}  // namespace glimora
