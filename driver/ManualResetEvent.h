#pragma once

#include <condition_variable>
#include <mutex>

// An event inside the process: once set it stays set, and every wait returns at once.
class ManualResetEvent {
public:
    void set();
    void reset();
    // True once the event is set; false when the time ran out first.
    bool wait(int timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};
