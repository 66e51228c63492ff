#include "SensorFitSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ReferenceSolver.h"
#include "TouchGeometry.h"

namespace {

// Fitted at the frame's own scale, each camera comes out close to where it is.
TEST(FitSensor, FindsTheCameraOfAKnownFrame) {
    const FrameGeometry frame = KnownFrame();
    const std::optional<CalibrationInput> input = CalibrationInputFor(frame);
    ASSERT_TRUE(input);
    const std::optional<SensorFit> left =
        FitSensor(Sensor::Left, input->leftCentres, input->gridTargets, 1.0f);
    const std::optional<SensorFit> right =
        FitSensor(Sensor::Right, input->rightCentres, input->mirroredGridTargets, 1.0f);
    ASSERT_TRUE(left && right);
    for (const auto& [fit, camera] :
         {std::pair{*left, frame.left}, std::pair{*right, frame.right}}) {
        EXPECT_NEAR(fit.x, camera.x, 3);
        EXPECT_NEAR(fit.y, camera.y, 3);
        EXPECT_NEAR(fit.angleOffset, camera.angleOffset, 0.25);
        EXPECT_NEAR(fit.pixelShift, camera.pixelShift, 1);
    }
}

struct CentreCase {
    const char* name;
    SensorCentres centres;
};

// Centres all at one value, but the lowest target's (12) and the top far target's (3), which
// set the range of candidate shifts.
SensorCentres Centres(uint16_t all, uint16_t lowest, uint16_t topFar) {
    SensorCentres centres;
    centres.fill(all);
    centres[12] = lowest;
    centres[3] = topFar;
    return centres;
}

// Centres that a frame would hardly report: the search must still end as the step-by-step
// search does, with or without a fit.
std::vector<CentreCase> UnusualCentres() {
    std::vector<CentreCase> cases = {
        {"no candidate shift", Centres(600, 0, 1279)},
        {"widest shift range", Centres(600, 1279, 0)},
        {"all rays parallel", Centres(640, 640, 640)},
        {"centres far beyond the sensor line", Centres(65535, 65535, 65535)},
    };
    SensorCentres beyond = CalibrationInputFor(KnownFrame())->leftCentres;
    beyond[12] = 1200;  // the widest shift range moves the other centres below the table
    beyond[3] = 2;      // and above it
    cases.push_back({"positions beyond both ends of the lens table", beyond});
    std::mt19937 random(5);
    std::uniform_int_distribution<int> anywhere(0, 1279);
    SensorCentres noise;
    for (uint16_t& centre : noise) {
        centre = static_cast<uint16_t>(anywhere(random));
    }
    cases.push_back({"random centres", noise});
    return cases;
}

TEST(FitSensor, MatchesTheReferenceOnUnusualCentres) {
    const GridTargets targets = GridTargetsFor(1366, 768);
    for (const CentreCase& c : UnusualCentres()) {
        for (Sensor sensor : {Sensor::Left, Sensor::Right}) {
            const std::optional<SensorFit> product = FitSensor(sensor, c.centres, targets, 0.97f);
            const std::optional<SensorFit> reference =
                reference::FitSensor(sensor, c.centres, targets, 0.97f);
            ASSERT_EQ(product.has_value(), reference.has_value()) << c.name;
            if (product) {
                EXPECT_EQ(product->x, reference->x) << c.name;
                EXPECT_EQ(product->y, reference->y) << c.name;
                EXPECT_EQ(product->angleOffset, reference->angleOffset) << c.name;
                EXPECT_EQ(product->pixelShift, reference->pixelShift) << c.name;
            }
        }
    }
}

TEST(FitSensor, FindsNothingWithoutShiftsOrCrossings) {
    const GridTargets targets = GridTargetsFor(1024, 768);
    // No shift keeps both the lowest and the top far target's centre on the lens table.
    EXPECT_FALSE(FitSensor(Sensor::Left, Centres(600, 0, 1279), targets, 1.0f));
    // Every line has the same slope: no two of them cross.
    EXPECT_FALSE(FitSensor(Sensor::Right, Centres(640, 640, 640), targets, 1.0f));
}

}  // namespace
