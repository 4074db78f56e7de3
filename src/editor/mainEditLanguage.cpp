// The main window's "Edit Language" menu: the Login dialog, then one edit of a language's
// texts in the translation editor, saved to the language file.

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <array>

#include "editor/LanguageUnit.h"
#include "editor/decodeunit.h"
#include "editor/languageTable.h"
#include "editor/mainUnit.h"
#include "platform/ui/prompts.h"
#include "ui_mainUnit.h"

namespace glimora {
namespace {

std::array<QAction*, 5> EditItems(const TmainForm& window) {
    const Ui::TmainForm& ui = *window.ui;
    return {ui.French2, ui.Italian2, ui.Spanish2, ui.Greece2, ui.Russia2};
}

}  // namespace

void TmainForm::Menu1Click() {
    if (ui->French2->isVisible() || decodeForm == nullptr) return;
    ui->Menu1->close();
    decodeForm->Reset();
    decodeForm->exec();
    if (decodeForm->Granted == 1)
        for (QAction* item : EditItems(*this)) item->setVisible(true);
}

void TmainForm::EditLanguage(int language, const QString& name) {
    if (LanguageForm != nullptr) {
        LanguageForm->SetLanguageName(name);
        LanguageForm->LoadLanguage(language);
        if (LanguageForm->exec() == QDialog::Accepted) {
            LanguageForm->StoreLanguage(language);
            QString error;
            // The texts stay edited for this run even when the file could not be written.
            if (!SaveLanguageFile(LanguageFilePath, &error))
                CurrentPrompts().Message(this, Prompts::Kind::Error, LanguageText(kTextProgramName), error);
            ApplyLanguage();
        }
    }
    // The next edit asks for the code again.
    for (QAction* item : EditItems(*this)) item->setVisible(false);
}

void TmainForm::French2Click() { EditLanguage(1, QStringLiteral("French")); }
void TmainForm::Italian2Click() { EditLanguage(2, QStringLiteral("Italian")); }
void TmainForm::Spanish2Click() { EditLanguage(3, QStringLiteral("Spanish")); }
void TmainForm::Greece2Click() { EditLanguage(4, QStringLiteral("Greece")); }
void TmainForm::Russia2Click() { EditLanguage(5, QStringLiteral("Russia")); }

void TmainForm::BindEditLanguageEvents() {
    // The menu has nothing to show while its items are hidden: opening it asks for the code,
    // once the menu has gone.
    connect(ui->Menu1, &QMenu::aboutToShow, this, [this] {
        if (!ui->French2->isVisible()) QTimer::singleShot(0, this, &TmainForm::Menu1Click);
    });
    connect(ui->French2, &QAction::triggered, this, &TmainForm::French2Click);
    connect(ui->Italian2, &QAction::triggered, this, &TmainForm::Italian2Click);
    connect(ui->Spanish2, &QAction::triggered, this, &TmainForm::Spanish2Click);
    connect(ui->Greece2, &QAction::triggered, this, &TmainForm::Greece2Click);
    connect(ui->Russia2, &QAction::triggered, this, &TmainForm::Russia2Click);
}

}  // namespace glimora
