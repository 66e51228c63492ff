#pragma once

#include <optional>

#include "CalibrationTypes.h"
#include "SensorFitSearch.h"
#include "SensorModel.h"
#include "SolveCalibration.h"

// The solver written out step by step, the plain way: every scale, every shift, every angle
// step, a lens-table search and a tangent for each of the 16 lines. Slow, and meant to be: it is
// the oracle the product solver must match byte for byte. It shares only the model layout, the
// triangulation and the cell correction with the product.
namespace reference {

double LensAngle(double positionPixels);

std::optional<SensorFit> FitSensor(Sensor sensor, const SensorCentres& centres,
                                   const GridTargets& targets, float scale);

SolveOutcome SolveCalibration(SensorModel& model, const SensorCentres& leftCentres,
                              const SensorCentres& rightCentres, const GridTargets& gridTargets,
                              const GridTargets& mirroredGridTargets);

}  // namespace reference
