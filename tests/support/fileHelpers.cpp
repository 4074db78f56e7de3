/*
 * Reads, writes and patches test files, reporting problems as gtest failures; an ASSERT_ in the
 * void helpers returns from the helper only, not from the calling test.
 */
#include "support/fileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>

namespace glimora::test {

QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    // A file that will not open fails the test, and an empty array is returned.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

int32_t Int32At(const QByteArray& bytes, qsizetype offset) {
    int32_t value = 0;
    // Out of range adds a failure and yields 0 instead of reading past the end.
    if (offset < 0 || offset + 4 > bytes.size()) {
        ADD_FAILURE() << "offset " << offset << " outside " << bytes.size() << " bytes";
        return 0;
    }
    std::memcpy(&value, bytes.constData() + offset, 4);
    return value;
}

void PutInt32(QByteArray& bytes, qsizetype offset, int32_t value) {
    ASSERT_LE(offset + 4, bytes.size());
    std::memcpy(bytes.data() + offset, &value, 4);
}

}  // namespace glimora::test
