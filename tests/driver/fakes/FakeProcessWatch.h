#pragma once

#include <atomic>

#include "platform/ProcessWatch.h"

// The setting tool runs when the test says so.
class FakeProcessWatch : public ProcessWatch {
public:
    bool isRunning() override { return running; }
    void expectStart() override { ++expected; }

    std::atomic<bool> running{false};
    std::atomic<int> expected{0};
};
