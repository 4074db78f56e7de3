#include "support/mappedLibraries.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace glimora::test {
namespace {

// The lines of /proc/`process`/maps; a failure is added when it cannot be read.
QList<QByteArray> MapLines(const QString& process) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process));
    if (!maps.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << maps.fileName().toStdString();
        return {};
    }
    return maps.readAll().split('\n');
}

}  // namespace

QStringList VideoLibrariesMapped(qint64 pid) {
    QStringList found;
    for (const QByteArray& line : MapLines(QString::number(pid)))
        for (const char* library : kVideoLibraries)
            if (line.contains(library) && !found.contains(QLatin1String(library))) found << QLatin1String(library);
    return found;
}

QString MappedFile(const QString& name) {
    for (const QByteArray& line : MapLines(QStringLiteral("self"))) {
        // The path is the line's last field, and the only one that starts with a slash.
        const qsizetype path = line.indexOf('/');
        if (path < 0) continue;
        const QString file = QString::fromLocal8Bit(line.mid(path));
        if (QFileInfo(file).fileName().contains(name)) return file;
    }
    return {};
}

}  // namespace glimora::test
