#pragma once
// The main window's panels driven as a user drives them: clicks on boxes, buttons and grid
// cells, keys in the editors, files chosen in the (fake) open dialog. Animation files are
// written into the program's Animations folder by the tests, and the project is checked as the
// bytes it saves.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "controls/Disptranbtn.h"
#include "editions/edition96.h"
#include "editor/textPanel.h"
#include "mainWindowFixture.h"
#include "project/filedata.h"
#include "support/fileHelpers.h"
#include "support/gifWriter.h"

namespace glimora::test {

// File offsets of the fields the panels edit, in the 48 × 48 and 96 × 96 editions' files.
constexpr qsizetype PlayCounterAt(int i) {
    return qsizetype(offsetof(PlayProject, PlayList) + offsetof(PlayListRecord, Items) + 8 * size_t(i));
}
constexpr qsizetype kAnimationCountAt = offsetof(PlayProject, AnimationList);
constexpr qsizetype AnimationAt(int i) {
    return qsizetype(offsetof(PlayProject, AnimationList) + offsetof(AnimationListRecord, Records) + 260 * size_t(i));
}
constexpr qsizetype kDirectionAt =
    offsetof(PlayProject, AnimationList) + offsetof(AnimationListRecord, ParkingDirection);
constexpr qsizetype kParkingAt = offsetof(PlayProject, AnimationList) + offsetof(AnimationListRecord, Parking);
constexpr qsizetype kDisplayAt = offsetof(PlayProject, DisplaySettings);
constexpr qsizetype kCrossColoursAt = kDisplayAt + offsetof(DisplaySettingsRecord, CrossColours);
constexpr qsizetype TextAt(int k) {
    return qsizetype(offsetof(PlayProject, DisplaySettings) + offsetof(DisplaySettingsRecord, Texts) + 236 * size_t(k));
}
constexpr qsizetype ClockAt(int item) {
    return qsizetype(offsetof(PlayProject, DisplaySettings) + offsetof(DisplaySettingsRecord, Clock) +
                     12 * size_t(item));
}

class PanelFixture : public MainWindowFixture {
protected:
    // The commands that replace, save or send the project, as the menus and the tool bar offer
    // them: true where enabled.
    std::vector<bool> WaitingCommands() {
        std::vector<bool> enabled;
        for (const char* action : {"NewPlayPorject1", "OpenPlayPorject1", "filename0", "SavePlayPorject1",
                                   "SavePlayPorjectAs1", "Send1", "SyncTime1"})
            enabled.push_back(Find<QAction>(action)->isEnabled());
        for (const char* button : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton6"})
            enabled.push_back(Find<QToolButton>(button)->isEnabled());
        return enabled;
    }
    // Starts the window; the playback clock is stopped so that only the test draws.
    void StartWindow(const EditionTraits& edition = kEdition48) {
        Start(edition);
        Timer1()->stop();
    }

    // A GIF of `frames` frames of size × size in the Animations folder; frame f is one colour.
    void WriteGif(const QString& name, int frames, int size = 48) {
        GifAnimation gif;
        gif.width = gif.height = size;
        gif.globalColors = DistinctColours(std::max(2, frames));
        for (int f = 0; f < frames; ++f) {
            GifFrame frame;
            frame.width = frame.height = size;
            frame.pixels.assign(size_t(size * size), uint8_t(f));
            gif.frames.push_back(frame);
        }
        const std::vector<uint8_t> bytes = EncodeGif(gif);
        WriteFileBytes(AnimationFile(name),
                       QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }

    // A one-colour picture in the Animations folder, in the format its extension names.
    void WritePicture(const QString& name, QRgb colour, const char* format) {
        QImage image(64, 40, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(AnimationFile(name), format));
    }

    QString AnimationFile(const QString& name) const {
        return programDir.filePath(QStringLiteral("Animations/") + name);
    }

    // The project as the window would save it now.
    QByteArray SavedProject() {
        const QString path = programDir.filePath(QStringLiteral("saved.plst"));
        Notice error;
        EXPECT_TRUE(Model().Save(path, &error)) << error.Text().toStdString();
        return ReadFileBytes(path);
    }

    // The project as the window would save it now, read back as its edition reads a file.
    std::unique_ptr<ProjectModel> Saved() {
        SavedProject();
        std::unique_ptr<ProjectModel> saved = Model().Clone();
        const LoadResult result = saved->Load(programDir.filePath(QStringLiteral("saved.plst")));
        EXPECT_EQ(result.Outcome, LoadOutcome::Loaded) << result.Error.Text().toStdString();
        return saved;
    }

    // The play list's codes in the saved file.
    std::vector<int32_t> SavedCodes() {
        const std::unique_ptr<ProjectModel> saved = Saved();
        std::vector<int32_t> codes;
        for (int i = 0; i < saved->PlayCount(); ++i) codes.push_back(saved->PlayCode(i));
        return codes;
    }

    // The window's project in any edition's records.
    ProjectModel& Model() { return Document().Project(); }

    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // A click on cell (column, row) of a grid, row 0 being its header.
    static void ClickCell(QTableWidget* grid, int column, int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static void DoubleClickCell(QTableWidget* grid, int column, int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Chooses item `index` of a combo box with the keyboard, as a user does.
    static void Choose(QComboBox* box, int index) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), index) << box->objectName().toStdString();
    }

    // Where the edition's text grid has a colour column, the lines it shows take the colours of
    // the colour box one after the other, chosen there; the box stays on the last one.
    void ColourTheFirstTexts(const EditionTraits& edition) {
        auto* grid = Find<QTableWidget>("StringGrid3");
        auto* colours = Find<QComboBox>("ComboBox14");
        const auto columns = edition.Panel.TextGrid;
        for (size_t column = 0; column < columns.size(); ++column) {
            if (columns[column].Kind != TextGridColumn::Colour) continue;
            for (int line = 1; line <= std::min(colours->count(), TextPanel::kBoxes); ++line) {
                ClickCell(grid, int(column), line);
                Choose(colours, line - 1);
            }
        }
    }
    // An animation added with Add and played in the big preview, so that its hint shows.
    void PlayInTheBigPreview() {
        WriteGif(QStringLiteral("played.gif"), 2);
        prompts.fileLists.push_back({AnimationFile(QStringLiteral("played.gif"))});
        Click(Find<QWidget>("Addbmp"));
        DoubleClickCell(Find<QTableWidget>("StringGrid1"), 1, 1);
        WaitForDecoding();
        ASSERT_TRUE(Find<QWidget>("Label27")->isVisible());
    }

    // Fills the play list with `count` entries, codes from `first` on, and shows it.
    void FillPlayList(int count, int32_t first) {
        Model().PlayCount() = count;
        for (int i = 0; i < count; ++i) {
            Model().PlayCounter(i) = 0;
            Model().PlayCode(i) = first + i;
        }
        Document().NotifyRecordsChanged();
    }

    // The play-list row on screen that the user selected: the one whose button is marked, or -1.
    int SelectedRow() {
        for (int r = 0; r < 10; ++r)
            if (auto* button = Main().Tagged<TDisptranbtn>(r + 1); button != nullptr && button->Border()) return r;
        return -1;
    }
};

// A panel test of behaviour every edition shares, run in each edition the test program holds.
class EditionPanelFixture : public PanelFixture, public ::testing::WithParamInterface<const EditionTraits*> {
protected:
    const EditionTraits& Edition() const { return *GetParam(); }
    // The play-list rows the edition shows.
    int Rows() const { return Edition().Panel.VisiblePlayRows; }
};

// The editions of the editor's test program, named for the test output.
inline auto EditorEditions() { return ::testing::Values(&kEdition48, &kEdition96); }
inline std::string EditionName(const ::testing::TestParamInfo<const EditionTraits*>& info) {
    return "Cross" + std::to_string(info.param->Cross.Size);
}

}  // namespace glimora::test
