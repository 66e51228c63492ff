#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <chrono>
#include <unordered_set>

#include "ProcessWatch.h"

// Looks for a process whose name (/proc/PID/comm) equals the given name exactly and that belongs
// to this desktop session: its environment holds the same session bus address as ours (any
// process we may read counts when we have none). Once one is found, only that process is looked
// at until it ends; without one, the whole of /proc is read at most once per scan period, so the
// frequent questions cost next to nothing. A scan reads the names of new processes only; every
// kFullScanEvery-th scan reads them all again, for a process that became the tool by exec.
class ProcProcessWatch : public ProcessWatch {
public:
    static constexpr std::chrono::milliseconds kScanPeriod{2000};
    // A process that became the tool by exec is rare and is still found within a minute; the
    // full read is what an idle driver spends most of its time on.
    static constexpr int kFullScanEvery = 30;
    // After expectStart, every question scans for this long (the new process may not carry its
    // name yet at the first one).
    static constexpr std::chrono::milliseconds kEagerTime{2000};

    explicit ProcProcessWatch(QByteArray name, QByteArray procFolder = "/proc");
    bool isRunning() override;
    void expectStart() override;

private:
    bool matches(pid_t pid) const;
    bool inOurSession(pid_t pid) const;
    QByteArray readProcFile(pid_t pid, const char* file) const;
    pid_t scan();

    QByteArray name_;
    QByteArray sessionBus_;  // "DBUS_SESSION_BUS_ADDRESS=..." or empty
    QByteArray procFolder_;
    pid_t found_ = 0;
    std::unordered_set<pid_t> known_;  // processes seen at the last scan, none of them the tool
    int scansSinceFull_ = 0;
    std::chrono::steady_clock::time_point nextScan_{};
    std::chrono::steady_clock::time_point eagerUntil_{};
};
