#include "platform/serial/serialPorts.h"
#include "support/fakeSerialPty.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace glimora {
namespace {

// Sets GLIMORA_SERIAL_PORTS for one test.
class PortsVariable {
public:
    explicit PortsVariable(const QString& value) {
        if (const char* old = std::getenv("GLIMORA_SERIAL_PORTS")) saved_ = old;
        setenv("GLIMORA_SERIAL_PORTS", value.toLocal8Bit().constData(), 1);
    }
    ~PortsVariable() {
        if (saved_)
            setenv("GLIMORA_SERIAL_PORTS", saved_->c_str(), 1);
        else
            unsetenv("GLIMORA_SERIAL_PORTS");
    }

private:
    std::optional<std::string> saved_;
};

TEST(SerialPorts, TheVariableReplacesTheListSortedAsText) {
    QTemporaryDir dir;
    const QString base = dir.path();
    PortsVariable ports(base + "/COM2:" + base + "/COM10::" + base + "/COM1");
    EXPECT_EQ(ListSerialPorts(), QStringList({base + "/COM1", base + "/COM10", base + "/COM2"}));
}

TEST(SerialPorts, WithoutTheVariableOnlyDevicesWithADeviceLinkAreListed) {
    if (const char* old = std::getenv("GLIMORA_SERIAL_PORTS")) GTEST_SKIP() << "set by the environment: " << old;
    for (const QString& port : ListSerialPorts()) {
        ASSERT_TRUE(port.startsWith("/dev/")) << port.toStdString();
        EXPECT_TRUE(QFile::exists("/sys/class/tty/" + port.mid(5) + "/device")) << port.toStdString();
    }
}

TEST(SerialPorts, ProbeAnswersForTheNamedDeviceOnly) {
    test::FakeSerialPty pty;
    ASSERT_TRUE(pty.IsValid());
    EXPECT_TRUE(ProbeSerialPort(pty.Path()));
    // The probe left nothing behind: it can be repeated, and the port is not locked.
    EXPECT_TRUE(ProbeSerialPort(pty.Path()));

    QTemporaryDir dir;
    EXPECT_FALSE(ProbeSerialPort(dir.filePath("COM1")));
    EXPECT_FALSE(ProbeSerialPort(QString()));
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(ProbeSerialPort(plain.fileName()));

    // A port that another holder has locked is busy.
    const int holder = ::open(QFile::encodeName(pty.Path()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(ProbeSerialPort(pty.Path()));
    ::close(holder);
    EXPECT_TRUE(ProbeSerialPort(pty.Path()));
}

// A stable name is a link in the by-id folder that leads to the port's device, wherever the
// port's own name leads; a name whose adapter is not plugged in leads nowhere.
TEST(SerialPorts, StableNamesLeadToTheDeviceBehindThePort) {
    test::FakeSerialPty first;
    test::FakeSerialPty second;
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("by-id"));
    const QString byId = dir.filePath("by-id");
    const QString usb0 = dir.filePath("ttyUSB0");
    const QString usb1 = dir.filePath("ttyUSB1");
    ASSERT_TRUE(QFile::link(first.Path(), usb0));
    ASSERT_TRUE(QFile::link(second.Path(), usb1));
    // Two names of the first adapter (the first as text counts), one of the second through the
    // port's name as the system's relative links go, and one whose adapter is gone.
    ASSERT_TRUE(QFile::link(first.Path(), byId + "/usb-B-port0"));
    ASSERT_TRUE(QFile::link(first.Path(), byId + "/usb-A-port0"));
    ASSERT_TRUE(QFile::link("../ttyUSB1", byId + "/usb-C-port0"));
    ASSERT_TRUE(QFile::link(dir.filePath("ttyUSB9"), byId + "/usb-D-port0"));

    EXPECT_EQ(StableSerialName(usb0, byId), byId + "/usb-A-port0");
    EXPECT_EQ(StableSerialName(first.Path(), byId), byId + "/usb-A-port0");
    EXPECT_EQ(StableSerialName(usb1, byId), byId + "/usb-C-port0");
    EXPECT_EQ(StableSerialName(dir.filePath("ttyUSB9"), byId), "") << "no device";
    EXPECT_EQ(StableSerialName(usb0, dir.filePath("none")), "") << "no by-id folder";

    const QStringList ports = {usb0, usb1};
    EXPECT_EQ(PortOfStableName(byId + "/usb-B-port0", ports), usb0);
    EXPECT_EQ(PortOfStableName(byId + "/usb-C-port0", ports), usb1);
    EXPECT_EQ(PortOfStableName(byId + "/usb-C-port0", {usb0}), "") << "not in the list";
    EXPECT_EQ(PortOfStableName(byId + "/usb-D-port0", ports), "") << "its adapter is not plugged in";
    EXPECT_EQ(PortOfStableName("", ports), "");
}

}  // namespace
}  // namespace glimora
