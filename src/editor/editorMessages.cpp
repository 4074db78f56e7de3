/*
 * Builds the English messages the window shows next to its language texts. Each function fills a
 * fixed template with QString::arg. Paths pass through Shown, and the three Reason functions
 * supply the clause that LanguageFileIgnoredMessage puts after its colon.
 */
#include "editor/editorMessages.h"

#include <QDir>

namespace glimora {

namespace {

// Swaps '/' for the platform's own separator, so a path reads as the user's system writes it. The
// path the caller holds is not changed.
QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

// The names go into %1 one per line. An empty list leaves only a blank line between the two
// paragraphs.
QString AnimationsWithoutFramesMessage(const QStringList& names) {
    return QStringLiteral(
               "Nothing was sent. These animations of the play list have no frames: their files are missing or "
               "cannot be read.\n\n%1\n\nUntick them, or mend their files, and send again.")
        .arg(names.join(QLatin1Char('\n')));
}

QString LanguageFileIgnoredMessage(const QString& path, const QString& reason) {
    return QStringLiteral(
               "The language file \"%1\" was ignored: %2\n\nThe built-in English texts are used, and the translation "
               "editor will not save over that file.")
        .arg(Shown(path), reason);
}

QString LanguageFileNotAFileReason() { return QStringLiteral("it is not a regular file."); }

QString LanguageFileSizeReason(qint64 size, qint64 expected) {
    return QStringLiteral("it holds %1 bytes, where a language file holds %2.").arg(size).arg(expected);
}

QString LanguageFileUnreadableReason(const QString& error) {
    return QStringLiteral("it cannot be read (%1).").arg(error);
}

// `saved` fills %1 and `path` fills %2, the reverse of the parameter order.
QString LanguageFileSavedBesideMessage(const QString& path, const QString& saved) {
    return QStringLiteral(
               "The texts were saved in \"%1\". The language file \"%2\" was not loaded at start-up and was left as "
               "it is; put the new file in its place to use the texts.")
        .arg(Shown(saved), Shown(path));
}

QString MissingProjectMessage(const QString& path) {
    return QStringLiteral(
               "The project \"%1\" no longer exists. A new project of default settings starts under its "
               "name.")
        .arg(Shown(path));
}

}  // namespace glimora
