// The main window's texts in the current language, and the Language menu.

#include "editor/UnitPreview.h"
#include "editor/formPictures.h"
#include "editor/languageTable.h"
#include "editor/mainUnit.h"
#include "platform/codePage.h"
#include "platform/ui/prompts.h"

#include "ui_mainUnit.h"

#include <QAction>
#include <QComboBox>
#include <QTableWidget>
#include <QToolButton>

#include <array>

namespace glimora {
namespace {

// Sets the header of column `column` (row 0 of the grid).
void SetHeader(QTableWidget* grid, int column, const QString& text) {
    QTableWidgetItem* item = grid->horizontalHeaderItem(column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        grid->setHorizontalHeaderItem(column, item);
    }
    item->setText(text);
}

// Replaces the items of a combo box; its selection is restored by the caller.
void SetItems(QComboBox* box, const QStringList& items) {
    box->clear();
    box->addItems(items);
}

}  // namespace

QString TmainForm::LanguageText(int number) const { return LanguageString(LanguageIndex, number); }

void TmainForm::ApplyLanguage() {
    const int L = LanguageIndex;
    const auto T = [L](int number) { return LanguageString(L, number); };

    // 1. The LED displays' charset, and with it the code page of their 8-bit texts.
    Charset = CharsetOfLanguage(L);

    // 2. Receiver numbers 1..255.
    QTableWidget* receivers = ui->StringGrid2;
    for (int row = 0; row < receivers->rowCount(); ++row) {
        QTableWidgetItem* item = receivers->item(row, 0);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            receivers->setItem(row, 0, item);
        }
        item->setText(QString::number(row + 1));
    }

    // 3. Replacing the items below clears the selections; they are put back at the end.
    const std::array<QComboBox*, 4> remembered = {ui->ComboBox4, ui->ComboBox13, ui->ComboBox7, ui->ComboBox14};
    std::array<int, 4> selections{};
    for (size_t i = 0; i < remembered.size(); ++i) selections[i] = remembered[i]->currentIndex();

    // 4.
    ui->ProgressBar1->resize(10, ui->ProgressBar1->height());

    // 5. Untranslated texts show English; the table keeps the copies.
    ApplyEnglishFallback(L);

    // 6.
    TitlePrefix = T(kTextProgramName) + QStringLiteral(" V10.0 - ");
    setWindowTitle(T(kTextProgramName) + QString::fromLatin1(kVersionText));
    // Every message box of the program carries its name, those of the link and of the
    // application's error handler too.
    SetMessageCaption(T(kTextProgramName));

    // 7. The texts onto the controls.
    SetHeader(receivers, 0, T(20));
    SetHeader(receivers, 1, T(7));
    SetHeader(receivers, 2, T(21));
    for (int c = 0; c < 4; ++c) SetHeader(ui->StringGrid1, c, T(22 + c));
    ui->Label1->setText(T(22));
    ui->Label8->setText(T(25));
    ui->Label25->setText(T(26));
    ui->MTranBtn9->SetCaption(T(27));
    ui->MTranBtn10->SetCaption(T(28));
    ui->Preview4->SetCaption(T(29));
    ui->Label2->setText(T(30));
    ui->Addbmp->SetCaption(T(31));
    ui->Deletebmp->SetCaption(T(32));
    ui->Label3->setText(T(33));
    ui->Label4->setText(T(34));
    ui->Label5->setText(T(35));
    ui->Label6->setText(T(36));
    ui->Label9->setText(T(38));
    ui->Label10->setText(T(39));
    ui->Label11->setText(T(40));
    ui->Label7->setText(T(41));
    ui->Label26->setText(T(42));
    // The header text of each kind of text-grid column, in the order of TextGridColumn.
    constexpr int kTextColumnHeaders[] = {22, 43, 44, 45, 46, 47, 25, 48};
    const auto textColumns = edition_.Panel.TextGrid;
    for (size_t c = 0; c < textColumns.size(); ++c)
        SetHeader(ui->StringGrid3, int(c), T(kTextColumnHeaders[size_t(textColumns[c].Kind)]));
    SetItems(ui->ComboBox4, {T(49), T(50)});
    ui->StringGrid1->setToolTip(T(60));
    ui->Label27->setText(T(61));

