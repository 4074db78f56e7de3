#include "editor/mainUnit.h"

#include "controls/Disptranbtn.h"
#include "controls/MyspinEdit.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/animationPanel.h"
#include "editor/clockPanel.h"
#include "editor/formPictures.h"
#include "editor/imageControl.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/playListPanel.h"
#include "editor/receiverPanel.h"
#include "editor/textPanel.h"
#include "link/signLink.h"
#include "platform/programFolder.h"
#include "platform/settingsStore.h"
#include "platform/ui/prompts.h"
#include "platform/ui/qtTranslations.h"
#include "project/filedata.h"

#include "ui_mainUnit.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QPixmap>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace glimora {

TmainForm* mainForm = nullptr;

namespace {

const QString kSettingsSection = QStringLiteral("Default");
const QString kComKey = QStringLiteral("VKDcom");
const QString kLanguageKey = QStringLiteral("VKDlangu");

// The receiver boxes' Tags start here, at the top row.
constexpr int kFirstReceiverBoxTag = 21;
// The text boxes' Tags start here, at the top line.
constexpr int kFirstTextBoxTag = 41;
constexpr int kTickInterval = 25;    // ms: 40 ticks a second
constexpr int kFirstTickRearm = 12;  // ms after the first tick

// The desktop session's manager as the window's session-end handling sees it.
class QtSessionEnd final : public SessionEnd {
public:
    explicit QtSessionEnd(QSessionManager& manager) : manager_(manager) {}
    ~QtSessionEnd() override {
        // Leave to interact is held until it is given back.
        if (interacting_) manager_.release();
    }
    bool AllowsInteraction() override {
        interacting_ = manager_.allowsInteraction();
        return interacting_;
    }
    void Cancel() override { manager_.cancel(); }

private:
    QSessionManager& manager_;
    bool interacting_ = false;
};

// A button glyph: the picture with its bottom-left colour made transparent.
QIcon GlyphIcon(const gfx::Bitmap& picture) {
    if (picture.isEmpty()) return {};
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == transparent) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QIcon(QPixmap::fromImage(image));
}

// The numbers of the filled and outline cross pictures the form lacks, for the colours past
// its three.
constexpr std::array<std::pair<int, int>, 4> kMoreCrossPictures = {{{20, 13}, {23, 15}, {14, 24}, {16, 25}}};

}  // namespace

TmainForm::TmainForm(const EditionTraits& edition, QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TmainForm>()),
      edition_(edition),
      project_(edition.Hooks.MakeProject()) {
    ui->setupUi(this);
    MakePanels();
    // The form's displays learn the edition's cross before anything draws on them.
    for (TdispCrossimage* display : findChildren<TdispCrossimage*>())
        display->Configure(edition_.Cross, edition_.Display);
    ApplyPanelShape();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickInterval);
    readCrossimage1 = edition_.Hooks.MakeEncoder();
    Backgrounds = std::make_unique<CrossBackgrounds>(edition_.Cross, edition_.Colours);
    CompleteForm();
    DrawFormPictures();
    BindEvents();
    FormCreate();
}

TmainForm::~TmainForm() {
    // A window destroyed while shown loses its focus on the way out; the editors' handlers of
    // that (the text validator) need the whole window, so it goes while the window is whole.
    hide();
    // Without a window the program's messages, and Qt's, are in English again.
    SetNoticeLanguage(0);
    UseQtTranslations(0);
}

// ---- Building the form

