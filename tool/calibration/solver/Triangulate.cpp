#include "Triangulate.h"

#include <cmath>
#include <limits>

#include "LensTable.h"

namespace {

// A ray within a thousandth of a degree of straight down is held at that thousandth, so that its
// slope stays far from infinite.
double AwayFromStraightDown(double angle) {
    if (angle >= 0 && angle < 0.001) {
        return 0.001;
    }
    if (angle < 0 && angle > -0.001) {
        return -0.001;
    }
    return angle;
}

double RayAngle(const TriangulationCamera& camera, double centre) {
    return AwayFromStraightDown(LensAngle(centre * 0.5 + camera.pixelShift) + camera.angleOffset);
}

bool FitsFloat(double value) {
    return std::fabs(value) <= std::numeric_limits<float>::max();
}

TriangulationCamera CameraOf(const SensorModel& model, Sensor sensor, double angleOffset) {
    return {double(model.CameraX(sensor)), double(model.CameraY(sensor)), model.PixelShift(sensor),
            angleOffset};
}

}  // namespace

ScreenPoint Triangulate(const TriangulationCamera& left, const TriangulationCamera& right,
                        double leftCentre, double rightCentre, double scale) {
    // The Left camera's angles open from straight down towards the right, the Right camera's
    // towards the left; both rays are lines y = m x + b in 1/16 units of the scaled axis.
    const double leftSlope = std::tan((90 - RayAngle(left, leftCentre)) * kPi / 180);
    const double leftBase = left.y - left.x * leftSlope;
    const double rightSlope = std::tan((RayAngle(right, rightCentre) + 90) * kPi / 180);
    const double rightBase = right.y - right.x * rightSlope;
    if (rightSlope == leftSlope) {
        return kNoIntersection;
    }
    const double crossing = (leftBase - rightBase) / (rightSlope - leftSlope);
    const double x = crossing * 0.0625 / scale;
    const double y = (crossing * leftSlope + leftBase) * 0.0625;
    if (!FitsFloat(x) || !FitsFloat(y)) {
        return kNoIntersection;
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

ScreenPoint Triangulate(const SensorModel& model, double leftCentre, double rightCentre,
                        double scale, double leftOffset, double rightOffset) {
    return Triangulate(CameraOf(model, Sensor::Left, leftOffset),
                       CameraOf(model, Sensor::Right, rightOffset), leftCentre, rightCentre, scale);
}
