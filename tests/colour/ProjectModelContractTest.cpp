// What the editor relies on of an edition's project, checked through the project interface
// alone on every edition's project: the 48 × 48 (and 96 × 96) records and the colour records.

#include "editions/colour/projectModelRgb.h"
#include "editions/colour/projectRgb.h"
#include "project/playProjectModel.h"
#include "support/fileHelpers.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace glimora {
namespace {

// One edition under test: how to make its project model, the exact byte size its saved file must
// have, and the bright level count its defaults report.
struct Edition {
    const char* Name;
    std::function<std::unique_ptr<ProjectModel>()> Make;
    qint64 FileSize;
    int BrightLevels;
};

// Gives each parameterised case its edition's name in gtest's output instead of a byte dump of the
// struct.
void PrintTo(const Edition& e, std::ostream* os) { *os << e.Name; }

class ProjectModelContract : public ::testing::TestWithParam<Edition> {
protected:
    // Every test starts from a fresh model of the edition with all defaults set; a failed
    // temporary directory stops the test before any save is tried.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        model = GetParam().Make();
        model->SetAllDefaults();
    }
    QTemporaryDir dir;
    std::unique_ptr<ProjectModel> model;
};

TEST_P(ProjectModelContract, DefaultsAsEveryEditionHasThem) {
    ProjectModel& m = *model;
    EXPECT_EQ(m.PlayCount(), 0);
    EXPECT_EQ(m.AnimationCount(), 0);
    // Place 99 is read while the count is 0: the defaults reach every place, not only counted
    // ones.
    EXPECT_EQ(m.Animation(99).Loop, 1);
    EXPECT_EQ(m.Animation(99).Speed, 4);
    EXPECT_EQ(m.Parking().Record.Loop, 1);
    EXPECT_EQ(m.Parking().Record.Speed, 4);
    EXPECT_EQ(m.Parking().Direction, 0);
    // The hour, date and temperature clock items all default to 3 seconds.
    for (ClockItem item : {kClockHour, kClockDate, kClockTemperature}) EXPECT_EQ(m.ClockSeconds(item), 3);
    EXPECT_EQ(m.ClockExtra(kClockTemperature), 0);
    EXPECT_EQ(m.ShowCrosses(), 0);
    EXPECT_EQ(m.CrossColours(), 1);
    EXPECT_EQ(m.OpenCloseTimes().DayMask, 0x7E);
    EXPECT_EQ(m.BrightLevels(), GetParam().BrightLevels);
    // A text record other than the first also carries the default offset index 16.
    EXPECT_EQ(m.Texts()[19].OffsetIndex, 16);
}

TEST_P(ProjectModelContract, PlayListEdits) {
    ProjectModel& m = *model;
    m.Texts()[2].Text.assign("Hello");
    // Appends animation slot 5, the hour code and text 2's code, so the hour lands at index 1.
    for (int32_t code : {5, int(kHourCode), kFirstTextCode + 2}) m.AppendPlayItem(code);
    ASSERT_EQ(m.PlayCount(), 3);
    EXPECT_EQ(m.FindPlayItem(kHourCode), 1);
    EXPECT_EQ(m.FindPlayItem(kDateCode), -1);
    // The counter is written through the reference PlayCounter returns, so the swap below must
    // carry it with the code.
    m.PlayCounter(1) = 9;
    m.SwapPlayItems(0, 1);
    EXPECT_EQ(m.PlayCode(0), kHourCode);
    EXPECT_EQ(m.PlayCounter(0), 9) << "entries move whole";
    // Index 0 holds the hour after the swap; deleting it shifts 5 and the text entry down one
    // place.
    m.DeletePlayItem(0);
    EXPECT_EQ(m.PlayCount(), 2);
    EXPECT_EQ(m.PlayCode(0), 5);
    EXPECT_EQ(m.PlayCode(1), kFirstTextCode + 2);
    EXPECT_EQ(m.PlayCounter(1), 0);
    // Place 99 is past the count but in range, so PlayCode reads it without throwing.
    EXPECT_EQ(m.PlayCode(99), 0) << "the freed place holds nothing of a removed entry";

    // Tops the list up with date entries until it holds kMaxPlayItems.
    for (int i = m.PlayCount(); i < kMaxPlayItems; ++i) m.AppendPlayItem(kDateCode);
    EXPECT_TRUE(m.PlayListFull());
    EXPECT_EQ(m.PlayItems(), kMaxPlayItems);
    m.ClearPlayList();
    EXPECT_EQ(m.PlayCount(), 0);
    EXPECT_FALSE(m.PlayListFull());
}

