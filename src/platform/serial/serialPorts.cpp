/*
 * Lists the serial devices, maps a device between its /dev path and its stable link by comparing
 * canonical (link-resolved) paths, decides which listed port a saved setting means today, and
 * probes whether a port can be taken now. ChooseRememberedPort builds on StableSerialName and
 * PortOfStableName. Each call reads the file system afresh, so results follow adapters being
 * plugged in or pulled out.
 */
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
        // Empty pieces, as in "a::b" or a trailing ':', are skipped; the paths are kept as given
        // and not checked to exist.
        for (const QString& path : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) ports.append(path);
    } else {
        // Virtual terminals and ptys have no `device` link; real ports (ttyS*, ttyUSB*, ttyACM*) do.
        const QDir classDir(QStringLiteral("/sys/class/tty"));
        for (const QString& name : classDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
            if (QFileInfo::exists(classDir.filePath(name) + QStringLiteral("/device")))
                ports.append(QStringLiteral("/dev/") + name);
        }
    }
    // Sorting as text makes places comparable between runs: /dev/ttyS10 comes before /dev/ttyS2.
    // removeDuplicates keeps the first of equal entries, which can only come from the environment
    // list.
    std::sort(ports.begin(), ports.end());
    ports.removeDuplicates();
    return ports;
}

QString StableNamesFolder() {
    if (qEnvironmentVariableIsSet("GLIMORA_SERIAL_BY_ID")) return qEnvironmentVariable("GLIMORA_SERIAL_BY_ID");
    return QStringLiteral("/dev/serial/by-id");
}

QString StableSerialName(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty()) return {};
    // canonicalFilePath resolves links and is empty for a path that does not exist, so a missing
    // device matches nothing.
    const QString device = QFileInfo(path).canonicalFilePath();
    if (device.isEmpty()) return {};
    const QDir dir(folder);
    // Sorted, so that two names of one device always give the same one.
    for (const QFileInfo& link : dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (link.isSymLink() && link.canonicalFilePath() == device) return link.absoluteFilePath();
    return {};
}

QString PortOfStableName(const QString& stable, const QStringList& ports) {
    if (stable.isEmpty()) return {};
    const QString device = QFileInfo(stable).canonicalFilePath();
    if (device.isEmpty()) return {};
    // Each port is resolved too, so an entry that is itself a link still matches; the first match
    // wins.
    for (const QString& port : ports)
        if (QFileInfo(port).canonicalFilePath() == device) return port;
    return {};
}

ChosenSerialPort ChooseRememberedPort(const RememberedPort& remembered, const QStringList& ports,
                                      const QString& folder) {
    // The remembered index is kept even when out of range, with an empty path: Index 5 on a 3-port
    // list gives {5, "", ""}.
    const auto byPlace = [&] {
        ChosenSerialPort chosen{remembered.Index, {}, {}};
        if (remembered.Index >= 0 && remembered.Index < ports.size()) {
            chosen.Path = ports[remembered.Index];
            chosen.StableName = StableSerialName(chosen.Path, folder);
        }
        return chosen;
    };
    // kPlaceUnknown is the smallest int, never a real place. PathIndex 2 with Index 0 means the
    // place changed after the path was saved, so the place wins.
    const bool placeChangedSince =
        remembered.PathIndex != RememberedPort::kPlaceUnknown && remembered.PathIndex != remembered.Index;
    if (remembered.Path.isEmpty() || placeChangedSince) return byPlace();
    if (!remembered.StableName.isEmpty()) {
        const QString port = PortOfStableName(remembered.StableName, ports);
        // The adapter is not plugged in: the saved path and stable name are kept with index -1, so
        // no listed port is chosen in its place.
        if (port.isEmpty()) return {-1, remembered.Path, remembered.StableName};
        return {int(ports.indexOf(port)), port, remembered.StableName};
    }
    // Index -1 when the path is not listed; a stable name is looked up only for a listed path.
    const int index = int(ports.indexOf(remembered.Path));
    return {index, remembered.Path, index >= 0 ? StableSerialName(remembered.Path, folder) : QString()};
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
