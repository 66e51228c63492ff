#pragma once

#include "PointCaptureThread.h"

// An N-point calibration: the targets of the N-point layout, the samples kept in leftCaptures
// and rightCaptures. The 4- and 16-point layouts also set out the 16-point grid.
class LayoutCaptureThread : public PointCaptureThread {
    Q_OBJECT
public:
    int points() const { return points_; }

protected:
    LayoutCaptureThread(QObject* parent, int points);
    std::vector<TargetPoint> layTargets(int width, int height) override;

private:
    int points_;
};
