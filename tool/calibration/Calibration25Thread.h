#pragma once

#include "CheckCaptureThread.h"

// The twenty-five-point calibration.
// It checks the frame's calibration at its targets; nothing is stored in the frame.
class Calibration25Thread : public CheckCaptureThread {
public:
    explicit Calibration25Thread(QObject* parent) : CheckCaptureThread(parent, 25) {}
};
