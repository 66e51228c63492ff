/*
 * Sets up a process watch whose isRunning answer is the test's `running` flag; it counts the
 * questions and the expected starts and only stores the start listener.
 */
#pragma once

#include <atomic>

#include "platform/ProcessWatch.h"

// The setting tool runs when the test says so.
class FakeProcessWatch : public ProcessWatch {
public:
    bool isRunning() override {
        ++asked;
        return running;
    }
    void expectStart() override { ++expected; }
    std::chrono::milliseconds untilNextLook() const override { return nextLook; }
    void setStartListener(std::function<void()> listener) override {
        startListener = std::move(listener);
    }

    std::atomic<bool> running{false};
    std::chrono::milliseconds nextLook{100};
    // Kept and never called here, so a start is heard only if the test invokes it itself.
    std::function<void()> startListener;
    std::atomic<int> expected{0};
    std::atomic<int> asked{0};
};
