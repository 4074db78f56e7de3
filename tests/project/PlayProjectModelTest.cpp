// The red/green and green signs' project behind the editor's project interface: what an edition
// adds to its defaults and to its load pass runs exactly where it must.

#include "project/playProjectModel.h"
#include "support/fileHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace glimora {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

// A made-up edition: its defaults fix the cross colours, its loads force them and note what the
// sanitising pass left in the file's crosses word.
int32_t seenAfterLoad = -1;
const PlayProjectRules kRules{
    [](PlayProject& p) { p.DisplaySettings.CrossColours = 0x11; },
    [](PlayProject& p) {
        seenAfterLoad = p.DisplaySettings.ShowCrosses;
        p.DisplaySettings.CrossColours = 0x11;
    },
};

class PlayProjectModelRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        seenAfterLoad = -1;
    }
    // A valid 48 × 48 project file with cross colours 0x20 and a crosses flag of 7.
    QString WriteProject() {
        PlayProjectModel plain;
        plain.SetAllDefaults();
        plain.Records().DisplaySettings.CrossColours = 0x20;
        const QString path = dir.filePath("p.plst");
        EXPECT_TRUE(plain.Save(path, nullptr));
        QByteArray bytes = ReadFileBytes(path);
        test::PutInt32(bytes, qsizetype(offsetof(PlayProject, DisplaySettings)), 7);
        WriteFileBytes(path, bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(PlayProjectModelRules, DisplayDefaultsJoinEverySetOfDefaults) {
    PlayProjectModel model(kRules);
    model.SetAllDefaults();
    EXPECT_EQ(model.CrossColours(), 0x11);
    EXPECT_EQ(model.Texts()[0].SizeIndex, 4) << "the shared defaults ran first";

    model.CrossColours() = 0;
    EXPECT_EQ(model.Load(dir.filePath("missing.plst")).Outcome, LoadOutcome::Defaults);
    EXPECT_EQ(model.CrossColours(), 0x11);
    EXPECT_EQ(seenAfterLoad, -1) << "no file was read";
}

TEST_F(PlayProjectModelRules, AfterLoadRunsOnTheSanitisedFileOnly) {
    const QString path = WriteProject();
    PlayProjectModel plain;
    ASSERT_EQ(plain.Load(path).Outcome, LoadOutcome::Loaded);
    EXPECT_EQ(plain.CrossColours(), 0x20) << "without rules the file's colours stay";

    PlayProjectModel model(kRules);
    ASSERT_EQ(model.Load(path).Outcome, LoadOutcome::Loaded);
    EXPECT_EQ(seenAfterLoad, 0) << "the rule sees the repaired crosses flag";
    EXPECT_EQ(model.CrossColours(), 0x11);

    // A refused file changes nothing and runs nothing.
    seenAfterLoad = -1;
    WriteFileBytes(dir.filePath("short.plst"), QByteArray(100, 'x'));
    model.CrossColours() = 0x21;
    EXPECT_EQ(model.Load(dir.filePath("short.plst")).Outcome, LoadOutcome::Refused);
    EXPECT_EQ(model.CrossColours(), 0x21);
    EXPECT_EQ(seenAfterLoad, -1);
}

TEST_F(PlayProjectModelRules, ACopyKeepsTheRules) {
    PlayProjectModel model(kRules);
    const std::unique_ptr<ProjectModel> copy = model.Clone();
    copy->SetAllDefaults();
    EXPECT_EQ(copy->CrossColours(), 0x11);
}

}  // namespace
}  // namespace glimora
