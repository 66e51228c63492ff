#pragma once

#include <array>

#include "CalibrationTypes.h"
#include "SensorModel.h"

// The step after SolveCalibration that makes its model fit all 32 centres. The search fits each
// camera from four crossings of lines through the targets, on a grid of scales in hundredths and
// angle offsets in tenths of a degree; on a large screen its model can be off by several pixels,
// most of all far from the cameras. The refinement fits the scale, both camera positions and
// angle offsets and the whole pixel shifts by least squares: the centre each camera would report
// for each target, by the forward camera model, against the centre it did report. Every stored
// field keeps its meaning and units.
class ModelRefinement {
public:
    ModelRefinement(const SensorCentres& leftCentres, const SensorCentres& rightCentres,
                    const GridTargets& gridTargets, const GridTargets& mirroredGridTargets);

    // Replaces a solved model by the refined one when the refined one fits the centres better,
    // as its stored fields give them; true when it did. The refined model gets its grid points as
    // it triangulates them; its cells keep their points as measured when it places every centre
    // within the sensor's rounding and a finger's placement, and otherwise get the corrections onto
    // the targets.
    bool Refine(SensorModel& model) const;

    // The sum of squared differences, in half pixels, between the centres that the model's
    // stored fields give for the targets and the centres the cameras reported.
    double Misfit(const SensorModel& model) const;

private:
    SensorCentres leftCentres_;
    SensorCentres rightCentres_;
    GridTargets gridTargets_;
    GridTargets mirroredGridTargets_;
};
