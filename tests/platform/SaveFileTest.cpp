/*
 * Checks WriteAll against a device that stops short, one that fails at once and a buffer that
 * takes everything, and checks that SaveFileContents puts new contents in the target while leaving
 * no other file in its folder. It also checks that the save is refused for a target whose folder
 * is missing or which is itself a folder.
 */
#include "platform/saveFile.h"
#include "support/fileHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace glimora {
namespace {

// A device that accepts `limit` bytes and then fails.
class FailingDevice : public QIODevice {
public:
    // Opened here so that writes reach writeData without the test opening it.
    explicit FailingDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Writes at most what is left under the limit; once the limit is reached, each call fails and
    // sets the error string.
    qint64 writeData(const char*, qint64 len) override {
        if (written_ >= limit_) {
            setErrorString("disk full");
            return -1;
        }
        const qint64 n = std::min(len, limit_ - written_);
        written_ += n;
        return n;
    }

private:
    qint64 limit_;
    qint64 written_ = 0;
};

TEST(SaveFile, WriteAllReportsADeviceThatStopsShortOrFails) {
    const QByteArray data(58752, 'x');
    const std::span<const char> bytes(data.constData(), size_t(data.size()));
    Notice error;
    // A 58752-byte write takes 1000 bytes and then fails, so the error counts both numbers.
    FailingDevice shortDevice(1000);
    EXPECT_FALSE(WriteAll(shortDevice, bytes, &error));
    EXPECT_TRUE(error.Text().contains("1000 of 58752")) << error.Text().toStdString();
    // With a limit of 0 the first call fails, and the device's own error string becomes the
    // notice.
    FailingDevice broken(0);
    EXPECT_FALSE(WriteAll(broken, bytes, &error));
    EXPECT_EQ(error.Text(), "disk full");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteAll(buffer, bytes, &error));
    EXPECT_EQ(buffer.data(), data);
}

TEST(SaveFile, ReplacesTheTargetOnlyWhenItCan) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("a.dat");
    test::WriteFileBytes(target, "old");
    const QByteArray data("new contents");
    ASSERT_TRUE(SaveFileContents(target, {data.constData(), size_t(data.size())}));
    EXPECT_EQ(test::ReadFileBytes(target), data);
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.dat"});

    Notice error;
    EXPECT_FALSE(SaveFileContents(dir.filePath("missing/a.dat"), {data.constData(), 3}, &error));
    EXPECT_TRUE(error.Text().startsWith("Cannot save")) << error.Text().toStdString();
    // A folder named as the target must not be saved over.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dat"));
    EXPECT_FALSE(SaveFileContents(dir.filePath("folder.dat"), {data.constData(), 3}, &error));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.dat")).isDir());
}

}  // namespace
}  // namespace glimora
