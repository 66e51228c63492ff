#include "ModelRefinement.h"

#include <QDebug>
#include <cmath>
#include <optional>
#include <utility>

#include "CameraForwardModel.h"
#include "CellCorrection.h"
#include "Triangulate.h"

namespace {

// The model stores the scale in 1/1024 steps. The refinement tries stored scales around the
// solved one: coarse steps of about a hundredth up to a fifth either way, then every step
// around the best coarse one, within the scales the search itself tries (0.5 to 2).
constexpr int kScaleUnit = 1024;
constexpr int kCoarseStride = 10;
constexpr int kCoarseSteps = 20;
constexpr int kLowestScale = 512;
constexpr int kHighestScale = 2048;

// What a model that is right may still leave between a reported centre and its own: the sensor
// reports whole half pixels (half a half pixel), the stored fields have their own units (1/16
// pixel, 1/1024 degree), and a finger on a target may sit a pixel beside it.
constexpr double kRoundingAllowance = 0.75;  // half pixels
constexpr double kPlacementAllowance = 1;    // screen pixels

// A fit varies a camera's values by number: x, y, angle offset, pixel shift. The derivatives
// are taken numerically, with steps far below what moves a touch and far above the rounding
// of a double.
constexpr int kCameraValues = 4;
constexpr int kValuesWithoutShift = 3;
constexpr std::array<double, kCameraValues> kDerivativeStep{1e-3, 1e-3, 1e-5, 1e-3};
constexpr int kMaxIterations = 100;
constexpr double kMaxDamping = 1e9;
// A step that lowers the misfit by less than this part of it ends the fit.
constexpr double kSettled = 1e-10;

// What one camera reported: its centres in its own order, each with the target it belongs to.
struct CameraData {
    Sensor sensor;
    const SensorCentres& centres;
    const GridTargets& targets;
};
using BothCameras = std::array<CameraData, 2>;
using Placements = std::array<CameraPlacement, 2>;
using Residuals = std::array<double, kGridPointCount>;

using Matrix = std::array<std::array<double, kCameraValues>, kCameraValues>;
using Vector = std::array<double, kCameraValues>;

double& Value(CameraPlacement& camera, int value) {
    switch (value) {
        case 0:
            return camera.x;
        case 1:
            return camera.y;
        case 2:
            return camera.angleOffset;
        default:
            return camera.pixelShift;
    }
}

// The reported centres' differences from those the camera would report for the targets.
Residuals CameraResiduals(const CameraPlacement& camera, double scale, const CameraData& data) {
    const CameraForwardModel model(camera, scale);
    Residuals residuals{};
    for (int k = 0; k < kGridPointCount; ++k) {
        residuals[k] = model.Centre(data.targets[k].x, data.targets[k].y) - data.centres[k];
    }
    return residuals;
}

double SumOfSquares(const Residuals& residuals) {
    double sum = 0;
    for (double residual : residuals) {
        sum += residual * residual;
    }
    return sum;
}

// Solves the first n rows and columns of a x = b in place in b, by Gaussian elimination with
// partial pivoting. False when a pivot is zero or not finite.
bool SolveInPlace(Matrix a, Vector& b, int n) {
    for (int column = 0; column < n; ++column) {
        int pivot = column;
        for (int row = column + 1; row < n; ++row) {
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) {
                pivot = row;
            }
        }
        if (!std::isfinite(a[pivot][column]) || a[pivot][column] == 0) {
            return false;
        }
        std::swap(a[column], a[pivot]);
        std::swap(b[column], b[pivot]);
        for (int row = column + 1; row < n; ++row) {
            const double factor = a[row][column] / a[column][column];
            for (int c = column; c < n; ++c) {
                a[row][c] -= factor * a[column][c];
            }
            b[row] -= factor * b[column];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        for (int c = row + 1; c < n; ++c) {
            b[row] -= a[row][c] * b[c];
        }
        b[row] /= a[row][row];
    }
    return true;
}

// Levenberg-Marquardt over the camera's first freeValues values with the scale fixed, from the
// camera given: ends when a step no longer lowers the misfit by a noticeable part. A camera
// whose misfit is not finite stays as it is.
CameraPlacement FitCamera(CameraPlacement camera, double scale, const CameraData& data,
                          int freeValues) {
    Residuals residuals = CameraResiduals(camera, scale, data);
    double misfit = SumOfSquares(residuals);
    double damping = 1e-3;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        std::array<Residuals, kCameraValues> slopes{};
        for (int i = 0; i < freeValues; ++i) {
            CameraPlacement moved = camera;
            Value(moved, i) += kDerivativeStep[i];
            const Residuals at = CameraResiduals(moved, scale, data);
            for (int k = 0; k < kGridPointCount; ++k) {
                slopes[i][k] = (at[k] - residuals[k]) / kDerivativeStep[i];
            }
        }
        Matrix normal{};
        Vector downhill{};
        for (int i = 0; i < freeValues; ++i) {
            for (int k = 0; k < kGridPointCount; ++k) {
                downhill[i] -= slopes[i][k] * residuals[k];
                for (int j = 0; j < freeValues; ++j) {
                    normal[i][j] += slopes[i][k] * slopes[j][k];
                }
            }
        }
        bool lowered = false;
        while (!lowered && damping < kMaxDamping) {
            Matrix damped = normal;
            Vector step = downhill;
            for (int i = 0; i < freeValues; ++i) {
                damped[i][i] *= 1 + damping;
            }
            CameraPlacement next = camera;
            if (SolveInPlace(damped, step, freeValues)) {
                for (int i = 0; i < freeValues; ++i) {
                    Value(next, i) += step[i];
                }
            }
            const Residuals nextResiduals = CameraResiduals(next, scale, data);
            const double nextMisfit = SumOfSquares(nextResiduals);
            if (nextMisfit < misfit) {
                if (misfit - nextMisfit <= kSettled * misfit) {
                    return next;
                }
                camera = next;
                residuals = nextResiduals;
                misfit = nextMisfit;
                damping *= 0.3;
                lowered = true;
            } else {
                damping *= 10;
            }
        }
        if (!lowered) {
            break;
        }
    }
    return camera;
}

