#pragma once

#include <chrono>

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
};
