#pragma once

#include "LayoutCaptureThread.h"

// The twenty-five-point calibration. Its samples stay in memory; nothing is stored in the frame.
class Calibration25Thread : public LayoutCaptureThread {
public:
    explicit Calibration25Thread(QObject* parent) : LayoutCaptureThread(parent, 25) {}
};