// The camera with a whole pixel shift, the neighbour of its free shift that fits better, and
// its other values fitted again for it.
CameraPlacement FitWholeShift(const CameraPlacement& free, double scale, const CameraData& data) {
    std::optional<CameraPlacement> best;
    double bestMisfit = 0;
    for (double shift : {std::floor(free.pixelShift), std::ceil(free.pixelShift)}) {
        CameraPlacement camera = free;
        camera.pixelShift = shift;
        camera = FitCamera(camera, scale, data, kValuesWithoutShift);
        const double misfit = SumOfSquares(CameraResiduals(camera, scale, data));
        if (!best || misfit < bestMisfit) {
            best = camera;
            bestMisfit = misfit;
        }
    }
    return *best;
}

// Both cameras fitted for one stored scale.
struct ScaleFit {
    int scale;  // times 1024
    // Pixel shifts not whole: where the fits of the next scale start.
    Placements free;
    // Pixel shifts whole, as the model would store them.
    Placements whole;
    double misfit;
};

ScaleFit FitAtScale(int scale, const Placements& start, const BothCameras& data) {
    ScaleFit fit{scale, start, start, 0};
    const double p = double(scale) / kScaleUnit;
    for (int i = 0; i < 2; ++i) {
        fit.free[i] = FitCamera(start[i], p, data[i], kCameraValues);
        fit.whole[i] = FitWholeShift(fit.free[i], p, data[i]);
        fit.misfit += SumOfSquares(CameraResiduals(fit.whole[i], p, data[i]));
    }
    return fit;
}

