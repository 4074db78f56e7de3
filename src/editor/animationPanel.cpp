#include "editor/animationPanel.h"

#include <QComboBox>
#include <QFileInfo>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <utility>

#include "controls/Tranbtn.h"
#include "controls/mycheckbox.h"
#include "editor/bigPreview.h"
#include "editor/editionTraits.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/panelHost.h"
#include "imaging/animationDecoder.h"
#include "platform/media/animationFile.h"
#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"
#include "platform/scopedFlag.h"
#include "platform/ui/prompts.h"
#include "project/filedata.h"

namespace glimora {

using namespace panels;

namespace {

constexpr int kSpeeds = 8;  // the Speed editor's items "1".."8"
constexpr int kFirstGrayTag = 51;

constexpr int kFormLines = AnimationPanel::kFormLines;

// The boxes of lines past the form's, by line: select boxes (Tags 11..) and grey boxes (Tags 51..).
constexpr const char* kMoreSelectBoxes[] = {"mycheckbox33", "mycheckbox40", "mycheckbox39", "mycheckbox35",
                                            "mycheckbox34"};
constexpr const char* kGrayBoxes[] = {"mycheckbox41", "mycheckbox42", "mycheckbox43", "mycheckbox44", "mycheckbox45",
                                      "mycheckbox46", "mycheckbox47", "mycheckbox48", "mycheckbox49", "mycheckbox50",
                                      "mycheckbox55", "mycheckbox54", "mycheckbox53", "mycheckbox52", "mycheckbox51"};
static_assert(std::size(kMoreSelectBoxes) == AnimationPanel::kMaxLines - kFormLines);
static_assert(std::size(kGrayBoxes) == AnimationPanel::kMaxLines);

const AnimationGridShape& GridShape(const EditionTraits& edition) { return edition.Panel.AnimationGrid; }

// The lines the grid shows below its header, each with its boxes (ApplyShape checks them).
int GridLines(const EditionTraits& edition) { return GridShape(edition).Lines; }

// The column of `kind`, or −1 when the edition's grid has none.
int ColumnOf(const EditionTraits& edition, AnimationGridColumn kind) {
    const auto columns = GridShape(edition).Columns;
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].Kind == kind) return int(c);
    return -1;
}

// The record a grid row (1-based) shows; rows past the usable records edit the last one.
AnimationFields RecordOfRow(ProjectModel& project, int row) {
    return project.Animation(std::clamp(row - 1, 0, kMaxAnimations - 1));
}

}  // namespace

AnimationPanel::AnimationPanel(const Widgets& widgets, ProjectModel& project, const EditionTraits& edition,
                               PanelHost& host, BigPreview& preview)
    : QObject(widgets.Grid), widgets_(widgets), project_(project), edition_(edition), host_(host), preview_(preview) {
    std::copy(widgets_.SelectBoxes.begin(), widgets_.SelectBoxes.end(), select_.begin());
    QTableWidget* grid = widgets_.Grid;
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (row >= 0) SelectCell(column, row + 1);
    });
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { TopLeftChanged(); });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { Previewed(); });
    connect(widgets_.Loops, &QSpinBox::valueChanged, this, [this] { LoopsChanged(); });
    connect(widgets_.Speed, &QComboBox::activated, this, [this] { SpeedChosen(); });
    connect(widgets_.Add, &TMTranBtn::OnClick, this, [this] { Add(); });
    connect(widgets_.Delete, &TMTranBtn::OnClick, this, [this] { Delete(); });
    for (int line = 1; line <= kFormLines; ++line) {
        Tmycheckbox* box = select_[size_t(line - 1)];
        connect(box, &Tmycheckbox::OnClick, this, [this, box, line] { SelectClicked(box, line); });
    }
}

