#pragma once

#include <QString>
#include <atomic>
#include <mutex>

#include "StopEvent.h"

// The stop event is the named pipe "zarnicboard-service" in the driver's private runtime folder
// ($XDG_RUNTIME_DIR, see PrivateRuntimeFolder). Writing anything into it signals the event:
//   echo > "$XDG_RUNTIME_DIR/zarnicboard-service"
// The driver keeps the pipe open for reading and writing itself, so such a write never blocks
// while a driver runs. Whatever else sits at that path (a file left by such a write while no
// driver ran, a link, an empty folder) is replaced by the pipe; what cannot be replaced, or a
// runtime folder that is not private, leaves the event to the driver alone (an unnamed pipe),
// so that the driver still runs. Waits may come from one thread while signal and close come from
// others.
class FifoStopEvent : public StopEvent {
public:
    // The pipe's path; empty when the driver has no private runtime folder.
    static QString Path();

    FifoStopEvent() = default;
    ~FifoStopEvent() override;
    FifoStopEvent(const FifoStopEvent&) = delete;
    FifoStopEvent& operator=(const FifoStopEvent&) = delete;

    bool create() override;
    bool reachableFromOtherProcesses() const override { return named_; }
    void reset() override;
    void signal() override;
    bool wait(int timeoutMs) override;
    void close() override;

private:
    // Opens the named pipe, replacing whatever else is at the path; false when that fails.
    bool openNamed(const QString& path);
    // Reads whatever was written; true when anything was.
    bool drain();

    std::mutex mutex_;  // guards the descriptors against a close during a signal or wait
    int fd_ = -1;       // read end (the named pipe: both ends)
    int writeFd_ = -1;  // write end of the unnamed pipe; -1 with the named one
    std::atomic<bool> named_{false};
    std::atomic<bool> signalled_{false};
};
