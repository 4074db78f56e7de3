#pragma once
// The texts Qt draws itself (the buttons of message boxes, the file dialogs) in the interface
// language.

class QAbstractProxyModel;
class QObject;

namespace glimora {

// Qt's own texts follow `language` (0 English, 1 French, 2 Italian, 3 Spanish, 4 Greek,
// 5 Russian; any other counts as English) from now on: Qt's translations for it as the system
// installs them, replacing those of the language before. Qt has none for Greek; its buttons and
// file dialogs then take the program's own Greek words. English, or a language whose
// translations are not installed, shows Qt's English. The language's locale becomes the
// default one, in which Qt names the kinds of files.
void UseQtTranslations(int language);

// For QFileDialog::setProxyModel: the dialog's file list with the files' sizes and dates written
// as the default locale (the interface language's) writes them.
QAbstractProxyModel* FileListInLanguage(QObject* parent);

}  // namespace glimora
