#include "SolveCalibration.h"

#include <QDebug>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "CellCorrection.h"
#include "SensorFitSearch.h"
#include "Triangulate.h"

namespace {

constexpr int kScaleCount = 151;

// p = n / 100 + 0.5 for n = 0 to 150, in single precision.
std::vector<float> CandidateScales() {
    std::vector<float> scales(kScaleCount);
    for (int n = 0; n < kScaleCount; ++n) {
        scales[n] = static_cast<float>(n) / 100.0f + 0.5f;
    }
    return scales;
}

struct ScaleFits {
    std::vector<std::optional<SensorFit>> left;
    std::vector<std::optional<SensorFit>> right;
};

// Fits both cameras for every scale. A second thread searches the first half of each camera's
// candidate shifts, this thread the second half; joining the halves in order gives what one
// search would give, whatever the threads' timing.
ScaleFits FitAllScales(const SensorFitSearch& left, const SensorFitSearch& right,
                       const std::vector<float>& scales) {
    const int leftMiddle = left.ShiftCount() / 2;
    const int rightMiddle = right.ShiftCount() / 2;
    ScaleWinners leftFirst;
    ScaleWinners rightFirst;
    auto searchFirstHalves = [&] {
        leftFirst = left.Search(scales, 0, leftMiddle);
        rightFirst = right.Search(scales, 0, rightMiddle);
    };
    std::thread helper;
    try {
        helper = std::thread(searchFirstHalves);
    } catch (const std::system_error& error) {
        qDebug() << "SolveCalibration: no second thread, fitting on one:" << error.what();
        searchFirstHalves();
    }
    const ScaleWinners leftSecond = left.Search(scales, leftMiddle, left.ShiftCount());
    const ScaleWinners rightSecond = right.Search(scales, rightMiddle, right.ShiftCount());
    if (helper.joinable()) {
        helper.join();
    }
    SensorFitSearch::Join(leftFirst, leftSecond);
    SensorFitSearch::Join(rightFirst, rightSecond);
    return {SensorFitSearch::Fits(leftFirst), SensorFitSearch::Fits(rightFirst)};
}

// One scale's candidate model. Camera positions are in the model's 1/16 units, truncated but
// not yet narrowed to the 16 bits the model stores.
struct Candidate {
    int index;
    float scale;
    TriangulationCamera left;
    TriangulationCamera right;
    double error;
};

TriangulationCamera CameraOf(const SensorFit& fit) {
    return {std::trunc(double(fit.x) * 16), std::trunc(double(fit.y) * 16), fit.pixelShift,
            fit.angleOffset};
}

bool FitsInt16(double value) {
    return value >= INT16_MIN && value <= INT16_MAX;
}

// A position outside 16 bits would be stored with a wrong sign and throw every touch far off.
bool Storable(const Candidate& candidate) {
    return FitsInt16(candidate.left.x) && FitsInt16(candidate.left.y) &&
           FitsInt16(candidate.right.x) && FitsInt16(candidate.right.y);
}

// The 16 grid points as the candidate triangulates them, in row order. The Right centres are in
// mirrored order, so grid point (r, c) pairs Left centre 4r + c with Right centre 4r + 3 - c.
std::array<ScreenPoint, kGridPointCount> TriangulateGrid(const Candidate& candidate,
                                                         const SensorCentres& leftCentres,
                                                         const SensorCentres& rightCentres) {
    std::array<ScreenPoint, kGridPointCount> points{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            points[4 * r + c] = Triangulate(candidate.left, candidate.right, leftCentres[4 * r + c],
                                            rightCentres[4 * r + 3 - c], candidate.scale);
        }
    }
    return points;
}

double GridError(const std::array<ScreenPoint, kGridPointCount>& points,
                 const GridTargets& gridTargets) {
    double error = 0;
    for (int k = 0; k < kGridPointCount; ++k) {
        error += std::fabs(double(points[k].x) - gridTargets[k].x) +
                 std::fabs(double(points[k].y) - gridTargets[k].y);
    }
    return error;
}

// Whether a candidate beats the one chosen so far: the smaller grid error, and on equal error
// the later (larger) scale.
bool Beats(const Candidate& candidate, const std::optional<Candidate>& chosen) {
    return !chosen || candidate.error <= chosen->error;
}