void TmainForm::MakePanels() {
    ReceiverPanel::Widgets receivers{ui->StringGrid2, {}, ui->ComboBox9};
    // The boxes from the top row down are those of Tags 21 to 35.
    const std::array<Tmycheckbox*, ReceiverPanel::kBoxes> boxes = {
        ui->mycheckbox19, ui->mycheckbox20, ui->mycheckbox21, ui->mycheckbox22, ui->mycheckbox23,
        ui->mycheckbox24, ui->mycheckbox25, ui->mycheckbox26, ui->mycheckbox27, ui->mycheckbox28,
        ui->mycheckbox29, ui->mycheckbox30, ui->mycheckbox36, ui->mycheckbox37, ui->mycheckbox38};
    for (Tmycheckbox* box : boxes) {
        const int k = box->property("Tag").toInt() - kFirstReceiverBoxTag;
        Q_ASSERT(k >= 0 && k < ReceiverPanel::kBoxes);
        receivers.Boxes[size_t(k)] = box;
    }
    receivers_ = new ReceiverPanel(
        receivers, *project_, [this] { Modified = 1; }, [this](int port) { ComIndex = port; });

    AnimationPanel::Widgets animations{.Grid = ui->StringGrid1,
                                       .Loops = ui->SpinEdit1,
                                       .Speed = ui->ComboBox5,
                                       .Add = ui->Addbmp,
                                       .Delete = ui->Deletebmp,
                                       .SelectBoxes = {}};
    // The boxes from the top line down are those of Tags 1 to 10.
    for (Tmycheckbox* box : {ui->mycheckbox2, ui->mycheckbox1, ui->mycheckbox3, ui->mycheckbox4, ui->mycheckbox8,
                             ui->mycheckbox7, ui->mycheckbox6, ui->mycheckbox5, ui->mycheckbox12, ui->mycheckbox11}) {
        const int line = box->property("Tag").toInt();
        Q_ASSERT(line >= 1 && line <= AnimationPanel::kFormLines);
        animations.SelectBoxes[size_t(line - 1)] = box;
    }
    animations_ = new AnimationPanel(animations, *this);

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
        const int row = button->Tag() - 1;
        if (row >= 0 && row < PlayListPanel::kFormRows) playList.Buttons[size_t(row)] = button;
    }
    playList_ = new PlayListPanel(playList, *this);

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
        const int k = box->property("Tag").toInt() - kFirstTextBoxTag;
        Q_ASSERT(k >= 0 && k < TextPanel::kBoxes);
        texts.Boxes[size_t(k)] = box;
    }
    texts_ = new TextPanel(texts, *this);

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
                             *this);
}

void TmainForm::ApplyPanelShape() {
    const PanelShape& shape = edition_.Panel;
    const int size = edition_.Cross.Size;

    // What the play-list panel's thumbnails need beyond the form's moves the rest of the window
    // right and the buttons below the panel down.
    const QRect rows = playList_->Area();
    panelGrowth_ = playList_->Shape(shape, size);
    const int dx = panelGrowth_.width();
    const int dy = panelGrowth_.height();
    if (dx != 0 || dy != 0) {
        for (QWidget* w : ui->centralwidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == ui->ToolBar1 || w == ui->Panel4 || w == ui->ScrollBar1) continue;
            if (w->x() > rows.right())
                w->move(w->x() + dx, w->y());
            else if (w->y() > rows.bottom())
                w->move(w->x(), w->y() + dy);
        }
        ui->ToolBar1->resize(ui->ToolBar1->width() + dx, ui->ToolBar1->height());
        playList_->Grow(dx, dy);
    }

    panels::SetCross(*ui->dispCrossimage11, size, shape.BigPreviewScale, shape.BigPreviewGrid);

    // The text grid's columns, which CompleteForm sizes, and only the editors it has.
    texts_->ApplyShape();

    animations_->ApplyShape();
    clocks_->ApplyShape();
    for (const ControlPlace& place : shape.Places) {
        auto* w = ui->centralwidget->findChild<QWidget*>(QString::fromLatin1(place.Name));
        if (w == nullptr) continue;
        w->move(place.X, place.Y);
        if (place.Width > 0) w->resize(place.Width, w->height());
    }
}

TdispCrossimage* TmainForm::Thumbnail(int row) const { return playList_->Thumbnail(row); }

void TmainForm::RefreshPlayListPanel() { playList_->Refresh(); }

void TmainForm::UpdatePlayListScrollBar() { playList_->ShowLastEntries(); }

const gfx::Bitmap& TmainForm::BlackPicture() const { return ui->Image8->Picture(); }

const gfx::Bitmap& TmainForm::TemperatureGlyph() const { return ui->Image11->Picture(); }

const gfx::Bitmap* TmainForm::CrossPicture(int tag) const {
    const TImage* cross = Tagged<TImage>(tag);
    return cross != nullptr ? &cross->Picture() : nullptr;
}

int TmainForm::TemperatureCorrection() const { return clocks_->TemperatureCorrection(); }

const gfx::Bitmap& TmainForm::PlayItemIcon(int32_t code) const {
    switch (code) {
        case kHourCode:
            return ui->Image2->Picture();
        case kDateCode:
            return ui->Image3->Picture();
        case kTemperatureCode:
            return ui->Image4->Picture();
        default:
            return code >= kFirstTextCode ? ui->Image5->Picture() : ui->Image1->Picture();
    }
}

