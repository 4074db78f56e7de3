#include "editor/Unitopenclosetime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <array>
#include <cstring>

#include "controls/DsFancyButton.h"
#include "editor/editionTraits.h"
#include "project/projectModel.h"
#include "ui_Unitopenclosetime.h"

namespace glimora {

namespace {

constexpr int kDays = 7;

// The eight times of a day in their stored order: first period open hour, open minute, close
// hour, close minute, then the second period.
std::array<QSpinBox*, 8> Times(Ui::TFormopenclosetime& ui) {
    return {ui.SpinEdit1, ui.SpinEdit2, ui.SpinEdit3, ui.SpinEdit4,
            ui.SpinEdit5, ui.SpinEdit6, ui.SpinEdit7, ui.SpinEdit8};
}

// The day boxes, Sunday (bit 0 of the mask) to Saturday (bit 6).
std::array<QCheckBox*, kDays> DayBoxes(Ui::TFormopenclosetime& ui) {
    return {ui.CheckBox10, ui.CheckBox4, ui.CheckBox5, ui.CheckBox6, ui.CheckBox7, ui.CheckBox8, ui.CheckBox9};
}

// A period's row: its open and close labels, each before an hour, "h", a minute and "m".
struct PeriodControls {
    QLabel* open;
    QSpinBox* openHour;
    QLabel* openHours;
    QSpinBox* openMinute;
    QLabel* openMinutes;
    QLabel* close;
    QSpinBox* closeHour;
    QLabel* closeHours;
    QSpinBox* closeMinute;
    QLabel* closeMinutes;
};

std::array<PeriodControls, 2> Periods(Ui::TFormopenclosetime& ui) {
    return {{{ui.Label1, ui.SpinEdit1, ui.Label2, ui.SpinEdit2, ui.Label3, ui.Label4, ui.SpinEdit3, ui.Label5,
              ui.SpinEdit4, ui.Label6},
             {ui.Label9, ui.SpinEdit5, ui.Label7, ui.SpinEdit6, ui.Label8, ui.Label10, ui.SpinEdit7, ui.Label11,
              ui.SpinEdit8, ui.Label12}}};
}

// Left edges of the "Open From:" and "And Close From:" labels, by language 0..5.
constexpr std::array<int, 6> kOpenLeft = {49, 55, 55, 7, 10, 30};
constexpr std::array<int, 6> kCloseLeft = {255, 287, 287, 255, 242, 350};

}  // namespace

TFormopenclosetime::TFormopenclosetime(ProjectModel& project, const EditionTraits& edition, QWidget* parent)
    : ScheduleDialog(parent), ui(std::make_unique<Ui::TFormopenclosetime>()), project_(project), edition_(edition) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("Formopenclosetime"));
    const OpenCloseDialogShape& shape = edition.Dialogs.OpenClose;
    // The panels span the client area, below the days' heading where there is one.
    for (QWidget* panel : {static_cast<QWidget*>(ui->Panel3), static_cast<QWidget*>(ui->Panel1)})
        panel->setGeometry(panel->x(), panel->y() + shape.DaysHeading, shape.Width - 2 * panel->x(), panel->height());
    ui->Label15->setVisible(shape.DaysHeading > 0);
    if (shape.EtchedWeekPanel) ui->Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    SetUp(shape.Width, shape.Height, ui->DsFancyButton1, ui->DsFancyButton2, shape.ButtonsTop);
    connect(ui->ComboBox1, &QComboBox::activated, this, &TFormopenclosetime::ComboBox1Change);
    connect(ui->CheckBox1, &QCheckBox::clicked, this, &TFormopenclosetime::CheckBox1Click);
    connect(ui->CheckBox2, &QCheckBox::clicked, this, &TFormopenclosetime::CheckBox1Click);
    connect(ui->CheckBox3, &QCheckBox::clicked, this, &TFormopenclosetime::CheckBox3Click);
    connect(ui->DsFancyButton1, &TDsFancyButton::OnClick, this, &TFormopenclosetime::DsFancyButton1Click);
    connect(ui->DsFancyButton2, &TDsFancyButton::OnClick, this, &TFormopenclosetime::DsFancyButton2Click);
    FormCreate();
    // The controls show the record from the start: a save stores them before the dialog was
    // ever opened, and must store what the project holds.
    LoadControls();
}

TFormopenclosetime::~TFormopenclosetime() = default;

void TFormopenclosetime::FormCreate() {
    currentDay_ = 0;
    ui->ComboBox1->setCurrentIndex(0);
}