bool ScaleInRange(int scale) {
    return scale >= kLowestScale && scale <= kHighestScale;
}

// The stored scale whose fit has the smallest misfit. The misfit along the scales is not smooth
// enough for a fit of the scale itself: the pixel shifts and angle offsets move a long way with
// it, and the lens table bends at every degree. Each scale's fit starts from its neighbour's.
ScaleFit BestScale(int solvedScale, const Placements& solved, const BothCameras& data) {
    const ScaleFit first = FitAtScale(solvedScale, solved, data);
    ScaleFit best = first;
    const auto consider = [&best](const ScaleFit& fit) {
        if (fit.misfit < best.misfit || std::isnan(best.misfit)) {
            best = fit;
        }
    };
    for (int direction : {-1, 1}) {
        ScaleFit previous = first;
        for (int step = 1; step <= kCoarseSteps; ++step) {
            const int scale = solvedScale + direction * step * kCoarseStride;
            if (!ScaleInRange(scale)) {
                break;
            }
            previous = FitAtScale(scale, previous.free, data);
            consider(previous);
        }
    }
    const ScaleFit coarse = best;
    for (int scale = coarse.scale - kCoarseStride + 1; scale < coarse.scale + kCoarseStride;
         ++scale) {
        if (scale != coarse.scale && ScaleInRange(scale)) {
            consider(FitAtScale(scale, coarse.free, data));
        }
    }
    return best;
}

// The cameras as a model's stored fields give them; none without a positive scale.
std::optional<Placements> CamerasOf(const SensorModel& model) {
    const double scale = double(model.Scale()) / kScaleUnit;
    if (!(scale > 0)) {
        return std::nullopt;
    }
    const auto camera = [&](Sensor sensor) {
        return CameraPlacement{sensor, model.CameraX(sensor) / 16.0 / scale,
                               model.CameraY(sensor) / 16.0, model.AngleOffset(sensor) / 1024.0,
                               double(model.PixelShift(sensor))};
    };
    return Placements{camera(Sensor::Left), camera(Sensor::Right)};
}

// The residuals of both cameras of a model; none without a positive scale.
std::optional<std::array<Residuals, 2>> ModelResiduals(const SensorModel& model,
                                                       const BothCameras& data) {
    const std::optional<Placements> cameras = CamerasOf(model);
    if (!cameras) {
        return std::nullopt;
    }
    const double scale = double(model.Scale()) / kScaleUnit;
    return std::array<Residuals, 2>{CameraResiduals((*cameras)[0], scale, data[0]),
                                    CameraResiduals((*cameras)[1], scale, data[1])};
}

// Whether the model explains every centre: each lies within the allowances of where the model
// puts it, the allowance for placement being how far the centre moves when the target moves a
// pixel across and a pixel down.
bool ExplainsCentres(const SensorModel& model, const BothCameras& data) {
    const std::optional<Placements> cameras = CamerasOf(model);
    if (!cameras) {
        return false;
    }
    const double scale = double(model.Scale()) / kScaleUnit;
    for (int i = 0; i < 2; ++i) {
        const CameraForwardModel camera((*cameras)[i], scale);
        for (int k = 0; k < kGridPointCount; ++k) {
            const double x = data[i].targets[k].x;
            const double y = data[i].targets[k].y;
            const double centre = camera.Centre(x, y);
            const double placement = std::fabs(camera.Centre(x + kPlacementAllowance, y) - centre) +
                                     std::fabs(camera.Centre(x, y + kPlacementAllowance) - centre);
            if (!(std::fabs(centre - data[i].centres[k]) <= kRoundingAllowance + placement)) {
                return false;
            }
        }
    }
    return true;
}

std::optional<int16_t> Stored16(double value) {
    const double whole = std::round(value);
    if (!(whole >= INT16_MIN && whole <= INT16_MAX)) {
        return std::nullopt;
    }
    return static_cast<int16_t>(whole);
}

