#pragma once

#include <array>
#include <vector>

#include "CalibrationTypes.h"

// One target of a calibration check and what the frame makes of its touch.
struct CheckPoint {
    enum State {
        Measured,  // `reported` is where the frame reports the touch
        NotSeen,   // a sensor saw no object in the touch's sample
        NoPoint,   // the stored model gives no point for what the sensors saw
        StateCount
    };
    TargetPoint target;
    State state;
    ScreenPoint reported;
};

// How far the frame reports the touches of a check from their targets.
class CheckSummary {
public:
    // A good 16-point calibration leaves a mean error of about 1.5 to 2.5 px, and a fingertip
    // covers some 10 to 15 px of a whiteboard. Twice what a good calibration reaches is clearly
    // not noise of the touch or the sample any more, and an offset of a third of a fingertip is
    // where users start to miss small controls and see lines drawn beside the finger.
    static constexpr double kAdviceMeanPixels = 5.0;

    explicit CheckSummary(const std::vector<CheckPoint>& points);

    // Distance in pixels from the target to the reported point of a measured point.
    static double Error(const CheckPoint& point);

    int points() const { return points_; }
    int measured() const { return counts_[CheckPoint::Measured]; }
    int notSeen() const { return counts_[CheckPoint::NotSeen]; }
    int noPoint() const { return counts_[CheckPoint::NoPoint]; }
    // Over the measured points; 0 when none was measured.
    double mean() const { return mean_; }
    double worst() const { return worst_; }
    // The 16-point calibration is advised: the mean is over kAdviceMeanPixels, the model gives no
    // point for some touch, or no touch could be measured at all.
    bool advisesCalibration() const;

private:
    int points_;
    std::array<int, CheckPoint::StateCount> counts_{};  // points in each state
    double mean_ = 0;
    double worst_ = 0;
};
