#pragma once
// The texts Qt draws itself (the buttons of message boxes, the file dialogs) in the interface
// language.

namespace glimora {

// Qt's own texts follow `language` (0 English, 1 French, 2 Italian, 3 Spanish, 4 Greek,
// 5 Russian) from now on: Qt's translations for it as the system installs them, replacing those
// of the language before. Qt has none for Greek; its buttons and file dialogs then take the
// words below. English, or a language whose translations are not installed, shows Qt's English.
void UseQtTranslations(int language);

}  // namespace glimora
