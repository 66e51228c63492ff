#pragma once

#include <vector>

#include "CaptureWindow.h"
#include "CheckSummary.h"

class LayoutCaptureThread;
class CheckCaptureThread;
class CalibrationThread;
class FastCalibrationThread;
class Calibration25Thread;
class Calibration6Thread;
class Calibration9Thread;
class Calibration12Thread;
class Calibration20Thread;

// The full-screen window of an N-point calibration (N = calPointCount): it launches the worker
// for N, draws the targets with a hint beside the current one while the worker samples, and
// reports 9 (16-point calibration stored) or 20 (check of the other point counts ended) and 15
// to its opener, or 15 alone when the run was left.
class CalibrationWin : public CaptureWindow {
    Q_OBJECT
public:
    static int instanceFlag;

    explicit CalibrationWin(QWidget* parent);

    // Where the frame reports the touches of a check that ended (code 20); empty otherwise.
    std::vector<CheckPoint> checkResult() const;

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
    CheckCaptureThread* check_;  // the running worker when it is a check, else null
    const TargetLayout* layout_;
};
