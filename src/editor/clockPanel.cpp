// The editors of the play list's fixed items: the hour, the date and the temperature, the
// background crosses and the parking arrows.

#include "editor/clockPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <span>
#include <tuple>
#include <utility>

#include "controls/MyspinEdit.h"
#include "controls/colourComboBox.h"
#include "controls/mycheckbox.h"
#include "editor/bigPreview.h"
#include "editor/editionTraits.h"
#include "editor/imageControl.h"
#include "editor/mainPanels.h"
#include "editor/panelHost.h"
#include "editor/rowLayout.h"
#include "imaging/animationDecoder.h"
#include "platform/media/animationFile.h"
#include "platform/media/mediaError.h"
#include "platform/scopedFlag.h"
#include "project/filedata.h"

namespace glimora {

using namespace panels;

namespace {

constexpr int kSpeeds = 8;

// The cross colours the boxes offer: the edition's colours.
int CrossColourCount(const EditionTraits& edition) { return int(edition.Colours.size()); }

// The arrow-file boxes' double clicks and keys, for which they have no signal. The filter
// belongs to its box, so it goes with it.
class ArrowFileEvents : public QObject {
public:
    ArrowFileEvents(QWidget* box, std::function<void()> doubleClicked)
        : QObject(box), doubleClicked_(std::move(doubleClicked)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            doubleClicked_();
            return true;
        }
        // The file names are not typed.
        return event->type() == QEvent::KeyPress;
    }

private:
    std::function<void()> doubleClicked_;
};

}  // namespace

ClockPanel::ClockPanel(const Widgets& widgets, ProjectModel& project, const EditionTraits& edition, PanelHost& host,
                       const FormPictures& pictures, BigPreview& preview)
    : QObject(widgets.Hour),
      widgets_(widgets),
      project_(project),
      edition_(edition),
      host_(host),
      pictures_(pictures),
      preview_(preview) {
    const Widgets& w = widgets_;
    connect(w.Hour, &Tmycheckbox::OnClick, this, [this] { ClockBoxClicked(widgets_.Hour, kHourCode); });
    connect(w.Date, &Tmycheckbox::OnClick, this, [this] { ClockBoxClicked(widgets_.Date, kDateCode); });
    connect(w.Temperature, &Tmycheckbox::OnClick, this,
            [this] { ClockBoxClicked(widgets_.Temperature, kTemperatureCode); });
    connect(w.HourSeconds, &QSpinBox::valueChanged, this, [this](int seconds) {
        Store(project_.ClockSeconds(kClockHour), seconds);
        RestartItem(widgets_.Hour, kHourCode);
    });
    connect(w.DateSeconds, &QSpinBox::valueChanged, this, [this](int seconds) {
        Store(project_.ClockSeconds(kClockDate), seconds);
        RestartItem(widgets_.Date, kDateCode);
    });
    connect(w.TemperatureSeconds, &QSpinBox::valueChanged, this, [this](int seconds) {
        Store(project_.ClockSeconds(kClockTemperature), seconds);
        RestartItem(widgets_.Temperature, kTemperatureCode);
    });
    connect(w.Correction, &TMyspinEdit::onChange, this, [this] {
        Store(project_.ClockExtra(kClockTemperature), widgets_.Correction->GetValue());
        RestartItem(widgets_.Temperature, kTemperatureCode);
    });
    connect(w.ShowCrosses, &QComboBox::activated, this, [this] { CrossesChosen(); });
    connect(w.FilledColour, &QComboBox::activated, this, [this] { FilledColourChosen(); });
    connect(w.OutlineColour, &QComboBox::activated, this, [this] { OutlineColourChosen(); });
    connect(w.ArrowLoops, &QSpinBox::valueChanged, this,
            [this](int loops) { Store(project_.Parking().Record.Loop, loops); });
    connect(w.ArrowSpeed, &QComboBox::activated, this,
            [this](int index) { Store(project_.Parking().Record.Speed, index + 1); });
    connect(w.ToPlate, &Tmycheckbox::OnClick, this,
            [this] { ArrowBoxClicked(widgets_.ToPlate, widgets_.ToOutside, 0); });
    connect(w.ToOutside, &Tmycheckbox::OnClick, this,
            [this] { ArrowBoxClicked(widgets_.ToOutside, widgets_.ToPlate, 1); });
    w.RightArrow->installEventFilter(new ArrowFileEvents(
        w.RightArrow, [this] { PreviewArrowFile(project_.Parking().Record.FileName.view(), kRightArrowSlot); }));
    w.LeftArrow->installEventFilter(new ArrowFileEvents(
        w.LeftArrow, [this] { PreviewArrowFile(project_.Parking().LeftArrowName.view(), kLeftArrowSlot); }));
}

