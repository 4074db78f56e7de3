// The animation list panel: the grid of animation records, its Loop and Speed editors, the
// select boxes that put records into the play list, the grey boxes where records have a grey
// flag, Add, Delete and the big preview of a record.

#include <QFileInfo>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "imaging/animationDecoder.h"
#include "platform/scopedFlag.h"
#include "platform/ui/prompts.h"
#include "project/filedata.h"
#include "ui_mainUnit.h"

namespace glimora {

using namespace panels;

namespace {

constexpr int kSpeeds = 8;  // the Speed editor's items "1".."8"
constexpr int kFirstGrayTag = 51;
constexpr int kFormLines = 10;  // the lines the form's grid shows, each with its select box

// The boxes of lines past the form's, by line: select boxes (Tags 11..) and grey boxes (Tags 51..).
constexpr const char* kMoreSelectBoxes[] = {"mycheckbox33", "mycheckbox40", "mycheckbox39", "mycheckbox35",
                                            "mycheckbox34"};
constexpr const char* kGrayBoxes[] = {"mycheckbox41", "mycheckbox42", "mycheckbox43", "mycheckbox44", "mycheckbox45",
                                      "mycheckbox46", "mycheckbox47", "mycheckbox48", "mycheckbox49", "mycheckbox50",
                                      "mycheckbox55", "mycheckbox54", "mycheckbox53", "mycheckbox52", "mycheckbox51"};

const AnimationGridShape& GridShape(const TmainForm& window) { return window.Edition().Panel.AnimationGrid; }

// The lines the grid shows below its header, each with its boxes; no more than there are boxes.
int GridLines(const TmainForm& window) {
    return std::clamp(GridShape(window).Lines, 1, kFormLines + int(std::size(kMoreSelectBoxes)));
}

// The column of `kind`, or −1 when the edition's grid has none.
int ColumnOf(const TmainForm& window, AnimationGridColumn kind) {
    const auto columns = GridShape(window).Columns;
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].Kind == kind) return int(c);
    return -1;
}

// The record a grid row (1-based) shows; rows past the usable records edit the last one.
AnimationFields RecordOfRow(const TmainForm& window, int row) {
    return window.Project().Animation(std::clamp(row - 1, 0, kMaxAnimations - 1));
}

void StartTimer(QTimer* timer) {
    if (!timer->isActive()) timer->start();
}

}  // namespace

void TmainForm::ShapeAnimationGrid() {
    QTableWidget* grid = ui->StringGrid1;
    const auto columns = GridShape(*this).Columns;
    QStringList widths;
    for (const AnimationGridColumnShape& column : columns) widths << QString::number(column.Width);
    grid->setColumnCount(int(columns.size()));
    grid->setProperty("ColWidths", widths.join(QLatin1Char(',')));

    // The grid grows by the lines it shows beyond the form's; their boxes stand as the form's do.
    const int lines = GridLines(*this);
    const int rowSize = grid->property("DefaultRowHeight").toInt() + 1;
    grid->resize(grid->width(), grid->height() + (lines - kFormLines) * rowSize);
    grid->setRowCount(std::max(grid->rowCount(), lines));
    const QRect first = ui->mycheckbox2->geometry();
    auto addBox = [&](const char* name, int tag, int x, int line, void (TmainForm::*click)(Tmycheckbox*)) {
        auto* box = new Tmycheckbox(ui->centralwidget);
        box->setObjectName(QString::fromLatin1(name));
        box->setProperty("Tag", tag);
        box->setGeometry(x, first.y() + (line - 1) * rowSize, first.width(), first.height());
        box->hide();
        connect(box, &Tmycheckbox::OnClick, this, [this, box, click] { (this->*click)(box); });
    };
    for (int line = kFormLines + 1; line <= lines; ++line)
        addBox(kMoreSelectBoxes[line - kFormLines - 1], line, first.x(), line, &TmainForm::mycheckbox2Click);
    const int gray = ColumnOf(*this, AnimationGridColumn::Gray);
    if (gray < 0) return;
    // Centred in the grey column, the select boxes' offset from its left edge taken from theirs.
    int x = first.x();
    for (int c = 0; c < gray; ++c) x += columns[size_t(c)].Width + 1;
    x += (columns[size_t(gray)].Width - columns[0].Width) / 2;
    for (int line = 1; line <= lines; ++line)
        addBox(kGrayBoxes[line - 1], kFirstGrayTag + line - 1, x, line, &TmainForm::mycheckbox41Click);
}