// The model of a fit, each value rounded to its field's unit; none when a value does not fit
// its field.
std::optional<SensorModel> ModelOf(const ScaleFit& fit, const BothCameras& data,
                                   const GridTargets& gridTargets) {
    SensorModel model;
    model.SetScale(fit.scale);
    const double scale = double(fit.scale) / kScaleUnit;
    for (const CameraPlacement& camera : fit.whole) {
        const std::optional<int16_t> x = Stored16(camera.x * scale * 16);
        const std::optional<int16_t> y = Stored16(camera.y * 16);
        const std::optional<int16_t> offset = Stored16(camera.angleOffset * 1024);
        const std::optional<int16_t> shift = Stored16(camera.pixelShift);
        if (!x || !y || !offset || !shift) {
            return std::nullopt;
        }
        model.SetCameraPosition(camera.sensor, *x, *y);
        model.SetAngleOffset(camera.sensor, *offset);
        model.SetPixelShift(camera.sensor, *shift);
    }
    const double leftOffset = model.AngleOffset(Sensor::Left) / 1024.0;
    const double rightOffset = model.AngleOffset(Sensor::Right) / 1024.0;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            model.SetTriangulatedGridPoint(4 * r + c, Triangulate(model, data[0].centres[4 * r + c],
                                                                  data[1].centres[4 * r + 3 - c],
                                                                  scale, leftOffset, rightOffset));
        }
    }
    // A correction fitted to centres that the model already explains would only carry their
    // rounding, the finger's placement and the grid points' truncation to whole pixels into
    // every touch of the cell.
    if (ExplainsCentres(model, data)) {
        for (int cell = 0; cell < SensorModel::kCellCount; ++cell) {
            model.SetCellCorrection(cell, kIdentityCorrection);
        }
    } else {
        WriteCellCorrections(model, gridTargets);
    }
    return model;
}

BothCameras CamerasData(const SensorCentres& leftCentres, const SensorCentres& rightCentres,
                        const GridTargets& gridTargets, const GridTargets& mirroredGridTargets) {
    return {{{Sensor::Left, leftCentres, gridTargets},
             {Sensor::Right, rightCentres, mirroredGridTargets}}};
}

double Misfit(const SensorModel& model, const BothCameras& data) {
    const std::optional<std::array<Residuals, 2>> residuals = ModelResiduals(model, data);
    if (!residuals) {
        return NAN;
    }
    return SumOfSquares((*residuals)[0]) + SumOfSquares((*residuals)[1]);
}

}  // namespace

ModelRefinement::ModelRefinement(const SensorCentres& leftCentres,
                                 const SensorCentres& rightCentres, const GridTargets& gridTargets,
                                 const GridTargets& mirroredGridTargets)
    : leftCentres_(leftCentres),
      rightCentres_(rightCentres),
      gridTargets_(gridTargets),
      mirroredGridTargets_(mirroredGridTargets) {}

bool ModelRefinement::Refine(SensorModel& model) const {
    const BothCameras data =
        CamerasData(leftCentres_, rightCentres_, gridTargets_, mirroredGridTargets_);
    const std::optional<Placements> solved = CamerasOf(model);
    if (!solved) {
        return false;
    }
    const ScaleFit fit = BestScale(model.Scale(), *solved, data);
    const std::optional<SensorModel> refined = ModelOf(fit, data, gridTargets_);
    const double before = ::Misfit(model, data);
    const double after = refined ? ::Misfit(*refined, data) : NAN;
    qDebug().nospace() << "ModelRefinement: centre misfit " << before << " (solved), " << after
                       << " (refined, p = " << fit.scale << "/1024)";
    if (!(after < before)) {
        return false;
    }
    model = *refined;
    return true;
}

double ModelRefinement::Misfit(const SensorModel& model) const {
    return ::Misfit(model,
                    CamerasData(leftCentres_, rightCentres_, gridTargets_, mirroredGridTargets_));
}
