// The include-order tool: src/ keeps the order, and an include planted against it in a small
// tree is found, with its file, line and why.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/fileHelpers.h"
#include "support/toolRun.h"

namespace glimora::test {
namespace {

// Runs the tool on one source root and returns its exit code and output.
test::ToolRun CheckTree(const QString& src) { return RunTool(QStringLiteral(INCLUDE_ORDER_TOOL), {src}); }

// A small tree with one header in each folder an include below may name.
class PlantedTree : public ::testing::Test {
protected:
    // Headers are planted so that each include in the tests below names a file that exists in the
    // tree.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (const char* header :
             {"editions/edition48.h", "editions/colour/colourProject.h", "editor/mainUnit.h", "link/signLink.h",
              "imaging/crossPictures.h", "controls/buttons.h", "gif/stream.h", "project/recentFiles.h",
              "platform/codePage.h", "platform/gfx/bitmap.h", "platform/ui/prompts.h"})
            test::WriteFileBytes(Src(header), "#pragma once\n");
    }
    // With no argument this gives the src root itself.
    QString Src(const QString& rel = {}) const { return dir_.filePath(QStringLiteral("src/") + rel); }

    QTemporaryDir dir_;
};

// Runs on the real source tree, which must report nothing.
TEST(IncludeOrder, SourceTreeKeepsTheOrder) {
    const ToolRun run = CheckTree(QStringLiteral(GLIMORA_SOURCE_DIR));
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

TEST_F(PlantedTree, IncludesThatKeepTheOrderPass) {
    // Expected to pass: the file's own folder, a sub-folder (editions/colour) and platform
    // headers.
    test::WriteFileBytes(Src("editions/main48.cpp"),
                         "#include \"editions/edition48.h\"\n#include \"editions/colour/colourProject.h\"\n"
                         "#include \"editor/mainUnit.h\"\n#include \"platform/gfx/bitmap.h\"\n");
    // Also passing: a bare name beside the file, system and Qt headers, and a generated ui_ header
    // with no file in the tree.
    test::WriteFileBytes(Src("link/upload.cpp"),
                         "#include \"imaging/crossPictures.h\"\n#include \"signLink.h\"\n"
                         "#include <vector>\n#include <QString>\n#include \"ui_mainUnit.h\"\n");
    test::WriteFileBytes(Src("controls/display.cpp"),
                         "#include \"imaging/crossPictures.h\"\n#include \"project/recentFiles.h\"\n");
    test::WriteFileBytes(Src("imaging/frames.cpp"), "#include \"gif/stream.h\"\n#include \"project/recentFiles.h\"\n");
    test::WriteFileBytes(Src("platform/gfx/canvas.cpp"), "#include \"platform/gfx/bitmap.h\"\n");
    test::WriteFileBytes(Src("platform/ui/errors.cpp"), "#include \"platform/codePage.h\"\n");
    const ToolRun run = CheckTree(Src());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

TEST_F(PlantedTree, EachPlantedIncludeIsFound) {
    struct Case {
        const char* file;
        const char* include;
        const char* report;
    };
    // clang-format off
    const Case cases[] = {
        {"project/recentFiles.cpp", "#include \"editor/mainUnit.h\"",      "project includes editor/mainUnit.h (upward)"},
        {"editor/mainPlayList.cpp", "#include \"editions/edition48.h\"",   "editor includes editions/edition48.h (upward)"},
        {"platform/saveFile.cpp",   "# include <gif/stream.h>",            "platform includes gif/stream.h (upward)"},
        {"gif/decoder.cpp",         "#include \"project/recentFiles.h\"",  "gif includes project/recentFiles.h (sideways)"},
        {"link/upload.cpp",         "#include \"controls/buttons.h\"",     "link includes controls/buttons.h (sideways)"},
        {"imaging/frames.cpp",      "#include \"link/signLink.h\"",        "imaging includes link/signLink.h (sideways)"},
        {"editions/colour/enc.cpp", "#include \"editions/edition48.h\"",   "editions/colour includes editions/edition48.h (sideways)"},
        {"platform/gfx/canvas.cpp", "#include \"platform/ui/prompts.h\"",  "platform/gfx includes platform/ui/prompts.h (sideways)"},
        // Beside the file first, as the compiler looks: a relative path is judged by where it lands.
        {"project/save.cpp",        "#include \"../editor/mainUnit.h\"",   "project includes ../editor/mainUnit.h (upward)"},
        {"tools/helper.cpp",        "#include \"gif/stream.h\"",           "tools includes gif/stream.h (folder tools is on no floor)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case is written alone and removed afterwards, so every run sees exactly one breach.
        SCOPED_TRACE(c.file);
        const QString path = Src(c.file);
        test::WriteFileBytes(path, QByteArray("#pragma once\n") + c.include + "\n");
        const ToolRun run = CheckTree(Src());
        EXPECT_EQ(run.exitCode, 1);
        // Each breach is printed as file:line: report, followed by a count line.
        EXPECT_EQ(run.out, QString::fromLatin1(c.file) + ":2: " + c.report + "\n1 include(s) against the order\n");
        QFile::remove(path);
    }
}

TEST_F(PlantedTree, EveryBreachOfOneRunIsListed) {
    test::WriteFileBytes(Src("project/a.cpp"), "#include \"editor/mainUnit.h\"\n// #include \"link/signLink.h\"\n");
    test::WriteFileBytes(Src("gif/b.cpp"), "#include \"gif/stream.h\"\n\n#include \"project/recentFiles.h\"\n");
    const ToolRun run = CheckTree(Src());
    EXPECT_EQ(run.exitCode, 1);
    // Breaches from all files are listed in one run, gif/b.cpp before project/a.cpp, then the
    // total.
    EXPECT_EQ(run.out,
              "gif/b.cpp:3: gif includes project/recentFiles.h (sideways)\n"
              "project/a.cpp:1: project includes editor/mainUnit.h (upward)\n"
              "2 include(s) against the order\n");
}

TEST(IncludeOrder, MissingTreeIsAUsageError) {
    // A root that does not exist must exit 2 and print its usage on stderr.
    const ToolRun run = CheckTree(QStringLiteral("/nonexistent/src"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("usage: include-order SRC_DIR")) << run.err.toStdString();
}

}  // namespace
}  // namespace glimora::test