TEST_P(ProjectModelContract, AnimationRecords) {
    ProjectModel& m = *model;
    m.Animation(0).Loop = 7;
    m.Animation(0).Select = 1;
    // StartAnimation resets loop to 1 and select to 0 and sets the name, overriding the values
    // just written.
    m.StartAnimation(0, "a.gif");
    m.StartAnimation(1, "b.gif");
    // Place kMaxAnimations is the spare record one past the normal places: reachable here, while
    // kMaxAnimations + 1 throws.
    m.Animation(kMaxAnimations).FileName.assign("spare.gif");
    m.AnimationCount() = 2;
    EXPECT_EQ(m.Animation(0).Loop, 1);
    EXPECT_EQ(m.Animation(0).Select, 0);
    EXPECT_EQ(m.Animation(0).FileName.str(), "a.gif");
    m.Animation(1).Select = 1;
    m.ClearAnimationSelection();
    EXPECT_EQ(m.Animation(1).Select, 0);
    // Deleting place 0 moves b.gif down and copies the spare into place 99.
    m.DeleteAnimation(0);
    EXPECT_EQ(m.AnimationCount(), 1);
    EXPECT_EQ(m.Animation(0).FileName.str(), "b.gif");
    EXPECT_EQ(m.Animation(99).FileName.str(), "spare.gif") << "the spare record moves into the last place";
    EXPECT_THROW(m.Animation(kMaxAnimations + 1), std::out_of_range);
    EXPECT_THROW(m.PlayCode(-1), std::out_of_range);
}

TEST_P(ProjectModelContract, FilesOfTheEditionAndNoOther) {
    ProjectModel& m = *model;
    m.StartAnimation(0, "a.gif");
    m.AnimationCount() = 1;
    // Code 0 names animation 0, the one just started.
    m.AppendPlayItem(0);
    m.Animation(0).Select = 1;
    m.Receivers().Receivers[3].Send = 1;
    const QString path = dir.filePath("p.plst");
    ASSERT_TRUE(m.Save(path, nullptr));
    // The saved size is fixed per edition, both on disk and as FileSize reports it.
    EXPECT_EQ(QFileInfo(path).size(), GetParam().FileSize);
    EXPECT_EQ(m.FileSize(), GetParam().FileSize);

    const std::unique_ptr<ProjectModel> loaded = GetParam().Make();
    ASSERT_EQ(loaded->Load(path).Outcome, LoadOutcome::Loaded);
    const QString again = dir.filePath("again.plst");
    ASSERT_TRUE(loaded->Save(again, nullptr));
    // Loading and saving again yields identical bytes, so a load keeps everything it read.
    EXPECT_EQ(test::ReadFileBytes(again), test::ReadFileBytes(path));

    // A file of another size is refused and nothing changes.
    test::WriteFileBytes(dir.filePath("other.plst"), QByteArray(GetParam().FileSize == 58752 ? 83164 : 58752, '\0'));
    // The written file has the other edition's size (83164 when this edition's is 58752, else
    // 58752); the refusal must carry an error text and leave receiver 3's flag as loaded.
    const LoadResult refused = loaded->Load(dir.filePath("other.plst"));
    EXPECT_EQ(refused.Outcome, LoadOutcome::Refused);
    EXPECT_FALSE(refused.Error.Text().isEmpty());
    EXPECT_EQ(loaded->Receivers().Receivers[3].Send, 1);
    // An empty path resets to defaults, which clears the receiver flag.
    EXPECT_EQ(loaded->Load(QString()).Outcome, LoadOutcome::Defaults);
    EXPECT_EQ(loaded->Receivers().Receivers[3].Send, 0);
}

