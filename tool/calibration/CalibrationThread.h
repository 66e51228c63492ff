#pragma once

#include "LayoutCaptureThread.h"

// The 16-point calibration: once the grid is captured it solves the camera model from the
// samples and stores it in the frame's configuration record, read back and compared.
class CalibrationThread : public LayoutCaptureThread {
    Q_OBJECT
public:
    explicit CalibrationThread(QObject* parent) : LayoutCaptureThread(parent, kGridPointCount) {}

protected:
    bool finish() override;

private:
    // Solves and stores; false when no model could be solved or the record could not be read
    // or stored as written.
    bool SaveCalibration16();
};
