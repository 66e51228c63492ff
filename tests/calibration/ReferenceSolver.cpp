/*
 * Step-by-step forms of the lens angle lookup, the per-sensor fit and the full calibration search,
 * which the product code must match bit for bit. SolveCalibration tries scales 0.5 to 2.0, and
 * FitSensor scans pixel shifts and angle offsets for each sensor, turning every centre into an
 * angle with LensAngle. The scale whose triangulated grid lies closest to the targets is kept. The
 * 16 grid points and nine cell corrections are then derived from it.
 */
#include "ReferenceSolver.h"

#include <cmath>

#include "CellCorrection.h"
#include "LensTable.h"
#include "Triangulate.h"

namespace reference {

namespace {

// Table entries are in half pixels, so t gives pixels.
double t(int i) {
    return lensTable[i] * 0.5;
}

// The int16_t range; a wider word would wrap when cast for storage.
bool FitsStoredPosition(double word) {
    return word >= -32768 && word <= 32767;
}

}  // namespace

double LensAngle(double q) {
    if (t(0) <= q && q < t(96)) {
        for (int i = 0; i < 96; ++i) {
            if (t(i) <= q && q < t(i + 1)) {
                return ((q - t(i)) / (t(i + 1) - t(i)) + i) * kDegreesPerLensStep;
            }
        }
    }
    if (q < t(0)) {
        return (q - t(0)) * kDegreesPerLensStep / (t(1) - t(0));
    }
    // Also reached for q = t(96), which gives exactly 96 steps, and for NaN, which fails both
    // earlier tests.
    return ((q - t(95)) / (t(96) - t(95)) + 95) * kDegreesPerLensStep;
}

// Only shifts that keep target 12's centre at or above t(0) and target 3's below t(96) are tried,
// each capped at 100. The shift applied is s - low, running from -low to +high. For example, c[12]
// = 0 and c[3] = 1279 give low = -5 and high = -8, so the loop never runs and no fit results.
std::optional<SensorFit> FitSensor(Sensor sensor, const SensorCentres& c,
                                   const GridTargets& targets, float p) {
    std::array<float, 16> X;
    std::array<float, 16> Y;
    for (int k = 0; k < 16; ++k) {
        X[k] = static_cast<float>(targets[k].x) * p;
        Y[k] = static_cast<float>(targets[k].y);
    }
    float low = (c[12] >> 1) - t(0);
    low = low < 100 ? std::trunc(low) : 100;
    float high = t(96) - (c[3] >> 1) - 1;
    high = high < 100 ? std::trunc(high) : 100;

    float best = 1e9f;
    std::optional<SensorFit> winner;
    for (int s = 0; s <= low + high; ++s) {
        std::array<double, 16> a;
        for (int k = 0; k < 16; ++k) {
            a[k] = LensAngle(c[k] * 0.5 + s - low);
        }
        // Angle offsets from -5 to +5 degrees in 0.1 steps.
        for (int j = 0; j <= 100; ++j) {
            const double o = j / 10.0 - 5;
            std::array<double, 16> m;
            std::array<double, 16> b;
            for (int k = 0; k < 16; ++k) {
                const double theta = a[k] + o;
                const double phi = sensor == Sensor::Left ? 90 - theta : theta + 90;
                m[k] = std::tan(phi * kPi / 180);
                b[k] = Y[k] - X[k] * m[k];
            }
            // Four pairs of target lines are crossed, and a true camera makes all four crossings
            // meet. Parallel lines give infinities or NaN, and such a spread never passes e <
            // best, so all-parallel rays yield no fit.
            const double x1 = (b[12] - b[3]) / (m[3] - m[12]);
            const double y1 = x1 * m[3] + b[3];
            const double x2 = (b[9] - b[15]) / (m[15] - m[9]);
            const double y2 = x2 * m[9] + b[9];
            const double x3 = (b[2] - b[8]) / (m[8] - m[2]);
            const double y3 = x3 * m[2] + b[2];
            const double x4 = (b[1] - b[4]) / (m[4] - m[1]);
            const double y4 = x4 * m[1] + b[1];
            const float px[4] = {float(x1), float(x2), float(x3), float(x4)};
            const float py[4] = {float(y1), float(y2), float(y3), float(y4)};
            const float mx = (px[0] + px[1] + px[2] + px[3]) / 4;
            const float my = (py[0] + py[1] + py[2] + py[3]) / 4;
            float ex = 0;
            float ey = 0;
            for (int i = 0; i < 4; ++i) {
                ex += std::fabs(mx - px[i]);
                ey += std::fabs(my - py[i]);
            }
            const float e = ex + ey;
            // The strict < keeps the earliest shift and offset among equal spreads.
            if (e < best) {
                best = e;
                winner = SensorFit{mx, my, float(o), static_cast<int16_t>(s - low)};
            }
        }
    }
    return winner;
}

SolveOutcome SolveCalibration(SensorModel& model, const SensorCentres& cL, const SensorCentres& cR,
                              const GridTargets& grid, const GridTargets& mirrored) {
    model = SensorModel();
    bool kept = false;
    double bestE = 0;
    float keptP = 0;
    SensorFit keptL{};
    SensorFit keptR{};
    int16_t keptWords[4] = {};
    for (int n = 0; n <= 150; ++n) {
        const float p = static_cast<float>(n) / 100.0f + 0.5f;
        const std::optional<SensorFit> fitL = reference::FitSensor(Sensor::Left, cL, grid, p);
        const std::optional<SensorFit> fitR = reference::FitSensor(Sensor::Right, cR, mirrored, p);
        if (!fitL || !fitR) {
            continue;
        }
        // Positions are stored in 1/16 px, truncated toward zero; a scale whose positions overflow
        // 16 bits is skipped.
        const double words[4] = {std::trunc(fitL->x * 16.0), std::trunc(fitL->y * 16.0),
                                 std::trunc(fitR->x * 16.0), std::trunc(fitR->y * 16.0)};
        if (!FitsStoredPosition(words[0]) || !FitsStoredPosition(words[1]) ||
            !FitsStoredPosition(words[2]) || !FitsStoredPosition(words[3])) {
            continue;
        }
        model.SetCameraPosition(Sensor::Left, int16_t(words[0]), int16_t(words[1]));
        model.SetCameraPosition(Sensor::Right, int16_t(words[2]), int16_t(words[3]));
        model.SetPixelShift(Sensor::Left, fitL->pixelShift);
        model.SetPixelShift(Sensor::Right, fitR->pixelShift);
        double e = 0;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                // Right centres are paired in mirrored column order, 4r + 3 - c: for example, left
                // 5 pairs with right 6.
                const ScreenPoint pt = Triangulate(model, cL[4 * r + c], cR[4 * r + 3 - c], p,
                                                   fitL->angleOffset, fitR->angleOffset);
                e += std::fabs(double(pt.x) - grid[4 * r + c].x) +
                     std::fabs(double(pt.y) - grid[4 * r + c].y);
            }
        }
        // The <= lets a later scale with an equal error win. Only the scale is stored here,
        // because positions and shifts are overwritten for every scale tried; the kept ones are
        // written back after the loop.
        if (!kept || e <= bestE) {
            kept = true;
            bestE = e;
            keptP = p;
            keptL = *fitL;
            keptR = *fitR;
            for (int i = 0; i < 4; ++i) {
                keptWords[i] = int16_t(words[i]);
            }
            model.SetScale(int32_t(std::trunc(p * 1024)));
        }
    }
    if (!kept) {
        model = SensorModel();
        return SolveOutcome::NoUsableScale;
    }

    model.SetCameraPosition(Sensor::Left, keptWords[0], keptWords[1]);
    model.SetCameraPosition(Sensor::Right, keptWords[2], keptWords[3]);
    // Offsets are stored in 1/1024 degree, truncated: 1.37 becomes 1402.
    model.SetAngleOffset(Sensor::Left, int16_t(std::trunc(keptL.angleOffset * 1024)));
    model.SetAngleOffset(Sensor::Right, int16_t(std::trunc(keptR.angleOffset * 1024)));
    model.SetPixelShift(Sensor::Left, keptL.pixelShift);
    model.SetPixelShift(Sensor::Right, keptR.pixelShift);

    for (int k = 0; k < 16; ++k) {
        const ScreenPoint pt = Triangulate(model, cL[k], cR[4 * (k / 4) + 3 - k % 4], keptP,
                                           keptL.angleOffset, keptR.angleOffset);
        // Grid points are truncated and clamped to the int16_t range.
        const double x = std::fmin(std::fmax(std::trunc(pt.x), -32768.0), 32767.0);
        const double y = std::fmin(std::fmax(std::trunc(pt.y), -32768.0), 32767.0);
        model.SetGridPoint(k, {int32_t(x), int32_t(y)});
    }

    // Cell i starts at grid point 4 * (i / 3) + i % 3, and its corners add 0, 1, 4 and 5: cell 4
    // uses points 5, 6, 9 and 10.
    constexpr int kCornerSteps[4] = {0, 1, 4, 5};
    for (int i = 0; i < 9; ++i) {
        CellCorners measured;
        CellCorners truth;
        for (int corner = 0; corner < 4; ++corner) {
            const int k = 4 * (i / 3) + i % 3 + kCornerSteps[corner];
            measured[corner] = model.GridPoint(k);
            truth[corner] = grid[k];
        }
        model.SetCellCorrection(i, CellCorrection(measured, truth).value_or(kIdentityCorrection));
    }
    return SolveOutcome::Solved;
}

}  // namespace reference
