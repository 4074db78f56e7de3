// The window's side of its panels: the host they ask and tell and the form's pictures they draw
// with, the panels made over the form's widgets, and the decoding and play-list refresh they ask
// for.

#include <QTableWidget>
#include <QTimer>

#include <array>

#include "controls/Disptranbtn.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editor/animationPanel.h"
#include "editor/bigPreview.h"
#include "editor/clockPanel.h"
#include "editor/imageControl.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "editor/playListPanel.h"
#include "editor/projectDocument.h"
#include "editor/receiverPanel.h"
#include "editor/textPanel.h"
#include "imaging/animationDecoder.h"
#include "imaging/crossPictures.h"
#include "ui_mainUnit.h"

namespace glimora {
namespace {

// The receiver boxes' Tags start here, at the top row.
constexpr int kFirstReceiverBoxTag = 21;
// The text boxes' Tags start here, at the top line.
constexpr int kFirstTextBoxTag = 41;

}  // namespace

// The window as its panels see it, and the pictures of its form.
struct TmainForm::PanelSide final : PanelHost, FormPictures {
    // Each override forwards to the window when it is called, so panels always see the window's
    // current language, cache and folder. Because it holds a reference, the window must outlive
    // every panel given this host.
    explicit PanelSide(TmainForm& w) : window(w) {}

    // ---- PanelHost
    CodePage RecordPage() const override { return CodePageOfLanguage(window.LanguageIndex); }
    // Read at each call, like RecordPage, so a new LanguageIndex reaches the panels without their
    // being told.
    int Language() const override { return window.LanguageIndex; }
    QString Text(PromptText text) const override { return window.Text(text); }
    bool SignsBusy() override { return window.SignsBusy(); }
    // The window keeps ownership of the frame cache; panels get a plain pointer and must not
    // delete it.
    Tgifinfo* FrameCache() override { return window.frameCache_.get(); }
    QString AnimationsFolder() const override { return window.AnimationsFolder; }
    // Any panel edit marks the whole project as modified.
    void Edited() override { window.document_->SetModified(true); }
    // With `resized` the scroll bar is moved to the last entries first; the rows are refreshed in
    // either case.
    void PlayListChanged(bool resized) override {
        if (resized) window.UpdatePlayListScrollBar();
        window.RefreshPlayListPanel();
    }
    void ShowMessage(Prompts::Kind kind, const Notice& message) override { window.ShowMessage(kind, message); }
    // The file list and the completion callback are moved on, so the host keeps no copy of either.
    void DecodeAnimations(std::vector<SlotFile> files, DecodingDone done) override {
        window.DecodeAnimations(std::move(files), std::move(done));
    }
    void CancelDecoding(int slot) override { window.CancelDecoding(slot); }
    void AnimationDeleted(int i) override { window.AnimationDeleted(i); }

    // ---- FormPictures
    const gfx::Bitmap& Black() const override { return window.ui->Image8->Picture(); }
    const gfx::Bitmap& TemperatureGlyph() const override { return window.ui->Image11->Picture(); }
    // The hour, date and temperature codes have their own icons. Every code at or above
    // kFirstTextCode shares Image5, and any other code, such as an animation, gets Image1.
    const gfx::Bitmap& PlayItemIcon(int32_t code) const override {
        const Ui::TmainForm& ui = *window.ui;
        switch (code) {
            case kHourCode:
                return ui.Image2->Picture();
            case kDateCode:
                return ui.Image3->Picture();
            case kTemperatureCode:
                return ui.Image4->Picture();
            default:
                return code >= kFirstTextCode ? ui.Image5->Picture() : ui.Image1->Picture();
        }
    }
    // Readers find the cross pictures through the table of tagged controls.
    const gfx::Bitmap* CrossPicture(int tag) const override {
        // A tag that no image carries gives nullptr, so readers must check before drawing.
        const TImage* cross = window.Tagged<TImage>(tag);
        return cross != nullptr ? &cross->Picture() : nullptr;
    }
    // Dereferenced without a check, so the window's Backgrounds must be set before any panel asks
    // for it.
    const CrossBackgrounds& Backgrounds() const override { return *window.Backgrounds; }

