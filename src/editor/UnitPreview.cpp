/*
 * Builds the preview dialog from an edition's cross and panel shape, and holds the state the main
 * window's clock reads on each tick: the mode, the ticks played and the current play-list entry.
 * StartPlayList and StartText reset the ticks and set the mode after putting a starting picture on
 * the display. Both ways of closing bring the mode back to 0.
 */
#include "editor/UnitPreview.h"

#include <QCloseEvent>

#include "controls/dispCrossimage.h"
#include "editor/editionTraits.h"
#include "editor/formPictures.h"
#include "editor/imageControl.h"
#include "platform/codePage.h"
#include "ui_UnitPreview.h"

namespace glimora {

TFormPreview::TFormPreview(const EditionTraits& edition, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormPreview>()) {
    ui->setupUi(this);
    const CrossGeometry& cross = edition.Cross;
    const PanelShape& shape = edition.Panel;
    TdispCrossimage* display = ui->dispCrossimage1;
    display->Configure(cross, edition.Display);
    // Columns and rows both take the cross's size, so the display is square.
    display->SetCol(cross.Size);
    display->SetTrow(cross.Size);
    display->SetScale(shape.PreviewScale);
    display->SetGrid(shape.PreviewGrid);
    // The panel and the dialog share the edition's preview size, for example 357 × 362 with
    // kPanel48, and the dialog can't be resized.
    ui->Panel1->resize(shape.PreviewWidth, shape.PreviewHeight);
    setFixedSize(shape.PreviewWidth, shape.PreviewHeight);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->dispCrossimage1->Color = gfx::clBlack;
    ui->dispCrossimage1->Font.color = gfx::clRed;
    // The picture a text preview starts from.
    ui->Image1->SetPicture(BlackPicture(cross));
    ui->dispCrossimage1->BitMap = BlackPicture(cross);
    // finished is emitted on accept, reject or done, so the mode drops to 0 even without a close
    // event.
    connect(this, &QDialog::finished, this, &TFormPreview::FormClose);
    FormCreate();
}

TFormPreview::~TFormPreview() = default;

void TFormPreview::SetCharset(int language) { Charset = CharsetOfLanguage(language); }

TdispCrossimage& TFormPreview::Display() const { return *ui->dispCrossimage1; }

const gfx::Bitmap& TFormPreview::TextBackground() const { return ui->Image1->Picture(); }

void TFormPreview::StartPlayList(const gfx::Bitmap& black) {
    Ticks = 0;
    EntryIndex = 0;
    PreviewMode = 1;
    TdispCrossimage& display = Display();
    display.Txt.clear();
    display.BitMap = black;
    display.Redraw();
}

void TFormPreview::StartText() {
    TdispCrossimage& display = Display();
    display.Mode = 0;
    display.Txtpos = 0;
    // Each text preview starts again from Image1's picture, not from the last frame shown.
    display.BitMap = TextBackground();
    display.Redraw();
    Ticks = 0;
    PreviewMode = 2;
}

void TFormPreview::FormCreate() {
    PreviewMode = 0;
    Ticks = 0;
    EntryIndex = 0;
}

void TFormPreview::FormClose() { PreviewMode = 0; }

// A close usually reaches FormClose twice, here and through finished; a second call only sets mode
// 0 again.
void TFormPreview::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

}  // namespace glimora
