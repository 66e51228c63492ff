/*
 * Builds the frames and models that the accuracy tests compare, and measures how far a simulated
 * frame reports touches from the finger. A frame description is loaded from disk or made from a
 * FrameGeometry. It is then either calibrated from its own cameras' centres, giving the search's
 * model and a refined copy, or written straight into a model from its camera values.
 * MeasureReportedTouches packs any such model into a record beside the lens table. It then touches
 * the simulated board at seeded random spots and passes the cameras' centres with that record to
 * the frame's point computation.
 */
#include "FrameAccuracy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "BoardScene.h"
#include "CellCorrection.h"
#include "LensTable.h"
#include "ModelRefinement.h"
#include "ReportedPoint.h"
#include "SolveCalibration.h"

namespace {

// RecordWith writes the model's bytes from kModelOffset and the lens table from kLensOffset; every
// byte it does not write stays zero.
constexpr std::size_t kRecordSize = 1936;
constexpr std::size_t kModelOffset = 78;
constexpr std::size_t kLensOffset = 1742;
// Touches are drawn in [10, width - 10) and [10, height - 10), since uniform_real_distribution
// excludes its upper end.
constexpr double kEdgeMargin = 10;

// Each lens table entry is stored low byte first: a value of 632 becomes 0x78 then 0x02.
std::array<std::uint8_t, kRecordSize> RecordWith(const SensorModel& model) {
    std::array<std::uint8_t, kRecordSize> record{};
    std::memcpy(record.data(), "FICA", 4);
    std::copy(model.bytes().begin(), model.bytes().end(), record.begin() + kModelOffset);
    for (std::size_t i = 0; i < lensTable.size(); ++i) {
        record[kLensOffset + 2 * i] = std::uint8_t(lensTable[i]);
        record[kLensOffset + 2 * i + 1] = std::uint8_t(lensTable[i] >> 8);
    }
    return record;
}

}  // namespace

// EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros only work in functions
// returning void. On a failed load the test is marked failed and the frame is returned as the
// loader left it.
framesim::FrameDescription ShippedFrame(const std::string& fileName) {
    framesim::FrameDescription frame;
    std::string error;
    EXPECT_TRUE(framesim::loadFrameDescription(std::string(SHIPPED_FRAMES_DIR) + "/" + fileName,
                                               frame, error))
        << error;
    return frame;
}

// Camera slot 0 is the left sensor and slot 1 the right, the same mapping FrameOf and TrueModel
// use.
FrameGeometry GeometryOf(const framesim::FrameDescription& frame) {
    const auto camera = [&frame](Sensor sensor) {
        const framesim::CameraDescription& c = frame.cameras[sensor == Sensor::Left ? 0 : 1];
        return CameraPlacement{sensor, c.x, c.y, c.angleOffset, double(c.pixelShift)};
    };
    return {frame.width, frame.height, frame.scale, camera(Sensor::Left), camera(Sensor::Right)};
}

// Fields a geometry does not carry keep defaultFrameDescription's values; pixelShift is truncated
// to int, so 2.7 becomes 2.
framesim::FrameDescription FrameOf(const FrameGeometry& geometry) {
    framesim::FrameDescription frame = framesim::defaultFrameDescription();
    frame.width = geometry.width;
    frame.height = geometry.height;
    frame.scale = geometry.scale;
    for (const CameraPlacement& camera : {geometry.left, geometry.right}) {
        frame.cameras[camera.sensor == Sensor::Left ? 0 : 1] = {
            camera.x, camera.y, camera.angleOffset, int(camera.pixelShift)};
    }
    return frame;
}

// With no calibration input both models stay default-constructed. A solve that does not succeed is
// only reported, and the refinement still runs. It refines a copy, so models.solved keeps the
// search's result to compare against.
CalibratedModels CalibrateFrame(const framesim::FrameDescription& frame) {
    const std::optional<CalibrationInput> input = CalibrationInputFor(GeometryOf(frame));
    EXPECT_TRUE(input);
    CalibratedModels models;
    if (!input) {
        return models;
    }
    EXPECT_EQ(SolveCalibration(models.solved, input->leftCentres, input->rightCentres,
                               input->gridTargets, input->mirroredGridTargets),
              SolveOutcome::Solved);
    models.refined = models.solved;
    ModelRefinement(input->leftCentres, input->rightCentres, input->gridTargets,
                    input->mirroredGridTargets)
        .Refine(models.refined);
    return models;
}

// Scale is rounded to 1/1024 steps, positions to 1/16 px and only x is multiplied by the scale.
// For example, scale 0.97 is stored as 993, and camera x = -3 becomes lround(-46.56) = -47.
SensorModel TrueModel(const framesim::FrameDescription& frame) {
    SensorModel model;
    model.SetScale(int32_t(std::lround(frame.scale * 1024)));
    for (Sensor sensor : {Sensor::Left, Sensor::Right}) {
        const framesim::CameraDescription& c = frame.cameras[sensor == Sensor::Left ? 0 : 1];
        model.SetCameraPosition(sensor, int16_t(std::lround(c.x * frame.scale * 16)),
                                int16_t(std::lround(c.y * 16)));
        model.SetAngleOffset(sensor, int16_t(std::lround(c.angleOffset * 1024)));
        model.SetPixelShift(sensor, int16_t(c.pixelShift));
    }
    for (int cell = 0; cell < SensorModel::kCellCount; ++cell) {
        model.SetCellCorrection(cell, kIdentityCorrection);
    }
    return model;
}

// The same seed gives the same finger positions, so different models are compared on identical
// touches. Touches whose centres the scene cannot give are skipped and not counted. Dividing by
// max(seen, 1) makes zero seen touches give a mean of 0.
TouchAccuracy MeasureReportedTouches(const framesim::FrameDescription& frame,
                                     const SensorModel& model, int touches, unsigned seed) {
    const std::array<std::uint8_t, kRecordSize> record = RecordWith(model);
    framesim::BoardScene scene(frame);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(kEdgeMargin, frame.width - kEdgeMargin);
    std::uniform_real_distribution<double> y(kEdgeMargin, frame.height - kEdgeMargin);
    double sum = 0;
    double worst = 0;
    int seen = 0;
    for (int i = 0; i < touches; ++i) {
        const double fingerX = x(random);
        const double fingerY = y(random);
        scene.touch(1, fingerX, fingerY);
        const std::optional<framesim::FingerCentres> centres = scene.fingerCentres(1);
        if (!centres) {
            continue;
        }
        const std::optional<framesim::FingerPoint> point =
            framesim::reportedPoint(record.data(), *centres);
        // A point the frame cannot report is as far off as a touch can be.
        const double error = point ? std::hypot(point->x - fingerX, point->y - fingerY)
                                   : std::hypot(frame.width, frame.height);
        sum += error;
        worst = std::max(worst, error);
        ++seen;
    }
    // With 1000 touches this needs at least 981 seen.
    EXPECT_GT(seen, touches * 0.98) << "touches the cameras do not see";
    return {sum / std::max(seen, 1), worst};
}
