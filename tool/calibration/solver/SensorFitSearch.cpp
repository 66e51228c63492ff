#include "SensorFitSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "LensTable.h"

namespace {

constexpr int kAngleSteps = 101;  // -5.0 to +5.0 degrees in tenths
constexpr int kMostShiftsEachWay = 100;

using LineSlopes = std::array<double, 8>;

// One candidate's spread and mean crossing for each scale.
struct CandidateSpreads {
    explicit CandidateSpreads(std::size_t count) : spread(count), meanX(count), meanY(count) {}
    std::vector<float> spread;
    std::vector<float> meanX;
    std::vector<float> meanY;
};

// A crossing beyond the range of a float becomes infinite when it is rounded to float (lines
// that are parallel give an infinite or NaN crossing already). Either way the mean and so the
// spread are then infinite or NaN, and such a candidate never wins.
static_assert(std::numeric_limits<float>::has_infinity);

// The spread of one candidate's four crossings for every scale. Lines 1, 2, 3, 4, 8, 9, 12, 15
// sit at index 0 to 7; they are crossed as 3 with 12, 9 with 15, 2 with 8 and 1 with 4. Plain
// arithmetic without branches, so that the compiler can work on several scales at once.
void SpreadsForAllScales(const LineSlopes& m, const std::array<float, 8>& targetY,
                         const std::array<std::vector<double>, 8>& scaledX, CandidateSpreads& out) {
    const double across1 = m[2] - m[6];
    const double across2 = m[7] - m[5];
    const double across3 = m[4] - m[1];
    const double across4 = m[3] - m[0];
    const std::size_t count = out.spread.size();
    for (std::size_t n = 0; n < count; ++n) {
        // A line's base b = Y - X m moves with the scaled target x; its slope does not.
        const double b0 = targetY[0] - scaledX[0][n] * m[0];
        const double b1 = targetY[1] - scaledX[1][n] * m[1];
        const double b2 = targetY[2] - scaledX[2][n] * m[2];
        const double b3 = targetY[3] - scaledX[3][n] * m[3];
        const double b4 = targetY[4] - scaledX[4][n] * m[4];
        const double b5 = targetY[5] - scaledX[5][n] * m[5];
        const double b6 = targetY[6] - scaledX[6][n] * m[6];
        const double b7 = targetY[7] - scaledX[7][n] * m[7];
        const double x1 = (b6 - b2) / across1;
        const double x2 = (b5 - b7) / across2;
        const double x3 = (b1 - b4) / across3;
        const double x4 = (b0 - b3) / across4;
        const float fx1 = static_cast<float>(x1);
        const float fx2 = static_cast<float>(x2);
        const float fx3 = static_cast<float>(x3);
        const float fx4 = static_cast<float>(x4);
        const float fy1 = static_cast<float>(x1 * m[2] + b2);
        const float fy2 = static_cast<float>(x2 * m[5] + b5);
        const float fy3 = static_cast<float>(x3 * m[1] + b1);
        const float fy4 = static_cast<float>(x4 * m[0] + b0);
        const float meanX = (fx1 + fx2 + fx3 + fx4) / 4;
        const float meanY = (fy1 + fy2 + fy3 + fy4) / 4;
        const float spreadX = std::fabs(meanX - fx1) + std::fabs(meanX - fx2) +
                              std::fabs(meanX - fx3) + std::fabs(meanX - fx4);
        const float spreadY = std::fabs(meanY - fy1) + std::fabs(meanY - fy2) +
                              std::fabs(meanY - fy3) + std::fabs(meanY - fy4);
        out.spread[n] = spreadX + spreadY;
        out.meanX[n] = meanX;
        out.meanY[n] = meanY;
    }
}

}  // namespace

