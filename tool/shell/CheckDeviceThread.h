#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "DeviceMonitorThread.h"

// The full tool's monitor: searches every 100 ms and reads the frame's identity word each time
// it has opened a ready frame.
class CheckDeviceThread : public DeviceMonitorThread {
    Q_OBJECT
public:
    explicit CheckDeviceThread(QObject* parent = nullptr);

    // The identity word of the frame last opened, low byte first.
    static std::array<std::uint8_t, 4> identityWord();

protected:
    void onReadyFrame() override;

private:
    static std::atomic<std::uint32_t> identity_;
};