    TmainForm& window;
};

// The order matters. The host and pictures must exist before any panel is built, since every panel
// is handed them. The big preview must exist before the animation and clock panels, which take it.
void TmainForm::MakePanels() {
    panelSide_ = std::make_shared<PanelSide>(*this);
    host_ = panelSide_.get();
    pictures_ = panelSide_.get();
    // The boxes start empty (`{}`) and are placed by their Tags below, not by their order in any
    // list.
    ReceiverPanel::Widgets receivers{ui->StringGrid2, {}, ui->ComboBox9};
    // The boxes from the top row down are those of Tags 21 to 35.
    const std::array<Tmycheckbox*, ReceiverPanel::kBoxes> boxes = {
        ui->mycheckbox19, ui->mycheckbox20, ui->mycheckbox21, ui->mycheckbox22, ui->mycheckbox23,
        ui->mycheckbox24, ui->mycheckbox25, ui->mycheckbox26, ui->mycheckbox27, ui->mycheckbox28,
        ui->mycheckbox29, ui->mycheckbox30, ui->mycheckbox36, ui->mycheckbox37, ui->mycheckbox38};
    for (Tmycheckbox* box : boxes) {
        // Tag 21 gives slot 0 and Tag 35 gives slot 14. A Tag outside that range is caught only by
        // the assertion, which debug builds alone check.
        const int k = box->property("Tag").toInt() - kFirstReceiverBoxTag;
        Q_ASSERT(k >= 0 && k < ReceiverPanel::kBoxes);
        receivers.Boxes[size_t(k)] = box;
    }
    // All panels share this one project model, so an edit made in one panel is seen by the others.
    ProjectModel& project = document_->Project();
    receivers_ = new ReceiverPanel(
        receivers, project, [this] { document_->SetModified(true); },
        [this](int index, const QString& path) { ChoosePort(index, path); }, [this] { ListComPorts(); });

    // The big preview before the panels that play in it.
    bigPreview_ = new BigPreview(*ui->dispCrossimage11, *ui->Label27, project, *pictures_, [this] { WakeClock(); });

    // SelectBoxes start empty and are filled by Tag in the loop below.
    AnimationPanel::Widgets animations{.Grid = ui->StringGrid1,
                                       .Loops = ui->SpinEdit1,
                                       .Speed = ui->ComboBox5,
                                       .Add = ui->Addbmp,
                                       .Delete = ui->Deletebmp,
                                       .SelectBoxes = {}};
    // The boxes from the top line down are those of Tags 1 to 10.
    for (Tmycheckbox* box : {ui->mycheckbox2, ui->mycheckbox1, ui->mycheckbox3, ui->mycheckbox4, ui->mycheckbox8,
                             ui->mycheckbox7, ui->mycheckbox6, ui->mycheckbox5, ui->mycheckbox12, ui->mycheckbox11}) {
        // The Tag is the line, counted from 1: mycheckbox2 listed first goes wherever its Tag
        // places it, and Tag 1 lands in slot 0.
        const int line = box->property("Tag").toInt();
        Q_ASSERT(line >= 1 && line <= AnimationPanel::kFormLines);
        animations.SelectBoxes[size_t(line - 1)] = box;
    }
    animations_ = new AnimationPanel(animations, project, edition_, *host_, *bigPreview_);

    // Buttons start empty and are found by Tag among the children of Panel4 in the loop below.
    PlayListPanel::Widgets playList{
        ui->Panel4,
        ui->ScrollBar1,
        {},
        {ui->dispCrossimage1, ui->dispCrossimage2, ui->dispCrossimage3, ui->dispCrossimage4, ui->dispCrossimage5,
         ui->dispCrossimage6, ui->dispCrossimage7, ui->dispCrossimage8, ui->dispCrossimage9, ui->dispCrossimage10},
        ui->MTranBtn9,
        ui->MTranBtn10};
    // Row r's button is the one of Tag r + 1.
    for (TDisptranbtn* button : ui->Panel4->findChildren<TDisptranbtn*>()) {
        // Tag 1 is row 0. Buttons whose Tag falls outside 1..kFormRows are skipped, and a row with
        // no such button keeps its initial empty entry.
        const int row = button->Tag() - 1;
        if (row >= 0 && row < PlayListPanel::kFormRows) playList.Buttons[size_t(row)] = button;
    }
    playList_ = new PlayListPanel(playList, project, edition_, *host_, *pictures_);

    // The five boxes start empty and are placed by Tag below.
    TextPanel::Widgets texts{.Grid = ui->StringGrid3,
                             .Text = ui->Edit1,
                             .Font = ui->ComboBox1,
                             .Size = ui->ComboBox2,
                             .Colour = ui->ComboBox14,
                             .Offset = ui->ComboBox3,
                             .Speed = ui->MyspinEdit1,
                             .Bold = ui->MTranBtn1,
                             .Italic = ui->MTranBtn2,
                             .Preview = ui->Preview1,
                             .Boxes = {}};
    // The boxes from the top line down are those of Tags 41 to 45.
    for (Tmycheckbox* box :
         {ui->mycheckbox13, ui->mycheckbox17, ui->mycheckbox18, ui->mycheckbox31, ui->mycheckbox32}) {
        // Tag 41 gives slot 0 and Tag 45 gives slot 4.
        const int k = box->property("Tag").toInt() - kFirstTextBoxTag;
        Q_ASSERT(k >= 0 && k < TextPanel::kBoxes);
        texts.Boxes[size_t(k)] = box;
    }
    texts_ = new TextPanel(texts, project, edition_, *host_);
    // The text panel asks for a preview through this signal, and the window runs the same handler
    // as its own Preview1 button.
    connect(texts_, &TextPanel::PreviewRequested, this, &TmainForm::Preview1Click);

    // The clock panel is built last; it takes the big preview as well as the host and pictures.
    clocks_ = new ClockPanel({.Hour = ui->mycheckbox14,
                              .Date = ui->mycheckbox15,
                              .Temperature = ui->mycheckbox16,
                              .HourSeconds = ui->SpinEdit2,
                              .DateSeconds = ui->SpinEdit3,
                              .TemperatureSeconds = ui->SpinEdit4,
                              .Correction = ui->MyspinEdit4,
                              .CrossesLabel = ui->Label26,
                              .ShowCrosses = ui->ComboBox4,
                              .FilledColour = ui->ComboBox13,
                              .OutlineColour = ui->ComboBox7,
                              .FilledSwatch = ui->Image18,
                              .OutlineSwatch = ui->Image19,
                              .RightArrow = ui->Edit2,
                              .LeftArrow = ui->Edit3,
                              .ArrowLoops = ui->SpinEdit5,
                              .ArrowSpeed = ui->ComboBox6,
                              .ToPlate = ui->mycheckbox9,
                              .ToOutside = ui->mycheckbox10,
                              .ArrowLabels = {ui->Label7, ui->Label8, ui->Label9, ui->Label10, ui->Label11}},
                             project, edition_, *host_, *pictures_, *bigPreview_);
}

void TmainForm::RefreshPlayListPanel() {
    // The clock is woken on every refresh, including those panels ask for through PlayListChanged,
    // before the rows are redrawn.
    WakeClock();
    playList_->Refresh();
}

// Reached from PlayListChanged when the list has been resized, just before the refresh.
void TmainForm::UpdatePlayListScrollBar() { playList_->ShowLastEntries(); }

}  // namespace glimora
