#pragma once

#include "LayoutCaptureThread.h"

// The twelve-point calibration. Its samples stay in memory; nothing is stored in the frame.
class Calibration12Thread : public LayoutCaptureThread {
public:
    explicit Calibration12Thread(QObject* parent) : LayoutCaptureThread(parent, 12) {}
};
