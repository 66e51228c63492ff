/*
 * A flag that threads can wait on: set wakes every waiter and stays set until reset, and a wait
 * for a set event returns at once.
 */
#include "ManualResetEvent.h"

#include <chrono>

void ManualResetEvent::set() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

void ManualResetEvent::reset() {
    std::lock_guard<std::mutex> guard(mutex_);
    set_ = false;
}

bool ManualResetEvent::wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return set_; });
}
