#include "FifoStopEvent.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <chrono>
#include <cstring>

#include "RuntimeFolder.h"

namespace {

// Takes away what sits at the path in the private runtime folder: whoever put it there is this
// user. A folder with anything in it is left alone.
bool RemoveForeign(const QByteArray& path) {
    struct stat info = {};
    if (lstat(path.constData(), &info) != 0) {
        return errno == ENOENT;
    }
    return (S_ISDIR(info.st_mode) ? rmdir(path.constData()) : unlink(path.constData())) == 0;
}

}  // namespace

QString FifoStopEvent::Path() {
    const QString folder = PrivateRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/zarnicboard-service");
}

FifoStopEvent::~FifoStopEvent() {
    close();
}

bool FifoStopEvent::create() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (fd_ >= 0) {
        return true;
    }
    const QString path = Path();
    if (!path.isEmpty() && openNamed(path)) {
        named_ = true;
        return true;
    }
    qDebug(
        "the stop event %s cannot be the driver's own pipe: only the driver can stop its "
        "device I/O",
        path.isEmpty() ? "(no private runtime folder)" : qPrintable(path));
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
        qDebug("cannot make the stop event: %s", strerror(errno));
        return false;
    }
    fd_ = ends[0];
    writeFd_ = ends[1];
    named_ = false;
    return true;
}

bool FifoStopEvent::openNamed(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (mkfifo(name.constData(), 0600) != 0 && errno != EEXIST) {
            qDebug("cannot make the stop event %s: %s", name.constData(), strerror(errno));
            return false;
        }
        // Opened for reading and writing: the open never waits for a writer, and the pipe never
        // reads as ended when a writer goes.
        const int fd = open(name.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        struct stat info = {};
        if (fd >= 0 && fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode) && info.st_uid == getuid()) {
            fd_ = fd;
            return true;
        }
        if (fd >= 0) {
            ::close(fd);
        }
        if (attempt == 0 && !RemoveForeign(name)) {
            qDebug("%s is not the driver's pipe and cannot be replaced", name.constData());
            return false;
        }
    }
    return false;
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
        [[maybe_unused]] const ssize_t written = write(writeFd_ >= 0 ? writeFd_ : fd_, &byte, 1);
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
    if (writeFd_ >= 0) {
        ::close(writeFd_);
        writeFd_ = -1;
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