void ClockPanel::ApplyShape() {
    const PanelShape& shape = edition_.Panel;
    if (shape.PaintedColourItems)
        for (QComboBox* box : {widgets_.FilledColour, widgets_.OutlineColour})
            PaintItemsInTheirColours(*box, edition_.Colours);
    if (!shape.CrossColourBoxes)
        for (QWidget* w : std::initializer_list<QWidget*>{widgets_.FilledColour, widgets_.OutlineColour,
                                                          widgets_.FilledSwatch, widgets_.OutlineSwatch})
            w->hide();
}

void ClockPanel::DrawSwatches() {
    widgets_.FilledSwatch->SetPicture(gfx::Bitmap(16, 16));
    widgets_.OutlineSwatch->SetPicture(gfx::Bitmap(16, 16));
}

void ClockPanel::SetSpinGlyphs(const QIcon& up, const QIcon& down) {
    widgets_.Correction->Button1()->setIcon(up);
    widgets_.Correction->Button2()->setIcon(down);
}

void ClockPanel::Reset() {
    UntickItems();
    // A reset keeps the display settings: boxes that showed other crosses would save and
    // send what they do not show.
    ShowCrossSettings();
}

void ClockPanel::UntickItems() {
    for (Tmycheckbox* box : {widgets_.Hour, widgets_.Date, widgets_.Temperature}) box->SetChecked(false);
}

void ClockPanel::ShowTexts(const Texts& texts) {
    widgets_.CrossesLabel->setText(texts.CrossesLabel);
    for (size_t i = 0; i < texts.ArrowLabels.size(); ++i) widgets_.ArrowLabels[i]->setText(texts.ArrowLabels[i]);
    // The crosses' label and box, and the parking loops and speed, each share a row.
    const std::array<PlannedPlace, 2> crosses = {{{widgets_.CrossesLabel, FormPlace(widgets_.CrossesLabel)},
                                                  {widgets_.ShowCrosses, FormPlace(widgets_.ShowCrosses)}}};
    FitRow(crosses);
    QLabel* loops = widgets_.ArrowLabels[0];
    QLabel* speed = widgets_.ArrowLabels[1];
    const std::array<PlannedPlace, 4> parking = {{{loops, FormPlace(loops)},
                                                  {widgets_.ArrowLoops, FormPlace(widgets_.ArrowLoops)},
                                                  {speed, FormPlace(speed)},
                                                  {widgets_.ArrowSpeed, FormPlace(widgets_.ArrowSpeed)}}};
    FitRow(parking);
    // New items clear the selections.
    const std::array<std::pair<QComboBox*, const QStringList*>, 3> boxes = {
        {{widgets_.ShowCrosses, &texts.CrossChoices},
         {widgets_.FilledColour, &texts.ColourNames},
         {widgets_.OutlineColour, &texts.ColourNames}}};
    for (const auto& [box, items] : boxes) {
        const int chosen = box->currentIndex();
        box->clear();
        box->addItems(*items);
        box->setCurrentIndex(chosen);
    }
}

void ClockPanel::ShowCrossSettings() {
    ProjectModel& project = project_;
    const auto colours = uint32_t(project.CrossColours());
    const int colourCount = CrossColourCount(edition_);
    widgets_.ShowCrosses->setCurrentIndex(ListIndex(project.ShowCrosses(), 2));
    widgets_.FilledColour->setCurrentIndex(ListIndex(int(colours % 16), colourCount));
    widgets_.OutlineColour->setCurrentIndex(ListIndex(int(std::min<uint32_t>(colours / 16, 16)), colourCount));
    ShowColourSwatches();
}

void ClockPanel::ShowSettings() {
    ProjectModel& project = project_;
    ShowCrossSettings();
    // Loading raises the spin edits' change events; the boxes are still unticked, so nothing
    // restarts and the project stays unmodified.
    {
        const ScopedFlag<bool> showing(showing_, true, false);
        widgets_.HourSeconds->setValue(project.ClockSeconds(kClockHour));
        widgets_.DateSeconds->setValue(project.ClockSeconds(kClockDate));
        widgets_.TemperatureSeconds->setValue(project.ClockSeconds(kClockTemperature));
        widgets_.Correction->SetValue(project.ClockExtra(kClockTemperature));
    }
    // The clock items of the play list tick their boxes; where entries carry their settings,
    // each also takes its record's again, which modifies the project.
    const bool copies = project.EntriesCarrySettings();
    const int count = std::clamp(project.PlayCount(), 0, kMaxPlayItems);
    for (int i = 0; i < count; ++i) {
        Tmycheckbox* box = nullptr;
        const int32_t code = project.PlayCode(i);
        switch (code) {
            case kHourCode:
                box = widgets_.Hour;
                break;
            case kDateCode:
                box = widgets_.Date;
                break;
            case kTemperatureCode:
                box = widgets_.Temperature;
                break;
            default:
                continue;
        }
        box->SetChecked(true);
        if (copies) RestartItem(box, code);
    }
}

