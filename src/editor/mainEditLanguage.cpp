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
    if (ui->French2->isVisible() || decodeForm == nullptr || SignsBusy()) return;
    decodeForm->Reset();
    decodeForm->exec();
    if (decodeForm->Granted == 1) ShowEditLanguageItems(true);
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
    if (SignsBusy()) return;
    if (LanguageForm != nullptr) {
        LanguageForm->SetLanguageName(name);
        LanguageForm->LoadLanguage(language);
        if (LanguageForm->exec() == QDialog::Accepted) {
            LanguageForm->StoreLanguage(language);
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

void TmainForm::French2Click() { EditLanguage(1, QStringLiteral("French")); }
void TmainForm::Italian2Click() { EditLanguage(2, QStringLiteral("Italian")); }
void TmainForm::Spanish2Click() { EditLanguage(3, QStringLiteral("Spanish")); }
void TmainForm::Greece2Click() { EditLanguage(4, QStringLiteral("Greece")); }
void TmainForm::Russia2Click() { EditLanguage(5, QStringLiteral("Russia")); }

void TmainForm::BindEditLanguageEvents() {
    ShowEditLanguageItems(false);
    connect(ui->Menu1Login, &QAction::triggered, this, &TmainForm::Menu1Click);
    connect(ui->French2, &QAction::triggered, this, &TmainForm::French2Click);
    connect(ui->Italian2, &QAction::triggered, this, &TmainForm::Italian2Click);
    connect(ui->Spanish2, &QAction::triggered, this, &TmainForm::Spanish2Click);
    connect(ui->Greece2, &QAction::triggered, this, &TmainForm::Greece2Click);
    connect(ui->Russia2, &QAction::triggered, this, &TmainForm::Russia2Click);
}

}  // namespace glimora
