/*
 * Answers whether the named tool runs in this session by following one found process or by
 * scanning /proc. Scans keep two sorted lists, processes already read and processes seen once but
 * not read, so that most entries cost one binary search. Timestamps decide when to scan again: the
 * scan period normally, every question during the eager time, and re-reading everything after a
 * program opening reported by ProgramOpenWatch.
 */
#include "ProcProcessWatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <QList>
#include <algorithm>
#include <cstdio>

#include "ProgramOpenWatch.h"

namespace {

constexpr const char* kSessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";

// The process id that a /proc entry names, or 0 for any other entry. By hand: this runs for
// every entry of every scan.
pid_t PidOf(const char* name) {
    pid_t pid = 0;
    for (const char* digit = name; *digit != '\0'; ++digit) {
        // Any non-digit, "." and ".." included, gives 0; the bound stops before pid * 10 + 9 could
        // exceed INT_MAX.
        if (*digit < '0' || *digit > '9' || pid > (INT_MAX - 9) / 10) {
            return 0;
        }
        pid = pid * 10 + (*digit - '0');
    }
    return pid;
}

}  // namespace

ProcProcessWatch::ProcProcessWatch(QByteArray name, QByteArray procFolder, Clock clock,
                                   const QStringList& programFiles)
    : name_(std::move(name)), procFolder_(std::move(procFolder)), clock_(std::move(clock)) {
    if (qEnvironmentVariableIsSet(kSessionBusVariable)) {
        // Stored in the "NAME=value" form of /proc/PID/environ entries, so a whole entry can be
        // compared.
        sessionBus_ = QByteArray(kSessionBusVariable) + '=' + qgetenv(kSessionBusVariable);
    }
    if (!programFiles.isEmpty()) {
        // The watch belongs to this object and is destroyed with it, so the callback never
        // outlives this.
        openWatch_ = std::make_unique<ProgramOpenWatch>(programFiles, [this] { programOpened(); });
    }
}

ProcProcessWatch::~ProcProcessWatch() = default;

void ProcProcessWatch::setStartListener(std::function<void()> listener) {
    startListener_ = std::move(listener);
}

void ProcProcessWatch::programOpened() {
    // The process may have been seen (and read) before, under its parent's name: every process
    // is read again while the start may still be under way.
    eagerUntil_ = clock_() + kEagerTime;
    // Only an opening sets readAllUntil_; expectStart makes scans eager but keeps the lists.
    readAllUntil_ = eagerUntil_;
    if (startListener_) {
        startListener_();
    }
}

bool ProcProcessWatch::isRunning() {
    // A reused pid that now carries another name fails matches and drops the cached process.
    if (found_ != 0 && matches(found_)) {
        return true;
    }
    found_ = 0;
    const auto now = clock_();
    const bool eager = now < eagerUntil_;
    // Outside the eager time, at most one scan runs per kScanPeriod.
    if (now < nextScan_ && !eager) {
        return false;
    }
    nextScan_ = now + kScanPeriod;
    // The first scan reads every process, since no process has been seen before it.
    found_ = scan(eager || !scanned_, now < readAllUntil_);
    scanned_ = true;
    return found_ != 0;
}

void ProcProcessWatch::expectStart() {
    eagerUntil_ = clock_() + kEagerTime;
}

std::chrono::milliseconds ProcProcessWatch::untilNextLook() const {
    const auto now = clock_();
    if (found_ != 0 || now < eagerUntil_) {
        return kFollowPeriod;
    }
    // Rounds up so the caller does not look just before the scan is due. Example: 3500.2 ms left
    // gives 3501 ms.
    return std::max(kFollowPeriod, std::chrono::ceil<std::chrono::milliseconds>(nextScan_ - now));
}

QByteArray ProcProcessWatch::readProcFile(pid_t pid, const char* file) const {
    // Plain system calls: a scan reads one small file of every process.
    char path[PATH_MAX];
    std::snprintf(path, sizeof path, "%s/%d/%s", procFolder_.constData(), int(pid), file);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    QByteArray content;
    char buffer[4096];
    ssize_t got = 0;
    // Reads until end of file or an error; an unreadable file yields an empty result, which
    // matches no name.
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        content.append(buffer, static_cast<int>(got));
    }
    close(fd);
    return content;
}

bool ProcProcessWatch::matches(pid_t pid) const {
    QByteArray name = readProcFile(pid, "comm");
    // comm ends with a newline, which the name to compare does not have.
    if (name.endsWith('\n')) {
        name.chop(1);
    }
    return name == name_ && inOurSession(pid);
}

bool ProcProcessWatch::inOurSession(pid_t pid) const {
    // An environment that cannot be read, such as another user's, is empty and so counts as
    // outside the session whenever we have a bus address.
    return sessionBus_.isEmpty() || readProcFile(pid, "environ").split('\0').contains(sessionBus_);
}

pid_t ProcProcessWatch::scan(bool readNew, bool readAll) {
    DIR* folder = opendir(procFolder_.constData());
    if (folder == nullptr) {
        return 0;
    }
    // A full scan empties known_, so every process is read again.
    if (++scansSinceFull_ >= kFullScanEvery || readAll) {
        scansSinceFull_ = 0;
        readNew = true;
        known_.clear();
    }
    // The lists are kept between scans, so that a scan allocates nothing once they have grown.
    nextKnown_.clear();
    nextUnread_.clear();
    pid_t match = 0;
    while (const dirent* entry = readdir(folder)) {
        const pid_t pid = PidOf(entry->d_name);
        if (pid <= 0) {
            continue;
        }
        if (std::binary_search(known_.begin(), known_.end(), pid)) {
            nextKnown_.push_back(pid);
        } else if (readNew || std::binary_search(unread_.begin(), unread_.end(), pid)) {
            if (matches(pid)) {
                match = pid;
                // Stops at the first match; the new lists then hold only the entries seen before
                // it.
                break;
            }
            nextKnown_.push_back(pid);
        } else {
            nextUnread_.push_back(pid);
        }
    }
    closedir(folder);
    // Sorted for the binary searches of the next scan.
    std::sort(nextKnown_.begin(), nextKnown_.end());
    std::sort(nextUnread_.begin(), nextUnread_.end());
    known_.swap(nextKnown_);
    unread_.swap(nextUnread_);
    return match;
}
