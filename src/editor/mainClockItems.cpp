// The editors of the play list's fixed items: the hour, the date and the temperature, the
// background crosses and the parking arrows.

#include <QTimer>
#include <algorithm>

#include "controls/MyspinEdit.h"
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

constexpr int kCrossColours = 3;
constexpr int kSpeeds = 8;

// Ticking adds the item's entry, unticking removes it; the play list's limit refuses a tick.
void ClockBoxClick(TmainForm& w, Tmycheckbox* box, int32_t code) {
    if (box->Checked()) {
        if (PlayListFull()) {
            box->SetChecked(false);
            w.Modified = 1;
            return;
        }
        if (FindPlayItem(code) >= 0) return;
        AppendPlayItem(code);
    } else {
        const int entry = FindPlayItem(code);
        if (entry < 0) return;
        DeletePlayItem(entry);
    }
    w.UpdatePlayListScrollBar();
    w.RefreshPlayListPanel();
    w.Modified = 1;
}

void RestartClockItem(TmainForm& w, const Tmycheckbox* box, int32_t code) {
    if (!box->Checked()) return;
    const int entry = FindPlayItem(code);
    if (entry < 0) return;
    Project.PlayList.Items[entry].Counter = 0;
    w.RefreshPlayListPanel();
    w.Modified = 1;
}

// A direction box: the arrows go into the play list in this box's direction, or come out.
void ArrowBoxClick(TmainForm& w, Tmycheckbox* box, Tmycheckbox* other, int32_t direction) {
    AnimationListRecord& animations = Project.AnimationList;
    if (!box->Checked()) {
        animations.Parking.Select = 0;
        for (int entry = FindPlayItem(kParkingCode); entry >= 0; entry = FindPlayItem(kParkingCode)) {
            if (w.FrameCache) {
                w.FrameCache->ClearSlotChecked(kRightArrowSlot);
                w.FrameCache->ClearSlotChecked(kLeftArrowSlot);
            }
            DeletePlayItem(entry);
            w.UpdatePlayListScrollBar();
            w.RefreshPlayListPanel();
        }
        w.Modified = 1;
        return;
    }

    other->SetChecked(false);
    // An arrows entry that is already there only changes direction, also in a full list.
    if (const int entry = FindPlayItem(kParkingCode); entry >= 0) {
        animations.Parking.Select = 1;
        animations.ParkingDirection = direction;
        Project.PlayList.Items[entry].Counter = 0;
        w.RefreshPlayListPanel();
        w.Modified = 1;
        return;
    }
    if (PlayListFull()) {
        box->SetChecked(false);
        w.Modified = 1;
        return;
    }
    animations.Parking.Select = 1;
    animations.ParkingDirection = direction;
    AppendPlayItem(kParkingCode);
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
    const DisplaySettingsRecord& display = Project.DisplaySettings;
    const auto colours = uint32_t(display.CrossColours);
    ui->ComboBox4->setCurrentIndex(ListIndex(display.ShowCrosses, 2));
    ui->ComboBox13->setCurrentIndex(ListIndex(int(colours % 16), kCrossColours));
    ui->ComboBox7->setCurrentIndex(ListIndex(int(std::min<uint32_t>(colours / 16, 16)), kCrossColours));
    ShowColourSwatches();
    // Loading raises the spin edits' change events; the boxes are still unticked, so nothing
    // restarts and the project stays unmodified.
    ui->SpinEdit2->setValue(display.Clock[kClockHour].Seconds);
    ui->SpinEdit3->setValue(display.Clock[kClockDate].Seconds);
    ui->SpinEdit4->setValue(display.Clock[kClockTemperature].Seconds);
    ui->MyspinEdit4->SetValue(display.Clock[kClockTemperature].Extra);
    if (FindPlayItem(kHourCode) >= 0) ui->mycheckbox14->SetChecked(true);
    if (FindPlayItem(kDateCode) >= 0) ui->mycheckbox15->SetChecked(true);
    if (FindPlayItem(kTemperatureCode) >= 0) ui->mycheckbox16->SetChecked(true);
}

