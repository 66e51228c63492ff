/*
 * Holds the seven target layouts as per-axis position functions and derives from them the
 * capture-order targets, the row-order 16-point grid and its mirror, and the place of each
 * target's hint. Callers truncate every position to int, so each function fixes both the spacing
 * and the rounding of its layout.
 */
#include "TargetLayouts.h"

namespace {

// Every coordinate comes from integer products taken in double precision.
double X16(int w, int c) {
    // For w = 1920, column 0 lies at 120 - 10 = 110 and column 3 at 1680 + 120 + 10 = 1810;
    // columns 0 and 1 move 10 px left, columns 2 and 3 move 10 px right.
    return (7.0 * w * c) / 24 + w * 0.0625 + (c < 2 ? -10 : 10);
}
double Y16(int h, int r) {
    // For h = 1080, row 0 lies at 33.75 + 5 = 38.75 and row 3 at 1012.5 + 33.75 - 5 = 1041.25;
    // every row is pulled 5 px toward the middle.
    return (double(h) * r) * 5 * 0.0625 + h * 0.03125 + (r < 2 ? 5 : -5);
}
// The four fast targets: the 16-point grid's corners, 35 px further in.
constexpr int kFastInset = 35;
double XFast(int w, int c) {
    // The corner is truncated before the inset: for w = 1920 this gives 110 + 35 = 145 and 1810 -
    // 35 = 1775.
    return c == 0 ? int(X16(w, 0)) + kFastInset : int(X16(w, 3)) - kFastInset;
}
double YFast(int h, int r) {
    return r == 0 ? int(Y16(h, 0)) + kFastInset : int(Y16(h, 3)) - kFastInset;
}
double XThirds(int w, int c) {
    return (2.0 * w * c) / 5 + w / 10.0;
}
double Y6(int h, int r) {
    return (3.0 * h * r) * 0.25 + h * 0.125;
}
double Y9(int h, int r) {
    return (3.0 * h * r) * 0.125 + h * 0.125;
}
double X12(int w, int c) {
    return (2.0 * w * c) / 7 + w / 14.0;
}
double Y12(int h, int r) {
    return (13.0 * h * r) / 30 + h / 15.0;
}
double XFifths(int w, int c) {
    return (7.0 * w * c) * 0.03125 + w * 0.0625;
}
double Y20(int h, int r) {
    return (5.0 * h * r) * 0.0625 + h * 0.03125;
}
double Y25(int h, int r) {
    return (15.0 * h * r) * 0.015625 + h * 0.03125;
}

// Capture index 11 of the 4 x 4 layout is column 2, row 3.
constexpr int kIndexWithWideText16 = 11;

// LayoutFor matches entries by point count, so each count appears once, and in every entry columns
// times rows equals the count.
const TargetLayout kLayouts[] = {
    {4, 2, 2, XFast, YFast, 1, false, false, -1},
    {6, 3, 2, XThirds, Y6, 2, false, false, -1},
    {9, 3, 3, XThirds, Y9, 2, false, false, -1},
    {12, 4, 3, X12, Y12, 3, false, false, -1},
    {16, 4, 4, X16, Y16, 2, true, true, kIndexWithWideText16},
    {20, 5, 4, XFifths, Y20, 3, true, true, -1},
    {25, 5, 5, XFifths, Y25, 3, true, true, -1},
};

constexpr int kGridSide = 4;
constexpr int kHintGap = 35;
constexpr int kWideHintGap = 50;
constexpr int kHintRaise = 5;
constexpr int kTextDrop = 30;

}  // namespace

const TargetLayout* LayoutFor(int points) {
    for (const TargetLayout& layout : kLayouts) {
        if (layout.points == points) {
            return &layout;
        }
    }
    return nullptr;
}

std::vector<TargetPoint> CaptureOrderTargets(const TargetLayout& layout, int width, int height) {
    std::vector<TargetPoint> targets;
    for (int c = 0; c < layout.columns; ++c) {
        for (int r = 0; r < layout.rows; ++r) {
            targets.push_back({int(layout.x(width, c)), int(layout.y(height, r))});
        }
    }
    return targets;
}

GridTargets RowOrderGrid(int width, int height) {
    GridTargets grid{};
    for (int r = 0; r < kGridSide; ++r) {
        for (int c = 0; c < kGridSide; ++c) {
            // These are the 16-point layout's own X16 and Y16, so grid[4r + c] holds the same
            // point as capture target 4c + r.
            grid[kGridSide * r + c] = {int(X16(width, c)), int(Y16(height, r))};
        }
    }
    return grid;
}

GridTargets MirroredRows(const GridTargets& grid) {
    GridTargets mirrored{};
    for (int r = 0; r < kGridSide; ++r) {
        for (int c = 0; c < kGridSide; ++c) {
            // Row r keeps its y, and column c takes what stood in column 3 - c.
            mirrored[kGridSide * r + c] = grid[kGridSide * r + kGridSide - 1 - c];
        }
    }
    return mirrored;
}

HintPlacement PlaceHint(const TargetLayout& layout, int index, TargetPoint target, int pictureWidth,
                        int pictureHeight) {
    // In the 12-point layout (3 rows), index 7 is column 2, row 1; since 2 < rightHandColumns 3,
    // its hint stands to the right and shows the Left picture.
    const int column = index / layout.rows;
    const bool bottom = index % layout.rows == layout.rows - 1;
    HintPlacement placement{};
    placement.leftPicture = column < layout.rightHandColumns;
    int hintX = target.x + kHintGap;
    int textX = hintX;
    if (!placement.leftPicture) {
        const bool wide = layout.wideLastColumn && column == layout.columns - 1;
        // To the left of the target the hint is offset by the picture width plus the gap, which is
        // 50 px in the last column of wide layouts.
        hintX = target.x - pictureWidth - (wide ? kWideHintGap : kHintGap);
        // Only the text of the wide-text target takes the wide gap; its hint keeps the layout's
        // usual gap.
        textX = index == layout.wideTextIndex ? target.x - pictureWidth - kWideHintGap : hintX;
    }
    const bool raised = layout.raisedBottomText && bottom;
    placement.hint = {hintX, target.y - kHintRaise};
    // Raised text sits one picture height above the target; all other text sits 30 px below it.
    placement.text = {textX, raised ? target.y - pictureHeight : target.y + kTextDrop};
    return placement;
}
