#pragma once

#include "LayoutCaptureThread.h"

// The four-point calibration: the 16-point grid's corners, 35 px further in. Its samples stay in
// memory; nothing is stored in the frame.
class FastCalibrationThread : public LayoutCaptureThread {
public:
    explicit FastCalibrationThread(QObject* parent) : LayoutCaptureThread(parent, 4) {}
};
