#include "SolveCalibration.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "CellCorrection.h"
#include "ReferenceSolver.h"
#include "TouchGeometry.h"
#include "Triangulate.h"

namespace {

struct TouchError {
    double mean;
    double worst;
    int unseen;
};

// Touches at random screen points, seen by the frame's cameras and triangulated with the values
// the model stores, against the points themselves. A camera turned away from the screen's edge
// may not see a point close to it at all.
TouchError MeasureTouches(const SensorModel& model, const FrameGeometry& frame,
                          std::mt19937& random) {
    const CameraForwardModel left(frame.left, frame.scale);
    const CameraForwardModel right(frame.right, frame.scale);
    std::uniform_real_distribution<double> x(0, frame.width);
    std::uniform_real_distribution<double> y(0, frame.height);
    double sum = 0;
    double worst = 0;
    int unseen = 0;
    constexpr int kTouches = 1000;
    for (int i = 0; i < kTouches; ++i) {
        const double px = x(random);
        const double py = y(random);
        const std::optional<uint16_t> leftCentre = left.RoundedCentre(px, py);
        const std::optional<uint16_t> rightCentre = right.RoundedCentre(px, py);
        if (!leftCentre || !rightCentre) {
            ++unseen;
            continue;
        }
        const ScreenPoint point = Triangulate(
            model, *leftCentre, *rightCentre, model.Scale() / 1024.0,
            model.AngleOffset(Sensor::Left) / 1024.0, model.AngleOffset(Sensor::Right) / 1024.0);
        const double error = std::hypot(point.x - px, point.y - py);
        sum += error;
        worst = std::max(worst, error);
    }
    return {sum / (kTouches - unseen), worst, unseen};
}

// Debug lines the solver writes while one of these lives, with the function that wrote them.
class DebugCapture {
public:
    DebugCapture() {
        lines().clear();
        previous_ = qInstallMessageHandler(Keep);
    }
    ~DebugCapture() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> kept;
        return kept;
    }

private:
    static void Keep(QtMsgType, const QMessageLogContext& context, const QString& text) {
        lines().push_back(std::string(context.function ? context.function : "?") + ": " +
                          text.toStdString());
    }
    QtMessageHandler previous_;
};

