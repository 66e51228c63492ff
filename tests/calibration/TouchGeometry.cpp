/*
 * Builds calibration input for frames of known geometry. It gives the 16 grid targets of a screen,
 * a fixed frame, random plausible frames, and the centres each camera's CameraForwardModel reports
 * for every target. Solver tests can then measure their results against the geometry that produced
 * them.
 */
#include "TouchGeometry.h"

#include <cmath>

GridTargets GridTargetsFor(int width, int height) {
    GridTargets grid{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Columns are 7/24 of the width apart after a 1/16 margin, with the left two moved 10
            // px left and the right two 10 px right. On a 1920 width this gives 110, 670, 1250 and
            // 1810.
            const double x = (7.0 * width * c) / 24 + width * 0.0625 + (c < 2 ? -10 : 10);
            // Rows are 5/16 of the height apart after a 1/32 margin, with the top two moved 5 px
            // down and the bottom two 5 px up. On a 1080 height, row 0 is 38.75 and row 3 is
            // 1041.25.
            const double y =
                (double(height) * r) * 5 * 0.0625 + height * 0.03125 + (r < 2 ? 5 : -5);
            // The cast drops the fraction, so those rows become 38 and 1041.
            grid[4 * r + c] = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
        }
    }
    return grid;
}

FrameGeometry KnownFrame() {
    return {1366, 768, 1.0, {Sensor::Left, -3, -4, 1.3, 3}, {Sensor::Right, 1370, -2, -0.7, -2}};
}

FrameGeometry RandomGeometry(std::mt19937& random) {
    std::uniform_int_distribution<int> width(1024, 1920);
    std::uniform_int_distribution<int> height(768, 1080);
    std::uniform_real_distribution<double> outside(1, 8);
    std::uniform_real_distribution<double> offset(-2, 2);
    std::uniform_int_distribution<int> shift(-5, 5);
    std::uniform_real_distribution<double> scale(0.9, 1.1);

    FrameGeometry frame{};
    frame.width = width(random);
    frame.height = height(random);
    frame.scale = scale(random);
    frame.left = {Sensor::Left, -outside(random), -outside(random), offset(random),
                  double(shift(random))};
    frame.right = {Sensor::Right, frame.width + outside(random), -outside(random), offset(random),
                   double(shift(random))};
    return frame;
}

std::optional<CalibrationInput> CalibrationInputFor(const FrameGeometry& frame) {
    CalibrationInput input{};
    input.gridTargets = GridTargetsFor(frame.width, frame.height);
    const CameraForwardModel left(frame.left, frame.scale);
    const CameraForwardModel right(frame.right, frame.scale);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const TargetPoint target = input.gridTargets[4 * r + c];
            input.mirroredGridTargets[4 * r + 3 - c] = target;
            const std::optional<uint16_t> leftCentre = left.RoundedCentre(target.x, target.y);
            const std::optional<uint16_t> rightCentre = right.RoundedCentre(target.x, target.y);
            // If either camera cannot see a single target, the whole input is discarded rather
            // than leaving a centre unset.
            if (!leftCentre || !rightCentre) {
                return std::nullopt;
            }
            input.leftCentres[4 * r + c] = *leftCentre;
            // The Right camera's centres go in mirrored row order, in the same slot as their
            // target in mirroredGridTargets.
            input.rightCentres[4 * r + 3 - c] = *rightCentre;
        }
    }
    return input;
}
