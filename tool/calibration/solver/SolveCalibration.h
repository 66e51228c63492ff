#pragma once

#include "CalibrationTypes.h"
#include "SensorModel.h"

enum class SolveOutcome {
    Solved,
    // No scale gave both cameras a fit whose positions the model can store; the model is left
    // all zero.
    NoUsableScale,
};

// Solves the camera model from a 16-point calibration: Left centres in the grid's row order with
// gridTargets, Right centres with mirroredGridTargets (each row reversed). Every scale p from
// 0.50 to 2.00 in hundredths fits both cameras; the scale whose model triangulates the grid
// closest to its targets is kept (a later scale wins a tie). The model then gets the grid as it
// triangulates it and, for each of the 9 cells, the correction onto the true targets.
SolveOutcome SolveCalibration(SensorModel& model, const SensorCentres& leftCentres,
                              const SensorCentres& rightCentres, const GridTargets& gridTargets,
                              const GridTargets& mirroredGridTargets);