bool AnyLineHas(const std::string& part) {
    const std::vector<std::string>& lines = DebugCapture::lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

TEST(SolveCalibration, TriangulatesRandomTouchesWithinThreePixels) {
    std::mt19937 random(2024);
    double worstMean = 0;
    for (int frameIndex = 0; frameIndex < 20; ++frameIndex) {
        const FrameGeometry frame = RandomGeometry(random);
        const std::optional<CalibrationInput> input = CalibrationInputFor(frame);
        ASSERT_TRUE(input);
        SensorModel model;
        ASSERT_EQ(SolveCalibration(model, input->leftCentres, input->rightCentres,
                                   input->gridTargets, input->mirroredGridTargets),
                  SolveOutcome::Solved);
        const TouchError error = MeasureTouches(model, frame, random);
        std::printf("%dx%d p %.3f: mean %.2f px, worst %.1f px, %d of 1000 unseen\n", frame.width,
                    frame.height, frame.scale, error.mean, error.worst, error.unseen);
        EXPECT_LT(error.mean, 3.0) << frame.width << "x" << frame.height << " p " << frame.scale;
        EXPECT_LT(error.unseen, 20);
        worstMean = std::max(worstMean, error.mean);
    }
    std::printf("largest mean over all frames: %.2f px\n", worstMean);
}

// On a 1920-pixel screen with p above 1.06 the Right camera sits beyond 2048 scaled pixels,
// more than the model's 16-bit field holds. The solver keeps a smaller scale instead of storing
// a wrapped, negative position, and says so.
TEST(SolveCalibration, KeepsCameraPositionsStorableOnWideScreens) {
    for (double scale : {1.05, 1.08, 1.1}) {
        std::mt19937 random(7);
        FrameGeometry frame = RandomGeometry(random);
        frame.width = 1920;
        frame.height = 1080;
        frame.scale = scale;
        frame.right.x = 1924;
        const std::optional<CalibrationInput> input = CalibrationInputFor(frame);
        ASSERT_TRUE(input);
        DebugCapture capture;
        SensorModel model;
        ASSERT_EQ(SolveCalibration(model, input->leftCentres, input->rightCentres,
                                   input->gridTargets, input->mirroredGridTargets),
                  SolveOutcome::Solved);
        EXPECT_GT(model.CameraX(Sensor::Right), 30000) << "p " << scale;
        const TouchError error = MeasureTouches(model, frame, random);
        std::printf("1920x1080 p %.2f: stored p %.3f, mean %.2f px, worst %.1f px\n", scale,
                    model.Scale() / 1024.0, error.mean, error.worst);
        EXPECT_LT(error.mean, 5.0) << "p " << scale;
        if (scale == 1.1) {
            // Written by the solver itself: the line carries its function name.
            EXPECT_TRUE(AnyLineHas("SolveCalibration(") && AnyLineHas("16-bit"));
        }
    }
}

// With every target on one point every crossing lies on it: every candidate of a fit ties, and
// so does every scale. The earliest shift and angle step win a fit, the last scale the solve.
// The cells, all corners on one point, get the identity.
TEST(SolveCalibration, BreaksTiesByTheOrderOfTheSearch) {
    const std::optional<CalibrationInput> input = CalibrationInputFor(KnownFrame());
    ASSERT_TRUE(input);
    const GridTargets onePoint{};
    SensorModel model;
    ASSERT_EQ(SolveCalibration(model, input->leftCentres, input->rightCentres, onePoint, onePoint),
              SolveOutcome::Solved);
    EXPECT_EQ(model.Scale(), 2048);
    EXPECT_EQ(model.AngleOffset(Sensor::Left), -5 * 1024);
    EXPECT_EQ(model.AngleOffset(Sensor::Right), -5 * 1024);
    EXPECT_EQ(model.PixelShift(Sensor::Left), -((input->leftCentres[12] >> 1) - 5));
    EXPECT_EQ(model.PixelShift(Sensor::Right), -((input->rightCentres[12] >> 1) - 5));
    for (int cell = 0; cell < SensorModel::kCellCount; ++cell) {
        EXPECT_EQ(model.CellCorrection(cell), kIdentityCorrection) << "cell " << cell;
    }

    SensorModel expected;
    reference::SolveCalibration(expected, input->leftCentres, input->rightCentres, onePoint,
                                onePoint);
    EXPECT_EQ(model.bytes(), expected.bytes());
}

TEST(SolveCalibration, LeavesTheModelZeroWhenNoScaleFits) {
    SensorCentres centres;
    centres.fill(600);
    centres[12] = 0;  // no shift keeps both the lowest and the top far target on the table
    centres[3] = 1279;
    const GridTargets grid = GridTargetsFor(1024, 768);
    SensorModel model;
    model.SetScale(1024);
    DebugCapture capture;
    EXPECT_EQ(SolveCalibration(model, centres, centres, grid, grid), SolveOutcome::NoUsableScale);
    EXPECT_EQ(model.bytes(), SensorModel().bytes());
    EXPECT_TRUE(AnyLineHas("no scale"));
}

struct OddInput {
    const char* name;
    SensorCentres left;
    SensorCentres right;
    GridTargets grid;
};

// Inputs no frame should send; the solver must give what the step-by-step solver gives, reading
// nothing outside its inputs and converting no value that does not fit.
std::vector<OddInput> OddInputs() {
    const CalibrationInput real = *CalibrationInputFor(
        {1280, 1024, 0.95, {Sensor::Left, -2, -2, 0.4, -1}, {Sensor::Right, 1284, -3, -1.6, 2}});
    std::vector<OddInput> inputs;
    SensorCentres zero{};
    inputs.push_back({"all centres zero", zero, zero, real.gridTargets});
    SensorCentres swapped = real.leftCentres;
    std::reverse(swapped.begin(), swapped.end());
    inputs.push_back({"centres in the wrong order", swapped, real.rightCentres, real.gridTargets});
    GridTargets far = real.gridTargets;
    for (TargetPoint& target : far) {
        target = {target.x * 40, target.y * 40};
    }
    inputs.push_back({"targets far outside any screen", real.leftCentres, real.rightCentres, far});
    return inputs;
}

TEST(SolveCalibration, MatchesTheReferenceOnOddInputs) {
    for (const OddInput& input : OddInputs()) {
        SensorModel product;
        SensorModel reference;
        const SolveOutcome productOutcome =
            SolveCalibration(product, input.left, input.right, input.grid, input.grid);
        const SolveOutcome referenceOutcome =
            reference::SolveCalibration(reference, input.left, input.right, input.grid, input.grid);
        EXPECT_EQ(productOutcome, referenceOutcome) << input.name;
        EXPECT_EQ(product.bytes(), reference.bytes()) << input.name;
    }
}

}  // namespace
