#pragma once

#include <chrono>
#include <functional>

// Tells whether a program of one name is running in the system.
class ProcessWatch {
public:
    virtual ~ProcessWatch() = default;
    // An answer may lag a new start by the implementation's scan period unless expectStart was
    // called first.
    virtual bool isRunning() = 0;
    // The driver has just started the program: the next questions look at once.
    virtual void expectStart() = 0;
    // How long the last answer stands: a question asked sooner would not look again.
    virtual std::chrono::milliseconds untilNextLook() const = 0;
    // Called, on the thread that made the watch, when the program may just have started (where
    // the system tells of it); the next questions then look at once. Empty: no call.
    virtual void setStartListener(std::function<void()> listener) = 0;
};
