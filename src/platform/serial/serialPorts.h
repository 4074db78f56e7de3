#pragma once
// The serial ports of this computer and whether one of them is free.

#include <QString>
#include <QStringList>

#include <limits>

namespace glimora {

// The devices under /sys/class/tty that have a `device` link, as /dev paths, sorted as text.
// The environment variable GLIMORA_SERIAL_PORTS (paths separated by ':') replaces that list.
QStringList ListSerialPorts();

// True when `path` is a terminal device that can be opened exclusively right now. The probe
// uses a handle of its own, changes no line setting and never raises.
bool ProbeSerialPort(const QString& path);

// The folder of the names the system gives each adapter for good (made from its maker, model
// and serial number): /dev/serial/by-id, or the folder the environment variable
// GLIMORA_SERIAL_BY_ID names.
QString StableNamesFolder();

// The stable name of the device at `path`: the link in `folder` that leads to the same device,
// the first as text when several do; empty when none does (a built-in port, a pseudo-terminal).
QString StableSerialName(const QString& path, const QString& folder = StableNamesFolder());

// The entry of `ports` that is the device the stable name `stable` leads to now; empty when the
// name leads nowhere (that adapter is not plugged in) or to a device the list does not hold.
QString PortOfStableName(const QString& stable, const QStringList& ports);

// The port as the settings remember it: its place in the sorted list (VKDcom; -1 none), its
// path, its stable name, and the place it had when the path was saved (kPlaceUnknown when the
// settings do not say: written before the place was kept with the path).
struct RememberedPort {
    static constexpr int kPlaceUnknown = std::numeric_limits<int>::min();
    int Index = 0;
    QString Path;
    QString StableName;
    int PathIndex = kPlaceUnknown;
};

// The chosen port: its place in the list (-1 while it is not listed), its path (empty when no
// port is chosen) and its stable name (empty when it has none).
struct ChosenSerialPort {
    int Index = -1;
    QString Path;
    QString StableName;
    bool operator==(const ChosenSerialPort&) const = default;
};

// The port the remembered one is today, among `ports`:
// - a place that no longer matches the one the path was saved at was chosen by a program that
//   keeps only the place, after the path was saved: the place counts;
// - else the stable name is followed wherever its adapter now stands; while that adapter is not
//   plugged in, no port is chosen (its path may name another adapter by now);
// - else the path is followed (settings written before stable names were kept; a port that has
//   none);
// - else the place counts (settings that hold only the place).
ChosenSerialPort ChooseRememberedPort(const RememberedPort& remembered, const QStringList& ports,
                                      const QString& folder = StableNamesFolder());

}  // namespace glimora
