// The receiver list on the window: the 15 boxes over the visible rows, scrolling, the result
// column, text typed under the boxes, and the port choice.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QScrollBar>
#include <QTableWidget>
#include <vector>

#include "controls/controlEvents.h"
#include "controls/mycheckbox.h"
#include "editor/receiverPanel.h"
#include "mainWindowFixture.h"
#include "support/fakeSerialPty.h"

namespace glimora::test {
namespace {

using ReceiverList = MainWindowFixture;

// The boxes in the order of their rows (Tags 21 to 35).
const std::vector<const char*> kBoxes = {"mycheckbox19", "mycheckbox20", "mycheckbox21", "mycheckbox22",
                                         "mycheckbox26", "mycheckbox25", "mycheckbox24", "mycheckbox23",
                                         "mycheckbox30", "mycheckbox29", "mycheckbox28", "mycheckbox27",
                                         "mycheckbox36", "mycheckbox37", "mycheckbox38"};

TEST_F(ReceiverList, BoxesFollowTheVisibleRowsAndSetTheSendFlags) {
    Start();
    TmainForm& w = Main();
    QTableWidget* grid = Find<QTableWidget>("StringGrid2");
    auto checkedRows = [&] {
        std::vector<int> rows;
        for (size_t k = 0; k < kBoxes.size(); ++k)
            if (Find<Tmycheckbox>(kBoxes[k])->Checked()) rows.push_back(int(k) + 1);
        return rows;
    };
    for (int id : {1, 17, 30, 255}) Project().ReceiverTable.Receivers[id].Send = 1;
    w.Receivers().ShowSendFlags();
    EXPECT_EQ(checkedRows(), (std::vector<int>{1}));

    grid->verticalScrollBar()->setValue(16);
    ASSERT_EQ(grid->rowAt(0), 16);  // receiver 17 is the top row
    EXPECT_EQ(checkedRows(), (std::vector<int>{1, 14})) << "receivers 17 and 30";

    // The second box now stands beside receiver 18.
    ASSERT_EQ(w.Modified, 0);
    Click(Find<Tmycheckbox>(kBoxes[1]));
    EXPECT_EQ(Project().ReceiverTable.Receivers[18].Send, 1);
    EXPECT_EQ(Project().ReceiverTable.Receivers[2].Send, 0);
    EXPECT_EQ(w.Modified, 1);
    Click(Find<Tmycheckbox>(kBoxes[0]));
    EXPECT_EQ(Project().ReceiverTable.Receivers[17].Send, 0);

    grid->verticalScrollBar()->setValue(0);
    EXPECT_EQ(checkedRows(), (std::vector<int>{1}));

    // At the bottom the last box is receiver 255.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    EXPECT_EQ(grid->rowAt(grid->viewport()->height() - 1), 254) << "receiver 255 is the bottom row";
    EXPECT_EQ(checkedRows(), (std::vector<int>{15}));
}

TEST_F(ReceiverList, ResultsGoIntoColumnTwoAndTypedSendTextIsDropped) {
    Start();
    TmainForm& w = Main();
    QTableWidget* grid = Find<QTableWidget>("StringGrid2");
    w.Receivers().ShowResult(3, "SUCCEED");
    w.Receivers().ShowResult(255, "ERROR");
    ASSERT_NE(grid->item(2, 2), nullptr);
    EXPECT_EQ(grid->item(2, 2)->text(), "SUCCEED");
    EXPECT_EQ(grid->item(254, 2)->text(), "ERROR");
    w.Receivers().ShowResult(3, QString());
    EXPECT_EQ(grid->item(2, 2)->text(), "");
    // Identifiers outside the grid are ignored.
    w.Receivers().ShowResult(0, "ERROR");
    w.Receivers().ShowResult(256, "ERROR");

    grid->setItem(4, 1, new QTableWidgetItem);
    grid->item(4, 1)->setText("typed");
    EXPECT_EQ(grid->item(4, 1)->text(), "");
    EXPECT_EQ(grid->item(4, 0)->text(), "5");
}

TEST_F(ReceiverList, ChosenPortIsRemembered) {
    FakeSerialPty first, second;
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    qputenv("GLIMORA_SERIAL_PORTS", (first.Path() + ":" + second.Path()).toUtf8());
    Start();
    QComboBox* ports = Find<QComboBox>("ComboBox9");
    ASSERT_EQ(ports->count(), 2);
    EXPECT_EQ(Main().ComIndex, 0);
    ports->setCurrentIndex(1);
    emit ports->activated(1);
    EXPECT_EQ(Main().ComIndex, 1);
    ASSERT_TRUE(Main().close());
    EXPECT_EQ(StoredSetting("VKDcom"), 1);
}

}  // namespace
}  // namespace glimora::test
