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
    QTableWidget* grid = Find<QTableWidget>("StringGrid2");
    auto checkedRows = [&] {
        std::vector<int> rows;
        for (size_t k = 0; k < kBoxes.size(); ++k)
            if (Find<Tmycheckbox>(kBoxes[k])->Checked()) rows.push_back(int(k) + 1);
        return rows;
    };
    for (int id : {1, 17, 30, 255}) Project().ReceiverTable.Receivers[id].Send = 1;
    Document().NotifyRecordsChanged();
    EXPECT_EQ(checkedRows(), (std::vector<int>{1}));

    grid->verticalScrollBar()->setValue(16);
    ASSERT_EQ(grid->rowAt(0), 16);  // receiver 17 is the top row
    EXPECT_EQ(checkedRows(), (std::vector<int>{1, 14})) << "receivers 17 and 30";

    // The second box now stands beside receiver 18.
    ASSERT_FALSE(Document().IsModified());
    Click(Find<Tmycheckbox>(kBoxes[1]));
    EXPECT_EQ(Project().ReceiverTable.Receivers[18].Send, 1);
    EXPECT_EQ(Project().ReceiverTable.Receivers[2].Send, 0);
    EXPECT_TRUE(Document().IsModified());
    Click(Find<Tmycheckbox>(kBoxes[0]));
    EXPECT_EQ(Project().ReceiverTable.Receivers[17].Send, 0);

    grid->verticalScrollBar()->setValue(0);
    EXPECT_EQ(checkedRows(), (std::vector<int>{1}));

    // At the bottom the last box is receiver 255.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    EXPECT_EQ(grid->rowAt(grid->viewport()->height() - 1), 254) << "receiver 255 is the bottom row";
    EXPECT_EQ(checkedRows(), (std::vector<int>{15}));
}

TEST_F(ReceiverList, ChosenPortIsRemembered) {
    FakeSerialPty first, second;
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    qputenv("GLIMORA_SERIAL_PORTS", (first.Path() + ":" + second.Path()).toUtf8());
    Start();
    QComboBox* ports = Find<QComboBox>("ComboBox9");
    ASSERT_EQ(ports->count(), 2);
    ports->setCurrentIndex(1);
    emit ports->activated(1);
    ASSERT_TRUE(Main().close());
    EXPECT_EQ(StoredSetting("VKDcom"), 1);
}

}  // namespace
}  // namespace glimora::test
