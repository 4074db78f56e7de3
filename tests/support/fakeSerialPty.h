#pragma once
// A pseudo-terminal pair standing in for a serial line: the component opens the slave by its
// path, the test plays the other end on the master.

#include <QByteArray>
#include <QString>

namespace glimora::test {

class FakeSerialPty {
public:
    FakeSerialPty();
    ~FakeSerialPty();
    FakeSerialPty(const FakeSerialPty&) = delete;
    FakeSerialPty& operator=(const FakeSerialPty&) = delete;

    bool IsValid() const { return master_ >= 0; }
    // The slave's device path.
    QString Path() const { return path_; }
    int Master() const { return master_; }
    // A descriptor of the slave held by the test, for reading back its settings.
    int Slave() const { return slave_; }

    // Writes all of `bytes` to the master.
    void Send(const QByteArray& bytes);
    // Reads from the master until `count` bytes came or `timeoutMs` passed.
    QByteArray Receive(int count, int timeoutMs = 2000);
    // Closes the master: the line hangs up.
    void HangUp();

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};

}  // namespace glimora::test
