#pragma once

#include "LayoutCaptureThread.h"

// The nine-point calibration. Its samples stay in memory; nothing is stored in the frame.
class Calibration9Thread : public LayoutCaptureThread {
public:
    explicit Calibration9Thread(QObject* parent) : LayoutCaptureThread(parent, 9) {}
};
