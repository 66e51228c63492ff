#pragma once

#include "CaptureWindow.h"

class LayoutCaptureThread;
class CalibrationThread;
class FastCalibrationThread;
class Calibration25Thread;
class Calibration6Thread;
class Calibration9Thread;
class Calibration12Thread;
class Calibration20Thread;

// The full-screen window of an N-point calibration (N = calPointCount): it launches the worker
// for N, draws the targets with a hint beside the current one while the worker samples, and
// reports 9 (calibration done) and 15 to its opener, or 15 alone when the run was left.
class CalibrationWin : public CaptureWindow {
    Q_OBJECT
public:
    static int instanceFlag;

    explicit CalibrationWin(QWidget* parent);

protected:
    int targetCount() const override;
    TargetPoint touchPoint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    LayoutCaptureThread* threadFor(int points) const;

    CalibrationThread* thread16_;
    FastCalibrationThread* threadFast_;
    Calibration25Thread* thread25_;
    Calibration6Thread* thread6_;
    Calibration9Thread* thread9_;
    Calibration12Thread* thread12_;
    Calibration20Thread* thread20_;
    LayoutCaptureThread* running_;
    const TargetLayout* layout_;
};
