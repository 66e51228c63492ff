/*
 * Counts the check points in each state and takes the mean and the worst distance over the
 * measured ones.
 */
#include "CheckSummary.h"

#include <algorithm>
#include <cmath>

CheckSummary::CheckSummary(const std::vector<CheckPoint>& points)
    : points_(static_cast<int>(points.size())) {
    double sum = 0;
    for (const CheckPoint& point : points) {
        // at throws for a state outside the array.
        ++counts_.at(point.state);
        if (point.state == CheckPoint::Measured) {
            sum += Error(point);
            // worst_ starts at 0, so it stays 0 when no point is measured.
            worst_ = std::max(worst_, Error(point));
        }
    }
    if (measured() > 0) {
        mean_ = sum / measured();
    }
}

double CheckSummary::Error(const CheckPoint& point) {
    return std::hypot(double(point.reported.x) - point.target.x,
                      double(point.reported.y) - point.target.y);
}

bool CheckSummary::advisesCalibration() const {
    return measured() == 0 || noPoint() > 0 || mean_ > kAdviceMeanPixels;
}
