#include "FifoStopEvent.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstring>

QString FifoStopEvent::Path() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) {
        return runtime + QStringLiteral("/zarnicboard-service");
    }
    return QStringLiteral("/tmp/zarnicboard-service-%1").arg(getuid());
}

FifoStopEvent::~FifoStopEvent() {
    close();
}

bool FifoStopEvent::create() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (fd_ >= 0) {
        return true;
    }
    const QByteArray path = QFile::encodeName(Path());
    if (mkfifo(path.constData(), 0600) != 0 && errno != EEXIST) {
        qDebug("cannot make the stop event %s: %s", path.constData(), strerror(errno));
        return false;
    }
    // Opened for reading and writing: the open never waits for a writer, and the pipe never
    // reads as ended when a writer goes.
    fd_ = open(path.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat info = {};
    // Only a pipe of our own: in a shared folder another user may have put something there.
    if (fd_ < 0 || fstat(fd_, &info) != 0 || !S_ISFIFO(info.st_mode) || info.st_uid != getuid()) {
        qDebug("cannot open the stop event %s", path.constData());
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        return false;
    }
    return true;
}

void FifoStopEvent::reset() {
    std::lock_guard<std::mutex> guard(mutex_);
    drain();
    signalled_ = false;
}

void FifoStopEvent::signal() {
    std::lock_guard<std::mutex> guard(mutex_);
    signalled_ = true;
    if (fd_ >= 0) {
        const char byte = 1;
        // Wakes a waiter; a full pipe is signalled already.
        [[maybe_unused]] const ssize_t written = write(fd_, &byte, 1);
    }
}

bool FifoStopEvent::wait(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int fd = -1;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (signalled_ || (fd_ >= 0 && drain())) {
                signalled_ = true;
                return true;
            }
            fd = fd_;
        }
        // Rounded up, so that a poll that times out ends the wait.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (fd < 0 || left <= 0) {
            return false;
        }
        // A close meanwhile ends the poll at the latest when its time is up.
        struct pollfd watch = {fd, POLLIN, 0};
        if (poll(&watch, 1, static_cast<int>(left)) == 0 && Clock::now() >= deadline) {
            // Timed out with nothing written: a signal writes before it could be missed here.
            std::lock_guard<std::mutex> guard(mutex_);
            return signalled_;
        }
    }
}

void FifoStopEvent::close() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool FifoStopEvent::drain() {
    char buffer[64];
    bool any = false;
    while (read(fd_, buffer, sizeof buffer) > 0) {
        any = true;
    }
    return any;
}
