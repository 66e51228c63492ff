#pragma once

#include "CheckCaptureThread.h"

// The twenty-point calibration.
// It checks the frame's calibration at its targets; nothing is stored in the frame.
class Calibration20Thread : public CheckCaptureThread {
public:
    explicit Calibration20Thread(QObject* parent) : CheckCaptureThread(parent, 20) {}
};
