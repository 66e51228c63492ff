/*
 * Checks where the frame model reports a touched finger once its config record carries a camera
 * model. RecordOfTheTruth rewrites the model section of a frame's own config record from the
 * frame's description. ReportedWith programs such a record into a fresh default frame's flash and
 * then touches it. A test that builds its own FrameModel does the same erase and program before
 * calling touch and reportedPoint. The factory record is expected to yield no point, the true
 * model a point within 2 of the finger, and a cell correction a point moved by that correction.
 */
#include "ReportedPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FactoryContent.h"
#include "FrameModel.h"
#include "LensTable.h"
#include "ReportBytes.h"

namespace framesim {
namespace {

// A record whose camera model is the described frame itself, written field by field as the
// record's layout gives it; `correction` is the cell correction of every cell.
std::vector<std::uint8_t> RecordOfTheTruth(const FrameDescription& frame,
                                           const std::array<double, 8>& correction) {
    // Starting from the frame's own record leaves every byte outside the rewritten fields as the
    // frame produced it.
    std::vector<std::uint8_t> record = FrameModel(frame).configRecord();
    std::uint8_t* model = &record[78];
    for (int s = 0; s < kSensorCount; ++s) {
        const CameraDescription& camera = frame.cameras[s];
        // Each sensor has its own 12-byte block from offset 78 of the record, the start of the
        // model section.
        std::uint8_t* block = model + 12 * s;
        // Positions are stored times 16 through int32, so a negative x is kept as two's
        // complement; x 10 at scale 1.0 gives 160.
        writeLe(block, std::uint32_t(std::int32_t(camera.x * frame.scale * 16)), 4);
        writeLe(block + 4, std::uint32_t(std::int32_t(camera.y * 16)), 4);
        // The angle offset is stored times 1024 and rounded, so 0.5 gives 512.
        writeLe(block + 8, std::uint32_t(std::lround(camera.angleOffset * 1024)), 2);
        writeLe(block + 10, std::uint32_t(camera.pixelShift), 2);
    }
    writeLe(model + 24, std::uint32_t(std::lround(frame.scale * 1024)), 4);
    for (int cell = 0; cell < 9; ++cell) {
        for (int i = 0; i < 8; ++i) {
            // Each of the 9 cells holds 8 values of 4 bytes, stored times 2^20, so 1.0 becomes
            // 1048576; the 288 bytes end at model offset 316, where the point table begins.
            writeLe(model + 28 + 32 * cell + 4 * i,
                    std::uint32_t(std::int32_t(std::lround(correction[i] * (1 << 20)))), 4);
        }
    }
    for (int k = 0; k < 16; ++k) {
        // The points form a 4 by 4 grid at fifths of the frame: for 1920 x 1080 and k 5, x is
        // 1920*2/5 = 768 and y is 1080*2/5 = 432.
        writeLe(model + 316 + 8 * k, std::uint32_t(frame.width * (k % 4 + 1) / 5), 4);
        writeLe(model + 320 + 8 * k, std::uint32_t(frame.height * (k / 4 + 1) / 5), 4);
    }
    for (std::size_t i = 0; i < lensTable.size(); ++i) {
        // Each lens table entry takes 2 bytes, from offset 1742 of the record.
        writeLe(&record[1742 + 2 * i], lensTable[i], 2);
    }
    return record;
}

// In CellCorrectionMovesThePoint, entry 2 adds to x, entry 4 scales y and entry 5 adds to y, so
// these values leave the point where it is.
constexpr std::array<double, 8> kIdentity{1, 0, 0, 0, 1, 0, 0, 0};

// Builds a default FrameModel, so the record passed in must come from defaultFrameDescription, as
// the tests here build it.
std::optional<FingerPoint> ReportedWith(const std::vector<std::uint8_t>& record, double x,
                                        double y) {
    FrameModel frame;
    // The record's region is erased before programming, so the new record takes the place of the
    // factory one.
    frame.flash().erase(kRecordAddress, 4096);
    frame.flash().program(kRecordAddress, record.data(), record.size());
    frame.touch(1, x, y);
    return frame.reportedPoint(1);
}

TEST(ReportedPoint, FactoryRecordHasNoModelAndReportsNothing) {
    FrameModel frame;
    frame.touch(1, 960, 540);
    EXPECT_FALSE(frame.reportedPoint(1).has_value());
}

TEST(ReportedPoint, TheTrueModelReportsTheFingerWhereItIs) {
    for (const char* name : {"default-1920x1080.frame", "xga-1024x768.frame"}) {
        FrameDescription description;
        std::string error;
        ASSERT_TRUE(
            loadFrameDescription(std::string(FRAMESIM_FRAMES_DIR) + "/" + name, description, error))
            << error;
        FrameModel frame(description);
        const std::vector<std::uint8_t> record = RecordOfTheTruth(description, kIdentity);
        frame.flash().erase(kRecordAddress, 4096);
        frame.flash().program(kRecordAddress, record.data(), record.size());
        // The points lie near the top-left corner, at the centre and near the bottom-right corner.
        for (const auto& [x, y] : {std::pair{100.0, 80.0},
                                   {0.5 * description.width, 0.5 * description.height},
                                   {0.9 * description.width, 0.95 * description.height}}) {
            frame.touch(1, x, y);
            const auto point = frame.reportedPoint(1);
            ASSERT_TRUE(point.has_value()) << name;
            // The sensors report whole half pixels.
            EXPECT_LT(std::hypot(point->x - x, point->y - y), 2.0) << name << " " << x << ", " << y;
        }
    }
}

TEST(ReportedPoint, CellCorrectionMovesThePoint) {
    const FrameDescription& frame = defaultFrameDescription();
    const auto plain = ReportedWith(RecordOfTheTruth(frame, kIdentity), 700, 400);
    // Both runs touch the same spot, so the difference between the two points comes only from the
    // correction.
    const auto moved = ReportedWith(RecordOfTheTruth(frame, {1, 0, 25, 0, 2, -10, 0, 0}), 700, 400);
    ASSERT_TRUE(plain && moved);
    EXPECT_NEAR(moved->x, plain->x + 25, 1e-6);
    EXPECT_NEAR(moved->y, 2 * plain->y - 10, 1e-6);
}

}  // namespace
}  // namespace framesim
