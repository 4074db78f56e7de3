// The editors of the play list's fixed items: the hour, the date and the temperature, the
// background crosses and the parking arrows.

#include <QComboBox>
#include <QTimer>
#include <algorithm>
#include <span>
#include <tuple>

#include "controls/MyspinEdit.h"
#include "controls/colourComboBox.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editor/imageControl.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "imaging/animationDecoder.h"
#include "platform/media/animationFile.h"
#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"
#include "project/filedata.h"
#include "ui_mainUnit.h"

namespace glimora {

using namespace panels;

namespace {

constexpr int kSpeeds = 8;

// The cross colours the boxes offer: the edition's colours.
int CrossColourCount(const TmainForm& w) { return int(w.Edition().Colours.size()); }

// Ticking adds the item's entry, unticking removes it; the play list's limit refuses a tick.
void ClockBoxClick(TmainForm& w, Tmycheckbox* box, int32_t code) {
    ProjectModel& project = w.Project();
    if (box->Checked()) {
        if (project.PlayListFull()) {
            box->SetChecked(false);
            w.Modified = 1;
            return;
        }
        if (project.FindPlayItem(code) >= 0) return;
        project.AppendPlayItem(code);
    } else {
        const int entry = project.FindPlayItem(code);
        if (entry < 0) return;
        project.DeletePlayItem(entry);
    }
    w.UpdatePlayListScrollBar();
    w.RefreshPlayListPanel();
    w.Modified = 1;
}

void RestartClockItem(TmainForm& w, const Tmycheckbox* box, int32_t code) {
    if (!box->Checked()) return;
    const int entry = w.Project().FindPlayItem(code);
    if (entry < 0) return;
    w.Project().RestartPlayItem(entry);
    w.RefreshPlayListPanel();
    w.Modified = 1;
}

// A direction box: the arrows go into the play list in this box's direction, or come out.
void ArrowBoxClick(TmainForm& w, Tmycheckbox* box, Tmycheckbox* other, int32_t direction) {
    ProjectModel& project = w.Project();
    const ParkingFields parking = project.Parking();
    if (!box->Checked()) {
        parking.Record.Select = 0;
        for (int entry = project.FindPlayItem(kParkingCode); entry >= 0; entry = project.FindPlayItem(kParkingCode)) {
            if (w.FrameCache) {
                w.FrameCache->ClearSlotChecked(kRightArrowSlot);
                w.FrameCache->ClearSlotChecked(kLeftArrowSlot);
            }
            project.DeletePlayItem(entry);
            w.UpdatePlayListScrollBar();
            w.RefreshPlayListPanel();
        }
        w.Modified = 1;
        return;
    }

    other->SetChecked(false);
    // An arrows entry that is already there only changes direction, also in a full list.
    if (const int entry = project.FindPlayItem(kParkingCode); entry >= 0) {
        parking.Record.Select = 1;
        parking.Direction = direction;
        project.PlayCounter(entry) = 0;
        w.RefreshPlayListPanel();
        w.Modified = 1;
        return;
    }
    if (project.PlayListFull()) {
        box->SetChecked(false);
        w.Modified = 1;
        return;
    }
    parking.Record.Select = 1;
    parking.Direction = direction;
    project.AppendPlayItem(kParkingCode);
    w.UpdatePlayListScrollBar();
    w.RefreshPlayListPanel();
    w.Modified = 1;
    // Both files are tried; what failed is reported once.
    QStringList failures;
    for (int slot : {int(kRightArrowSlot), int(kLeftArrowSlot)}) {
        try {
            w.LoadArrowAnimation(slot);
        } catch (const std::exception& error) {
            failures << QString::fromUtf8(error.what());
        }
    }
    if (!failures.isEmpty()) ReportError(w, MediaError(failures.join(QLatin1Char('\n'))));
}

// Shows a parking-arrow file in the big preview: a still picture at once, a GIF through the
// preview slot at the arrows' speed.
void PreviewArrowFile(TmainForm& w, const FixedString<250>& fileName, int32_t arrowSlot) {
    const QString name = RecordText(w, fileName.view());
    const AnimationKind kind = AnimationKindOf(name);
    TdispCrossimage& preview = *w.ui->dispCrossimage11;
    try {
        if (kind == AnimationKind::Bitmap || kind == AnimationKind::Jpeg) {
            const QString path = ResolveAnimationFile(w.AnimationsFolder, name);
            const QImage picture = kind == AnimationKind::Bitmap ? ReadBmpFile(path) : ReadJpegFile(path);
            preview.Txt.clear();
            preview.BitMap = gfx::Bitmap::fromImage(picture);
            preview.Redraw();
            w.PreviewAnimation = 0;
            w.PreviewCounter = 0;
            w.ui->Label27->show();
        } else if (kind == AnimationKind::Gif && w.FrameCache) {
            DecodeAnimationFile(*w.FrameCache, kPreviewSlot, w.AnimationsFolder, name, w.Edition().Cross.Size);
            // PreviewAnimation is one past the slot the file belongs to, so the clock plays the
            // arrows at the parking record's speed.
            w.PreviewAnimation = arrowSlot + 1;
            w.PreviewCounter = 0;
            w.ui->Label27->show();
        } else {
            w.dispCrossimage11DblClick();
        }
    } catch (const std::exception& error) {
        w.dispCrossimage11DblClick();
        ReportError(w, error);
    }
    if (!w.Timer1->isActive()) w.Timer1->start();
}

}  // namespace

void TmainForm::ShowClockSettings() {
    ProjectModel& project = Project();
    const auto colours = uint32_t(project.CrossColours());
    ui->ComboBox4->setCurrentIndex(ListIndex(project.ShowCrosses(), 2));
    ui->ComboBox13->setCurrentIndex(ListIndex(int(colours % 16), CrossColourCount(*this)));
    ui->ComboBox7->setCurrentIndex(ListIndex(int(std::min<uint32_t>(colours / 16, 16)), CrossColourCount(*this)));
    ShowColourSwatches();
    // Loading raises the spin edits' change events; the boxes are still unticked, so nothing
    // restarts and the project stays unmodified.
    ui->SpinEdit2->setValue(project.ClockSeconds(kClockHour));
    ui->SpinEdit3->setValue(project.ClockSeconds(kClockDate));
    ui->SpinEdit4->setValue(project.ClockSeconds(kClockTemperature));
    ui->MyspinEdit4->SetValue(project.ClockExtra(kClockTemperature));
    // The clock items of the play list tick their boxes; where entries carry their settings,
    // each also takes its record's again, which modifies the project.
    const bool copies = project.EntriesCarrySettings();
    const int count = std::clamp(project.PlayCount(), 0, kMaxPlayItems);
    for (int i = 0; i < count; ++i) {
        switch (project.PlayCode(i)) {
            case kHourCode:
                ui->mycheckbox14->SetChecked(true);
                if (copies) RestartHourItem();
                break;
            case kDateCode:
                ui->mycheckbox15->SetChecked(true);
                if (copies) RestartDateItem();
                break;
            case kTemperatureCode:
                ui->mycheckbox16->SetChecked(true);
                if (copies) RestartTemperatureItem();
                break;
            default:
                break;
        }
    }
}

void TmainForm::ShowColourSwatches() {
    const int arm = edition_.Cross.Arm;
    const gfx::Rect square{arm, 0, arm + 16, 16};
    // The second swatch shows the outline crosses' colour on the filled or on the outline cross.
    const int secondTag = edition_.Panel.OutlineSecondSwatch ? kOutlineCrossTag : kFilledCrossTag;
    const std::array<std::tuple<QComboBox*, TImage*, int>, 2> swatches = {
        {{ui->ComboBox13, ui->Image18, kFilledCrossTag}, {ui->ComboBox7, ui->Image19, secondTag}}};
    for (const auto& [box, swatch, crossTag] : swatches) {
        const TImage* cross = Tagged<TImage>(crossTag + ListIndex(box->currentIndex(), CrossColourCount(*this)));
        if (cross == nullptr || swatch->Canvas().isEmpty()) continue;
        gfx::Canvas canvas(swatch->Canvas());
        canvas.copyRect(gfx::Rect{0, 0, 16, 16}, cross->Picture(), square);
        swatch->Changed();
    }
}

void TmainForm::PaintColourItems() {
    if (!edition_.Panel.PaintedColourItems) return;
    for (QComboBox* box : {ui->ComboBox13, ui->ComboBox7}) PaintItemsInTheirColours(*box, edition_.Colours);
}

void TmainForm::ComboBox4Change() {
    Project().ShowCrosses() = ui->ComboBox4->currentIndex();
    RefreshPlayListPanel();
    // The choice is saved with the project.
    Modified = 1;
}

void TmainForm::ComboBox13Change() {
    int32_t& word = Project().CrossColours();
    word = ui->ComboBox13->currentIndex() + (word & 0xF0);
    ShowColourSwatches();
    RefreshPlayListPanel();
    Modified = 1;
}

void TmainForm::ComboBox7Change() {
    int32_t& word = Project().CrossColours();
    word = (ui->ComboBox7->currentIndex() << 4) | (word & 0x0F);
    ShowColourSwatches();
    RefreshPlayListPanel();
    Modified = 1;
}

void TmainForm::mycheckbox14Click() { ClockBoxClick(*this, ui->mycheckbox14, kHourCode); }
void TmainForm::mycheckbox15Click() { ClockBoxClick(*this, ui->mycheckbox15, kDateCode); }
void TmainForm::mycheckbox16Click() { ClockBoxClick(*this, ui->mycheckbox16, kTemperatureCode); }

void TmainForm::RestartHourItem() { RestartClockItem(*this, ui->mycheckbox14, kHourCode); }
void TmainForm::RestartDateItem() { RestartClockItem(*this, ui->mycheckbox15, kDateCode); }
void TmainForm::RestartTemperatureItem() { RestartClockItem(*this, ui->mycheckbox16, kTemperatureCode); }

void TmainForm::SpinEdit2Change() {
    Project().ClockSeconds(kClockHour) = ui->SpinEdit2->value();
    RestartHourItem();
}

void TmainForm::SpinEdit3Change() {
    Project().ClockSeconds(kClockDate) = ui->SpinEdit3->value();
    RestartDateItem();
}

void TmainForm::SpinEdit4Change() {
    Project().ClockSeconds(kClockTemperature) = ui->SpinEdit4->value();
    RestartTemperatureItem();
}

int TmainForm::TemperatureCorrection() const { return ui->MyspinEdit4->GetValue(); }

void TmainForm::MyspinEdit4Change() {
    Project().ClockExtra(kClockTemperature) = ui->MyspinEdit4->GetValue();
    RestartTemperatureItem();
}

void TmainForm::ShowParkingSettings() {
    const ParkingFields parking = Project().Parking();
    ui->Edit2->setText(RecordText(*this, parking.Record.FileName.view()));
    ui->Edit3->setText(RecordText(*this, parking.LeftArrowName.view()));
    ui->SpinEdit5->setValue(parking.Record.Loop);
    ui->ComboBox6->setCurrentIndex(ListIndex(parking.Record.Speed - 1, kSpeeds));
}

void TmainForm::SpinEdit5Change() { Project().Parking().Record.Loop = ui->SpinEdit5->value(); }

void TmainForm::ComboBox6Change() { Project().Parking().Record.Speed = ui->ComboBox6->currentIndex() + 1; }

void TmainForm::mycheckbox9Click() { ArrowBoxClick(*this, ui->mycheckbox9, ui->mycheckbox10, 0); }
void TmainForm::mycheckbox10Click() { ArrowBoxClick(*this, ui->mycheckbox10, ui->mycheckbox9, 1); }

void TmainForm::Edit2DblClick() { PreviewArrowFile(*this, Project().Parking().Record.FileName, kRightArrowSlot); }
void TmainForm::Edit3DblClick() { PreviewArrowFile(*this, Project().Parking().LeftArrowName, kLeftArrowSlot); }

}  // namespace glimora
