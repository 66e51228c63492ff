#pragma once

#include <atomic>

#include "ManualResetEvent.h"
#include "platform/StopEvent.h"

// A stop event inside the process; creating it can be made to fail.
class FakeStopEvent : public StopEvent {
public:
    bool create() override { return creatable; }
    bool reachableFromOtherProcesses() const override { return reachable; }
    void reset() override { event_.reset(); }
    void signal() override { event_.set(); }
    bool wait(int timeoutMs) override { return event_.wait(timeoutMs); }
    void close() override { ++closes; }

    bool creatable = true;
    bool reachable = true;
    // The device thread's last use of the event: after it, the thread touches nothing of ours.
    std::atomic<int> closes{0};

private:
    ManualResetEvent event_;
};
