#pragma once
// Small file helpers for tests.

#include <QByteArray>
#include <QString>

namespace glimora::test {

QByteArray ReadFileBytes(const QString& path);
// Writes `bytes` to `path`, making its folders; a failure fails the test.
void WriteFileBytes(const QString& path, const QByteArray& bytes);

// Little-endian int32 at `offset` of `bytes`.
int32_t Int32At(const QByteArray& bytes, qsizetype offset);
void PutInt32(QByteArray& bytes, qsizetype offset, int32_t value);

}  // namespace glimora::test
