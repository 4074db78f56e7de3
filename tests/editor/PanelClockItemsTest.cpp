/*
 * Tests the clock items and the parking arrows through the whole editor window, driving it by
 * clicks, key presses and combo choices as a user would. Each test checks the saved project, the
 * play-list codes and the modified flag. Most tests start the window, then write model state
 * straight in, such as a full PlayCount or a nonzero PlayCounter, and clear the modified flag.
 * Only then do they act, so each expectation belongs to that one action. The edition-parameterised
 * suites run every TEST_P once for each edition that EditorEditions() yields. ParkingPanel writes
 * its arrow GIFs before the window starts, so the files are there when its boxes are clicked.
 */
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "controls/Disptranbtn.h"
#include "controls/MyspinEdit.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editor/clockPanel.h"
#include "editor/imageControl.h"
#include "panelFixture.h"

namespace glimora::test {
namespace {

using ClockItemsPanel = PanelFixture;
using ClockItemsInEachEdition = EditionPanelFixture;
// Each TEST_P of this suite runs once per edition, and EditionName names the instance.
INSTANTIATE_TEST_SUITE_P(Editions, ClockItemsInEachEdition, EditorEditions(), EditionName);

TEST_P(ClockItemsInEachEdition, TickUntickTickLeavesOneEntryAtTheEnd) {
    StartWindow(Edition());
    FillPlayList(2, kFirstTextCode);
    auto* hour = Find<Tmycheckbox>("mycheckbox14");
    Click(hour);
    EXPECT_TRUE(Document().IsModified());
    Click(hour);
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{104, 105}));
    Click(hour);
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{104, 105, kHourCode}));
    EXPECT_TRUE(hour->Checked());

    // A full list springs the box back and marks the project.
    auto* date = Find<Tmycheckbox>("mycheckbox15");
    Document().SetModified(false);
    Model().PlayCount() = kMaxPlayItems;
    Click(date);
    EXPECT_FALSE(date->Checked());
    EXPECT_EQ(Model().PlayCount(), kMaxPlayItems);
    EXPECT_TRUE(Document().IsModified());
}

// The seconds are saved with the project, so a change marks it whether or not the item plays.
TEST_P(ClockItemsInEachEdition, SecondsChangesRestartATickedItemAndMarkTheProjectEitherWay) {
    StartWindow(Edition());
    auto* dateSeconds = Find<QSpinBox>("SpinEdit3");
    dateSeconds->setFocus();
    // The date seconds start at 3, and one Up stores 4.
    QTest::keyClick(dateSeconds, Qt::Key_Up);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(Saved()->ClockSeconds(kClockDate), 4);

    // With the list empty, the date becomes entry 0, so PlayCounter(0) below is its counter.
    Click(Find<QWidget>("mycheckbox15"));
    // A nonzero counter is set so that the edit's restart to 0 can be seen.
    Model().PlayCounter(0) = 57;
    Document().SetModified(false);
    QTest::keyClick(dateSeconds, Qt::Key_Up);
    const std::unique_ptr<ProjectModel> saved = Saved();
    EXPECT_EQ(saved->ClockSeconds(kClockDate), 5);
    EXPECT_EQ(saved->PlayCounter(0), 0);
    EXPECT_TRUE(Document().IsModified());

    // The correction goes the same way for the temperature.
    Click(Find<QWidget>("mycheckbox16"));
    Model().PlayCounter(1) = 9;
    Document().SetModified(false);
    auto* correction = Find<TMyspinEdit>("MyspinEdit4");
    correction->setFocus();
    // One Down takes the correction to -1, and the ticked entry's counter goes back to 0.
    QTest::keyClick(correction, Qt::Key_Down);
    EXPECT_EQ(Model().ClockExtra(kClockTemperature), -1);
    EXPECT_EQ(Model().PlayCounter(1), 0);
    EXPECT_TRUE(Document().IsModified());
}

// Each choice is part of the project: it is saved, and it marks the project so that closing
// asks before the choice is lost.
TEST_F(ClockItemsPanel, CrossChoicesSetTheColourWordAndSwatchesAndMarkTheProject) {
    // The cross word packs both combos. ComboBox13 fills the low nibble and ComboBox7 the high
    // nibble: choosing 2 and 0 gives 0x02, and then choosing 1 in the second combo gives 0x12.
    StartWindow();
    auto* first = Find<QComboBox>("ComboBox13");
    auto* second = Find<QComboBox>("ComboBox7");
    EXPECT_EQ(first->currentIndex(), 1);  // the default word 1: green, then red
    EXPECT_EQ(second->currentIndex(), 0);
    ASSERT_FALSE(Document().IsModified());

    Choose(first, 2);
    EXPECT_TRUE(Document().IsModified());
    Document().SetModified(false);
    Choose(second, 0);
    EXPECT_EQ(Int32At(SavedProject(), kCrossColoursAt), 2);
    Document().SetModified(false);
    Choose(second, 1);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(Int32At(SavedProject(), kCrossColoursAt), 0x12);
    // With word 0x12 the two swatches show yellow and lime, sampled at their centre pixel.
    EXPECT_EQ(Find<TImage>("Image18")->Picture().pixel(8, 8), gfx::clYellow);
    EXPECT_EQ(Find<TImage>("Image19")->Picture().pixel(8, 8), gfx::clLime);
    Document().SetModified(false);
    Choose(Find<QComboBox>("ComboBox4"), 1);
    // The ComboBox4 index is saved at kDisplayAt.
    EXPECT_EQ(Int32At(SavedProject(), kDisplayAt), 1);
    EXPECT_TRUE(Document().IsModified());
}

