/*
 * Checks target placement on a 1920 x 1080 screen against fixed pixel coordinates. It covers each
 * layout's targets in capture order, the 16-point grid in row order and mirrored, the hint picture
 * and text beside a target, and the four boundary targets with their hints.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BoundaryLayout.h"
#include "TargetLayouts.h"

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

// Field-by-field equality, so that EXPECT_TRUE can compare TargetPoint values; the failure
// messages print x and y by hand.
bool operator==(TargetPoint a, TargetPoint b) {
    return a.x == b.x && a.y == b.y;
}

// The columns and rows each layout puts on a 1920 x 1080 screen, worked out from the screen
// fractions of each layout.
struct LayoutCase {
    int points;
    std::vector<int> xs;
    std::vector<int> ys;
};
// For each point count, the distinct column x values and row y values. The 16-point case uses the
// same columns and rows as the grid checked below.
const LayoutCase kLayoutCases[] = {
    {4, {145, 1775}, {73, 1006}},
    {6, {192, 960, 1728}, {135, 945}},
    {9, {192, 960, 1728}, {135, 540, 945}},
    {12, {137, 685, 1234, 1782}, {72, 540, 1008}},
    {16, {110, 670, 1250, 1810}, {38, 376, 703, 1041}},
    {20, {120, 540, 960, 1380, 1800}, {33, 371, 708, 1046}},
    {25, {120, 540, 960, 1380, 1800}, {33, 286, 540, 793, 1046}},
};

TEST(TargetLayouts, EveryLayoutInCaptureOrderColumnByColumn) {
    for (const LayoutCase& c : kLayoutCases) {
        const TargetLayout* layout = LayoutFor(c.points);
        ASSERT_NE(layout, nullptr) << c.points;
        const std::vector<TargetPoint> targets = CaptureOrderTargets(*layout, kW, kH);
        ASSERT_EQ(targets.size(), std::size_t(c.points));
        const int rows = int(c.ys.size());
        // Capture order walks column by column: index i sits in column i / rows and row i % rows.
        // With 16 points and 4 rows, index 5 is column 1, row 1, at (670, 376).
        for (int i = 0; i < c.points; ++i) {
            EXPECT_TRUE(targets[i] == (TargetPoint{c.xs[i / rows], c.ys[i % rows]}))
                << c.points << " points, index " << i << ": " << targets[i].x << ", "
                << targets[i].y;
        }
    }
}

TEST(TargetLayouts, GridInRowOrderAndMirrored) {
    const GridTargets grid = RowOrderGrid(kW, kH);
    const GridTargets mirrored = MirroredRows(grid);
    const int xs[] = {110, 670, 1250, 1810};
    const int ys[] = {38, 376, 703, 1041};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_TRUE(grid[4 * r + c] == (TargetPoint{xs[c], ys[r]})) << r << " " << c;
            // Mirroring reverses the columns inside each row, so mirrored[4r + c] holds column 3 -
            // c; the rows keep their order.
            EXPECT_TRUE(mirrored[4 * r + c] == (TargetPoint{xs[3 - c], ys[r]})) << r << " " << c;
        }
    }
}

// The hint beside a target, with 60 x 30 pictures.
struct HintCase {
    const char* what;
    int points;
    int index;
    bool leftPicture;
    TargetPoint hint;
    TargetPoint text;
};
// Read against the first case: target (110, 38) gets its hint 35 px right and 5 px up, at (145,
// 33), and its text 35 px below the hint. For the bottom target (110, 1041) the text moves 25 px
// above the hint instead, to 1011.
const HintCase kHintCases[] = {
    {"16: first column, right of the target", 16, 0, true, {145, 33}, {145, 68}},
    {"16: bottom of the first column, text raised", 16, 3, true, {145, 1036}, {145, 1011}},
    {"16: ninth target, left of it at 35", 16, 8, false, {1155, 33}, {1155, 68}},
    {"16: index 11, text raised and 50 off", 16, 11, false, {1155, 1036}, {1140, 1011}},
    {"16: last column at 50", 16, 12, false, {1700, 33}, {1700, 68}},
    {"25: bottom of the first column", 25, 4, true, {155, 1041}, {155, 1016}},
    {"25: last column, bottom", 25, 24, false, {1690, 1041}, {1690, 1016}},
    {"4: top-right corner", 4, 2, false, {1680, 68}, {1680, 103}},
    {"6: middle column still right of it", 6, 3, true, {995, 940}, {995, 975}},
    {"12: last column at 35, never raised", 12, 11, false, {1687, 1003}, {1687, 1038}},
};

TEST(TargetLayouts, HintPlacements) {
    for (const HintCase& c : kHintCases) {
        const TargetLayout& layout = *LayoutFor(c.points);
        const TargetPoint target = CaptureOrderTargets(layout, kW, kH)[c.index];
        // 60 and 30 are the picture's width and height as PlaceHint receives them.
        const HintPlacement placement = PlaceHint(layout, c.index, target, 60, 30);
        EXPECT_EQ(placement.leftPicture, c.leftPicture) << c.what;
        EXPECT_TRUE(placement.hint == c.hint)
            << c.what << ": hint " << placement.hint.x << ", " << placement.hint.y;
        EXPECT_TRUE(placement.text == c.text)
            << c.what << ": text " << placement.text.x << ", " << placement.text.y;
    }
}

TEST(BoundaryLayout, TargetsAndHints) {
    const auto targets = BoundaryTargets(kW, kH);
    // Boundary targets come in the order top-left, bottom-left, top-right, bottom-right. Their
    // hints sit 30 px right of the left targets and 70 px left of the right ones, with the text 30
    // px below the top hints and 30 px above the bottom ones.
    const TargetPoint expected[] = {{325, 207}, {325, 864}, {1578, 207}, {1578, 864}};
    const HintCase hints[] = {
        {"top-left", 0, 0, true, {355, 207}, {355, 237}},
        {"bottom-left", 0, 1, true, {355, 864}, {355, 834}},
        {"top-right", 0, 2, false, {1508, 207}, {1508, 237}},
        {"bottom-right", 0, 3, false, {1508, 864}, {1508, 834}},
    };
    for (int i = 0; i < kBoundaryTargetCount; ++i) {
        EXPECT_TRUE(targets[i] == expected[i]) << i << ": " << targets[i].x << ", " << targets[i].y;
        const HintPlacement placement = PlaceBoundaryHint(i, targets[i], 60, 30);
        EXPECT_EQ(placement.leftPicture, hints[i].leftPicture) << hints[i].what;
        EXPECT_TRUE(placement.hint == hints[i].hint) << hints[i].what;
        EXPECT_TRUE(placement.text == hints[i].text) << hints[i].what;
    }
}

}  // namespace