void ClockPanel::ShowColourSwatches() {
    const EditionTraits& edition = edition_;
    const int arm = edition.Cross.Arm;
    const gfx::Rect square{arm, 0, arm + 16, 16};
    // The second swatch shows the outline crosses' colour on the filled or on the outline cross.
    const int secondTag = edition.Panel.OutlineSecondSwatch ? kOutlineCrossTag : kFilledCrossTag;
    const std::array<std::tuple<QComboBox*, TImage*, int>, 2> swatches = {
        {{widgets_.FilledColour, widgets_.FilledSwatch, kFilledCrossTag},
         {widgets_.OutlineColour, widgets_.OutlineSwatch, secondTag}}};
    for (const auto& [box, swatch, crossTag] : swatches) {
        const gfx::Bitmap* cross =
            pictures_.CrossPicture(crossTag + ListIndex(box->currentIndex(), CrossColourCount(edition_)));
        if (cross == nullptr || swatch->Canvas().isEmpty()) continue;
        gfx::Canvas canvas(swatch->Canvas());
        canvas.copyRect(gfx::Rect{0, 0, 16, 16}, *cross, square);
        swatch->Changed();
    }
}

void ClockPanel::ShowParkingSettings() {
    const ParkingFields parking = project_.Parking();
    ShowArrowNames();
    const ScopedFlag<bool> showing(showing_, true, false);
    widgets_.ArrowLoops->setValue(parking.Record.Loop);
    widgets_.ArrowSpeed->setCurrentIndex(ListIndex(parking.Record.Speed - 1, kSpeeds));
}

void ClockPanel::ShowArrowNames() {
    // setText is not an edit: nothing is stored.
    const ParkingFields parking = project_.Parking();
    widgets_.RightArrow->setText(RecordText(host_, parking.Record.FileName.view()));
    widgets_.LeftArrow->setText(RecordText(host_, parking.LeftArrowName.view()));
}

void ClockPanel::EnableArrows(bool present, bool shown) {
    for (Tmycheckbox* box : {widgets_.ToPlate, widgets_.ToOutside}) {
        box->SetChecked(false);
        box->setEnabled(present);
    }
    if (shown) return;
    for (QWidget* w : std::initializer_list<QWidget*>{widgets_.ToPlate, widgets_.ToOutside, widgets_.ArrowLoops,
                                                      widgets_.ArrowSpeed, widgets_.RightArrow, widgets_.LeftArrow})
        w->setVisible(false);
    for (QLabel* label : widgets_.ArrowLabels) label->setVisible(false);
}

void ClockPanel::ShowDirection(bool toPlate) {
    widgets_.ToPlate->SetChecked(toPlate);
    widgets_.ToOutside->SetChecked(!toPlate);
}

int ClockPanel::TemperatureCorrection() const { return widgets_.Correction->GetValue(); }

void ClockPanel::ClockBoxClicked(Tmycheckbox* box, int32_t code) {
    ProjectModel& project = project_;
    const bool ticked = box->Checked();
    if (ticked && project.PlayListFull()) {
        box->SetChecked(false);
        host_.Edited();
        return;
    }
    const int entry = project.FindPlayItem(code);
    // Nothing to do where the list already is as the box shows.
    if ((entry >= 0) == ticked) return;
    if (ticked)
        project.AppendPlayItem(code);
    else
        project.DeletePlayItem(entry);
    host_.PlayListChanged(true);
    host_.Edited();
}

void ClockPanel::Store(int32_t& field, int32_t value) {
    const bool changed = field != value;
    field = value;
    // Showing the records in the editors is no edit of them, even where an editor's range
    // brings a value into it.
    if (changed && !showing_) host_.Edited();
}

void ClockPanel::RestartItem(const Tmycheckbox* box, int32_t code) {
    if (!box->Checked()) return;
    const int entry = project_.FindPlayItem(code);
    if (entry < 0) return;
    project_.RestartPlayItem(entry);
    host_.PlayListChanged(false);
    host_.Edited();
}

