/*
 * Places the four corner targets and turns each camera's corner samples into its column range. An
 * object is picked by its centre in half pixels; EndColumn and StartColumn halve its edge to a
 * pixel column and clamp it.
 */
#include "BoundaryLayout.h"

#include <algorithm>

namespace {

constexpr int kLastColumn = 639;
constexpr int kLowestEnd = 540;
constexpr int kHighestStart = 100;
// Objects at the line's end do not count as the leftmost.
constexpr int kBeyondLine = 1278;
constexpr int kHintGap = 10;

enum Corner { TopLeft = 0, BottomLeft = 1, TopRight = 2, BottomRight = 3 };

// The object with the smallest centre below the line's end; the earlier one on a tie.
const BlobSpan* Leftmost(const SensorCapture& record) {
    const BlobSpan* chosen = nullptr;
    int best = kBeyondLine;
    for (int k = 0; k < std::min<int>(record.count, kMaxObjects); ++k) {
        if (record.blobs[k].centre < best) {
            best = record.blobs[k].centre;
            chosen = &record.blobs[k];
        }
    }
    return chosen;
}

// The object with the largest centre above 0; the earlier one on a tie.
const BlobSpan* Rightmost(const SensorCapture& record) {
    const BlobSpan* chosen = nullptr;
    int best = 0;
    for (int k = 0; k < std::min<int>(record.count, kMaxObjects); ++k) {
        if (record.blobs[k].centre > best) {
            best = record.blobs[k].centre;
            chosen = &record.blobs[k];
        }
    }
    return chosen;
}

std::uint16_t EndColumn(const SensorCapture& record) {
    const BlobSpan* object = Leftmost(record);
    // A right edge of 1150 gives 575; 1000 gives 500, which is raised to 540; no object gives 639.
    return object == nullptr ? kLastColumn : std::max(object->right >> 1, kLowestEnd);
}

std::uint16_t StartColumn(const SensorCapture& record) {
    const BlobSpan* object = Rightmost(record);
    // A left edge of 150 gives 75; 300 gives 150, which is lowered to 100; no object gives 0.
    return object == nullptr ? 0 : std::min(object->left >> 1, kHighestStart);
}

}  // namespace

std::array<TargetPoint, kBoundaryTargetCount> BoundaryTargets(int width, int height) {
    const int sx = int(0.15 * width);
    const int sy = int(0.15 * height);
    const int left = int(0.033 * height + sx + 2);
    const int right = int(width - 0.033 * height - 18 - sx);
    const int top = int(0.04 * height + sy + 2);
    const int bottom = int(height - 0.033 * height - 18 - sy);
    // For 1920 by 1080 the corners are at x 325 or 1578 and y 207 or 864; the 18 keeps each
    // 15-pixel square 3 pixels clear of the far band.
    return {{{left, top}, {left, bottom}, {right, top}, {right, bottom}}};
}

HintPlacement PlaceBoundaryHint(int index, TargetPoint target, int pictureWidth,
                                int pictureHeight) {
    const bool leftSide = index == TopLeft || index == BottomLeft;
    const bool top = index == TopLeft || index == TopRight;
    // Left-side hints go to the right of the target, and right-side ones end 10 pixels before it.
    // The second point lies one picture height below the first for top targets and above it for
    // bottom ones.
    const int x = leftSide ? target.x + pictureHeight : target.x - pictureWidth - kHintGap;
    return {
        leftSide, {x, target.y}, {x, top ? target.y + pictureHeight : target.y - pictureHeight}};
}

BoundaryColumns ComputeBoundary(const Captures& left, const Captures& right) {
    BoundaryColumns columns;
    // Indices follow BoundaryTargets' order, so each camera's range uses only two of the four
    // samples.
    columns.right.end = EndColumn(right[TopLeft]);
    columns.left.start = StartColumn(left[BottomLeft]);
    columns.left.end = EndColumn(left[TopRight]);
    columns.right.start = StartColumn(right[BottomRight]);
    return columns;
}
