/*
 * Implements the Prompts interface with Qt message boxes and file dialogs, and keeps two
 * process-wide settings in function-local statics: the message box caption and a Prompts object
 * installed in its place. CurrentPrompts hands out the installed object when there is one, else a
 * single QtPrompts built on first call. Each file dialog converts the program's pipe-separated
 * filter to Qt's form and runs through Chosen, which attaches the language-aware file list model
 * before exec.
 */
#include "platform/ui/prompts.h"

#include <QFileDialog>
#include <QMessageBox>

#include "platform/ui/qtTranslations.h"

namespace glimora {
namespace {

// Turns "description|pattern|..." filters into Qt's "description (pattern);;...". A description
// that names its pattern already, as "playlist file(*.plst)", loses that copy.
QString QtFilter(const QString& filter) {
    // With fewer than two parts there is no pattern to pair, so the text goes to Qt unchanged, an
    // empty filter included.
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2) return filter;
    QStringList out;
    // Parts are taken in description and pattern pairs, and a last description without a pattern
    // is dropped. For example, "Playlist (*.plst)|*.plst;*.m3u" gives "Playlist (*.plst *.m3u)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype open = description.indexOf(QLatin1Char('('));
        if (open >= 0) description.truncate(open);
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        out << description.trimmed() + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

class QtPrompts final : public Prompts {
public:
    void Message(QWidget* parent, Kind kind, const QString& caption, const QString& text) override {
        switch (kind) {
            case Kind::Information:
                QMessageBox::information(parent, caption, text);
                break;
            case Kind::Warning:
                QMessageBox::warning(parent, caption, text);
                break;
            case Kind::Error:
                QMessageBox::critical(parent, caption, text);
                break;
            case Kind::Question:
                // A question here only informs: the box has a single OK button and nothing is
                // returned.
                QMessageBox::question(parent, caption, text, QMessageBox::StandardButtons(QMessageBox::Ok));
                break;
        }
    }

    Answer Ask(QWidget* parent, const QString& caption, const QString& text, bool withCancel) override {
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel) buttons |= QMessageBox::Cancel;
        // The program asks only before something could be lost: a warning, not a mere question.
        QMessageBox box(QMessageBox::Warning, caption, text, buttons, parent);
        // Enter on an untouched box picks the choice that changes nothing.
        box.setDefaultButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
        switch (box.exec()) {
            case QMessageBox::Yes:
                return Answer::Yes;
            case QMessageBox::No:
                return Answer::No;
            default:
                // Escape, closing the box or any other result lands here.
                return withCancel ? Answer::Cancel : Answer::No;
        }
    }

    QString OpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override {
        QFileDialog dialog(parent, title, folder, QtFilter(filter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // value(0) gives an empty string when the dialog was cancelled and the list is empty.
        return Chosen(dialog).value(0);
    }

    QStringList OpenFileNames(QWidget* parent, const QString& title, const QString& folder,
                              const QString& filter) override {
        QFileDialog dialog(parent, title, folder, QtFilter(filter));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        return Chosen(dialog);
    }

    QString SaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override {
        QFileDialog dialog(parent, title, folder, QtFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A typed name without an extension gets defaultSuffix appended by the dialog.
        dialog.setDefaultSuffix(defaultSuffix);
        return Chosen(dialog).value(0);
    }

private:
    // Runs the dialog, its file list in the interface language; what the user chose, or nothing.
    static QStringList Chosen(QFileDialog& dialog) {
        // The dialog becomes the proxy's parent, so the proxy is deleted with the dialog.
        dialog.setProxyModel(FileListInLanguage(&dialog));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    }
};

// Function-local statics are built on first use, so they are ready whenever code in another file
// calls them, even during its own static initialisation.
QString& ProgramCaption() {
    static QString caption;
    return caption;
}

Prompts*& Installed() {
    static Prompts* prompts = nullptr;
    return prompts;
}

}  // namespace

QString MessageCaption(const QString& fallback) { return ProgramCaption().isEmpty() ? fallback : ProgramCaption(); }

void SetMessageCaption(const QString& caption) { ProgramCaption() = caption; }

Prompts& CurrentPrompts() {
    static QtPrompts qtPrompts;
    // The Qt prompts object exists from the first call on, whether or not another object is
    // installed.
    return Installed() != nullptr ? *Installed() : qtPrompts;
}

// Only the pointer is stored; the caller must keep the object alive while it stays installed.
void SetPrompts(Prompts* prompts) { Installed() = prompts; }

}  // namespace glimora