void WriteCamera(SensorModel& model, Sensor sensor, const TriangulationCamera& camera) {
    model.SetCameraPosition(sensor, static_cast<int16_t>(camera.x), static_cast<int16_t>(camera.y));
    model.SetAngleOffset(sensor,
                         static_cast<int16_t>(std::trunc(float(camera.angleOffset) * 1024)));
    model.SetPixelShift(sensor, static_cast<int16_t>(camera.pixelShift));
}

int32_t StoredCoordinate(float value) {
    const double whole = std::trunc(value);
    return static_cast<int32_t>(std::fmin(std::fmax(whole, INT16_MIN), INT16_MAX));
}

void WriteCellCorrections(SensorModel& model, const GridTargets& gridTargets) {
    for (int cell = 0; cell < SensorModel::kCellCount; ++cell) {
        const int q = 4 * (cell / 3) + cell % 3;
        const CellCorners measured{model.GridPoint(q), model.GridPoint(q + 1),
                                   model.GridPoint(q + 4), model.GridPoint(q + 5)};
        const CellCorners truth{gridTargets[q], gridTargets[q + 1], gridTargets[q + 4],
                                gridTargets[q + 5]};
        const std::optional<SensorModel::CellWords> words = CellCorrection(measured, truth);
        if (!words) {
            qDebug() << "SolveCalibration: cell" << cell
                     << "has no projective correction; it keeps its points as measured";
        }
        model.SetCellCorrection(cell, words.value_or(kIdentityCorrection));
    }
}

}  // namespace

SolveOutcome SolveCalibration(SensorModel& model, const SensorCentres& leftCentres,
                              const SensorCentres& rightCentres, const GridTargets& gridTargets,
                              const GridTargets& mirroredGridTargets) {
    model = SensorModel();
    const std::vector<float> scales = CandidateScales();
    const ScaleFits fits =
        FitAllScales(SensorFitSearch(Sensor::Left, leftCentres, gridTargets),
                     SensorFitSearch(Sensor::Right, rightCentres, mirroredGridTargets), scales);

    std::optional<Candidate> kept;
    // The best scale that could not be kept; it matters only if it beats the one kept.
    std::optional<Candidate> skipped;
    for (int n = 0; n < kScaleCount; ++n) {
        if (!fits.left[n] || !fits.right[n]) {
            continue;
        }
        Candidate candidate{n, scales[n], CameraOf(*fits.left[n]), CameraOf(*fits.right[n]), 0};
        candidate.error =
            GridError(TriangulateGrid(candidate, leftCentres, rightCentres), gridTargets);
        if (!Storable(candidate)) {
            if (Beats(candidate, skipped)) {
                skipped = candidate;
            }
        } else if (Beats(candidate, kept)) {
            kept = candidate;
        }
    }
    if (!kept) {
        qDebug() << "SolveCalibration: no scale gives camera fits that the model can store";
        return SolveOutcome::NoUsableScale;
    }
    // Without the check the search would have ended on the skipped scale.
    if (skipped && (skipped->error < kept->error ||
                    (skipped->error == kept->error && skipped->index > kept->index))) {
        qDebug().nospace() << "SolveCalibration: skipped the best scale p = " << skipped->scale
                           << " (grid error " << skipped->error
                           << ") because its camera positions do not fit the model's 16-bit "
                              "fields; kept p = "
                           << kept->scale << " (grid error " << kept->error << ")";
    }

    WriteCamera(model, Sensor::Left, kept->left);
    WriteCamera(model, Sensor::Right, kept->right);
    model.SetScale(static_cast<int32_t>(std::trunc(kept->scale * 1024)));
    const std::array<ScreenPoint, kGridPointCount> grid =
        TriangulateGrid(*kept, leftCentres, rightCentres);
    for (int k = 0; k < kGridPointCount; ++k) {
        model.SetGridPoint(k, {StoredCoordinate(grid[k].x), StoredCoordinate(grid[k].y)});
    }
    WriteCellCorrections(model, gridTargets);
    return SolveOutcome::Solved;
}