void TmainForm::RefreshAnimationList() {
    QTableWidget* grid = ui->StringGrid1;
    ProjectModel& project = Project();
    const int n = project.Animations();
    const int boxes = GridLines(*this);
    const int lines = std::max(n, boxes);
    if (grid->rowCount() != lines) grid->setRowCount(lines);
    const int top = TopRow(grid);
    const bool grayColumn = ColumnOf(*this, AnimationGridColumn::Gray) >= 0;
    const int columns = grid->columnCount();
    for (int i = 0; i < n; ++i) {
        const AnimationFields record = project.Animation(i);
        SetCell(grid, 1, i + 1, RecordText(*this, record.FileName.view()));
        SetCell(grid, 2, i + 1, QString::number(record.Loop));
        SetCell(grid, 3, i + 1, QString::number(record.Speed));
        for (int c = 4; c < columns; ++c) SetCell(grid, c, i + 1, QString());
        if (i < boxes) {
            // The boxes stand on screen line i + 1, which shows record top + i − 1.
            const AnimationFields shown = project.Animation(std::min(i + top - 1, kMaxAnimations - 1));
            if (auto* box = Tagged<Tmycheckbox>(i + 1)) {
                box->SetChecked(shown.Select != 0);
                box->setVisible(true);
            }
            if (auto* box = grayColumn ? Tagged<Tmycheckbox>(kFirstGrayTag + i) : nullptr) {
                box->SetChecked(shown.Gray != nullptr && *shown.Gray == 1);
                box->setVisible(true);
            }
        }
    }
    for (int a = n; a < lines; ++a) {
        for (int c = 1; c < columns; ++c) SetCell(grid, c, a + 1, QString());
        if (a < boxes) {
            if (auto* box = Tagged<Tmycheckbox>(a + 1)) box->setVisible(false);
            if (auto* box = grayColumn ? Tagged<Tmycheckbox>(kFirstGrayTag + a) : nullptr) box->setVisible(false);
        }
    }
}

void TmainForm::PlaceAnimationEditors() {
    QTableWidget* grid = ui->StringGrid1;
    const int top = TopRow(grid);
    AnimationRow = std::clamp(AnimationRow, top, top + GridShape(*this).CursorReach);
    AnimationRow = std::clamp(AnimationRow, 1, kMaxAnimations);
    ui->ComboBox5->hide();
    ui->SpinEdit1->hide();

    const int column = std::clamp(AnimationCol, 0, grid->columnCount() - 1);
    const QRect cell = CellRect(grid, column, AnimationRow);
    for (QWidget* editor : {static_cast<QWidget*>(ui->ComboBox5), static_cast<QWidget*>(ui->SpinEdit1)})
        editor->setGeometry(cell.x(), cell.y(), cell.width(), editor->height());
    // An editor shows only where its cell can be seen.
    if (CellShown(grid, column, AnimationRow)) {
        if (column == 3) ui->ComboBox5->show();
        if (column == 2) ui->SpinEdit1->show();
    }

    const AnimationFields record = RecordOfRow(*this, AnimationRow);
    {
        // Showing the record's values is no edit of them.
        const ScopedFlag<uint8_t> showing(EditsEnabled, 0, 1);
        ui->ComboBox5->setCurrentIndex(ListIndex(record.Speed - 1, kSpeeds));
        ui->SpinEdit1->setValue(record.Loop);
    }
    RefreshAnimationList();
}

void TmainForm::StringGrid1SelectCell(int column, int row) {
    AnimationCol = column;
    AnimationRow = row;
    PlaceAnimationEditors();
}

void TmainForm::StringGrid1TopLeftChanged() {
    AnimationRow = CurrentRow(ui->StringGrid1);
    PlaceAnimationEditors();
}

void TmainForm::SpinEdit1Change() {
    if (EditsEnabled == 0 || ui->SpinEdit1->cleanText().isEmpty()) return;
    RecordOfRow(*this, AnimationRow).Loop = ui->SpinEdit1->value();
    RefreshAnimationList();
    SyncAnimationItems();
}

void TmainForm::ComboBox5Change() {
    if (EditsEnabled == 0 || ui->ComboBox5->currentIndex() < 0) return;
    RecordOfRow(*this, AnimationRow).Speed = ui->ComboBox5->currentIndex() + 1;
    RefreshAnimationList();
    SyncAnimationItems();
}

void TmainForm::SyncAnimationItems() {
    ProjectModel& project = Project();
    if (!project.EntriesCarrySettings()) return;
    const int k = AnimationRow - 1;
    if (k < 0 || k >= project.AnimationCount() || k >= kMaxAnimations || project.Animation(k).Select != 1) return;
    const int count = std::clamp(project.PlayCount(), 0, kMaxPlayItems);
    for (int i = 0; i < count; ++i) {
        if (project.PlayCode(i) != k) continue;
        project.RestartPlayItem(i);
        Modified = 1;
    }
}

