#include "editor/UnitPreview.h"

#include "editor/mainUnit.h"
#include "platform/codePage.h"

#include "ui_UnitPreview.h"

namespace glimora {

TFormPreview* FormPreview = nullptr;

TFormPreview::TFormPreview(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormPreview>()) {
    ui->setupUi(this);
    setFixedSize(357, 362);
    ui->dispCrossimage1->Color = gfx::clBlack;
    ui->dispCrossimage1->Font.color = gfx::clRed;
}

TFormPreview::~TFormPreview() = default;

void TFormPreview::SetCharset() { Charset = CharsetOfLanguage(mainForm != nullptr ? mainForm->LanguageIndex : 0); }

}  // namespace glimora
