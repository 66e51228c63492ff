#pragma once

#include "CheckCaptureThread.h"

// The six-point calibration.
// It checks the frame's calibration at its targets; nothing is stored in the frame.
class Calibration6Thread : public CheckCaptureThread {
public:
    explicit Calibration6Thread(QObject* parent) : CheckCaptureThread(parent, 6) {}
};