void AnimationPanel::ApplyShape() {
    QTableWidget* grid = widgets_.Grid;
    const auto columns = GridShape(edition_).Columns;
    QStringList widths;
    for (const AnimationGridColumnShape& column : columns) widths << QString::number(column.Width);
    grid->setColumnCount(int(columns.size()));
    grid->setProperty("ColWidths", widths.join(QLatin1Char(',')));

    // The grid grows by the lines it shows beyond the form's; their boxes stand as the form's do.
    const int lines = GridLines(edition_);
    CheckEditionValue("Panel.AnimationGrid.Lines", lines, 1, kMaxLines, "the lines there are select boxes for");
    const int rowSize = grid->property("DefaultRowHeight").toInt() + 1;
    grid->resize(grid->width(), grid->height() + (lines - kFormLines) * rowSize);
    grid->setRowCount(std::max(grid->rowCount(), lines));
    Tmycheckbox* formFirst = select_[0];
    const QRect first = formFirst->geometry();
    auto addBox = [&](const char* name, int tag, int x, int line) {
        auto* box = new Tmycheckbox(formFirst->parentWidget());
        box->setObjectName(QString::fromLatin1(name));
        box->setProperty("Tag", tag);
        box->setGeometry(x, first.y() + (line - 1) * rowSize, first.width(), first.height());
        box->hide();
        return box;
    };
    for (int line = kFormLines + 1; line <= lines; ++line) {
        Tmycheckbox* box = addBox(kMoreSelectBoxes[line - kFormLines - 1], line, first.x(), line);
        select_[size_t(line - 1)] = box;
        connect(box, &Tmycheckbox::OnClick, this, [this, box, line] { SelectClicked(box, line); });
    }
    const int gray = ColumnOf(edition_, AnimationGridColumn::Gray);
    if (gray < 0) return;
    // Centred in the grey column, the select boxes' offset from its left edge taken from theirs.
    int x = first.x();
    for (int c = 0; c < gray; ++c) x += columns[size_t(c)].Width + 1;
    x += (columns[size_t(gray)].Width - columns[0].Width) / 2;
    for (int line = 1; line <= lines; ++line) {
        Tmycheckbox* box = addBox(kGrayBoxes[line - 1], kFirstGrayTag + line - 1, x, line);
        gray_[size_t(line - 1)] = box;
        connect(box, &Tmycheckbox::OnClick, this, [this, box, line] { GrayClicked(box, line); });
    }
}

void AnimationPanel::Start() {
    column_ = 1;
    row_ = 1;
    widgets_.Grid->setCurrentCell(row_ - 1, column_);
}

void AnimationPanel::UntickSelectBoxes() {
    for (Tmycheckbox* box : select_)
        if (box != nullptr) box->SetChecked(false);
}

void AnimationPanel::ShowTexts(const QStringList& headings, const QString& add, const QString& remove,
                               const QString& hint) {
    for (int c = 0; c < headings.size(); ++c) SetHeader(widgets_.Grid, c, headings[c]);
    widgets_.Add->SetCaption(add);
    widgets_.Delete->SetCaption(remove);
    widgets_.Grid->setToolTip(hint);
}

void AnimationPanel::WaitForSignOperation(bool running) { widgets_.Add->setEnabled(!running); }

