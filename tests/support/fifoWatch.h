#pragma once
// A named pipe that notices when anybody opens it for reading. Opening a pipe for reading
// blocks until a writer comes, so a reader is a program that hangs: the watch finds it, lets it
// go (it reads an empty pipe) and remembers that it came.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

namespace glimora::test {

class FifoWatch {
public:
    explicit FifoWatch(const QString& path) : path_(QFile::encodeName(path)) {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        if (made_) thread_ = std::thread([this] { Watch(); });
    }
    ~FifoWatch() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    bool Made() const { return made_; }
    // True once somebody had the pipe open for reading.
    bool ReaderSeen() const { return readerSeen_; }

private:
    void Watch() {
        while (!stop_) {
            // Without a reader a non-blocking open for writing fails with ENXIO.
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                readerSeen_ = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> readerSeen_{false};
    std::thread thread_;
};

}  // namespace glimora::test
