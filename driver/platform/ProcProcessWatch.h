#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "ProcessWatch.h"

class ProgramOpenWatch;

// Looks for a process whose name (/proc/PID/comm) equals the given name exactly and that belongs
// to this desktop session: its environment holds the same session bus address as ours (any
// process we may read counts when we have none). Once one is found, only that process is looked
// at until it ends; without one, the whole of /proc is read at most once per scan period, so the
// frequent questions cost next to nothing. A scan reads the name of a process only once, when it
// is seen for the second time: the many short-lived processes of a busy machine (a build) are
// never read, and a process that was started through a shell carries its final name by then.
// The first scan, the scans after expectStart and every kFullScanEvery-th scan read every process
// not yet read (the full one all of them again, for a process that became the tool by exec).
// Where the program's files are given, an opening of one of them (as running it does) makes the
// next questions within the eager time read every process again, and calls the start listener.
class ProcProcessWatch : public ProcessWatch {
public:
    static constexpr std::chrono::milliseconds kScanPeriod{4000};
    // A process that became the tool by exec is rare and is still found within a minute; the
    // full read is what an idle driver spends most of its time on.
    static constexpr int kFullScanEvery = 15;
    // After expectStart, every question scans for this long (the new process may not carry its
    // name yet at the first one).
    static constexpr std::chrono::milliseconds kEagerTime{2000};
    // How often a found tool is looked at (its end lets the driver's threads go), and every
    // question is a scan in the eager time.
    static constexpr std::chrono::milliseconds kFollowPeriod{100};

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit ProcProcessWatch(QByteArray name, QByteArray procFolder = "/proc",
                              Clock clock = std::chrono::steady_clock::now,
                              const QStringList& programFiles = {});
    ~ProcProcessWatch() override;
    bool isRunning() override;
    void expectStart() override;
    std::chrono::milliseconds untilNextLook() const override;
    void setStartListener(std::function<void()> listener) override;

private:
    bool matches(pid_t pid) const;
    bool inOurSession(pid_t pid) const;
    QByteArray readProcFile(pid_t pid, const char* file) const;
    pid_t scan(bool readNew, bool readAll);
    void programOpened();

    QByteArray name_;
    QByteArray sessionBus_;  // "DBUS_SESSION_BUS_ADDRESS=..." or empty
    QByteArray procFolder_;
    pid_t found_ = 0;
    Clock clock_;
    // Sorted lists of processes seen at the last scan: read (none of them is the tool) and not
    // read yet; and the same two for the scan under way.
    std::vector<pid_t> known_;
    std::vector<pid_t> unread_;
    std::vector<pid_t> nextKnown_;
    std::vector<pid_t> nextUnread_;
    bool scanned_ = false;
    int scansSinceFull_ = 0;
    std::chrono::steady_clock::time_point nextScan_{};
    std::chrono::steady_clock::time_point eagerUntil_{};
    std::chrono::steady_clock::time_point readAllUntil_{};
    std::function<void()> startListener_;
    std::unique_ptr<ProgramOpenWatch> openWatch_;
};
