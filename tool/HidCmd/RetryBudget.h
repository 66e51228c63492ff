#pragma once

#include <chrono>

// How long a store keeps trying a request the frame does not take, and the pauses between.
struct StoreBudget {
    int totalMs = 10000;
    int firstPauseMs = 20;
    int longestPauseMs = 500;
};

// The budget every store of the program uses unless it is given one; tests that run jobs against
// a frame that refuses for good shorten it, so that they do not wait ten seconds each time.
StoreBudget JobStoreBudget();
void SetJobStoreBudget(const StoreBudget& budget);

// The time budget of one checked write to the frame's memory: after a failed request, whether to
// try again (only while the frame is there and the budget lasts), and the pause before it,
// doubling from the first pause up to the longest.
class RetryBudget {
public:
    explicit RetryBudget(const StoreBudget& budget);

    // Pauses and says true when another attempt may be made.
    bool again();
    // A request went through: the next failure starts with the first pause again.
    void succeeded() { pauseMs_ = budget_.firstPauseMs; }
    // Tries request until it succeeds or the budget gives up; true when it succeeded.
    template <typename Request>
    bool persist(Request request) {
        while (!request()) {
            if (!again()) {
                return false;
            }
        }
        succeeded();
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    StoreBudget budget_;
    Clock::time_point start_;
    int pauseMs_;
};
