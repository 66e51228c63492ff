#pragma once

#include "SingleInstance.h"

class DriverBusConnection;

// The claim is the name kInstanceName on the session bus, taken by the driver's own connection
// without queueing, then an exclusive flock on "zarnicdriver.lock" in the private runtime folder.
// The name makes one driver per session whatever the environment says about folders; the lock,
// which the kernel drops when the process dies (even by SIGKILL) and programs the driver starts
// do not inherit, keeps the rule where there is no bus. The mark is the well-known name kBusName,
// owned once the main window is up by the same connection that sends the driver's signals.
class LinuxSingleInstance : public SingleInstance {
public:
    static constexpr const char* kBusName = "org.lodrin.ZarnicDriver";
    static constexpr const char* kInstanceName = "org.lodrin.ZarnicDriver.Instance";

    explicit LinuxSingleInstance(DriverBusConnection& connection) : connection_(connection) {}
    ~LinuxSingleInstance() override;
    LinuxSingleInstance(const LinuxSingleInstance&) = delete;
    LinuxSingleInstance& operator=(const LinuxSingleInstance&) = delete;

    bool claim() override;
    bool markedWindowExists() override;
    void markMainWindow() override;
    void unmarkMainWindow() override;

private:
    // False only when another process holds the lock.
    bool lock();

    DriverBusConnection& connection_;
    int lockFile_ = -1;
};