    ui->File1->setTitle(T(0));
    ui->NewPlayPorject1->setText(T(1));
    ui->OpenPlayPorject1->setText(T(2));
    ui->SavePlayPorject1->setText(T(3));
    ui->SavePlayPorjectAs1->setText(T(4));
    ui->Exit1->setText(T(5));
    ui->Control1->setTitle(T(6));
    ui->Send1->setText(T(7));
    ui->SyncTime1->setText(T(8));
    ui->SetBright1->setText(T(9));
    ui->OpenClose1->setText(T(10));

    // The Language menu stays readable whatever the language file holds.
    const auto menuText = [&](int number) {
        const QString text = T(number);
        return text.isEmpty() ? LanguageString(0, number) : text;
    };
    const std::array<QAction*, kUsedLanguages> languageItems = {ui->English1, ui->French1, ui->Italian1,
                                                                ui->Spanish1, ui->Greece1, ui->Russia1};
    const std::array<int, kUsedLanguages> languageTexts = {12, 92, 93, 94, 95, 96};
    ui->Language1->setTitle(menuText(11));
    for (int i = 0; i < kUsedLanguages; ++i) languageItems[size_t(i)]->setText(menuText(languageTexts[size_t(i)]));

    ui->ToolButton1->setText(T(13));
    ui->ToolButton2->setText(T(14));
    ui->ToolButton3->setText(T(15));
    ui->ToolButton4->setText(T(16));
    ui->ToolButton6->setText(T(17));
    ui->ToolButton5->setText(T(18));
    ui->ToolButton7->setText(T(19));
    for (QComboBox* box : {ui->ComboBox13, ui->ComboBox7, ui->ComboBox14}) SetItems(box, {T(51), T(52), T(53)});

    // 8. Every language shows its flag but the current one, which shows the check mark.
    for (int i = 0; i < kUsedLanguages; ++i) {
        QAction* item = languageItems[size_t(i)];
        item->setChecked(i == L);
        item->setIcon(i == L ? QIcon() : QIcon(QPixmap::fromImage(LanguageIcon(i))));
    }

    // 9. The window's own texts (and Edit1's) follow Charset; Qt fonts need no change.

    // 10. The progress bar fills the tool bar after the buttons.
    ArrangeToolBar();
    ui->ProgressBar1->resize(ui->ToolBar1->width() - ui->ProgressBar1->x() - 10, ui->ProgressBar1->height());

    // 11.
    for (size_t i = 0; i < remembered.size(); ++i) remembered[i]->setCurrentIndex(selections[i]);

    // 12. Every view of record text too: the texts and names are decoded anew in the
    // language's code page, and the text grid's colour names follow the language. Nothing is
    // encoded again, so the records keep their bytes until the user edits them.
    RefreshPlayListPanel();
    ShowRecordTexts();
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
    if (FormPreview != nullptr) FormPreview->SetCharset();
    WriteSettings();
}

void TmainForm::English1Click() { ChooseLanguage(0); }
void TmainForm::French1Click() { ChooseLanguage(1); }
void TmainForm::Italian1Click() { ChooseLanguage(2); }
void TmainForm::Spanish1Click() { ChooseLanguage(3); }
void TmainForm::Greece1Click() { ChooseLanguage(4); }
void TmainForm::Russia1Click() { ChooseLanguage(5); }

void TmainForm::BindLanguageEvents() {
    connect(ui->English1, &QAction::triggered, this, &TmainForm::English1Click);
    connect(ui->French1, &QAction::triggered, this, &TmainForm::French1Click);
    connect(ui->Italian1, &QAction::triggered, this, &TmainForm::Italian1Click);
    connect(ui->Spanish1, &QAction::triggered, this, &TmainForm::Spanish1Click);
    connect(ui->Greece1, &QAction::triggered, this, &TmainForm::Greece1Click);
    connect(ui->Russia1, &QAction::triggered, this, &TmainForm::Russia1Click);
}

}  // namespace glimora
