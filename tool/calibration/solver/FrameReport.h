#pragma once

#include <optional>

#include "CalibrationTypes.h"
#include "SensorModel.h"

// Where the frame reports a touch, given what its two sensors see: the point where the rays of
// the two object centres cross with the stored camera model, moved by the correction of the grid
// cell it falls in. The cell is chosen by the grid's inner column and row lines (each the mean of
// the four stored grid points on it); a point beyond the grid takes the edge cell. The model's
// lens is the tool's own lens table.
class FrameReport {
public:
    explicit FrameReport(const SensorModel& model);

    // The model has a scale: without one the frame reports nothing.
    bool usable() const;
    // The reported point for a Left and a Right centre in half pixels; none when the model is not
    // usable, the rays do not meet or the correction gives no finite point.
    std::optional<ScreenPoint> pointFor(double leftCentre, double rightCentre) const;

private:
    // The mean x of the four grid points of a column, and the mean y of those of a row.
    double columnLine(int column) const;
    double rowLine(int row) const;
    int cellOf(double x, double y) const;

    SensorModel model_;
};