void TmainForm::CompleteForm() {
    // The form gives font sizes in points at 96 dots per inch, as the sign programs always
    // drew them; pixel sizes keep the layout the same on every screen.
    auto toPixels = [](QWidget* w) {
        QFont font = w->font();
        if (font.pixelSize() > 0) return;
        font.setPixelSize(int(std::lround(font.pointSizeF() * 96.0 / 72.0)));
        w->setFont(font);
    };
    toPixels(this);
    for (QWidget* w : findChildren<QWidget*>())
        if (w->testAttribute(Qt::WA_SetFont)) toPixels(w);

    // The form's controls lie on a client area of 1013 × 685 and what the edition's panels need
    // beyond it. A fixed single border keeps the window at that size; a resizable window opens at
    // the edition's outer size.
    ui->centralwidget->setFixedSize(1013 + panelGrowth_.width(), 685 + panelGrowth_.height());
    if (edition_.Window.Resizable)
        resize(edition_.Window.Width, edition_.Window.Height);
    else
        layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Grid rows are DefaultRowHeight pixels plus one for the grid line.
    for (QTableWidget* grid : findChildren<QTableWidget*>()) {
        const int section = grid->property("DefaultRowHeight").toInt() + 1;
        if (section > 1) {
            grid->verticalHeader()->setMinimumSectionSize(section);
            grid->verticalHeader()->setDefaultSectionSize(section);
            grid->horizontalHeader()->setFixedHeight(section);
        }
        // The header is the grid's row 0, in the grid's font.
        grid->horizontalHeader()->setFont(grid->font());
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->horizontalHeader()->setHighlightSections(false);
        const QStringList widths = grid->property("ColWidths").toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int c = 0; c < widths.size() && c < grid->columnCount(); ++c)
            grid->setColumnWidth(c, widths[c].toInt() + 1);
    }

    // Colours the form description cannot carry.
    for (TDisptranbtn* row : ui->Panel4->findChildren<TDisptranbtn*>()) {
        gfx::Font font = row->Font();
        font.color = gfx::clWhite;
        row->SetFont(font);
    }
    for (TdispCrossimage* display : findChildren<TdispCrossimage*>()) {
        display->Color = gfx::Color(0xCCFFFF);
        display->Font.color = gfx::clRed;
    }

    ui->ToolButton2->setMenu(ui->PopupMenu3);
}

void TmainForm::DrawFormPictures() {
    const CrossGeometry& cross = edition_.Cross;
    const std::span<const gfx::Color> colours = edition_.Colours;
    std::vector<std::pair<TImage*, TImage*>> crosses = {
        {ui->Image21, ui->Image6}, {ui->Image17, ui->Image7}, {ui->Image22, ui->Image12}};
    // An edition of more colours has a filled (Tag index + 1) and an outline (Tag index + 8)
    // cross for each of them.
    auto picture = [this](int number, int tag) {
        auto* image = new TImage(ui->centralwidget);
        image->setObjectName(QStringLiteral("Image%1").arg(number));
        image->setProperty("Tag", tag);
        image->setGeometry(0, 0, edition_.Cross.Size, edition_.Cross.Size);
        image->hide();
        return image;
    };
    for (const auto& [filled, outline] : kMoreCrossPictures) {
        const size_t i = crosses.size();
        if (i >= colours.size()) break;
        crosses.emplace_back(picture(filled, kFilledCrossTag + int(i)), picture(outline, kOutlineCrossTag + int(i)));
    }
    for (size_t i = 0; i < crosses.size() && i < colours.size(); ++i) {
        crosses[i].first->SetPicture(FilledCrossPicture(cross, colours[i]));
        crosses[i].second->SetPicture(OutlineCrossPicture(cross, colours[i]));
    }
    ui->Image8->SetPicture(glimora::BlackPicture(cross));
    ui->Image10->SetPicture(SpinGlyph(true));
    ui->Image9->SetPicture(SpinGlyph(false));
    ui->Image1->SetPicture(RowIconPicture(kRowIconAnimation));
    ui->Image2->SetPicture(RowIconPicture(kRowIconHour));
    ui->Image3->SetPicture(RowIconPicture(kRowIconDate));
    ui->Image4->SetPicture(RowIconPicture(kRowIconTemperature));
    ui->Image5->SetPicture(RowIconPicture(kRowIconText));
    ui->Image11->SetPicture(TemperaturePicture());
    clocks_->DrawSwatches();
    for (TdispCrossimage* display : findChildren<TdispCrossimage*>()) display->BitMap = glimora::BlackPicture(cross);
}