void TFormopenclosetime::ApplyLanguage(int language) {
    const int chosen = ui->ComboBox1->currentIndex();
    const OpenCloseDialogTexts texts = edition_.Texts.OpenCloseDialog(language);
    setWindowTitle(texts.Caption);
    ui->Label13->setText(texts.First);
    ui->Label14->setText(texts.Second);
    ui->Label1->setText(texts.OpenFrom);
    ui->Label9->setText(texts.OpenFrom);
    ui->Label4->setText(texts.CloseFrom);
    ui->Label10->setText(texts.CloseFrom);
    ui->DsFancyButton1->SetCaption(texts.Set);
    ui->DsFancyButton2->SetCaption(texts.Close);
    ui->CheckBox2->setText(texts.DisplayWhenClosed);
    // A language without some of these texts leaves their controls as the last one set them.
    if (texts.AlwaysOpen) ui->CheckBox1->setText(*texts.AlwaysOpen);
    if (texts.AlwaysOpenWidth) ui->CheckBox1->resize(*texts.AlwaysOpenWidth, ui->CheckBox1->height());
    if (texts.OpeningDays) ui->Label15->setText(*texts.OpeningDays);
    if (texts.Days) {
        const auto boxes = DayBoxes(*ui);
        for (size_t d = 0; d < boxes.size(); ++d) boxes[d]->setText((*texts.Days)[d]);
    }
    {
        const QSignalBlocker blocker(ui->ComboBox1);
        ui->ComboBox1->clear();
        for (const QString& name : texts.Weekdays) ui->ComboBox1->addItem(name);
        ui->ComboBox1->setCurrentIndex(chosen);
    }
    // Each period's row keeps the language's places where its texts fit; a label that needs
    // more room pushes what follows it.
    const size_t column = LanguageColumn(language);
    for (const PeriodControls& period : Periods(*ui)) {
        const auto place = [](QWidget* w) { return PlannedPlace{w, FormPlace(w)}; };
        const std::array<PlannedPlace, 10> row = {
            {LabelPlace(period.open, kOpenLeft[column], period.openHour), place(period.openHour),
             place(period.openHours), place(period.openMinute), place(period.openMinutes),
             LabelPlace(period.close, kCloseLeft[column], period.closeHour), place(period.closeHour),
             place(period.closeHours), place(period.closeMinute), place(period.closeMinutes)}};
        FitRow(row);
    }
}

void TFormopenclosetime::LoadControls() {
    const OpenCloseTimesRecord& record = project_.OpenCloseTimes();
    const auto times = Times(*ui);
    for (size_t k = 0; k < times.size(); ++k) times[k]->setValue(record.Days[currentDay_].Times[k]);
    ui->CheckBox2->setChecked(record.DisplayWhenClosed == 1);
    const auto boxes = DayBoxes(*ui);
    for (int d = 0; d < kDays; ++d) boxes[size_t(d)]->setChecked((record.DayMask >> d) & 1);
    ui->CheckBox1->setChecked(false);
    ui->CheckBox3->setChecked(false);
    ui->Panel1->setEnabled(true);
    ui->Panel3->setEnabled(true);
    stored_ = Collected(record);
}

OpenCloseTimesRecord TFormopenclosetime::Collected(OpenCloseTimesRecord record) const {
    const auto times = Times(*ui);
    for (size_t k = 0; k < times.size(); ++k) record.Days[currentDay_].Times[k] = times[k]->value();
    record.DisplayWhenClosed = ui->CheckBox2->isChecked() ? 1 : 0;
    record.DayMask = 0;
    const auto boxes = DayBoxes(*ui);
    for (int d = 0; d < kDays; ++d)
        if (boxes[size_t(d)]->isChecked()) record.DayMask |= 1 << d;
    // The always-open box is never shown, and a store unchecks it first.
    if (edition_.Dialogs.OpenClose.StoresAlwaysOpen) record.FirstByte = 0;
    return record;
}

void TFormopenclosetime::StoreControls() {
    ui->CheckBox1->setChecked(false);
    ui->CheckBox3->setChecked(false);
    OpenCloseTimesRecord& record = project_.OpenCloseTimes();
    record = Collected(record);
    stored_ = record;
}

bool TFormopenclosetime::HasUnstoredChanges() const {
    const OpenCloseTimesRecord now = Collected(stored_);
    return std::memcmp(&now, &stored_, sizeof now) != 0;
}

void TFormopenclosetime::CheckBox1Click() {}

void TFormopenclosetime::CheckBox3Click() {}

void TFormopenclosetime::ComboBox1Change() {
    const int chosen = ui->ComboBox1->currentIndex();
    if (chosen < 0 || chosen >= kDays || chosen == currentDay_) return;
    StoreAndTell();
    currentDay_ = chosen;
    LoadControls();
}

void TFormopenclosetime::DsFancyButton1Click() { SetClicked(); }

void TFormopenclosetime::DsFancyButton2Click() { reject(); }

}  // namespace glimora