void AnimationPanel::Refresh() {
    QTableWidget* grid = widgets_.Grid;
    ProjectModel& project = project_;
    const int n = project.Animations();
    const int boxes = GridLines(edition_);
    const int lines = std::max(n, boxes);
    if (grid->rowCount() != lines) grid->setRowCount(lines);
    const int top = TopRow(grid);
    const int columns = grid->columnCount();
    for (int i = 0; i < n; ++i) {
        const AnimationFields record = project.Animation(i);
        SetCell(grid, 1, i + 1, RecordText(host_, record.FileName.view()));
        SetCell(grid, 2, i + 1, QString::number(record.Loop));
        SetCell(grid, 3, i + 1, QString::number(record.Speed));
        for (int c = 4; c < columns; ++c) SetCell(grid, c, i + 1, QString());
        if (i < boxes) {
            // The boxes stand on screen line i + 1, which shows record top + i − 1.
            const AnimationFields shown = project.Animation(std::min(i + top - 1, kMaxAnimations - 1));
            if (Tmycheckbox* box = select_[size_t(i)]) {
                box->SetChecked(shown.Select != 0);
                box->setVisible(true);
            }
            if (Tmycheckbox* box = gray_[size_t(i)]) {
                box->SetChecked(shown.Gray != nullptr && *shown.Gray == 1);
                box->setVisible(true);
            }
        }
    }
    for (int a = n; a < lines; ++a) {
        for (int c = 1; c < columns; ++c) SetCell(grid, c, a + 1, QString());
        if (a < boxes) {
            if (Tmycheckbox* box = select_[size_t(a)]) box->setVisible(false);
            if (Tmycheckbox* box = gray_[size_t(a)]) box->setVisible(false);
        }
    }
}

void AnimationPanel::PlaceEditors() {
    QTableWidget* grid = widgets_.Grid;
    QComboBox* speed = widgets_.Speed;
    QSpinBox* loops = widgets_.Loops;
    const int top = TopRow(grid);
    row_ = std::clamp(row_, top, top + GridShape(edition_).CursorReach);
    row_ = std::clamp(row_, 1, kMaxAnimations);
    speed->hide();
    loops->hide();

    const int column = std::clamp(column_, 0, grid->columnCount() - 1);
    const QRect cell = CellRect(grid, column, row_);
    for (QWidget* editor : {static_cast<QWidget*>(speed), static_cast<QWidget*>(loops)})
        editor->setGeometry(cell.x(), cell.y(), cell.width(), editor->height());
    // An editor shows only where its cell can be seen.
    if (CellShown(grid, column, row_)) {
        if (column == 3) speed->show();
        if (column == 2) loops->show();
    }

    const AnimationFields record = RecordOfRow(project_, row_);
    {
        // Showing the record's values is no edit of them.
        const ScopedFlag<bool> showing(editsEnabled_, false, true);
        speed->setCurrentIndex(ListIndex(record.Speed - 1, kSpeeds));
        loops->setValue(record.Loop);
    }
    Refresh();
}

void AnimationPanel::SelectCell(int column, int row) {
    column_ = column;
    row_ = row;
    PlaceEditors();
}

void AnimationPanel::TopLeftChanged() {
    row_ = CurrentRow(widgets_.Grid);
    PlaceEditors();
}

void AnimationPanel::LoopsChanged() {
    if (!editsEnabled_ || widgets_.Loops->cleanText().isEmpty()) return;
    StoreSetting(RecordOfRow(project_, row_).Loop, widgets_.Loops->value());
}

void AnimationPanel::SpeedChosen() {
    if (!editsEnabled_ || widgets_.Speed->currentIndex() < 0) return;
    StoreSetting(RecordOfRow(project_, row_).Speed, widgets_.Speed->currentIndex() + 1);
}

void AnimationPanel::StoreSetting(int32_t& field, int32_t value) {
    const bool changed = field != value;
    field = value;
    Refresh();
    SyncItems();
    // Loops and speed are saved with the project: a change is one the save question asks about.
    if (changed) host_.Edited();
}

void AnimationPanel::SyncItems() {
    ProjectModel& project = project_;
    if (!project.EntriesCarrySettings()) return;
    const int k = row_ - 1;
    if (k < 0 || k >= project.AnimationCount() || k >= kMaxAnimations || project.Animation(k).Select != 1) return;
    const int count = std::clamp(project.PlayCount(), 0, kMaxPlayItems);
    for (int i = 0; i < count; ++i) {
        if (project.PlayCode(i) != k) continue;
        project.RestartPlayItem(i);
        host_.Edited();
    }
}

