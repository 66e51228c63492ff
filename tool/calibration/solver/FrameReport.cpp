/*
 * Works out the frame's report for a touch from the stored model. The two centres are triangulated
 * with the model's scale and angle offsets divided by 1024. The crossing is then mapped through
 * the projective formula using the cell's correction words divided by 2^20. The cell is found by
 * comparing the crossing with the mean lines of the stored grid points.
 */
#include "FrameReport.h"

#include <cmath>
#include <limits>

#include "Triangulate.h"

namespace {

constexpr int kGridSide = 4;
constexpr int kCellSide = kGridSide - 1;
constexpr double kScaleUnit = 1024;          // scale and angle offsets are stored times 1024
constexpr double kCorrectionUnit = 1 << 20;  // cell corrections are stored times 2^20

}  // namespace

FrameReport::FrameReport(const SensorModel& model) : model_(model) {}

bool FrameReport::usable() const {
    return model_.Scale() > 0;
}

std::optional<ScreenPoint> FrameReport::pointFor(double leftCentre, double rightCentre) const {
    if (!usable()) {
        return std::nullopt;
    }
    const ScreenPoint crossing =
        Triangulate(model_, leftCentre, rightCentre, model_.Scale() / kScaleUnit,
                    model_.AngleOffset(Sensor::Left) / kScaleUnit,
                    model_.AngleOffset(Sensor::Right) / kScaleUnit);
    if (crossing.x == kNoIntersection.x && crossing.y == kNoIntersection.y) {
        return std::nullopt;
    }
    const double u = crossing.x;
    const double v = crossing.y;
    const SensorModel::CellWords words = model_.CellCorrection(cellOf(u, v));
    double h[8];
    for (int i = 0; i < 8; ++i) {
        h[i] = words[i] / kCorrectionUnit;
    }
    // With kIdentityCorrection, h6 = h7 = 0 makes the denominator 1, and h0 = h4 = 1 gives x = u
    // and y = v.
    const double denominator = h[6] * u + h[7] * v + 1;
    const double x = (h[0] * u + h[1] * v + h[2]) / denominator;
    const double y = (h[3] * u + h[4] * v + h[5]) / denominator;
    constexpr double kLargestFloat = std::numeric_limits<float>::max();
    // A zero denominator gives an infinity or NaN; both fail this test and yield none.
    if (!(std::fabs(x) <= kLargestFloat) || !(std::fabs(y) <= kLargestFloat)) {
        return std::nullopt;
    }
    return ScreenPoint{static_cast<float>(x), static_cast<float>(y)};
}

double FrameReport::columnLine(int column) const {
    double sum = 0;
    for (int row = 0; row < kGridSide; ++row) {
        sum += model_.GridPoint(kGridSide * row + column).x;
    }
    return sum / kGridSide;
}

double FrameReport::rowLine(int row) const {
    double sum = 0;
    for (int column = 0; column < kGridSide; ++column) {
        sum += model_.GridPoint(kGridSide * row + column).y;
    }
    return sum / kGridSide;
}

// Past each inner line the point lies one cell further.
int FrameReport::cellOf(double x, double y) const {
    int column = 0;
    int row = 0;
    for (int inner = 1; inner < kGridSide - 1; ++inner) {
        column += x >= columnLine(inner) ? 1 : 0;
        row += y >= rowLine(inner) ? 1 : 0;
    }
    return kCellSide * row + column;
}
