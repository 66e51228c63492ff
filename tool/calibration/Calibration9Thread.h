#pragma once

#include "CheckCaptureThread.h"

// The nine-point calibration.
// It checks the frame's calibration at its targets; nothing is stored in the frame.
class Calibration9Thread : public CheckCaptureThread {
public:
    explicit Calibration9Thread(QObject* parent) : CheckCaptureThread(parent, 9) {}
};