void TmainForm::AddbmpClick() {
    if (SignsBusy()) return;
    const QStringList chosen = CurrentPrompts().OpenFileNames(this, QString(), AnimationsFolder,
                                                                QString::fromLatin1(edition_.Files.AnimationFilter));
    const int m = int(chosen.size());
    if (m == 0) return;

    ProjectModel& project = Project();
    QStringList refused;
    // The dialog's list from its second file on, its first file last.
    for (int k = 1; k <= m; ++k) {
        const QString name = QFileInfo(chosen[k % m]).fileName();
        std::string bytes = RecordBytes(*this, name);
        if (bytes.empty()) continue;
        // A name the language's code page cannot hold would be stored with "?" in it, and the
        // file would never be found under that name.
        if (RecordText(*this, bytes) != name) {
            refused << name;
            continue;
        }
        bytes.resize(std::min(bytes.size(), FixedString<250>::Capacity));
        if (!project.AddAnimation(bytes)) continue;
        RefreshAnimationList();
        Modified = 1;
    }
    if (!refused.isEmpty()) {
        QStringList lines;
        for (const QString& name : refused)
            lines << QStringLiteral("The name of \"%1\" cannot be stored in this language.").arg(name);
        lines << QStringLiteral("Rename the file, or choose the language its name is written in.");
        CurrentPrompts().Message(this, Prompts::Kind::Warning, Text(PromptText::ProgramName),
                                 lines.join(QLatin1Char('\n')));
    }
}

void TmainForm::DeletebmpClick() {
    const int r = CurrentRow(ui->StringGrid1);
    switch (Project().RemoveAnimation(r - 1)) {
        case ProjectModel::AnimationRemoval::NoSuchRecord:
            return;
        case ProjectModel::AnimationRemoval::InPlayList:
            ShowMessage(Prompts::Kind::Warning,
                        QStringLiteral("The animation can't be delete because it is selected!"));
            return;
        case ProjectModel::AnimationRemoval::Removed:
            break;
    }
    // The decoded frames move up with their records.
    if (FrameCache) FrameCache->ShiftSlots(r - 1);
    RefreshAnimationList();
    Modified = 1;
}

void TmainForm::mycheckbox2Click(Tmycheckbox* sender) {
    const int k = TopRow(ui->StringGrid1) + sender->Tag() - 2;
    ProjectModel& project = Project();
    if (k < 0 || k >= project.Animations()) return;
    const AnimationFields record = project.Animation(k);

    if (sender->Checked()) {
        if (project.PlayListFull()) {
            sender->SetChecked(false);
            Modified = 1;
            SetCurrentRow(ui->StringGrid1, k + 1);
            return;
        }
        record.Select = 1;
        if (project.FindPlayItem(k) >= 0) return;
        project.AppendPlayItem(k);
        UpdatePlayListScrollBar();
        RefreshPlayListPanel();
        Modified = 1;
        SetCurrentRow(ui->StringGrid1, k + 1);
        // Decoding comes last: a file that fails leaves its slot empty, and the entry, the
        // selection and the flag stand all the same.
        try {
            LoadAnimation(k);
        } catch (const std::exception& error) {
            ReportError(*this, error);
        }
        return;
    }

    record.Select = 0;
    const int entry = project.FindPlayItem(k);
    if (entry < 0) {
        SetCurrentRow(ui->StringGrid1, k + 1);
        return;
    }
    if (FrameCache) FrameCache->ClearSlotChecked(k);
    project.DeletePlayItem(entry);
    UpdatePlayListScrollBar();
    RefreshPlayListPanel();
    Modified = 1;
}

void TmainForm::mycheckbox41Click(Tmycheckbox* sender) {
    const int k = TopRow(ui->StringGrid1) + sender->Tag() - (kFirstGrayTag + 1);
    ProjectModel& project = Project();
    if (k < 0 || k >= project.Animations()) return;
    int32_t* gray = project.Animation(k).Gray;
    if (gray == nullptr) return;
    const int32_t wanted = sender->Checked() ? 1 : 0;
    const bool changed = *gray != wanted;
    *gray = wanted;
    RefreshAnimationList();
    SyncAnimationItems();
    // The flag belongs to the record on the box's own line: its entries take it, whichever line
    // the cursor is on.
    if (!changed) return;
    const int count = std::clamp(project.PlayCount(), 0, kMaxPlayItems);
    for (int i = 0; i < count; ++i)
        if (project.PlayCode(i) == k) project.RestartPlayItem(i);
    Modified = 1;
}

void TmainForm::StringGrid1DblClick() {
    if (!FrameCache) return;
    std::optional<int32_t> preview;
    try {
        preview = DecodePreviewAnimation(DecoderSources(*this), CurrentRow(ui->StringGrid1));
    } catch (const std::exception& error) {
        // Nothing was decoded, so there is nothing to play.
        dispCrossimage11DblClick();
        StartTimer(Timer1);
        ReportError(*this, error);
        return;
    }
    if (!preview) return;
    if (*preview > 0) {
        PreviewAnimation = *preview;
        PreviewCounter = 0;
        ui->Label27->show();
    } else {
        dispCrossimage11DblClick();
    }
    StartTimer(Timer1);
}

void TmainForm::LoadAnimation(int n) {
    if (FrameCache) glimora::LoadAnimation(DecoderSources(*this), n);
}

void TmainForm::LoadArrowAnimation(int i) {
    if (FrameCache) glimora::LoadArrowAnimation(DecoderSources(*this), i);
}

}  // namespace glimora
