#pragma once

#include <QString>
#include <atomic>
#include <mutex>

#include "StopEvent.h"

// The stop event is the named pipe "zarnicboard-service" in $XDG_RUNTIME_DIR (or
// /tmp/zarnicboard-service-<uid> without one). Writing anything into it signals the event:
//   echo > "$XDG_RUNTIME_DIR/zarnicboard-service"
// The driver keeps the pipe open for reading and writing itself, so such a write never blocks
// while a driver runs. Waits may come from one thread while signal and close come from others.
class FifoStopEvent : public StopEvent {
public:
    static QString Path();

    FifoStopEvent() = default;
    ~FifoStopEvent() override;
    FifoStopEvent(const FifoStopEvent&) = delete;
    FifoStopEvent& operator=(const FifoStopEvent&) = delete;

    bool create() override;
    void reset() override;
    void signal() override;
    bool wait(int timeoutMs) override;
    void close() override;

private:
    // Reads whatever was written; true when anything was.
    bool drain();

    std::mutex mutex_;  // guards the descriptor against a close during a signal or wait
    int fd_ = -1;
    std::atomic<bool> signalled_{false};
};