void AnimationPanel::Add() {
    if (host_.SignsBusy()) return;
    QWidget* window = widgets_.Grid->window();
    const QStringList chosen = CurrentPrompts().OpenFileNames(window, QString(), host_.AnimationsFolder(),
                                                              QString::fromLatin1(edition_.Files.AnimationFilter));
    const int m = int(chosen.size());
    if (m == 0) return;

    ProjectModel& project = project_;
    QStringList refused;
    std::vector<Notice> undecodable;
    // The dialog's list from its second file on, its first file last.
    for (int k = 1; k <= m; ++k) {
        const QString name = QFileInfo(chosen[k % m]).fileName();
        std::string bytes = RecordBytes(host_, name);
        if (bytes.empty()) continue;
        // A name the language's code page cannot hold would be stored with "?" in it, and the
        // file would never be found under that name.
        if (RecordText(host_, bytes) != name) {
            refused << name;
            continue;
        }
        bytes.resize(std::min(bytes.size(), FixedString<250>::Capacity));
        if (!project.AddAnimation(bytes)) continue;
        Refresh();
        host_.Edited();
        // A name typed into the dialog escapes its filter, and a bitmap may be cut short: it is
        // kept, and said at once.
        if (Notice reason = Undecodable(name); !reason.IsEmpty()) undecodable.push_back(std::move(reason));
        if (Notice reason = RefusedByItsHeaders(name); !reason.IsEmpty()) undecodable.push_back(std::move(reason));
    }
    if (!refused.isEmpty()) {
        std::vector<Notice> lines;
        for (const QString& name : refused) lines.push_back(Notice(NoticeId::NameNotInCodePage, {name}));
        lines.push_back(Notice(NoticeId::RenameOrChooseLanguage));
        CurrentPrompts().Message(window, Prompts::Kind::Warning, host_.Text(PromptText::ProgramName),
                                 Notice::Lines(std::move(lines)).Text(host_.Language()));
    }
    if (!undecodable.empty()) host_.ShowMessage(Prompts::Kind::Warning, Notice::Lines(std::move(undecodable)));
}

Notice AnimationPanel::Undecodable(const QString& name) {
    if (AnimationKindOf(name) != AnimationKind::None) return {};
    return Notice(NoticeId::AnimationWithoutFrames, {Notice(name), Notice(NoticeId::AnimationNoDecoder)});
}

Notice AnimationPanel::RefusedByItsHeaders(const QString& name) const {
    if (AnimationKindOf(name) != AnimationKind::Bitmap) return {};
    // Its headers alone are read, which takes no time; what they cannot tell is said when the
    // file is decoded, and a file not found is looked for again then.
    QString path;
    try {
        path = ResolveAnimationFile(host_.AnimationsFolder(), name);
    } catch (const MediaError&) {
        return {};
    }
    try {
        CheckBmpHeaders(path);
    } catch (const MediaError& error) {
        return error.Message();
    }
    return {};
}

void AnimationPanel::Delete() {
    const int r = CurrentRow(widgets_.Grid);
    switch (project_.RemoveAnimation(r - 1)) {
        case ProjectModel::AnimationRemoval::NoSuchRecord:
            return;
        case ProjectModel::AnimationRemoval::InPlayList:
            host_.ShowMessage(Prompts::Kind::Warning,
                              QStringLiteral("The animation can't be delete because it is selected!"));
            return;
        case ProjectModel::AnimationRemoval::Removed:
            break;
    }
    // The decoded frames, and those still being decoded, move up with their records; so does
    // the preview's.
    host_.AnimationDeleted(r - 1);
    if (previewRow_ == r)
        host_.CancelDecoding(kPreviewSlot);
    else if (previewRow_ > r)
        --previewRow_;
    preview_.RecordDeleted(r - 1);
    Refresh();
    host_.Edited();
}

