#pragma once

#include <vector>

#include "CalibrationTypes.h"

// Where the targets of an N-point calibration lie on a screen of W x H pixels, and where the
// window puts its hint beside each one. Targets are captured column by column, top to bottom
// inside a column: capture index = column x rows + row.
struct TargetLayout {
    int points;
    int columns;
    int rows;
    // Target position of a column or row, before truncation toward zero.
    double (*x)(int width, int column);
    double (*y)(int height, int row);
    // Columns, from the left, whose hint stands to the right of the target.
    int rightHandColumns;
    // The hint of the last column stands farther off (the targets lie near the screen's edge).
    bool wideLastColumn;
    // The bottom target of each column gets its text above the hint picture.
    bool raisedBottomText;
    // One target whose raised text stands as far off as the last column's; -1 for none.
    int wideTextIndex;
};

// The point counts of the seven calibrations, in the order of their start-up options.
constexpr int kCalibrationPointCounts[] = {4, 6, 9, 12, 16, 20, 25};

// The layout for N points; nullptr for a count no calibration has.
const TargetLayout* LayoutFor(int points);

// The targets in capture order.
std::vector<TargetPoint> CaptureOrderTargets(const TargetLayout& layout, int width, int height);

// The 16-point grid in row order (row r, column c at index 4r + c), and the same grid with each
// row reversed, as the Right camera sees the board.
GridTargets RowOrderGrid(int width, int height);
GridTargets MirroredRows(const GridTargets& grid);

// Where the hint picture and the text label go for the target at a capture index; the hint is
// the Left picture when it stands to the right of the target, the Right picture otherwise.
struct HintPlacement {
    bool leftPicture;
    TargetPoint hint;
    TargetPoint text;
};
HintPlacement PlaceHint(const TargetLayout& layout, int index, TargetPoint target, int pictureWidth,
                        int pictureHeight);
