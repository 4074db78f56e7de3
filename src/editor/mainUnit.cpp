#include "editor/mainUnit.h"

#include "controls/Disptranbtn.h"
#include "controls/MyspinEdit.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/animationPanel.h"
#include "editor/bigPreview.h"
#include "editor/clockPanel.h"
#include "editor/formPictures.h"
#include "editor/imageControl.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/playListPanel.h"
#include "editor/projectDocument.h"
#include "editor/receiverPanel.h"
#include "editor/scheduleDialog.h"
#include "editor/textPanel.h"
#include "link/signLink.h"
#include "platform/programFolder.h"
#include "platform/serial/serialPorts.h"
#include "platform/settingsStore.h"
#include "platform/ui/prompts.h"
#include "platform/ui/qtTranslations.h"
#include "project/filedata.h"

#include "ui_mainUnit.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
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
#include <string>

namespace glimora {

namespace {

const QString kSettingsSection = QStringLiteral("Default");
const QString kComKey = QStringLiteral("VKDcom");
const QString kComPathKey = QStringLiteral("VKDcomPath");
// The adapter's stable name, and the place (VKDcom) it had when the path was saved: a program
// that keeps only VKDcom changes the place and leaves the path, which then is older.
const QString kComStableKey = QStringLiteral("VKDcomStable");
const QString kComPathIndexKey = QStringLiteral("VKDcomPathIndex");
const QString kLanguageKey = QStringLiteral("VKDlangu");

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

// The form gives font sizes in points at 96 dots per inch, as the sign programs always drew
// them; pixel sizes keep the layout the same on every screen.
void FontToPixels(QWidget* w) {
    QFont font = w->font();
    if (font.pixelSize() > 0) return;
    font.setPixelSize(int(std::lround(font.pointSizeF() * 96.0 / 72.0)));
    w->setFont(font);
}

// While the form is built, a control's font is turned into pixels the moment it is given, when
// the control has no children yet: turned afterwards, each change would be passed on to every
// control inside it once more.
class PixelFontsWhileBuilding final : public QObject {
public:
    PixelFontsWhileBuilding() { QCoreApplication::instance()->installEventFilter(this); }
    ~PixelFontsWhileBuilding() override { QCoreApplication::instance()->removeEventFilter(this); }
    PixelFontsWhileBuilding(const PixelFontsWhileBuilding&) = delete;
    PixelFontsWhileBuilding& operator=(const PixelFontsWhileBuilding&) = delete;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::FontChange && object->isWidgetType()) {
            auto* w = static_cast<QWidget*>(object);
            if (w->testAttribute(Qt::WA_SetFont)) FontToPixels(w);
        }
        return false;
    }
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
// The form's three colours and those; their Tags fill the filled crosses' 1..7 and the outline
// crosses' 8..14.
constexpr int kMaxColours = 3 + int(kMoreCrossPictures.size());
static_assert(kFilledCrossTag + kMaxColours == kOutlineCrossTag);

}  // namespace

TmainForm::TmainForm(const EditionTraits& edition, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TmainForm>()), edition_(edition) {
    {
        const PixelFontsWhileBuilding pixelFonts;
        ui->setupUi(this);
    }
    document_ = new ProjectDocument(edition_.Hooks.MakeProject(), this);
    connect(document_, &ProjectDocument::RecentFilesChanged, this, &TmainForm::ShowRecentFiles);
    connect(document_, &ProjectDocument::RecordsChanged, this, &TmainForm::ShowRecords);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickInterval);
    MakePanels();
    MakeDecodings();
    // The form's displays learn the edition's cross before anything draws on them.
    for (TdispCrossimage* display : findChildren<TdispCrossimage*>())
        display->Configure(edition_.Cross, edition_.Display);
    ApplyPanelShape();
    readCrossimage1 = edition_.Hooks.MakeEncoder();
    Backgrounds = std::make_unique<CrossBackgrounds>(edition_.Cross, edition_.Colours);
    CompleteForm();
    DrawFormPictures();
    BindEvents();
    FormCreate();
}

TmainForm::~TmainForm() {
    // The decoding tells the window nothing more; its threads end on their own.
    StopDecoding();
    // Without a window the program's messages, and Qt's, are in English again.
    SetNoticeLanguage(0);
    UseQtTranslations(0);
}

std::vector<ScheduleDialog*> TmainForm::ScheduleDialogs() const {
    std::vector<ScheduleDialog*> dialogs;
    if (dialogs_.Bright != nullptr) dialogs.push_back(dialogs_.Bright);
    if (dialogs_.OpenClose != nullptr) dialogs.push_back(dialogs_.OpenClose);
    return dialogs;
}

