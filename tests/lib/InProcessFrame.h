#pragma once

#include "FrameModel.h"
#include "HidCmd.h"
#include "InProcessBus.h"
#include "RetryBudget.h"

// One simulated frame on the in-process bus, opened through the real transport with its traffic
// log cleared; closed, forgotten and taken off the bus again when it goes. Stores against it give
// up on a frame that refuses for good within a second and a half instead of ten.
class InProcessFrame {
public:
    InProcessFrame() {
        SetJobStoreBudget({1500, 1, 50});
        framesim::InProcessBus::instance().attach(frame);
        opened = OpenHidDevice() == 0;
        frame.clearTraffic();
    }
    ~InProcessFrame() {
        CloseHidDevice();
        deviceType = DeviceNone;
        framesim::InProcessBus::instance().clear();
        SetJobStoreBudget(StoreBudget());
    }
    InProcessFrame(const InProcessFrame&) = delete;
    InProcessFrame& operator=(const InProcessFrame&) = delete;

    framesim::FrameModel frame;
    bool opened = false;
};
