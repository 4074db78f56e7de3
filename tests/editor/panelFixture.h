#pragma once
// The main window's panels driven as a user drives them: clicks on boxes, buttons and grid
// cells, keys in the editors, files chosen in the (fake) open dialog. Animation files are
// written into the program's Animations folder by the tests, and the project is checked as the
// bytes it saves.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstddef>

#include "mainWindowFixture.h"
#include "project/filedata.h"
#include "support/fileHelpers.h"
#include "support/gifWriter.h"

namespace glimora::test {

// File offsets of the fields the panels edit.
constexpr qsizetype kPlayCountAt = offsetof(PlayProject, PlayList) + offsetof(PlayListRecord, Count);
constexpr qsizetype PlayCodeAt(int i) {
    return qsizetype(offsetof(PlayProject, PlayList) + offsetof(PlayListRecord, Items) + 8 * size_t(i) + 4);
}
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
    // Starts the window; the playback clock is stopped so that only the test draws.
    void StartWindow(const EditionTraits& edition = kEdition48) {
        Start(edition);
        Main().Timer1->stop();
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
        EXPECT_TRUE(Main().Project().Save(path, &error)) << error.Text().toStdString();
        return ReadFileBytes(path);
    }

    // The play list's codes in the saved file.
    std::vector<int32_t> SavedCodes() {
        const QByteArray bytes = SavedProject();
        std::vector<int32_t> codes;
        for (int i = 0; i < Int32At(bytes, kPlayCountAt); ++i) codes.push_back(Int32At(bytes, PlayCodeAt(i)));
        return codes;
    }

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

    // Fills the play list with `count` entries, codes from `first` on, and shows it.
    void FillPlayList(int count, int32_t first) {
        Project().PlayList.Count = count;
        for (int i = 0; i < count; ++i) Project().PlayList.Items[i] = {0, first + i};
        Main().UpdatePlayListScrollBar();
        Main().RefreshPlayListPanel();
    }
};

}  // namespace glimora::test
