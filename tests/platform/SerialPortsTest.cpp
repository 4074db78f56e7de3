#include "platform/serial/serialPorts.h"
#include "support/fakeSerialPty.h"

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

}  // namespace
}  // namespace glimora
