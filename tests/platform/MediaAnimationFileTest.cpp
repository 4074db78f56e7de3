/*
 * Tests ResolveAnimationFile, which turns a name into a path inside a folder. Empty names and
 * names that are not a bare file name raise MediaError. An exact match wins over a
 * case-insensitive one, and only regular files, or links to them, are taken. Each test works in
 * its own temporary directory, and ErrorFor turns an expected refusal into its message text.
 */
#include "platform/media/animationFile.h"
#include "platform/media/mediaError.h"
#include "support/fileHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace glimora {
namespace {

class MediaAnimationFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void Touch(const QString& name) { test::WriteFileBytes(dir.filePath(name), "GIF89a"); }
    // Returns the MediaError's text. If the name resolves instead, it records a failure and
    // returns an empty string, so the caller's comparison also fails.
    std::string ErrorFor(const QString& name) {
        try {
            const QString path = ResolveAnimationFile(dir.path(), name);
            ADD_FAILURE() << "resolved to " << path.toStdString();
        } catch (const MediaError& error) {
            return error.what();
        }
        return {};
    }
    QTemporaryDir dir;
};

TEST_F(MediaAnimationFileTest, NamesThatAreNotBareFileNamesAreRefused) {
    Touch("x.gif");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    test::WriteFileBytes(dir.filePath("sub/x.gif"), "GIF89a");
    // Each name has a slash or backslash, or contains "..", so it is refused even though sub/x.gif
    // really exists.
    for (const char* name : {"sub/x.gif", "/etc/passwd", "sub\\x.gif", "..", "../x.gif", "..\\x.gif", "x..gif"}) {
        EXPECT_EQ(ErrorFor(name),
                  "Animation file name \"" + std::string(name) + "\" is refused: only a bare file name is allowed")
            << name;
    }
    EXPECT_EQ(ErrorFor(""), "Animation file name is empty");
}

TEST_F(MediaAnimationFileTest, ExactNameFirstThenAnyCase) {
    Touch("Arrow-Left.GIF");
    Touch("a.gif");
    Touch("A.GIF");
    const QString folder = dir.path();
    // No file has this exact spelling, so the case-insensitive match is taken.
    EXPECT_EQ(ResolveAnimationFile(folder, "arrow-left.gif"), dir.filePath("Arrow-Left.GIF"));
    EXPECT_EQ(ResolveAnimationFile(folder, "Arrow-Left.GIF"), dir.filePath("Arrow-Left.GIF"));
    EXPECT_EQ(ResolveAnimationFile(folder, "a.gif"), dir.filePath("a.gif"));
    EXPECT_EQ(ResolveAnimationFile(folder, "A.GIF"), dir.filePath("A.GIF"));
    // Two files differ only in case from the name: the first in name order wins.
    EXPECT_EQ(ResolveAnimationFile(folder, "a.Gif"), dir.filePath("A.GIF"));
}

TEST_F(MediaAnimationFileTest, MissingNameIsReportedWithTheFolder) {
    Touch("arrow-right.gif");
    EXPECT_EQ(ErrorFor("arrow-left.gif"),
              "Animation file \"arrow-left.gif\" not found in \"" + dir.path().toStdString() + "\"");
}

TEST_F(MediaAnimationFileTest, OnlyRegularFilesAreTaken) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.gif"));
    // Makes a named pipe: it exists, but it is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.avi")).constData(), 0600), 0);
    for (const char* name : {"folder.gif", "FOLDER.GIF", "pipe.avi", "Pipe.AVI"}) {
        // Unlike the not-found message, this one gives the full path of what was found, whether
        // the name matched exactly or only ignoring case.
        EXPECT_EQ(ErrorFor(name), "Animation file \"" + dir.filePath(name).toStdString() + "\" is not a regular file")
            << name;
    }

    // A regular file that matches only ignoring case is taken over a directory of the exact name.
    Touch("Folder.GIF");
    EXPECT_EQ(ResolveAnimationFile(dir.path(), "folder.gif"), dir.filePath("Folder.GIF"));
    // A link to a regular file is one.
    ASSERT_TRUE(QFile::link(dir.filePath("Folder.GIF"), dir.filePath("link.gif")));
    EXPECT_EQ(ResolveAnimationFile(dir.path(), "link.gif"), dir.filePath("link.gif"));
}

}  // namespace
}  // namespace glimora
