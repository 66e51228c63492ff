/*
 * Keeps a process-wide default store budget in three atomics and decides retries for RetryBudget.
 * again() gives up when the time spent since construction plus the coming pause would exceed the
 * total, or when the frame is gone; otherwise it sleeps, doubles the pause up to the longest, and
 * drops stale replies before the caller tries again.
 */
#include "RetryBudget.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "HidCmd.h"
#include "HidCommands.h"

namespace {

const StoreBudget kDefaults;
std::atomic<int> jobTotalMs{kDefaults.totalMs};
std::atomic<int> jobFirstPauseMs{kDefaults.firstPauseMs};
std::atomic<int> jobLongestPauseMs{kDefaults.longestPauseMs};

bool FrameStillThere() {
    return deviceType != DeviceNone && IsHidDevicePresent() == 1;
}

}  // namespace

StoreBudget JobStoreBudget() {
    return {jobTotalMs, jobFirstPauseMs, jobLongestPauseMs};
}

void SetJobStoreBudget(const StoreBudget& budget) {
    jobTotalMs = budget.totalMs;
    jobFirstPauseMs = budget.firstPauseMs;
    jobLongestPauseMs = budget.longestPauseMs;
}

RetryBudget::RetryBudget(const StoreBudget& budget)
    : budget_(budget), start_(Clock::now()), pauseMs_(budget.firstPauseMs) {}

bool RetryBudget::again() {
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    if (spent + pauseMs_ > budget_.totalMs || !FrameStillThere()) {
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
    // Example with the defaults: pauses run 20, 40, 80, 160, 320, then 500 for every later
    // failure.
    pauseMs_ = std::min(pauseMs_ * 2, budget_.longestPauseMs);
    HidDropStaleReplies();
    return true;
}