TEST_F(ClockItemsPanel, AnOpenedProjectLoadsTheEditorsAndTicksPresentItems) {
    // A project file is written with SaveProject, then opened through the menu, so everything
    // comes in by the load path.
    auto project = std::make_unique<PlayProject>();
    SetAllDefaults(*project);
    project->DisplaySettings.ShowCrosses = 1;
    // 0x21 loads as index 1 in ComboBox13 (the low nibble) and index 2 in ComboBox7 (the high
    // nibble).
    project->DisplaySettings.CrossColours = 0x21;
    project->DisplaySettings.Clock[kClockHour].Seconds = 9;
    project->DisplaySettings.Clock[kClockTemperature].Extra = 4;
    project->PlayList.Count = 1;
    // Only the temperature is in the list, so only its box should load ticked.
    project->PlayList.Items[0] = {0, kTemperatureCode};
    ASSERT_TRUE(SaveProject(InProgramFolder("clock.plst"), nullptr, *project));
    StartWindow();
    // The file list is queued before the action is triggered, because the open action takes its
    // file from the prompts.
    prompts.fileLists.push_back({InProgramFolder("clock.plst")});
    Trigger("OpenPlayPorject1");
    EXPECT_EQ(Find<QComboBox>("ComboBox4")->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>("ComboBox13")->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>("ComboBox7")->currentIndex(), 2);
    EXPECT_EQ(Find<QSpinBox>("SpinEdit2")->value(), 9);
    EXPECT_EQ(Find<TMyspinEdit>("MyspinEdit4")->GetValue(), 4);
    EXPECT_TRUE(Find<Tmycheckbox>("mycheckbox16")->Checked());
    EXPECT_FALSE(Find<Tmycheckbox>("mycheckbox14")->Checked());
    // Loading a project leaves it unmodified.
    EXPECT_FALSE(Document().IsModified());
}

// The two arrow files in the Animations folder: 2 frames right, 3 frames left.
class ParkingPanel : public EditionPanelFixture {
protected:
    // The arrow files go into the Animations folder before StartWindow. The ASSERT stops the test
    // if the direction box starts disabled.
    void SetUp() override {
        PanelFixture::SetUp();
        WriteGif("arrow-right.gif", 2);
        WriteGif("arrow-left.gif", 3);
        StartWindow(Edition());
        toPlate = Find<Tmycheckbox>("mycheckbox9");
        toOutside = Find<Tmycheckbox>("mycheckbox10");
        ASSERT_TRUE(toPlate->isEnabled());
    }
    // These are the two direction boxes. toPlate stores Direction 0 and toOutside stores Direction
    // 1, as the checks below show.
    Tmycheckbox* toPlate = nullptr;
    Tmycheckbox* toOutside = nullptr;
};
INSTANTIATE_TEST_SUITE_P(Editions, ParkingPanel, EditorEditions(), EditionName);

TEST_P(ParkingPanel, ADirectionBoxAddsTheArrowsOnceAndTheOtherBoxSwitchesDirection) {
    TmainForm& w = Main();
    FillPlayList(1, kHourCode);
    Click(toPlate);
    // Decoding runs off the window's thread, so the frame counts are read only after it finishes.
    WaitForDecoding();
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{kHourCode, kParkingCode}));
    // The 2 and 3 frames match the GIFs that SetUp wrote.
    EXPECT_EQ(w.FrameCache()->FrameCount(kRightArrowSlot), 2);
    EXPECT_EQ(w.FrameCache()->FrameCount(kLeftArrowSlot), 3);
    std::unique_ptr<ProjectModel> saved = Saved();
    EXPECT_EQ(saved->Parking().Direction, 0);
    EXPECT_EQ(saved->Parking().Record.Select, 1);
    EXPECT_TRUE(Document().IsModified());

    Document().SetModified(false);
    // Entry 1 is the parking entry; its counter is set to see it restart.
    Model().PlayCounter(1) = 30;
    // Switching direction keeps the single parking entry, unticks the other box and restarts the
    // entry.
    Click(toOutside);
    EXPECT_FALSE(toPlate->Checked());
    saved = Saved();
    EXPECT_EQ(saved->Parking().Direction, 1);
    EXPECT_EQ(saved->PlayCounter(1), 0);
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{kHourCode, kParkingCode}));
    EXPECT_TRUE(Document().IsModified());
    // Tag 2 is row 1's button, and with Direction 1 its caption names the left arrow.
    EXPECT_EQ(w.Tagged<TDisptranbtn>(2)->property("Caption").toString(), "arrow-left.gif");

    // Clicking the ticked box again removes the entry, empties both arrow slots and clears Select.
    Click(toOutside);
    EXPECT_EQ(SavedCodes(), (std::vector<int32_t>{kHourCode}));
    EXPECT_EQ(w.FrameCache()->FrameCount(kRightArrowSlot), 0);
    EXPECT_EQ(w.FrameCache()->FrameCount(kLeftArrowSlot), 0);
    EXPECT_EQ(Saved()->Parking().Record.Select, 0);
}

