#include "LensTable.h"

namespace {

constexpr int kLastSegment = static_cast<int>(lensTable.size()) - 2;

constexpr double TablePixels(int i) {
    return lensTable[i] * 0.5;
}

// The table segment i (lensTable[i] <= h < lensTable[i + 1]) of every whole half-pixel position
// h inside the table. The table holds whole half pixels, so the segment of a position q in pixels
// is the segment of floor(2q): a lookup instead of a search.
constexpr auto kSegmentOfHalfPixel = [] {
    std::array<uint8_t, lensTable.back()> segment{};
    int i = 0;
    for (int h = lensTable.front(); h < lensTable.back(); ++h) {
        while (lensTable[i + 1] <= h) {
            ++i;
        }
        segment[h] = static_cast<uint8_t>(i);
    }
    return segment;
}();

}  // namespace

double LensAngle(double q) {
    const double first = TablePixels(0);
    const double last = TablePixels(kLastSegment + 1);
    // Written so that a NaN position takes this branch and stays NaN without indexing the table.
    if (!(q >= first)) {
        return (q - first) * kDegreesPerLensStep / (TablePixels(1) - first);
    }
    if (q >= last) {
        const double start = TablePixels(kLastSegment);
        return ((q - start) / (last - start) + kLastSegment) * kDegreesPerLensStep;
    }
    const int i = kSegmentOfHalfPixel[static_cast<int>(q * 2)];
    return ((q - TablePixels(i)) / (TablePixels(i + 1) - TablePixels(i)) + i) * kDegreesPerLensStep;
}

double LensPosition(double angleDegrees) {
    const double steps = angleDegrees / kDegreesPerLensStep;
    int i = kLastSegment;
    if (steps < 0) {
        i = 0;
    } else if (steps < kLastSegment) {
        i = static_cast<int>(steps);
    }
    return TablePixels(i) + (steps - i) * (TablePixels(i + 1) - TablePixels(i));
}