void TmainForm::UseDialogs(const WindowDialogs& dialogs) {
    dialogs_ = dialogs;
    for (ScheduleDialog* dialog : ScheduleDialogs())
        connect(dialog, &ScheduleDialog::Edited, document_, [this] { document_->SetModified(true); });
    if (dialogs_.Bright != nullptr)
        connect(dialogs_.Bright, &ScheduleDialog::SendRequested, this, &TmainForm::SendBrightness);
    if (dialogs_.OpenClose != nullptr)
        connect(dialogs_.OpenClose, &ScheduleDialog::SendRequested, this, &TmainForm::SendOpenCloseTimes);
    if (dialogs_.Preview != nullptr) connect(dialogs_.Preview, &QDialog::finished, this, &TmainForm::FormPreviewClosed);
}

// ---- Building the form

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
        if (w == nullptr)
            throw EditionError("Edition value Panel.Places names \"" + std::string(place.Name) +
                               "\", and the window has no control of that name");
        w->move(place.X, place.Y);
        w->resize(place.Width > 0 ? place.Width : w->width(), place.Height > 0 ? place.Height : w->height());
    }
}

void TmainForm::CompleteForm() {
    // Fonts the panels gave in points since the form was built.
    FontToPixels(this);
    for (QWidget* w : findChildren<QWidget*>())
        if (w->testAttribute(Qt::WA_SetFont)) FontToPixels(w);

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
    CheckEditionValue("Colours (their number)", int(colours.size()), 1, kMaxColours,
                      "the colours the window has cross pictures for");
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
    sharedBlack_ = std::make_shared<const gfx::Bitmap>(ui->Image8->Picture());
    ui->Image10->SetPicture(SpinGlyph(true));
    ui->Image9->SetPicture(SpinGlyph(false));
    ui->Image1->SetPicture(RowIconPicture(kRowIconAnimation));
    ui->Image2->SetPicture(RowIconPicture(kRowIconHour));
    ui->Image3->SetPicture(RowIconPicture(kRowIconDate));
    ui->Image4->SetPicture(RowIconPicture(kRowIconTemperature));
    ui->Image5->SetPicture(RowIconPicture(kRowIconText));
    ui->Image11->SetPicture(TemperaturePicture());
    clocks_->DrawSwatches();
    for (TdispCrossimage* display : findChildren<TdispCrossimage*>()) display->BitMap = sharedBlack_;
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
    document_->SetFileName(QString());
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
    UpdateRecentFiles(false);

    playList_->ClearSelection();
    bigPreview_->Stop();
    move(0, 0);

    frameCache_ = std::make_unique<Tgifinfo>();
    frameCache_->Reset();

    const QIcon up = GlyphIcon(ui->Image10->Picture());
    const QIcon down = GlyphIcon(ui->Image9->Picture());
    texts_->SetSpeedGlyphs(up, down);
    clocks_->SetSpinGlyphs(up, down);
    texts_->ChooseLastFont();

    AnimationsFolder = ProgramFolder() + QStringLiteral("/Animations/");
    document_->LoadRecentFiles(ProgramFile(QString::fromLatin1(edition_.Files.RecentFiles)));

    const QString recent = document_->RecentFile(0);
    if (!recent.isEmpty()) {
        document_->SetFileName(recent);
        OpenOnFirstTick = 1;
    } else {
        OpenOnFirstTick = 0;
        document_->Project().SetAllDefaults();
        RefreshProjectViews();
        // The parking item itself stays off until the user ticks a direction.
        CheckArrowFiles();
    }

    FirstTick = 1;
    document_->SetModified(false);
    Timer1->start(edition_.Window.FirstTickMs);
}

bool TmainForm::CheckArrowFiles() {
    const bool arrows = edition_.Window.ParkingArrows;
    const bool present = arrows && QFileInfo(AnimationsFolder + QStringLiteral("arrow-left.gif")).isFile() &&
                         QFileInfo(AnimationsFolder + QStringLiteral("arrow-right.gif")).isFile();
    if (present) {
        const ParkingFields parking = document_->Project().Parking();
        parking.Record.FileName.assign("arrow-right.gif");
        parking.LeftArrowName.assign("arrow-left.gif");
    }
    // Without the arrows their editors are not shown at all.
    clocks_->EnableArrows(present, arrows);
    return present;
}

void TmainForm::ReadSettings() {
    const SettingsStore store;
    RememberedPort remembered;
    remembered.Index = store.ReadInteger(kSettingsSection, kComKey, 0);
    remembered.Path = store.ReadString(kSettingsSection, kComPathKey);
    remembered.StableName = store.ReadString(kSettingsSection, kComStableKey);
    remembered.PathIndex = store.ReadInteger(kSettingsSection, kComPathIndexKey, RememberedPort::kPlaceUnknown);
    LanguageIndex = store.ReadInteger(kSettingsSection, kLanguageKey, 0);
    // The table holds ten languages but the program offers six; anything else is English.
    if (LanguageIndex < 0 || LanguageIndex >= kUsedLanguages) LanguageIndex = 0;
    // The list's order follows what is plugged in, and a path follows the order adapters were
    // found in: the adapter is found by its stable name first.
    const ChosenSerialPort chosen = ChooseRememberedPort(remembered, Link().Ports());
    ComIndex = chosen.Index;
    ComPath = chosen.Path;
    ComStableName = chosen.StableName;
    receivers_->ChoosePort(ComIndex);
}

