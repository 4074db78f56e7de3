#include "platform/serial/serialPorts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

namespace glimora {

QStringList ListSerialPorts() {
    QStringList ports;
    if (qEnvironmentVariableIsSet("GLIMORA_SERIAL_PORTS")) {
        const QString list = qEnvironmentVariable("GLIMORA_SERIAL_PORTS");
        for (const QString& path : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) ports.append(path);
    } else {
        // Virtual terminals and ptys have no `device` link; real ports (ttyS*, ttyUSB*, ttyACM*) do.
        const QDir classDir(QStringLiteral("/sys/class/tty"));
        for (const QString& name : classDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
            if (QFileInfo::exists(classDir.filePath(name) + QStringLiteral("/device")))
                ports.append(QStringLiteral("/dev/") + name);
        }
    }
    std::sort(ports.begin(), ports.end());
    ports.removeDuplicates();
    return ports;
}

bool ProbeSerialPort(const QString& path) {
    if (path.isEmpty()) return false;
    // O_NONBLOCK: do not wait for a carrier; O_NOCTTY: never become our controlling terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The lock is what an exclusive open takes; TIOCEXCL is left alone, since it would outlive
    // this handle on a port that someone else holds open.
    const bool free = ::isatty(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace glimora
