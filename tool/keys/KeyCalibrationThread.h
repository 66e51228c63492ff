#pragma once

#include "DeviceConfig.h"
#include "KeyLayout.h"
#include "PointCaptureThread.h"

// Samples of the key calibration, one record per target.
extern Captures leftKeyCaptures;
extern Captures rightKeyCaptures;

// The key calibration's worker: captures three corner points of each key group, turns each into
// a screen point with the camera model the frame holds, spreads the group's keys between them
// and stores the key tables in the configuration record.
class KeyCalibrationThread : public PointCaptureThread {
    Q_OBJECT
public:
    // The layout must be one that CheckKeyLayout accepts.
    KeyCalibrationThread(QObject* parent, const KeyLayout& layout);

    // The edge-key block of `record` for these samples, measured with the camera model the
    // record holds; every other block stays as it is.
    static void PutKeyBlock(ConfigRecord& record, const KeyLayout& layout, int width, int height,
                            Captures& left, Captures& right);

protected:
    std::vector<TargetPoint> layTargets(int width, int height) override;
    // False when the record could not be read whole or stored; nothing counts as done then.
    bool finish() override;

private:
    KeyLayout layout_;
};
