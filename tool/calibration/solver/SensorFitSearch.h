#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "CalibrationTypes.h"

// Where a camera sits and how its sensor is turned and shifted, as one fit found them.
struct SensorFit {
    float x;  // camera position in the scaled axis, pixels
    float y;
    float angleOffset;  // degrees
    int16_t pixelShift;
};

// The best candidate a search found for one scale so far.
struct ScaleWinner {
    float spread = 1e9f;  // a candidate must spread its crossings less than this to count
    int shift = 0;
    int angleStep = -1;  // none yet
    float x = 0;
    float y = 0;
};
using ScaleWinners = std::vector<ScaleWinner>;

// The search for one camera's fit. Every candidate pixel shift and angle offset (-5 to +5
// degrees in tenths) gives each target a line through it at the angle the camera would see it;
// four pairs of these lines are crossed, and the candidate whose four crossings lie closest
// together wins, its mean crossing being the camera position. Targets are matched with
// centres index by index in the sensor's own order (mirrored rows for the Right camera).
//
// The lines' slopes do not depend on the scale p, so one pass over the candidates serves all
// scales; each scale still gets exactly the result of a search of its own. The candidate shifts
// can be searched in parts (on several threads) and the parts joined in order.
class SensorFitSearch {
public:
    SensorFitSearch(Sensor sensor, const SensorCentres& centres, const GridTargets& targets);

    // Candidate shifts, counted from the lowest; none when no shift keeps both the lowest and
    // the top far target's centre on the lens table.
    int ShiftCount() const { return shiftCount_; }

    // The best candidate for each scale among the shifts firstShift to endShift - 1.
    ScaleWinners Search(const std::vector<float>& scales, int firstShift, int endShift) const;

    // Joins the winners of a later part of the shifts into those of an earlier part: the earlier
    // one stays unless the later one spreads less, as in one search over both parts.
    static void Join(ScaleWinners& earlier, const ScaleWinners& later);

    // The fit for each scale; none where no candidate gave finite crossings.
    static std::vector<std::optional<SensorFit>> Fits(const ScaleWinners& winners);

private:
    // The eight targets whose lines are crossed.
    static constexpr std::array<int, 8> kLines{1, 2, 3, 4, 8, 9, 12, 15};

    Sensor sensor_;
    int lowestShift_ = 0;
    int shiftCount_ = 0;
    std::array<float, 8> targetX_{};
    std::array<float, 8> targetY_{};
    // The lens angle of each line's centre, per candidate shift.
    std::vector<std::array<double, 8>> anglesPerShift_;
};

// The best fit of one camera for one scale p.
std::optional<SensorFit> FitSensor(Sensor sensor, const SensorCentres& centres,
                                   const GridTargets& targets, float scale);