void AnimationPanel::SelectClicked(Tmycheckbox* box, int line) {
    QTableWidget* grid = widgets_.Grid;
    const int k = TopRow(grid) + line - 2;
    ProjectModel& project = project_;
    if (k < 0 || k >= project.Animations()) return;
    const AnimationFields record = project.Animation(k);

    if (box->Checked()) {
        if (project.PlayListFull()) {
            box->SetChecked(false);
            host_.Edited();
            SetCurrentRow(grid, k + 1);
            return;
        }
        const bool flagged = record.Select != 1;
        record.Select = 1;
        if (project.FindPlayItem(k) >= 0) {
            // The flag is saved with the record, also where the play list already holds the entry.
            if (flagged) host_.Edited();
            return;
        }
        project.AppendPlayItem(k);
        host_.PlayListChanged(true);
        host_.Edited();
        SetCurrentRow(grid, k + 1);
        if (Notice reason = Undecodable(RecordText(host_, record.FileName.view())); !reason.IsEmpty())
            host_.ShowMessage(Prompts::Kind::Warning, reason);
        // Decoding comes last: a file that fails leaves its slot empty, and the entry, the
        // selection and the flag stand all the same.
        if (Tgifinfo* cache = host_.FrameCache())
            host_.DecodeAnimations({AnimationFile(DecoderSources(host_, project_, edition_, *cache), k)},
                                   [this](const std::vector<Notice>& failures) {
                                       if (!failures.empty()) host_.ShowMessage(Prompts::Kind::Error, failures.front());
                                   });
        return;
    }

    const bool flagged = record.Select != 0;
    record.Select = 0;
    const int entry = project.FindPlayItem(k);
    if (entry < 0) {
        if (flagged) host_.Edited();
        SetCurrentRow(grid, k + 1);
        return;
    }
    // Nobody needs its frames: what is still being decoded of them never comes.
    host_.CancelDecoding(k);
    if (Tgifinfo* cache = host_.FrameCache()) cache->ClearSlotChecked(k);
    project.DeletePlayItem(entry);
    host_.PlayListChanged(true);
    host_.Edited();
}

void AnimationPanel::GrayClicked(Tmycheckbox* box, int line) {
    const int k = TopRow(widgets_.Grid) + line - 2;
    ProjectModel& project = project_;
    if (k < 0 || k >= project.Animations()) return;
    int32_t* gray = project.Animation(k).Gray;
    if (gray == nullptr) return;
    const int32_t wanted = box->Checked() ? 1 : 0;
    const bool changed = *gray != wanted;
    *gray = wanted;
    Refresh();
    SyncItems();
    // The flag belongs to the record on the box's own line: its entries take it, whichever line
    // the cursor is on.
    if (!changed) return;
    const int count = std::clamp(project.PlayCount(), 0, kMaxPlayItems);
    for (int i = 0; i < count; ++i)
        if (project.PlayCode(i) == k) project.RestartPlayItem(i);
    host_.Edited();
}

void AnimationPanel::Previewed() {
    Tgifinfo* cache = host_.FrameCache();
    const int row = CurrentRow(widgets_.Grid);
    if (cache == nullptr || row < 1 || row > project_.Animations()) return;
    const SlotFile file{kPreviewSlot, AnimationFile(DecoderSources(host_, project_, edition_, *cache), row - 1).Name};
    const bool playable = AnimationKindOf(file.Name) != AnimationKind::None;
    // The record may move up while its file is decoded, when one above it is deleted.
    previewRow_ = row;
    host_.DecodeAnimations({file}, [this, playable](const std::vector<Notice>& failures) {
        const int32_t played = std::exchange(previewRow_, 0);
        if (!failures.empty()) {
            // Nothing was decoded, so there is nothing to play.
            preview_.Stop();
            host_.ShowMessage(Prompts::Kind::Error, failures.front());
        } else if (playable && played > 0) {
            preview_.Play(played);
        } else {
            preview_.Stop();
        }
    });
}

}  // namespace glimora
