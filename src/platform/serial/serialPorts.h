#pragma once
// The serial ports of this computer and whether one of them is free.

#include <QString>
#include <QStringList>

namespace glimora {

// The devices under /sys/class/tty that have a `device` link, as /dev paths, sorted as text.
// The environment variable GLIMORA_SERIAL_PORTS (paths separated by ':') replaces that list.
QStringList ListSerialPorts();

// True when `path` is a terminal device that can be opened exclusively right now. The probe
// uses a handle of its own, changes no line setting and never raises.
bool ProbeSerialPort(const QString& path);

}  // namespace glimora
