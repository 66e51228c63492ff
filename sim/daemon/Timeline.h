#pragma once

#include <chrono>
#include <functional>
#include <map>

namespace framesim {

// Actions that fall due later (the release of a tap, the lines of a script, the demo's steps),
// run by whoever drives the frame whenever it gets round to it. No clock of its own.
class Timeline {
public:
    using Clock = std::chrono::steady_clock;
    // An action learns when it was due, so that what it schedules keeps to the plan even when
    // it runs late.
    using Action = std::function<void(Clock::time_point due)>;

    void at(Clock::time_point due, Action action);
    // Runs every action due by `now` in the order of their times, also those that a running
    // action adds for a time already past.
    void runDue(Clock::time_point now);
    // Milliseconds until the next action is due (0 when one is overdue), -1 when none waits.
    int waitMs(Clock::time_point now) const;

private:
    std::multimap<Clock::time_point, Action> actions_;
};

}  // namespace framesim