TEST_P(ParkingPanel, InAFullListTheOtherBoxStillSwitchesAndANewEntryIsRefused) {
    Click(toPlate);
    // The parking entry is already in the list, so switching direction needs no new entry even
    // when the list is full.
    Model().PlayCount() = kMaxPlayItems;
    Document().SetModified(false);
    Click(toOutside);
    EXPECT_TRUE(toOutside->Checked());
    EXPECT_EQ(Model().Parking().Direction, 1);
    EXPECT_EQ(Model().PlayCount(), kMaxPlayItems);
    EXPECT_TRUE(Document().IsModified());

    // Without the arrows in it, a full list springs the box back.
    Model().PlayCode(0) = kHourCode;
    Click(toPlate);
    EXPECT_FALSE(toPlate->Checked());
    EXPECT_FALSE(toOutside->Checked());
    EXPECT_EQ(Model().PlayCount(), kMaxPlayItems);
}

TEST_P(ParkingPanel, ParkingEditorsLoadAndStoreLoopsAndSpeed) {
    Model().Parking().Record.Speed = 4;
    Model().Parking().Record.Loop = 7;
    Document().NotifyRecordsChanged();
    EXPECT_FALSE(Document().IsModified()) << "showing the records is no edit";
    auto* speed = Find<QComboBox>("ComboBox6");
    EXPECT_EQ(speed->currentText(), "4");
    EXPECT_EQ(Find<QSpinBox>("SpinEdit5")->value(), 7);
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), "arrow-right.gif");
    EXPECT_EQ(Find<QLineEdit>("Edit3")->text(), "arrow-left.gif");
    // Speed item 1 stores Speed 2; item text "4" showed Speed 4.
    Choose(speed, 1);
    auto* loops = Find<QSpinBox>("SpinEdit5");
    loops->setFocus();
    // One Up takes the loops from 7 to 8.
    QTest::keyClick(loops, Qt::Key_Up);
    const std::unique_ptr<ProjectModel> saved = Saved();
    EXPECT_EQ(saved->Parking().Record.Loop, 8);
    EXPECT_EQ(saved->Parking().Record.Speed, 2);
    EXPECT_TRUE(Document().IsModified());
}

TEST_P(ParkingPanel, DoubleClickingAnArrowFileNamePlaysItInTheBigPreview) {
    TmainForm& w = Main();
    // Edit3 shows the left arrow, so its 3 frames are decoded into the preview slot.
    QTest::mouseDClick(Find<QWidget>("Edit3"), Qt::LeftButton);
    WaitForDecoding();
    EXPECT_EQ(w.FrameCache()->FrameCount(kPreviewSlot), 3);
    // One past the slot, so the clock plays it at the parking speed.
    EXPECT_EQ(w.AnimationPreview().Animation(), kLeftArrowSlot + 1);
    EXPECT_TRUE(Find<QLabel>("Label27")->isVisible());

    // A still picture shows at once; a missing file is reported and stops the preview.
    WritePicture("still.bmp", qRgb(0, 255, 0), "BMP");
    // Edit2 shows the parking record's file name, so renaming the record points the double-click
    // at the still.
    Model().Parking().Record.FileName.assign("still.bmp");
    QTest::mouseDClick(Find<QWidget>("Edit2"), Qt::LeftButton);
    WaitForDecoding();
    EXPECT_EQ(w.AnimationPreview().Animation(), 0);
    EXPECT_EQ(Find<TdispCrossimage>("dispCrossimage11")->BitMap.pixel(5, 5), gfx::clLime);
    EXPECT_TRUE(prompts.messages.empty());

    // A missing file gives exactly one message naming it, hides Label27 and resets the preview to
    // 0.
    Model().Parking().Record.FileName.assign("gone.gif");
    QTest::mouseDClick(Find<QWidget>("Edit2"), Qt::LeftButton);
    WaitForDecoding();
    EXPECT_EQ(w.AnimationPreview().Animation(), 0);
    EXPECT_FALSE(Find<QLabel>("Label27")->isVisible());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains("gone.gif"));
}

}  // namespace
}  // namespace glimora::test
