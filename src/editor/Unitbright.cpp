#include "editor/Unitbright.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <algorithm>
#include <array>

#include "controls/DsFancyButton.h"
#include "editor/editionTraits.h"
#include "editor/rowLayout.h"
#include "project/projectModel.h"
#include "ui_Unitbright.h"

namespace glimora {

namespace {

struct PeriodControls {
    QLabel* from;
    QSpinBox* hour;
    QLabel* hours;  // "h"
    QSpinBox* minute;
    QLabel* minutes;  // "m"
    QLabel* use;
    QComboBox* level;
};

std::array<PeriodControls, 4> Periods(Ui::TFormbright& ui) {
    return {{{ui.Label1, ui.SpinEdit1, ui.Label2, ui.SpinEdit2, ui.Label3, ui.Label4, ui.ComboBox1},
             {ui.Label5, ui.SpinEdit3, ui.Label6, ui.SpinEdit4, ui.Label7, ui.Label8, ui.ComboBox2},
             {ui.Label10, ui.SpinEdit5, ui.Label11, ui.SpinEdit6, ui.Label12, ui.Label13, ui.ComboBox3},
             {ui.Label14, ui.SpinEdit7, ui.Label15, ui.SpinEdit8, ui.Label16, ui.Label17, ui.ComboBox4}}};
}

// The panel's rounded border. A style sheet would draw it too, but would restyle every control
// inside the panel, and the controls made after it would no longer take the dialog's font.
class RoundedBorder final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* panel = static_cast<QWidget*>(object);
            QPainter painter(panel);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QColor(0xD0, 0xD0, 0xBF));
            painter.drawRoundedRect(QRectF(panel->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        }
        return false;
    }
};

// Left edges of the "From:" and "Use:" labels, by language 0..5.
constexpr std::array<int, 6> kFromLeft = {71, 39, 71, 63, 39, 39};
constexpr std::array<int, 6> kUseLeft = {287, 271, 258, 266, 271, 256};

}  // namespace

TFormbright::TFormbright(ProjectModel& project, const EditionTraits& edition, QWidget* parent)
    : ScheduleDialog(parent), ui(std::make_unique<Ui::TFormbright>()), project_(project), edition_(edition) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("Formbright"));
    const BrightDialogShape& shape = edition.Dialogs.Bright;
    // The frame with its heading fills the client area.
    ui->Panel1->resize(shape.Width - 2 * ui->Panel1->x(), shape.Height - 2 * ui->Panel1->y());
    ui->Label9->resize(ui->Panel1->width() - 2 * ui->Label9->x(), ui->Label9->height());
    SetUp(shape.Width, shape.Height, ui->DsFancyButton1, ui->DsFancyButton2, shape.ButtonsTop);
    for (const PeriodControls& period : Periods(*ui)) {
        period.level->clear();
        for (int level = 1; level <= project_.BrightLevels(); ++level) period.level->addItem(QString::number(level));
    }
    QFont font = this->font();
    font.setPixelSize(16);
    ui->Label9->setFont(font);
    QPalette heading = ui->Label9->palette();
    heading.setColor(QPalette::WindowText, QColor(0x00, 0x46, 0xD5));
    ui->Label9->setPalette(heading);
    ui->Panel1->installEventFilter(new RoundedBorder(ui->Panel1));
    connect(ui->DsFancyButton1, &TDsFancyButton::OnClick, this, &TFormbright::DsFancyButton1Click);
    connect(ui->DsFancyButton2, &TDsFancyButton::OnClick, this, &TFormbright::DsFancyButton2Click);
    FormCreate();
    // The controls show the record from the start: a save stores them before the dialog was
    // ever opened, and must store what the project holds.
    LoadControls();
}

TFormbright::~TFormbright() = default;

void TFormbright::FormCreate() {}

void TFormbright::ApplyLanguage(int language) {
    const BrightDialogTexts texts = edition_.Texts.BrightDialog(language);
    setWindowTitle(texts.Caption);
    ui->Label9->setText(texts.Heading);
    ui->DsFancyButton1->SetCaption(texts.Set);
    ui->DsFancyButton2->SetCaption(texts.Close);
    const size_t column = LanguageColumn(language);
    // Each period's row keeps the language's places where its texts fit; a "Use:" label that
    // would stand on the minutes' "m", or that needs more room, pushes the level box right.
    for (const PeriodControls& period : Periods(*ui)) {
        period.from->setText(texts.From);
        period.use->setText(texts.Use);
        const std::array<PlannedPlace, 7> row = {{LabelPlace(period.from, kFromLeft[column], period.hour),
                                                  {period.hour, FormPlace(period.hour)},
                                                  {period.hours, FormPlace(period.hours)},
                                                  {period.minute, FormPlace(period.minute)},
                                                  {period.minutes, FormPlace(period.minutes)},
                                                  LabelPlace(period.use, kUseLeft[column], period.level),
                                                  {period.level, FormPlace(period.level)}}};
        FitRow(row);
    }
}

void TFormbright::LoadControls() {
    const auto periods = Periods(*ui);
    const auto records = project_.BrightPeriods();
    const int levels = project_.BrightLevels();
    for (size_t i = 0; i < periods.size(); ++i) {
        const BrightPeriod& record = records[i];
        // The spin boxes keep a value from a file in their range; a level outside the edition's
        // shows none and is stored as the first.
        periods[i].hour->setValue(record.Hour);
        periods[i].minute->setValue(record.Minute);
        periods[i].level->setCurrentIndex(record.Level >= 0 && record.Level < levels ? record.Level : -1);
    }
    // A mode outside the box's items shows none and is stored as the first.
    if (const int32_t* mode = project_.BrightControlMode())
        ui->ComboBox7->setCurrentIndex(*mode >= 0 && *mode < ui->ComboBox7->count() ? *mode : -1);
    stored_ = Collected();
}

bool TFormbright::Stored::operator==(const Stored& other) const {
    const auto same = [](const BrightPeriod& a, const BrightPeriod& b) {
        return a.Hour == b.Hour && a.Minute == b.Minute && a.Level == b.Level;
    };
    return std::equal(Periods.begin(), Periods.end(), other.Periods.begin(), same) && Mode == other.Mode;
}

TFormbright::Stored TFormbright::Collected() const {
    Stored stored;
    const auto periods = Periods(*ui);
    for (size_t i = 0; i < periods.size(); ++i)
        stored.Periods[i] = {periods[i].hour->value(), periods[i].minute->value(),
                             std::max(0, periods[i].level->currentIndex())};
    if (project_.BrightControlMode() != nullptr) stored.Mode = std::max(0, ui->ComboBox7->currentIndex());
    return stored;
}

void TFormbright::StoreControls() {
    stored_ = Collected();
    std::copy(stored_.Periods.begin(), stored_.Periods.end(), project_.BrightPeriods().begin());
    if (int32_t* mode = project_.BrightControlMode()) *mode = stored_.Mode;
}

bool TFormbright::HasUnstoredChanges() const { return !(Collected() == stored_); }

void TFormbright::DsFancyButton1Click() { SetClicked(); }

void TFormbright::DsFancyButton2Click() {
    StoreAndTell();
    accept();
}

}  // namespace glimora
