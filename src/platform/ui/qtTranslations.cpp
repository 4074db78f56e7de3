/*
 * Makes the texts Qt draws itself follow the interface language. UseQtTranslations sets the
 * default locale, removes and deletes the translator it installed last, then installs Qt's own
 * qtbase translation for the language. For Greek, when that file cannot be loaded, it installs a
 * translator that answers from the kGreek table. Installed holds the current translator so the
 * next call can replace it. FileListInLanguage gives file dialogs a proxy over their
 * QFileSystemModel that formats sizes and dates with the default locale, so its output follows
 * whatever locale UseQtTranslations last set.
 */
#include "platform/ui/qtTranslations.h"

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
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

// One entry of the Greek table: Qt's translation context and English source text, both matched by
// exact string comparison, and the UTF-16 replacement.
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
    {"QFileDialog", "&Choose", u"&Επιλογή"},
    {"QFileDialog", "Open", u"Άνοιγμα"},
    {"QFileDialog", "Save As", u"Αποθήκευση ως"},
    {"QFileDialog", "Find Directory", u"Εύρεση φακέλου"},
    {"QFileDialog", "Directory:", u"Φάκελος:"},
    {"QFileDialog", "Directories", u"Φάκελοι"},
    {"QFileDialog", "All files (*)", u"Όλα τα αρχεία (*)"},
    {"QFileDialog", "Recent Places", u"Πρόσφατες θέσεις"},
    {"QFileDialog", "Show ", u"Εμφάνιση "},
    {"QFileDialog", "New Folder", u"Νέος φάκελος"},
    {"QFileDialog", "Delete", u"Διαγραφή"},
    {"QFileDialog", "Remove", u"Αφαίρεση"},
    {"QFileDialog", "File", u"Αρχείο"},
    {"QFileDialog", "Folder", u"Φάκελος"},
    {"QFileDialog", "Drive", u"Μονάδα δίσκου"},
    {"QFileDialog", "Alias", u"Ψευδώνυμο"},
    {"QFileDialog", "Shortcut", u"Συντόμευση"},
    {"QFileDialog", "Unknown", u"Άγνωστο"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?",
     u"Το %1 υπάρχει ήδη.\nΘέλετε να αντικατασταθεί;"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     u"%1\nΤο αρχείο δεν βρέθηκε.\nΕλέγξτε ότι δώσατε το σωστό όνομα αρχείου."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     u"%1\nΟ φάκελος δεν βρέθηκε.\nΕλέγξτε ότι δώσατε το σωστό όνομα φακέλου."},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     u"Το «%1» προστατεύεται από εγγραφή.\nΘέλετε να διαγραφεί παρ' όλα αυτά;"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", u"Θέλετε σίγουρα να διαγράψετε το «%1»;"},
    {"QFileDialog", "Could not delete directory.", u"Δεν ήταν δυνατή η διαγραφή του φακέλου."},
    {"QFileSystemModel", "Computer", u"Υπολογιστής"},
    {"QFileSystemModel", "Name", u"Όνομα"},
    {"QFileSystemModel", "Size", u"Μέγεθος"},
    {"QFileSystemModel", "Type", u"Τύπος"},
    {"QFileSystemModel", "Date Modified", u"Τροποποίηση"},
    {"QAbstractFileIconProvider", "Drive", u"Μονάδα δίσκου"},
    {"QAbstractFileIconProvider", "Folder", u"Φάκελος"},
    {"QAbstractFileIconProvider", "Unknown", u"Άγνωστο"},
};
// clang-format on

// Qt's translations hold no Greek: the words above stand in for them.
class GreekTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The base class reports empty when no file was loaded, which is always the case here, yet
    // this translator has the table to offer.
    bool isEmpty() const override { return false; }
    // A linear search of the table by context and source; the disambiguation and the plural count
    // are ignored.
    QString translate(const char* context, const char* source, const char*, int) const override {
        for (const Words& words : kGreek)
            if (std::strcmp(context, words.context) == 0 && std::strcmp(source, words.source) == 0)
                return QString::fromUtf16(words.greek);
        // A null string means no translation, so Qt falls back to its English source text.
        return {};
    }
};

// Qt's file list writes its files' sizes and dates as the system's locale does; this one writes
// them as the interface language does.
class FileDetailsInLanguage final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text of a QFileSystemModel source is rewritten; other roles and other
    // source models pass through unchanged.
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        // Default-constructed, so it is the locale UseQtTranslations last made the default, read
        // anew on each call.
        const QLocale language;
        switch (index.column()) {
            case kSizeColumn:
                // Folders fall through to the source model's own text for this column. For a file
                // in French, the size's decimal separator becomes a comma.
                if (!files->isDir(source)) return language.formattedDataSize(files->size(source));
                break;
            case kDateColumn:
                // The date is written in the locale's short format.
                return language.toString(files->lastModified(source), QLocale::ShortFormat);
            default:
                break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // QFileSystemModel's columns are 0 name, 1 size, 2 type and 3 date modified.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

// The translator this file installed last, null before the first install; as a QPointer it also
// reads null once that object has been deleted elsewhere.
QPointer<QTranslator>& Installed() {
    static QPointer<QTranslator> translator;
    return translator;
}

}  // namespace

void UseQtTranslations(int language) {
    // Any index outside the table falls back to 0, English: for example, 9 is treated as 0.
    if (language < 0 || language >= int(std::size(kLocales))) language = 0;
    // What Qt writes by the locale, as the kinds of files in a file dialog, follows the language.
    QLocale::setDefault(QLocale(QString::fromLatin1(kLocales[language])));
    // Without an application object no translator can be installed, but the default locale above
    // is still set.
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    // The previous translator is removed from the application before it is deleted, so the
    // application never holds a dangling pointer.
    if (QTranslator* before = Installed()) {
        QCoreApplication::removeTranslator(before);
        delete before;
    }
    // English needs no translator, because Qt's source texts are English.
    if (language == 0) return;
    QTranslator* translator = nullptr;
    // Parented to the application, so a translator left installed is deleted along with it.
    auto* qt = new QTranslator(app);
    // Looks in Qt's translations folder for a file named qtbase, an underscore, then the locale,
    // such as qtbase_fr for language 1.
    if (qt->load(QLocale(QString::fromLatin1(kLocales[language])), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        translator = qt;
    } else {
        delete qt;
        // Only Greek has the fallback table; any other language without installed translations
        // keeps Qt's English.
        if (std::strcmp(kLocales[language], "el") == 0) translator = new GreekTranslator(app);
    }
    if (translator == nullptr) return;
    // Only a translator that was actually installed is recorded for the next call to remove.
    QCoreApplication::installTranslator(translator);
    Installed() = translator;
}

// The parent owns and deletes the returned proxy.
QAbstractProxyModel* FileListInLanguage(QObject* parent) { return new FileDetailsInLanguage(parent); }

}  // namespace glimora
