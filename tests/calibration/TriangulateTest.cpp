#include "Triangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "CameraForwardModel.h"
#include "LensTable.h"
#include "TouchGeometry.h"

namespace {

struct NoPointCase {
    const char* why;
    double leftCentre;
    double rightCentre;
    double scale;
    double leftOffset;
    double rightOffset;
};

// Half pixel 28 is 14 px, the table's second entry: exactly one table step. A Right offset of
// two steps back turns the Right ray to minus one step, parallel to the Left ray. Half pixel 10
// is the table's first entry, angle 0; offsets of 90 degrees turn both rays along the top edge.
const NoPointCase kNoPointCases[] = {
    {"parallel rays", 28, 28, 1.0, 0, -2 * kDegreesPerLensStep},
    {"both rays along the top edge", 10, 10, 1.0, 90, -90},
    {"zero scale", 600, 600, 0.0, 0, 0},
    {"NaN offset", 600, 600, 1.0, std::numeric_limits<double>::quiet_NaN(), 0},
    {"infinite centre", std::numeric_limits<double>::infinity(), 600, 1.0, 0, 0},
};

TEST(Triangulate, GivesTheNoPointMarkerWhenTheRaysDoNotMeet) {
    SensorModel model;
    model.SetCameraPosition(Sensor::Left, -48, -64);
    model.SetCameraPosition(Sensor::Right, 30784, -64);
    for (const NoPointCase& c : kNoPointCases) {
        const ScreenPoint point =
            Triangulate(model, c.leftCentre, c.rightCentre, c.scale, c.leftOffset, c.rightOffset);
        EXPECT_EQ(point.x, kNoIntersection.x) << c.why;
        EXPECT_EQ(point.y, kNoIntersection.y) << c.why;
    }
}

// The forward model run on a stored model's values gives centres that Triangulate turns back
// into the same screen point, also where the lens table is left (below, beside and above the
// cameras).
TEST(Triangulate, InvertsTheForwardCameraModel) {
    SensorModel model;
    model.SetCameraPosition(Sensor::Left, -77, -58);
    model.SetAngleOffset(Sensor::Left, 1331);
    model.SetPixelShift(Sensor::Left, -3);
    model.SetCameraPosition(Sensor::Right, 31139, -35);
    model.SetAngleOffset(Sensor::Right, -1843);
    model.SetPixelShift(Sensor::Right, 4);
    const double scale = 1095 / 1024.0;
    auto forward = [&](Sensor sensor) {
        const double offset = model.AngleOffset(sensor) / 1024.0;
        return CameraForwardModel(
            {sensor, model.CameraX(sensor) / 16.0 / scale, model.CameraY(sensor) / 16.0, offset,
             double(model.PixelShift(sensor))},
            scale);
    };
    const CameraForwardModel left = forward(Sensor::Left);
    const CameraForwardModel right = forward(Sensor::Right);

    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(-200, 2000);
    std::uniform_real_distribution<double> y(-50, 1100);
    for (int i = 0; i < 2000; ++i) {
        const double px = x(random);
        const double py = y(random);
        const double leftCentre = left.Centre(px, py);
        const double rightCentre = right.Centre(px, py);
        const ScreenPoint point = Triangulate(model, leftCentre, rightCentre, scale,
                                              model.AngleOffset(Sensor::Left) / 1024.0,
                                              model.AngleOffset(Sensor::Right) / 1024.0);
        // Near the line through both cameras the rays are close to parallel and the float
        // result loses precision; elsewhere it lands on the point.
        const double tolerance = std::fabs(py + 3) < 20 ? 0.5 : 2e-3;
        EXPECT_NEAR(point.x, px, tolerance) << "(" << px << ", " << py << ")";
        EXPECT_NEAR(point.y, py, tolerance) << "(" << px << ", " << py << ")";
    }
}

}  // namespace
