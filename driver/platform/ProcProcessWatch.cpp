#include "ProcProcessWatch.h"

#include <dirent.h>

#include <QFile>
#include <cstdlib>

namespace {

constexpr const char* kSessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";

}  // namespace

ProcProcessWatch::ProcProcessWatch(QByteArray name, QByteArray procFolder)
    : name_(std::move(name)), procFolder_(std::move(procFolder)) {
    if (qEnvironmentVariableIsSet(kSessionBusVariable)) {
        sessionBus_ = QByteArray(kSessionBusVariable) + '=' + qgetenv(kSessionBusVariable);
    }
}

bool ProcProcessWatch::isRunning() {
    if (found_ != 0 && matches(found_)) {
        return true;
    }
    found_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextScan_) {
        return false;
    }
    nextScan_ = now + kScanPeriod;
    found_ = scan();
    return found_ != 0;
}

void ProcProcessWatch::expectStart() {
    nextScan_ = {};
}

QByteArray ProcProcessWatch::readProcFile(pid_t pid, const char* file) const {
    QFile in(QString::fromLatin1(procFolder_ + '/' + QByteArray::number(pid) + '/' + file));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool ProcProcessWatch::matches(pid_t pid) const {
    QByteArray name = readProcFile(pid, "comm");
    if (name.endsWith('\n')) {
        name.chop(1);
    }
    return name == name_ && inOurSession(pid);
}

bool ProcProcessWatch::inOurSession(pid_t pid) const {
    return sessionBus_.isEmpty() || readProcFile(pid, "environ").split('\0').contains(sessionBus_);
}

pid_t ProcProcessWatch::scan() const {
    DIR* folder = opendir(procFolder_.constData());
    if (folder == nullptr) {
        return 0;
    }
    pid_t match = 0;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid > 0 && *end == '\0' && matches(static_cast<pid_t>(pid))) {
            match = static_cast<pid_t>(pid);
            break;
        }
    }
    closedir(folder);
    return match;
}
