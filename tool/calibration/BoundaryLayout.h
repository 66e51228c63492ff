#pragma once

#include <array>

#include "CalibrationState.h"
#include "RecordBlocks.h"
#include "TargetLayouts.h"

// The boundary adjustment: four targets just inside the corners of the board picture, and the
// sensor columns that the touches on them give.

constexpr int kBoundaryTargetCount = 4;
// Each target is drawn as a circle in the square from (x, y) to (x + 15, y + 15).
constexpr int kBoundaryTargetSize = 15;

// Top-left, bottom-left, top-right, bottom-right.
std::array<TargetPoint, kBoundaryTargetCount> BoundaryTargets(int width, int height);

// Where the hint picture and the text label go beside boundary target `index`.
HintPlacement PlaceBoundaryHint(int index, TargetPoint target, int pictureWidth, int pictureHeight);

// The columns of the sensor line that look at the board, per sensor.
struct BoundaryColumns {
    RecordBlocks::ColumnRange left;
    RecordBlocks::ColumnRange right;
};

// The columns from the four corner samples (by target index): each camera's far edge of the
// board is where it saw the farther top corner, its near edge where it saw the farther bottom
// corner. An edge is kept at least 540 and a start at most 100; a sample without objects leaves
// its column at 0 or 639.
BoundaryColumns ComputeBoundary(const Captures& left, const Captures& right);