void TmainForm::BindEvents() {
    connect(Timer1, &QTimer::timeout, this, &TmainForm::Timer1Timer);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        QtSessionEnd session(manager);
        QueryEndSession(session);
    });
    BindLanguageEvents();
    BindProjectEvents();
    BindSignEvents();
    BindPlaybackEvents();
}

// ---- Start-up

void TmainForm::FormCreate() {
    // A caption that does not follow the language is set once, here.
    if (edition_.Texts.FixedCaption != nullptr) {
        TitlePrefix = QString::fromUtf8(edition_.Texts.FixedTitlePrefix);
        setWindowTitle(QString::fromUtf8(edition_.Texts.FixedCaption));
    }
    ProjectFile.clear();
    ListComPorts();
    BuildControlTable();
    ReadSettings();
    // Without a language file (no path) the built-in English texts stand.
    if (edition_.Files.LanguageFile != nullptr)
        LanguageFilePath = ProgramFile(QString::fromLatin1(edition_.Files.LanguageFile));
    const LanguageFileLoad language = LoadLanguageFile(LanguageFilePath);
    languageFileOurs_ = language.State == LanguageFileLoad::Outcome::Loaded;
    ApplyLanguage();
    if (language.State == LanguageFileLoad::Outcome::Ignored) {
        const Notice reason = !language.RegularFile ? Notice(NoticeId::LanguageFileNotAFile)
                              : language.ReadError.isEmpty()
                                  ? Notice(NoticeId::LanguageFileSize,
                                           {QString::number(language.Size), QString::number(kLanguageFileSize)})
                                  : Notice(NoticeId::LanguageFileUnreadable, {language.ReadError});
        ShowMessage(Prompts::Kind::Warning,
                    Notice(NoticeId::LanguageFileIgnored, {QDir::toNativeSeparators(LanguageFilePath), reason}));
    }

    texts_->Start();
    animations_->Start();

    // The recent list is not loaded yet and its path is empty: this only hides the menu items.
    AddToRecentFiles = 0;
    UpdateRecentFiles();
    AddToRecentFiles = 0;

    playList_->ClearSelection();
    PreviewAnimation = 0;
    PreviewCounter = 0;
    move(0, 0);

    FrameCache = std::make_unique<Tgifinfo>();
    FrameCache->Reset();

    const QIcon up = GlyphIcon(ui->Image10->Picture());
    const QIcon down = GlyphIcon(ui->Image9->Picture());
    texts_->SetSpeedGlyphs(up, down);
    clocks_->SetSpinGlyphs(up, down);
    texts_->ChooseLastFont();

    AnimationsFolder = ProgramFolder() + QStringLiteral("/Animations/");
    RecentFilesPath = ProgramFile(QString::fromLatin1(edition_.Files.RecentFiles));
    LoadRecentFiles(RecentFilesPath, RecentFiles);

    const auto& recent = RecentFiles.Entries[0];
    if (!recent.empty()) {
        ProjectFile = QFile::decodeName(QByteArray(recent.view().data(), qsizetype(recent.size())));
        OpenOnFirstTick = 1;
    } else {
        OpenOnFirstTick = 0;
        Project().SetAllDefaults();
        RefreshProjectViews();
        // The parking item itself stays off until the user ticks a direction.
        CheckArrowFiles();
    }

    FirstTick = 1;
    Modified = 0;
    Timer1->start(edition_.Window.FirstTickMs);
}

bool TmainForm::CheckArrowFiles() {
    const bool arrows = edition_.Window.ParkingArrows;
    const bool present = arrows && QFileInfo(AnimationsFolder + QStringLiteral("arrow-left.gif")).isFile() &&
                         QFileInfo(AnimationsFolder + QStringLiteral("arrow-right.gif")).isFile();
    if (present) {
        const ParkingFields parking = Project().Parking();
        parking.Record.FileName.assign("arrow-right.gif");
        parking.LeftArrowName.assign("arrow-left.gif");
    }
    // Without the arrows their editors are not shown at all.
    clocks_->EnableArrows(present, arrows);
    return present;
}

