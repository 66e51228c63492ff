#pragma once

#include "LayoutCaptureThread.h"

// The twenty-point calibration. Its samples stay in memory; nothing is stored in the frame.
class Calibration20Thread : public LayoutCaptureThread {
public:
    explicit Calibration20Thread(QObject* parent) : LayoutCaptureThread(parent, 20) {}
};
