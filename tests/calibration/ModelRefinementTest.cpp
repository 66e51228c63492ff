#include "ModelRefinement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "CellCorrection.h"
#include "FrameAccuracy.h"
#include "SolveCalibration.h"

namespace {

constexpr int kTouches = 1000;

struct RefinementCase {
    const char* name;
    framesim::FrameDescription frame;
};

std::vector<RefinementCase> RefinementCases() {
    return {{"default-1920x1080", ShippedFrame("default-1920x1080.frame")},
            {"xga-1024x768", ShippedFrame("xga-1024x768.frame")},
            {"1366x768 close to its cameras", FrameOf(KnownFrame())}};
}

// Exact centres: the refined model finds the frame's own scale and pixel shifts, explains every
// centre so that its cells keep their points, and reports touches as well as the frame's own
// camera values do.
TEST(ModelRefinement, FindsTheFramesOwnCameras) {
    for (const RefinementCase& c : RefinementCases()) {
        const CalibrationInput input = *CalibrationInputFor(GeometryOf(c.frame));
        const ModelRefinement refinement(input.leftCentres, input.rightCentres, input.gridTargets,
                                         input.mirroredGridTargets);
        const CalibratedModels models = CalibrateFrame(c.frame);
        EXPECT_LT(refinement.Misfit(models.refined), refinement.Misfit(models.solved)) << c.name;
        EXPECT_NEAR(models.refined.Scale(), c.frame.scale * 1024, 2) << c.name;
        EXPECT_EQ(models.refined.PixelShift(Sensor::Left), c.frame.cameras[0].pixelShift) << c.name;
        EXPECT_EQ(models.refined.PixelShift(Sensor::Right), c.frame.cameras[1].pixelShift)
            << c.name;
        for (int cell = 0; cell < SensorModel::kCellCount; ++cell) {
            EXPECT_EQ(models.refined.CellCorrection(cell), kIdentityCorrection) << c.name;
        }
        const TouchAccuracy refined = MeasureReportedTouches(c.frame, models.refined, kTouches, 3);
        const TouchAccuracy truth =
            MeasureReportedTouches(c.frame, TrueModel(c.frame), kTouches, 3);
        EXPECT_LT(refined.mean, truth.mean + 0.1) << c.name;
    }
}

// Centres that no camera model explains (a finger pressed well beside two targets): the cells
// get the corrections of their stored grid points onto the targets, as the search's model does.
TEST(ModelRefinement, CorrectsTheCellsWhenTheModelLeavesCentresUnexplained) {
    CalibrationInput input = *CalibrationInputFor(KnownFrame());
    input.leftCentres[5] += 8;
    input.rightCentres[10] -= 8;
    SensorModel model;
    ASSERT_EQ(SolveCalibration(model, input.leftCentres, input.rightCentres, input.gridTargets,
                               input.mirroredGridTargets),
              SolveOutcome::Solved);
    ASSERT_TRUE(ModelRefinement(input.leftCentres, input.rightCentres, input.gridTargets,
                                input.mirroredGridTargets)
                    .Refine(model));
    SensorModel corrected = model;
    WriteCellCorrections(corrected, input.gridTargets);
    EXPECT_EQ(model.bytes(), corrected.bytes());
    EXPECT_NE(model.CellCorrection(4), kIdentityCorrection);
}

// A model it cannot start from (no scale, as a failed solve leaves it) stays as it is.
TEST(ModelRefinement, LeavesAModelWithoutScaleAlone) {
    const CalibrationInput input = *CalibrationInputFor(KnownFrame());
    SensorModel model;
    model.SetCameraPosition(Sensor::Left, -48, -64);
    EXPECT_FALSE(ModelRefinement(input.leftCentres, input.rightCentres, input.gridTargets,
                                 input.mirroredGridTargets)
                     .Refine(model));
    SensorModel expected;
    expected.SetCameraPosition(Sensor::Left, -48, -64);
    EXPECT_EQ(model.bytes(), expected.bytes());
}

// On random frames the refined model never fits the centres worse, nor reports touches worse
// on average, than the search's model.
TEST(ModelRefinement, NeverMakesARandomFrameWorse) {
    std::mt19937 random(2024);
    for (int i = 0; i < 20; ++i) {
        const FrameGeometry geometry = RandomGeometry(random);
        const framesim::FrameDescription frame = FrameOf(geometry);
        const CalibrationInput input = *CalibrationInputFor(geometry);
        const CalibratedModels models = CalibrateFrame(frame);
        const ModelRefinement refinement(input.leftCentres, input.rightCentres, input.gridTargets,
                                         input.mirroredGridTargets);
        const std::string name = std::to_string(geometry.width) + "x" +
                                 std::to_string(geometry.height) + " p " +
                                 std::to_string(geometry.scale);
        EXPECT_LE(refinement.Misfit(models.refined), refinement.Misfit(models.solved)) << name;
        EXPECT_LE(MeasureReportedTouches(frame, models.refined, kTouches, i).mean,
                  MeasureReportedTouches(frame, models.solved, kTouches, i).mean)
            << name;
    }
}

// The accuracy of a 16-point calibration on the shipped frames, with the search's model and
// with the refined one, over 400 random touches (and over 100000 to show the floor: where both
// cameras' rays cross at a shallow angle, close to the edge they sit on, the sensor's half-pixel
// rounding alone moves a touch by several pixels, whatever the model). The refined model's mean
// stays within 1.5 px; its worst within 5 px, or, where the rounding alone goes beyond that,
// within 2 px of what the frame's own camera values give (there the worst of two nearly
// parallel rays moves by pixels with the smallest change of a camera's position).
class ShippedFrameAccuracy : public testing::TestWithParam<const char*> {};

TEST_P(ShippedFrameAccuracy, RefinedModelReachesTheGoal) {
    const framesim::FrameDescription frame = ShippedFrame(GetParam());
    const CalibratedModels models = CalibrateFrame(frame);
    const SensorModel truth = TrueModel(frame);
    for (int touches : {400, 100000}) {
        const TouchAccuracy solved = MeasureReportedTouches(frame, models.solved, touches, 11);
        const TouchAccuracy refined = MeasureReportedTouches(frame, models.refined, touches, 11);
        const TouchAccuracy own = MeasureReportedTouches(frame, truth, touches, 11);
        std::printf(
            "%s, %d touches: solved mean %.2f px, worst %.2f px; refined mean %.2f px, worst "
            "%.2f px; the frame's own values mean %.2f px, worst %.2f px\n",
            GetParam(), touches, solved.mean, solved.worst, refined.mean, refined.worst, own.mean,
            own.worst);
        EXPECT_LE(refined.mean, 1.5);
        EXPECT_LE(refined.worst, std::max(5.0, own.worst + 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Long, ShippedFrameAccuracy,
                         testing::Values("default-1920x1080.frame", "xga-1024x768.frame"));

}  // namespace
