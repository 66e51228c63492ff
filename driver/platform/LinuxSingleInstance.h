#pragma once

#include "SingleInstance.h"

// The claim is an exclusive flock on "zarnicdriver.lock" in $XDG_RUNTIME_DIR (or
// /tmp/zarnicdriver-<uid>.lock without one): the kernel drops it when the process dies, even by
// SIGKILL, and programs the driver starts do not inherit it. The mark is the well-known name
// kBusName on the session D-Bus.
class LinuxSingleInstance : public SingleInstance {
public:
    static constexpr const char* kBusName = "org.lodrin.ZarnicDriver";

    LinuxSingleInstance() = default;
    ~LinuxSingleInstance() override;
    LinuxSingleInstance(const LinuxSingleInstance&) = delete;
    LinuxSingleInstance& operator=(const LinuxSingleInstance&) = delete;

    bool claim() override;
    bool markedWindowExists() override;
    void markMainWindow() override;
    void unmarkMainWindow() override;

private:
    int lockFile_ = -1;
};