void TmainForm::WriteSettings() {
    SettingsStore store;
    store.WriteInteger(kSettingsSection, kComKey, ComIndex);
    if (!ComPath.isEmpty()) {
        store.WriteString(kSettingsSection, kComPathKey, ComPath);
        store.WriteString(kSettingsSection, kComStableKey, ComStableName);
        store.WriteInteger(kSettingsSection, kComPathIndexKey, ComIndex);
    }
    store.WriteInteger(kSettingsSection, kLanguageKey, LanguageIndex);
    store.Sync();
}

void TmainForm::ListComPorts() {
    // An operation opens its port for every frame, in the list it started with; a probe would
    // find that port held.
    if (SignsBusy()) return;
    const QStringList& ports = Link().ListPorts();
    // The chosen port stays the user's choice wherever its adapter now stands, and while it is
    // away none is chosen in its place. An index that named no port is kept, as the start-up
    // keeps it.
    if (!ComStableName.isEmpty()) {
        const QString port = PortOfStableName(ComStableName, ports);
        if (!port.isEmpty()) ComPath = port;
        ComIndex = port.isEmpty() ? -1 : int32_t(ports.indexOf(port));
    } else if (!ComPath.isEmpty()) {
        ComIndex = int32_t(ports.indexOf(ComPath));
    }
    receivers_->ShowPorts(ports);
    receivers_->ChoosePort(ComPath.isEmpty() ? -1 : ComIndex);
}

void TmainForm::ChoosePort(int index, const QString& path) {
    // The box waits while an operation runs; a choice that comes anyway changes nothing.
    if (SignsBusy()) {
        receivers_->ChoosePort(ComPath.isEmpty() ? -1 : ComIndex);
        return;
    }
    ComIndex = index;
    ComPath = path;
    ComStableName = StableSerialName(path);
}

QString TmainForm::ChosenPort() {
    if (ComStableName.isEmpty()) return ComPath;
    const QString port = PortOfStableName(ComStableName, Link().Ports());
    return port.isEmpty() ? ComStableName : port;
}

void TmainForm::BuildControlTable() {
    const ControlTableLayout& layout = edition_.Window.Controls;
    CheckEditionValue("Window.Controls.Entries", layout.Entries, 1, kControlTableSize, "the room in the table");
    const int entries = layout.Entries;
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
        else
            continue;
        // Every tagged control has its entry: readers find the controls of a kind by their Tags.
        if (entry < 0 || entry >= entries)
            throw EditionError("Edition value Window.Controls puts " + component->objectName().toStdString() +
                               " (Tag " + std::to_string(tag) + ") at entry " + std::to_string(entry) +
                               ", outside the table's 0.." + std::to_string(entries - 1));
        ControlTable[size_t(entry)] = component;
    }
}

void TmainForm::SetCaption() { setWindowTitle(TitlePrefix + QFileInfo(document_->FileName()).fileName()); }

// ---- The first tick

void TmainForm::Timer1Timer() {
    Timer1->stop();
    // Whatever happens below, the clock goes on: an error reaches the application's handler
    // and the next tick comes all the same.
    struct Rearm {
        TmainForm& window;
        ~Rearm() {
            if (!window.Timer1->isActive() && !window.clockAsleep_) window.Timer1->start(kTickInterval);
        }
    } rearm{*this};

    if (OpenOnFirstTick != 0) {
        OpenOnFirstTick = 0;
        OpenProject();
    }
    if (FirstTick != 0) {
        FirstTick = 0;
        if (dialogs_.Preview != nullptr) dialogs_.Preview->SetCharset(LanguageIndex);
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
    closeAsked_ = false;
    FormClose();
    event->accept();
}

void TmainForm::FormCloseQuery(bool& canClose) {
    // The port and the upload area belong to the running operation until it ends, and the
    // question would hold the line while it is asked: the close waits for the operation's end.
    if (SignsBusy()) {
        closeAsked_ = true;
        canClose = false;
        return;
    }
    StoreScheduleDialogs();
    if (!document_->IsModified()) return;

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
    const QString& file = document_->FileName();
    const bool saved = file.isEmpty() ? SaveProjectAs() : StoreAndSave(file);
    if (!saved) canClose = false;
}

void TmainForm::CloseWhenAsked() {
    if (!closeAsked_) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Another operation may have started meanwhile: its end closes.
            if (!closeAsked_ || SignsBusy()) return;
            closeAsked_ = false;
            close();
        },
        Qt::QueuedConnection);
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
    StopClock();
}

void TmainForm::FormClose() {
    // The program ends with its main window, whatever else is open.
    CloseModelessWindows();
    StopClock();
    WriteSettings();
    StopDecoding();
    frameCache_.reset();
}

}  // namespace glimora
