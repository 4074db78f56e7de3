// The main window's "Edit Language" menu: the Login dialog, then one edit of a language's
// texts in the translation editor, saved to the language file.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <array>

#include "editor/LanguageUnit.h"
#include "editor/decodeunit.h"
#include "editor/languageTable.h"
#include "editor/mainUnit.h"
#include "platform/ui/prompts.h"
#include "ui_mainUnit.h"

namespace glimora {

void TmainForm::Menu1Click() {
    TdecodeForm* login = dialogs_.Login;
    if (ui->French2->isVisible() || login == nullptr) return;
    login->Reset();
    login->exec();
    if (login->Granted == 1) ShowEditLanguageItems(true);
}

void TmainForm::ShowEditLanguageItems(bool shown) {
    for (QAction* item : {ui->French2, ui->Italian2, ui->Spanish2, ui->Greece2, ui->Russia2}) item->setVisible(shown);
    // The menu bar holds the menu only while it has items to show, the Login item otherwise:
    // a menu popped up with nothing in it does not open again on some X servers. An edition
    // without the translation editor shows neither.
    const bool editor = edition_.Dialogs.TranslationEditor;
    ui->Menu1->menuAction()->setVisible(editor && shown);
    ui->Menu1Login->setVisible(editor && !shown);
}

void TmainForm::EditLanguage(int language, const QString& name) {
    if (TLanguageForm* editor = dialogs_.Language) {
        editor->SetLanguageName(name);
        editor->LoadLanguage(language);
        if (editor->exec() == QDialog::Accepted) {
            editor->StoreLanguage(language);
            SaveLanguageTable();
            ApplyLanguage();
        }
    }
    // The next edit asks for the code again.
    ShowEditLanguageItems(false);
}

void TmainForm::SaveLanguageTable() {
    QString target = languageSavePath_.isEmpty() ? LanguageFilePath : languageSavePath_;
    // A file that start-up ignored may hold languages this table lacks: it is never overwritten.
    if (!languageFileOurs_ && QFileInfo::exists(target)) target = FreeNameBeside(LanguageFilePath);
    Notice error;
    // The texts stay edited for this run even when the file could not be written.
    if (!SaveLanguageFile(target, &error)) {
        CurrentPrompts().Message(this, Prompts::Kind::Error, Text(PromptText::ProgramName), error.Text(LanguageIndex));
        return;
    }
    languageFileOurs_ = true;
    languageSavePath_ = target;
    if (target != LanguageFilePath)
        CurrentPrompts().Message(this, Prompts::Kind::Information, Text(PromptText::ProgramName),
                                 Notice(NoticeId::LanguageFileSavedBeside,
                                        {QDir::toNativeSeparators(target), QDir::toNativeSeparators(LanguageFilePath)})
                                     .Text(LanguageIndex));
}

void TmainForm::BindEditLanguageEvents() {
    ShowEditLanguageItems(false);
    BindCommand(*ui->Menu1Login, &TmainForm::Menu1Click);
    // French2Click .. Russia2Click: one edit of each language but English.
    const std::array<std::pair<QAction*, const char*>, 5> items = {{{ui->French2, "French"},
                                                                    {ui->Italian2, "Italian"},
                                                                    {ui->Spanish2, "Spanish"},
                                                                    {ui->Greece2, "Greece"},
                                                                    {ui->Russia2, "Russia"}}};
    for (int k = 0; k < int(items.size()); ++k) {
        const QString name = QString::fromLatin1(items[size_t(k)].second);
        BindCommand(*items[size_t(k)].first, [this, k, name] { EditLanguage(k + 1, name); });
    }
}

}  // namespace glimora
