#pragma once

#include "CheckCaptureThread.h"

// The twelve-point calibration.
// It checks the frame's calibration at its targets; nothing is stored in the frame.
class Calibration12Thread : public CheckCaptureThread {
public:
    explicit Calibration12Thread(QObject* parent) : CheckCaptureThread(parent, 12) {}
};