void TmainForm::ShowColourSwatches() {
    const int arm = edition_.Cross.Arm;
    const gfx::Rect square{arm, 0, arm + 16, 16};
    const std::array<std::pair<QComboBox*, TImage*>, 2> swatches = {
        {{ui->ComboBox13, ui->Image18}, {ui->ComboBox7, ui->Image19}}};
    for (const auto& [box, swatch] : swatches) {
        const TImage* cross = ControlAt<TImage>(kFilledCrossEntry + ListIndex(box->currentIndex(), kCrossColours));
        if (cross == nullptr || swatch->Canvas().isEmpty()) continue;
        gfx::Canvas canvas(swatch->Canvas());
        canvas.copyRect(gfx::Rect{0, 0, 16, 16}, cross->Picture(), square);
        swatch->Changed();
    }
}

void TmainForm::ComboBox4Change() {
    Project.DisplaySettings.ShowCrosses = ui->ComboBox4->currentIndex();
    RefreshPlayListPanel();
}

void TmainForm::ComboBox13Change() {
    int32_t& word = Project.DisplaySettings.CrossColours;
    word = ui->ComboBox13->currentIndex() + (word & 0xF0);
    ShowColourSwatches();
    RefreshPlayListPanel();
}

void TmainForm::ComboBox7Change() {
    int32_t& word = Project.DisplaySettings.CrossColours;
    word = (ui->ComboBox7->currentIndex() << 4) | (word & 0x0F);
    ShowColourSwatches();
    RefreshPlayListPanel();
}

void TmainForm::mycheckbox14Click() { ClockBoxClick(*this, ui->mycheckbox14, kHourCode); }
void TmainForm::mycheckbox15Click() { ClockBoxClick(*this, ui->mycheckbox15, kDateCode); }
void TmainForm::mycheckbox16Click() { ClockBoxClick(*this, ui->mycheckbox16, kTemperatureCode); }

void TmainForm::RestartHourItem() { RestartClockItem(*this, ui->mycheckbox14, kHourCode); }
void TmainForm::RestartDateItem() { RestartClockItem(*this, ui->mycheckbox15, kDateCode); }
void TmainForm::RestartTemperatureItem() { RestartClockItem(*this, ui->mycheckbox16, kTemperatureCode); }

void TmainForm::SpinEdit2Change() {
    Project.DisplaySettings.Clock[kClockHour].Seconds = ui->SpinEdit2->value();
    RestartHourItem();
}

void TmainForm::SpinEdit3Change() {
    Project.DisplaySettings.Clock[kClockDate].Seconds = ui->SpinEdit3->value();
    RestartDateItem();
}

void TmainForm::SpinEdit4Change() {
    Project.DisplaySettings.Clock[kClockTemperature].Seconds = ui->SpinEdit4->value();
    RestartTemperatureItem();
}

void TmainForm::MyspinEdit4Change() {
    Project.DisplaySettings.Clock[kClockTemperature].Extra = ui->MyspinEdit4->GetValue();
    RestartTemperatureItem();
}

void TmainForm::ShowParkingSettings() {
    const AnimationListRecord& animations = Project.AnimationList;
    ui->Edit2->setText(RecordText(*this, animations.Parking.FileName.view()));
    ui->Edit3->setText(RecordText(*this, animations.LeftArrowName.view()));
    ui->SpinEdit5->setValue(animations.Parking.Loop);
    ui->ComboBox6->setCurrentIndex(ListIndex(animations.Parking.Speed - 1, kSpeeds));
}

void TmainForm::SpinEdit5Change() { Project.AnimationList.Parking.Loop = ui->SpinEdit5->value(); }

void TmainForm::ComboBox6Change() { Project.AnimationList.Parking.Speed = ui->ComboBox6->currentIndex() + 1; }

void TmainForm::mycheckbox9Click() { ArrowBoxClick(*this, ui->mycheckbox9, ui->mycheckbox10, 0); }
void TmainForm::mycheckbox10Click() { ArrowBoxClick(*this, ui->mycheckbox10, ui->mycheckbox9, 1); }

void TmainForm::Edit2DblClick() { PreviewArrowFile(*this, Project.AnimationList.Parking.FileName, kRightArrowSlot); }
void TmainForm::Edit3DblClick() { PreviewArrowFile(*this, Project.AnimationList.LeftArrowName, kLeftArrowSlot); }

}  // namespace glimora
