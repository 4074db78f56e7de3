#include "editor/UnitPreview.h"

#include <QCloseEvent>

#include "controls/dispCrossimage.h"
#include "editor/editionTraits.h"
#include "editor/formPictures.h"
#include "editor/mainUnit.h"
#include "platform/codePage.h"
#include "ui_UnitPreview.h"

namespace glimora {

TFormPreview* FormPreview = nullptr;

TFormPreview::TFormPreview(const EditionTraits& edition, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormPreview>()) {
    ui->setupUi(this);
    const CrossGeometry& cross = edition.Cross;
    const PanelShape& shape = edition.Panel;
    TdispCrossimage* display = ui->dispCrossimage1;
    display->Configure(cross, edition.Display);
    display->SetCol(cross.Size);
    display->SetTrow(cross.Size);
    display->SetScale(shape.PreviewScale);
    display->SetGrid(shape.PreviewGrid);
    ui->Panel1->resize(shape.PreviewWidth, shape.PreviewHeight);
    setFixedSize(shape.PreviewWidth, shape.PreviewHeight);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->dispCrossimage1->Color = gfx::clBlack;
    ui->dispCrossimage1->Font.color = gfx::clRed;
    // The picture a text preview starts from.
    ui->Image1->SetPicture(BlackPicture(cross));
    ui->dispCrossimage1->BitMap = BlackPicture(cross);
    connect(this, &QDialog::finished, this, &TFormPreview::FormClose);
    FormCreate();
}

TFormPreview::~TFormPreview() = default;

void TFormPreview::SetCharset() { Charset = CharsetOfLanguage(mainForm != nullptr ? mainForm->LanguageIndex : 0); }

void TFormPreview::FormCreate() {
    PreviewMode = 0;
    Ticks = 0;
    EntryIndex = 0;
}

void TFormPreview::FormClose() { PreviewMode = 0; }

void TFormPreview::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

}  // namespace glimora
