#pragma once

#include "PointCaptureThread.h"

// The boundary adjustment's worker: captures the four corner targets, then stores the sensor
// columns they give in the configuration record and in the signal settings.
class AdjustBoundaryThread : public PointCaptureThread {
    Q_OBJECT
public:
    explicit AdjustBoundaryThread(QObject* parent);

protected:
    std::vector<TargetPoint> layTargets(int width, int height) override;
    // False when the record could not be read or stored; nothing counts as adjusted then.
    bool finish() override;
};