TEST_P(ProjectModelContract, CopiesStageALoad) {
    ProjectModel& m = *model;
    // Clone gives an independent copy; Assign copies it back into m.
    const std::unique_ptr<ProjectModel> staged = m.Clone();
    staged->Receivers().Receivers[4].Send = 1;
    EXPECT_EQ(m.Receivers().Receivers[4].Send, 0) << "a copy, not a view";
    m.Assign(*staged);
    EXPECT_EQ(m.Receivers().Receivers[4].Send, 1);

    // One model of each edition is built so that other is always the edition m is not; Assign
    // across editions throws invalid_argument.
    PlayProjectModel red;
    PlayProjectRgbModel colour;
    ProjectModel& other = dynamic_cast<PlayProjectModel*>(&m) != nullptr ? static_cast<ProjectModel&>(colour)
                                                                         : static_cast<ProjectModel&>(red);
    EXPECT_THROW(m.Assign(other), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Editions, ProjectModelContract,
    ::testing::Values(Edition{"RedGreen", [] { return std::make_unique<PlayProjectModel>(); }, 58752, 4},
                      Edition{"Colour", [] { return std::make_unique<PlayProjectRgbModel>(); }, 83164, 8}),
    [](const auto& info) { return std::string(info.param.Name); });

// The colour entries carry their source's settings, and nothing of what their place held.
TEST(ProjectModelRgb, AppendedEntriesCarryTheirSourcesSettings) {
    PlayProjectRgbModel model;
    model.SetAllDefaults();
    // Records gives direct access to the colour records, so the test sets sources and reads
    // entries without the interface.
    PlayProjectRgb& p = model.Records();
    p.DisplaySettings.Clock[kClockTemperature].Seconds = 6;
    p.DisplaySettings.Clock[kClockTemperature].Extra = -3;
    p.DisplaySettings.Texts[1].Text.assign("Hi");
    p.DisplaySettings.Texts[1].ColourIndex = 5;
    p.AnimationList.Records[4].Gray = 1;
    // The temperature entry takes its speed from the clock's seconds (6) and its loop from its
    // extra (-3); the text entry copies text and colour; slot 4's entry copies the gray flag.
    model.AppendPlayItem(kTemperatureCode);
    model.AppendPlayItem(kFirstTextCode + 1);
    model.AppendPlayItem(4);
    EXPECT_EQ(p.PlayList.Items[0].Speed, 6);
    EXPECT_EQ(p.PlayList.Items[0].Loop, -3);
    EXPECT_EQ(p.PlayList.Items[1].Text.str(), "Hi");
    EXPECT_EQ(p.PlayList.Items[1].ColourIndex, 5);
    EXPECT_EQ(p.PlayList.Items[2].Gray, 1);

    // Three deletes at index 0 empty the list.
    model.DeletePlayItem(0);
    model.DeletePlayItem(0);
    model.DeletePlayItem(0);
    // Appending an hour must overwrite the stale -3: loop becomes 0 and speed 3, the hour clock's
    // default seconds.
    p.PlayList.Items[0].Loop = -3;  // a place that held a temperature entry
    model.AppendPlayItem(kHourCode);
    EXPECT_EQ(p.PlayList.Items[0].Loop, 0);
    EXPECT_EQ(p.PlayList.Items[0].Speed, 3);

    p.AnimationList.Records[7].Gray = 1;
    // StartAnimation clears a gray flag left in the record.
    model.StartAnimation(7, "x.gif");
    EXPECT_EQ(p.AnimationList.Records[7].Gray, 0);
}

}  // namespace
}  // namespace glimora
