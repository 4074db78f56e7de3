// The main window's texts in the current language, and the Language menu.

#include "editor/UnitPreview.h"
#include "editor/animationPanel.h"
#include "editor/clockPanel.h"
#include "editor/formPictures.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "editor/playListPanel.h"
#include "editor/projectDocument.h"
#include "editor/receiverPanel.h"
#include "editor/rowLayout.h"
#include "editor/scheduleDialog.h"
#include "editor/textPanel.h"
#include "platform/codePage.h"
#include "platform/notice.h"
#include "platform/ui/prompts.h"
#include "platform/ui/qtTranslations.h"

#include "ui_mainUnit.h"

#include <QAction>
#include <QTableWidget>
#include <QToolButton>

#include <array>

namespace glimora {

QString TmainForm::Text(PromptText text) const { return edition_.Texts.Prompt(text, LanguageIndex); }

void TmainForm::ApplyLanguage() {
    const int L = LanguageIndex;
    const EditionTexts& texts = edition_.Texts;
    const auto T = [&texts, L](ControlText text) { return texts.Control(text, L); };
    using C = ControlText;

    // 1. The LED displays' charset, and with it the code page of their 8-bit texts.
    Charset = CharsetOfLanguage(L);

    // 3.
    ui->ProgressBar1->resize(10, ui->ProgressBar1->height());

    // 4. Untranslated texts of the language file show English; the table keeps the copies.
    if (edition_.Files.LanguageFile != nullptr) ApplyEnglishFallback(L);

    // 5. A caption that follows the language; every message box of the program carries the
    // program's name, those of the link and of the application's error handler too.
    if (texts.FixedCaption == nullptr) {
        const QString name = Text(PromptText::ProgramName);
        TitlePrefix = name + QStringLiteral(" V10.0 - ");
        // A project the window shows keeps its name in the caption; the one named at start-up
        // is shown once the first tick has opened it.
        if (!document_->FileName().isEmpty() && OpenOnFirstTick == 0)
            SetCaption();
        else
            setWindowTitle(name + QString::fromLatin1(kVersionText));
    }
    SetMessageCaption(Text(PromptText::ProgramName));
    // The program's own messages, also those no window words itself, follow the language, and
    // so do the buttons and dialogs Qt draws.
    SetNoticeLanguage(L);
    UseQtTranslations(L);

    // 6. The texts onto the controls, the receiver list's numbers 1..255 with them.
    receivers_->ShowTexts(T(C::StringGrid2Id), T(C::StringGrid2Send), T(C::StringGrid2Rece));
    // The header text of each kind of animation-grid column, in the order of AnimationGridColumn.
    const std::array<C, 5> animationHeaders = {C::StringGrid1Select, C::StringGrid1Name, C::StringGrid1Loop,
                                               C::StringGrid1Speed, C::StringGrid1Gray};
    QStringList animationHeadings;
    for (const AnimationGridColumnShape& column : edition_.Panel.AnimationGrid.Columns)
        animationHeadings << T(animationHeaders[size_t(column.Kind)]);
    animations_->ShowTexts(animationHeadings, T(C::Addbmp), T(C::Deletebmp), T(C::StringGrid1Hint));
    ui->Label1->setText(T(C::Label1));
    ui->Label25->setText(T(C::Label25));
    playList_->ShowTexts(T(C::MTranBtn9), T(C::MTranBtn10));
    ui->Preview4->SetCaption(T(C::Preview4));
    // The preview button widens, as a label does, for a caption its place would cut.
    const std::array<PlannedPlace, 1> preview = {{{ui->Preview4, FormPlace(ui->Preview4)}}};
    FitRow(preview);
    ui->Label2->setText(T(C::Label2));
    ui->Label3->setText(T(C::Label3));
    ui->Label4->setText(T(C::Label4));
    ui->Label5->setText(T(C::Label5));
    ui->Label6->setText(T(C::Label6));
    // The clock items' headings share a row: a long one widens by the row rule.
    const std::array<PlannedPlace, 2> clockHeadings = {
        {{ui->Label1, FormPlace(ui->Label1)}, {ui->Label3, FormPlace(ui->Label3)}}};
    FitRow(clockHeadings);
    // The header text of each kind of text-grid column, in the order of TextGridColumn.
    constexpr std::array<C, 8> kTextColumnHeaders = {C::StringGrid3Select, C::StringGrid3Texte,  C::StringGrid3Fonts,
                                                     C::StringGrid3Size,   C::StringGrid3Color,  C::StringGrid3Offset,
                                                     C::StringGrid3Speed,  C::StringGrid3Preview};
    QStringList textHeadings;
    for (const TextGridColumnShape& column : edition_.Panel.TextGrid)
        textHeadings << T(kTextColumnHeaders[size_t(column.Kind)]);
    ui->Label27->setText(T(C::Label27));
    FitWrappedLabel(ui->Label27);

    ui->File1->setTitle(T(C::File1));
    ui->NewPlayPorject1->setText(T(C::NewPlayPorject1));
    ui->OpenPlayPorject1->setText(T(C::OpenPlayPorject1));
    ui->SavePlayPorject1->setText(T(C::SavePlayPorject1));
    ui->SavePlayPorjectAs1->setText(T(C::SavePlayPorjectAs1));
    ui->Exit1->setText(T(C::Exit1));
    ui->Control1->setTitle(T(C::Control1));
    ui->Send1->setText(T(C::Send1));
    ui->SyncTime1->setText(T(C::SyncTime1));
    ui->SetBright1->setText(T(C::SetBright1));
    ui->OpenClose1->setText(T(C::OpenClose1));

    const std::array<QAction*, kUsedLanguages> languageItems = {ui->English1, ui->French1, ui->Italian1,
                                                                ui->Spanish1, ui->Greece1, ui->Russia1};
    const std::array<C, kUsedLanguages> languageTexts = {C::English1, C::French1, C::Italian1,
                                                         C::Spanish1, C::Greece1, C::Russia1};
    ui->Language1->setTitle(T(C::Language1));
    for (int i = 0; i < kUsedLanguages; ++i) languageItems[size_t(i)]->setText(T(languageTexts[size_t(i)]));

    ui->ToolButton1->setText(T(C::ToolButton1));
    ui->ToolButton2->setText(T(C::ToolButton2));
    ui->ToolButton3->setText(T(C::ToolButton3));
    ui->ToolButton4->setText(T(C::ToolButton4));
    ui->ToolButton6->setText(T(C::ToolButton6));
    ui->ToolButton5->setText(T(C::ToolButton5));
    ui->ToolButton7->setText(T(C::ToolButton7));
    QStringList colourNames;
    for (int i = 0; i < int(edition_.Colours.size()); ++i) colourNames << texts.ColourName(i, L);
    // The panel keeps the boxes' choices across their new items.
    clocks_->ShowTexts({.CrossesLabel = T(C::Label26),
                        .CrossChoices = {T(C::ComboBox4Yes), T(C::ComboBox4No)},
                        .ColourNames = colourNames,
                        .ArrowLabels = {T(C::Label7), T(C::Label8), T(C::Label9), T(C::Label10), T(C::Label11)}});
    texts_->ShowTexts(textHeadings, colourNames);

    // 7. Every language shows its flag but the current one, which shows the check mark.
    for (int i = 0; i < kUsedLanguages; ++i) {
        QAction* item = languageItems[size_t(i)];
        item->setChecked(i == L);
        item->setIcon(i == L ? QIcon() : QIcon(QPixmap::fromImage(LanguageIcon(i))));
    }

    // 8. The window's own texts (and Edit1's) follow Charset; Qt fonts need no change.

    // 10. The progress bar fills the tool bar after the buttons.
    ArrangeToolBar();
    ui->ProgressBar1->resize(ui->ToolBar1->width() - ui->ProgressBar1->x() - 10, ui->ProgressBar1->height());

    // 12. Every view of record text too: the texts and names are decoded anew in the
    // language's code page, and the text grid's colour names follow the language. Nothing is
    // encoded again, so the records keep their bytes until the user edits them.
    RefreshPlayListPanel();
    ShowRecordTexts();

    // A schedule dialog left open takes the language at once, keeping what was typed in it; a
    // closed one takes it as it opens.
    for (ScheduleDialog* dialog : ScheduleDialogs())
        if (dialog->isVisible()) dialog->ApplyLanguage(L);
}

void TmainForm::ShowRecordTexts() {
    clocks_->ShowArrowNames();
    animations_->Refresh();
    texts_->ShowRecordTexts();
}

void TmainForm::ArrangeToolBar() {
    // The tool bar shows its buttons side by side, each as wide as its caption needs, as a
    // tool bar with captions does; the progress bar starts after the last one.
    int x = 2;
    for (QToolButton* button : {ui->ToolButton1, ui->ToolButton2, ui->ToolButton3, ui->ToolButton4, ui->ToolButton6,
                                ui->ToolButton5, ui->ToolButton7}) {
        const int width = std::max(64, button->sizeHint().width() + 8);
        button->setGeometry(x, button->y(), width, button->height());
        x += width + 2;
    }
    ui->ProgressBar1->move(x + 10, ui->ProgressBar1->y());
}

// ---- The Language menu

void TmainForm::ChooseLanguage(int language) {
    LanguageIndex = language;
    ApplyLanguage();
    if (dialogs_.Preview != nullptr) dialogs_.Preview->SetCharset(LanguageIndex);
    WriteSettings();
}

void TmainForm::BindLanguageEvents() {
    // English1Click .. Russia1Click: the languages 0..5.
    const std::array<QAction*, kUsedLanguages> items = {ui->English1, ui->French1, ui->Italian1,
                                                        ui->Spanish1, ui->Greece1, ui->Russia1};
    for (int language = 0; language < kUsedLanguages; ++language)
        BindCommand(*items[size_t(language)], [this, language] { ChooseLanguage(language); });
}

}  // namespace glimora