void ClockPanel::CrossesChosen() {
    project_.ShowCrosses() = widgets_.ShowCrosses->currentIndex();
    host_.PlayListChanged(false);
    // The choice is saved with the project.
    host_.Edited();
}

void ClockPanel::FilledColourChosen() {
    int32_t& word = project_.CrossColours();
    word = widgets_.FilledColour->currentIndex() + (word & 0xF0);
    ShowColourSwatches();
    host_.PlayListChanged(false);
    host_.Edited();
}

void ClockPanel::OutlineColourChosen() {
    int32_t& word = project_.CrossColours();
    word = (widgets_.OutlineColour->currentIndex() << 4) | (word & 0x0F);
    ShowColourSwatches();
    host_.PlayListChanged(false);
    host_.Edited();
}

void ClockPanel::ArrowBoxClicked(Tmycheckbox* box, Tmycheckbox* other, int32_t direction) {
    ProjectModel& project = project_;
    const ParkingFields parking = project.Parking();
    if (!box->Checked()) {
        parking.Record.Select = 0;
        for (int entry = project.FindPlayItem(kParkingCode); entry >= 0; entry = project.FindPlayItem(kParkingCode)) {
            // Nobody needs the arrows: what is still being decoded of them never comes.
            host_.CancelDecoding(kRightArrowSlot);
            host_.CancelDecoding(kLeftArrowSlot);
            if (Tgifinfo* cache = host_.FrameCache()) {
                cache->ClearSlotChecked(kRightArrowSlot);
                cache->ClearSlotChecked(kLeftArrowSlot);
            }
            project.DeletePlayItem(entry);
            host_.PlayListChanged(true);
        }
        host_.Edited();
        return;
    }

    other->SetChecked(false);
    // An arrows entry that is already there only changes direction, also in a full list.
    if (const int entry = project.FindPlayItem(kParkingCode); entry >= 0) {
        parking.Record.Select = 1;
        parking.Direction = direction;
        project.PlayCounter(entry) = 0;
        host_.PlayListChanged(false);
        host_.Edited();
        return;
    }
    if (project.PlayListFull()) {
        box->SetChecked(false);
        host_.Edited();
        return;
    }
    parking.Record.Select = 1;
    parking.Direction = direction;
    project.AppendPlayItem(kParkingCode);
    host_.PlayListChanged(true);
    host_.Edited();
    Tgifinfo* cache = host_.FrameCache();
    if (cache == nullptr) return;
    // Both files are tried; what failed is reported once.
    const AnimationSources sources = DecoderSources(host_, project_, edition_, *cache);
    host_.DecodeAnimations({ArrowFile(sources, kRightArrowSlot), ArrowFile(sources, kLeftArrowSlot)},
                           [this](const std::vector<Notice>& failures) {
                               if (!failures.empty()) host_.ShowMessage(Prompts::Kind::Error, Notice::Lines(failures));
                           });
}

void ClockPanel::PreviewArrowFile(std::string_view fileName, int32_t arrowSlot) {
    const QString name = RecordText(host_, fileName);
    const AnimationKind kind = AnimationKindOf(name);
    Tgifinfo* cache = host_.FrameCache();
    const bool still = kind == AnimationKind::Bitmap || kind == AnimationKind::Jpeg;
    if ((!still && kind != AnimationKind::Gif) || cache == nullptr) {
        // A file decoded for the preview before is nobody's once another is previewed.
        host_.CancelDecoding(kPreviewSlot);
        preview_.Stop();
        return;
    }
    // A still is decoded off the window's thread too, as a picture of the cross's size (which is
    // what the preview samples it to); it then stands in the preview, where an animation plays.
    try {
        host_.DecodeAnimations({{kPreviewSlot, name}}, [this, arrowSlot, still](const std::vector<Notice>& failures) {
            if (!failures.empty()) {
                preview_.Stop();
                host_.ShowMessage(Prompts::Kind::Error, failures.front());
                return;
            }
            Tgifinfo* frames = host_.FrameCache();
            if (still && frames != nullptr && frames->FrameCount(kPreviewSlot) > 0) {
                frames->SelectFrame(kPreviewSlot, 0);
                preview_.ShowStill(*frames->Current().Picture());
                return;
            }
            // The preview plays one past the slot the file belongs to, so the clock plays the
            // arrows at the parking record's speed.
            preview_.Play(arrowSlot + 1);
        });
    } catch (const std::exception& error) {
        preview_.Stop();
        ReportError(host_, error);
    }
}

}  // namespace glimora
