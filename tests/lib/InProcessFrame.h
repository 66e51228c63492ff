#pragma once

#include "FrameModel.h"
#include "HidCmd.h"
#include "InProcessBus.h"

// One simulated frame on the in-process bus, opened through the real transport with its traffic
// log cleared; closed, forgotten and taken off the bus again when it goes.
class InProcessFrame {
public:
    InProcessFrame() {
        framesim::InProcessBus::instance().attach(frame);
        opened = OpenHidDevice() == 0;
        frame.clearTraffic();
    }
    ~InProcessFrame() {
        CloseHidDevice();
        deviceType = DeviceNone;
        framesim::InProcessBus::instance().clear();
    }
    InProcessFrame(const InProcessFrame&) = delete;
    InProcessFrame& operator=(const InProcessFrame&) = delete;

    framesim::FrameModel frame;
    bool opened = false;
};