SensorFitSearch::SensorFitSearch(Sensor sensor, const SensorCentres& centres,
                                 const GridTargets& targets)
    : sensor_(sensor) {
    // Shifts reach from the one that brings the lowest target's centre to the table's first
    // entry to the one that brings the top far target's centre to its last, at most 100 each way.
    const double first = lensTable.front() * 0.5;
    const double last = lensTable.back() * 0.5;
    const double low = std::min(std::trunc((centres[12] >> 1) - first), double(kMostShiftsEachWay));
    const double high =
        std::min(std::trunc(last - (centres[3] >> 1) - 1), double(kMostShiftsEachWay));
    lowestShift_ = static_cast<int>(-low);
    shiftCount_ = std::max(0, static_cast<int>(low + high) + 1);

    for (std::size_t i = 0; i < kLines.size(); ++i) {
        targetX_[i] = static_cast<float>(targets[kLines[i]].x);
        targetY_[i] = static_cast<float>(targets[kLines[i]].y);
    }
    anglesPerShift_.resize(shiftCount_);
    for (int s = 0; s < shiftCount_; ++s) {
        for (std::size_t i = 0; i < kLines.size(); ++i) {
            anglesPerShift_[s][i] = LensAngle(centres[kLines[i]] * 0.5 + (lowestShift_ + s));
        }
    }
}

ScaleWinners SensorFitSearch::Search(const std::vector<float>& scales, int firstShift,
                                     int endShift) const {
    const std::size_t count = scales.size();
    // Scaled target x of each line for each scale, one row per line, so that the loop over the
    // scales runs along contiguous memory.
    std::array<std::vector<double>, 8> scaledX;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        scaledX[i].resize(count);
        for (std::size_t n = 0; n < count; ++n) {
            scaledX[i][n] = targetX_[i] * scales[n];
        }
    }
    ScaleWinners best(count);
    CandidateSpreads spreads(count);
    // Candidates in the order shift, then angle step: on equal spread the earlier one stays.
    for (int s = std::max(firstShift, 0); s < std::min(endShift, shiftCount_); ++s) {
        for (int step = 0; step < kAngleSteps; ++step) {
            const double offset = step / 10.0 - 5;
            LineSlopes m;
            for (std::size_t i = 0; i < kLines.size(); ++i) {
                const double angle = anglesPerShift_[s][i] + offset;
                const double direction = sensor_ == Sensor::Left ? 90 - angle : angle + 90;
                m[i] = std::tan(direction * kPi / 180);
            }
            SpreadsForAllScales(m, targetY_, scaledX, spreads);
            for (std::size_t n = 0; n < count; ++n) {
                // Strictly less: a tie keeps the earlier candidate, and an infinite or NaN
                // spread never wins.
                if (spreads.spread[n] < best[n].spread) {
                    best[n] = {spreads.spread[n], lowestShift_ + s, step, spreads.meanX[n],
                               spreads.meanY[n]};
                }
            }
        }
    }
    return best;
}

void SensorFitSearch::Join(ScaleWinners& earlier, const ScaleWinners& later) {
    for (std::size_t n = 0; n < earlier.size(); ++n) {
        if (later[n].spread < earlier[n].spread) {
            earlier[n] = later[n];
        }
    }
}

std::vector<std::optional<SensorFit>> SensorFitSearch::Fits(const ScaleWinners& winners) {
    std::vector<std::optional<SensorFit>> fits(winners.size());
    for (std::size_t n = 0; n < winners.size(); ++n) {
        const ScaleWinner& winner = winners[n];
        if (winner.angleStep >= 0) {
            const float offset = static_cast<float>(winner.angleStep / 10.0 - 5);
            fits[n] = SensorFit{winner.x, winner.y, offset, static_cast<int16_t>(winner.shift)};
        }
    }
    return fits;
}

std::optional<SensorFit> FitSensor(Sensor sensor, const SensorCentres& centres,
                                   const GridTargets& targets, float scale) {
    const SensorFitSearch search(sensor, centres, targets);
    return SensorFitSearch::Fits(search.Search({scale}, 0, search.ShiftCount())).front();
}
