#pragma once

#include "CheckCaptureThread.h"

// The four-point calibration: the 16-point grid's corners, 35 px further in. It checks the
// frame's calibration at its targets; nothing is stored in the frame.
class FastCalibrationThread : public CheckCaptureThread {
public:
    explicit FastCalibrationThread(QObject* parent) : CheckCaptureThread(parent, 4) {}
};