void TmainForm::ReadSettings() {
    const SettingsStore store;
    ComIndex = store.ReadInteger(kSettingsSection, kComKey, 0);
    LanguageIndex = store.ReadInteger(kSettingsSection, kLanguageKey, 0);
    // The table holds ten languages but the program offers six; anything else is English.
    if (LanguageIndex < 0 || LanguageIndex >= kUsedLanguages) LanguageIndex = 0;
    receivers_->ChoosePort(ComIndex);
}

void TmainForm::WriteSettings() {
    SettingsStore store;
    store.WriteInteger(kSettingsSection, kComKey, ComIndex);
    store.WriteInteger(kSettingsSection, kLanguageKey, LanguageIndex);
    store.Sync();
}

void TmainForm::ListComPorts() {
    // ComIndex counts in the link's list.
    receivers_->ShowPorts(Link().ListPorts());
}

void TmainForm::BuildControlTable() {
    const ControlTableLayout& layout = edition_.Window.Controls;
    const int entries = std::min(layout.Entries, kControlTableSize);
    const QList<QWidget*> components = findChildren<QWidget*>();
    // Last to first, so that of two controls with one entry the earlier one stays.
    for (auto it = components.crbegin(); it != components.crend(); ++it) {
        QWidget* component = *it;
        const int tag = component->property("Tag").toInt();
        if (tag <= 0) continue;
        int entry = -1;
        if (qobject_cast<Tmycheckbox*>(component))
            entry = tag + layout.CheckBoxes;
        else if (qobject_cast<TDisptranbtn*>(component))
            entry = tag + layout.RowButtons;
        else if (qobject_cast<TdispCrossimage*>(component))
            entry = tag + layout.Thumbnails;
        else if (qobject_cast<TImage*>(component))
            entry = tag + layout.Pictures;
        if (entry >= 0 && entry < entries) ControlTable[size_t(entry)] = component;
    }
}

void TmainForm::SetCaption() { setWindowTitle(TitlePrefix + QFileInfo(ProjectFile).fileName()); }

// ---- The first tick

void TmainForm::Timer1Timer() {
    Timer1->stop();
    // Whatever happens below, the clock goes on: an error reaches the application's handler
    // and the next tick comes all the same.
    struct Rearm {
        QTimer* timer;
        ~Rearm() {
            if (!timer->isActive()) timer->start(kTickInterval);
        }
    } rearm{Timer1};

    if (OpenOnFirstTick != 0) {
        OpenOnFirstTick = 0;
        OpenProject();
    }
    if (FirstTick != 0) {
        FirstTick = 0;
        if (FormPreview != nullptr) FormPreview->SetCharset();
        LastTick = TickNow();
        Timer1->start(kFirstTickRearm);
        return;
    }
    PlaybackTick();
}

// ---- Shutdown

void TmainForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TmainForm::FormCloseQuery(bool& canClose) {
    // The port and the upload area belong to the running operation until it ends.
    if (SignsBusy()) {
        canClose = false;
        return;
    }
    StoreOpenScheduleDialogs();
    if (Modified == 0) return;

    switch (CurrentPrompts().Ask(this, Text(PromptText::ProgramName), Text(PromptText::SaveQuestion), true)) {
        case Prompts::Answer::Yes:
            break;
        case Prompts::Answer::No:
            return;
        default:
            canClose = false;
            return;
    }

    // A failed save, or a cancelled Save as, keeps the window open with the changes.
    const bool saved = ProjectFile.isEmpty() ? SaveProjectAs() : StoreAndSave(ProjectFile);
    if (!saved) canClose = false;
}

void TmainForm::QueryEndSession(SessionEnd& session) {
    bool canEnd = true;
    // Without leave to interact the question cannot be asked: the session ends as it is.
    if (session.AllowsInteraction()) FormCloseQuery(canEnd);
    if (!canEnd) {
        // Cancel keeps the program, and its clock, running.
        session.Cancel();
        return;
    }
    Timer1->stop();
}

void TmainForm::FormClose() {
    // The program ends with its main window, whatever else is open.
    CloseModelessWindows();
    Timer1->stop();
    WriteSettings();
    FrameCache.reset();
}

}  // namespace glimora
