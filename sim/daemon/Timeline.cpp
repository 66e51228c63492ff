/*
 * Keeps actions in a multimap keyed by due time, so the earliest is always at begin() and equal
 * times run in the order they were added.
 */
#include "Timeline.h"

#include <algorithm>

namespace framesim {

void Timeline::at(Clock::time_point due, Action action) {
    actions_.emplace(due, std::move(action));
}

void Timeline::runDue(Clock::time_point now) {
    while (!actions_.empty() && actions_.begin()->first <= now) {
        const auto first = actions_.begin();
        const Clock::time_point due = first->first;
        // Moving the action out and erasing its entry before the call lets the action add new ones
        // freely; one added for a time not after `now` is run by this same loop.
        const Action action = std::move(first->second);
        actions_.erase(first);
        action(due);
    }
}

int Timeline::waitMs(Clock::time_point now) const {
    if (actions_.empty()) {
        return -1;
    }
    // Rounding up keeps poll from waking just short of the due time: 2.3 ms ahead gives 3. The
    // clamp makes an overdue action 0 and caps a far one at a one-minute wake.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(actions_.begin()->first - now);
    return static_cast<int>(std::clamp<long long>(wait.count(), 0, 60000));
}

}  // namespace framesim
