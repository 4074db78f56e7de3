// The formatting check that the test command runs on the tree: a small tree with one file formatted
// badly on purpose fails, naming that file and no other.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/fileHelpers.h"
#include "support/toolRun.h"

namespace glimora::test {
namespace {

class FormatCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(GLIMORA_ROOT_DIR "/.clang-format"), dir_.filePath(".clang-format")));
        test::WriteFileBytes(dir_.filePath("src/gif/good.cpp"), "int Good() { return 1; }\n");
        test::WriteFileBytes(dir_.filePath("tests/gif/goodTest.h"), "#pragma once\n\nint Tested(int value);\n");
    }
    // The tool gets the temporary root as its only argument.
    ToolRun Check() { return RunTool(QStringLiteral(FORMAT_CHECK_TOOL), {dir_.path()}); }

    QTemporaryDir dir_;
};

TEST_F(FormatCheck, AFormattedTreePasses) {
    const ToolRun run = Check();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

TEST_F(FormatCheck, EachBadlyFormattedFileIsNamed) {
    test::WriteFileBytes(dir_.filePath("src/link/bad.cpp"), "int  Bad( ) {return 2;}\n");
    test::WriteFileBytes(dir_.filePath("bench/wide.h"), "#pragma once\nint Wide(int a,int b);\n");
    const ToolRun run = Check();
    EXPECT_EQ(run.exitCode, 1);
    // Exit code 1, each bad file relative to the root (bench before src), then a count line.
    EXPECT_EQ(run.out, "bench/wide.h\nsrc/link/bad.cpp\n2 file(s) not formatted: run clang-format -i on them\n");
}

TEST_F(FormatCheck, ATableMarkedOffStaysAsLaidOut) {
    test::WriteFileBytes(
        dir_.filePath("src/table.cpp"),
        "// clang-format off\nconst int kTable[] = {\n    1,  2,\n    30, 40,\n};\n// clang-format on\n");
    const ToolRun run = Check();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
}

TEST(FormatCheckUsage, AFolderWithoutStyleIsAUsageError) {
    // /nonexistent has no style file, so the tool must exit 2 and print its usage on stderr.
    const ToolRun run = RunTool(QStringLiteral(FORMAT_CHECK_TOOL), {QStringLiteral("/nonexistent")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("usage: checkFormat.sh ROOT")) << run.err.toStdString();
}

}  // namespace
}  // namespace glimora::test
