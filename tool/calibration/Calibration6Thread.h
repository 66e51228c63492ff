#pragma once

#include "LayoutCaptureThread.h"

// The six-point calibration. Its samples stay in memory; nothing is stored in the frame.
class Calibration6Thread : public LayoutCaptureThread {
public:
    explicit Calibration6Thread(QObject* parent) : LayoutCaptureThread(parent, 6) {}
};
