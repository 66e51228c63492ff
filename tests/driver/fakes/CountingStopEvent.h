#pragma once

#include <atomic>

#include "fakes/FakeStopEvent.h"

// A stop event inside the process that counts the waits that timed out: one per device-thread
// pass.
class CountingStopEvent : public FakeStopEvent {
public:
    bool wait(int timeoutMs) override {
        const bool signalled = FakeStopEvent::wait(timeoutMs);
        if (!signalled) {
            ++passes;
        }
        return signalled;
    }
    std::atomic<int> passes{0};
};
