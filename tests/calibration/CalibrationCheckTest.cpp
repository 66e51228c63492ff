/*
 * Checks the calibration check path against the frame's own point computation. A sensor model with
 * a different correction in each cell is packed into a config record together with the tool's lens
 * table. Points from FrameReport are then compared with framesim::reportedPoint. Further checks
 * cover which records CheckCaptureThread::ModelOf accepts, how Measure classifies each touch, and
 * how CheckSummary turns measured points into a mean, a worst error and advice.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CalibrationRecords.h"
#include "CellCorrection.h"
#include "CheckCaptureThread.h"
#include "CheckSummary.h"
#include "FrameReport.h"
#include "LensTable.h"
#include "RecordBlocks.h"
#include "ReportedPoint.h"

namespace {

// A 1600 x 900 screen: cameras just outside the top corners, the grid's columns at 100, 550,
// 1050 and 1500 and its rows at 60, 330, 570 and 840 as stored, each cell corrected by a map
// that differs from cell to cell.
SensorModel ModelWithCells() {
    struct Camera {
        Sensor sensor;
        std::int16_t x, y, offset, shift;
    };
    SensorModel model;
    for (const Camera& c :
         {Camera{Sensor::Left, -77, -58, 1331, -3}, Camera{Sensor::Right, 27000, -35, -1843, 4}}) {
        // The right camera's x of 27000 is a raw model value, not a screen pixel.
        model.SetCameraPosition(c.sensor, c.x, c.y);
        model.SetAngleOffset(c.sensor, c.offset);
        model.SetPixelShift(c.sensor, c.shift);
    }
    model.SetScale(1060);
    const int columns[] = {100, 550, 1050, 1500};
    const int rows[] = {60, 330, 570, 840};
    // Grid points are stored row by row: k = 5 gives column 550 and row 330.
    for (int k = 0; k < kGridPointCount; ++k) {
        model.SetGridPoint(k, {columns[k % 4], rows[k / 4]});
    }
    for (int cell = 0; cell < SensorModel::kCellCount; ++cell) {
        // Maps the 3 x 3 cells onto the top-left grid point of each cell: cell 4 gives q = 4 * 1 +
        // 1 = 5, so its corners are points 5, 6, 9 and 10.
        const int q = 4 * (cell / 3) + cell % 3;
        CellCorners measured{model.GridPoint(q), model.GridPoint(q + 1), model.GridPoint(q + 4),
                             model.GridPoint(q + 5)};
        CellCorners truth = measured;
        for (int i = 0; i < 4; ++i) {
            // Moves each true corner by -5 to 5 in x and -4 to 4 in y. For cell 1, corner 2: x
            // moves by (3 + 10) % 11 - 5 = -3, and y by (7 + 6) % 9 - 4 = 0.
            truth[i].x += (cell * 3 + i * 5) % 11 - 5;
            truth[i].y += (cell * 7 + i * 3) % 9 - 4;
        }
        // value() is taken without a check, so every shifted cell must yield a correction.
        model.SetCellCorrection(cell, CellCorrection(measured, truth).value());
    }
    return model;
}

ConfigRecord RecordWith(const SensorModel& model) {
    // Value-initialised, so every byte not written below stays zero.
    ConfigRecord record{};
    TagConfigRecord(record);
    RecordBlocks::PutModel(record, model.bytes());
    RecordBlocks::LensTable lens;
    std::copy(lensTable.begin(), lensTable.end(), lens.begin());
    RecordBlocks::PutLensTable(record, lens);
    return record;
}

// Over the whole sensor line, in every cell, beyond the grid and where the rays do not meet, the
// check computes the point that the frame reports for the same centres from the same record.
TEST(FrameReport, GivesThePointTheFrameReports) {
    const ConfigRecord record = RecordWith(ModelWithCells());
    // Dereferenced unchecked: the untouched record must be checkable, which the first record case
    // also asserts.
    const FrameReport report(*CheckCaptureThread::ModelOf(record));
    int compared = 0;
    // Steps of 17 and 19 give 76 x 68 = 5168 centre pairs, so more than 3000 compared means most
    // pairs must give a point.
    for (int left = 0; left < 1280; left += 17) {
        for (int right = 0; right < 1280; right += 19) {
            const std::optional<ScreenPoint> ours = report.pointFor(left, right);
            const std::optional<framesim::FingerPoint> frames =
                framesim::reportedPoint(record.data(), {std::uint16_t(left), std::uint16_t(right)});
            ASSERT_EQ(ours.has_value(), frames.has_value()) << left << " " << right;
            if (ours) {
                // A relative tolerance with a floor of 1e-6: a point at (800, 400) may differ by
                // 1.2e-3.
                const double tolerance =
                    1e-6 * std::max(1.0, std::fabs(frames->x) + std::fabs(frames->y));
                ASSERT_NEAR(ours->x, frames->x, tolerance) << left << " " << right;
                ASSERT_NEAR(ours->y, frames->y, tolerance) << left << " " << right;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 3000);
}

struct RecordCase {
    const char* what;
    // Changes the record in place; the record starts as the full record from RecordWith.
    void (*damage)(ConfigRecord& record);
    bool checkable;
};

const RecordCase kRecordCases[] = {
    {"a record with its model", [](ConfigRecord&) {}, true},
    {"no tag", [](ConfigRecord& r) { r[0] = 0xFF; }, false},
    {"the factory's: a tag and no model",
     [](ConfigRecord& r) { std::fill(r.begin() + 4, r.end(), 0); }, false},
    {"a model without scale",
     [](ConfigRecord& r) {
         SensorModel model(RecordBlocks::GetModel(r));
         model.SetScale(0);
         RecordBlocks::PutModel(r, model.bytes());
     },
     false},
    {"another lens table",
     [](ConfigRecord& r) {
         RecordBlocks::LensTable lens = RecordBlocks::GetLensTable(r);
         // A single entry that differs from the tool's table is enough to refuse the record.
         ++lens[40];
         RecordBlocks::PutLensTable(r, lens);
     },
     false},
};

TEST(CheckCaptureThread, ChecksOnlyWithAStoredModelOnTheToolsLens) {
    for (const RecordCase& c : kRecordCases) {
        // A fresh record for each case, so one case's damage never carries into the next.
        ConfigRecord record = RecordWith(ModelWithCells());
        c.damage(record);
        EXPECT_EQ(CheckCaptureThread::ModelOf(record).has_value(), c.checkable) << c.what;
    }
}

SensorCapture Sample(std::initializer_list<BlobSpan> blobs) {
    SensorCapture sample;
    // The count follows the list, so an empty list gives a sensor that saw nothing.
    sample.count = std::uint8_t(blobs.size());
    std::copy(blobs.begin(), blobs.end(), sample.blobs.begin());
    return sample;
}

BlobSpan Blob(std::uint16_t centre, std::uint16_t halfWidth) {
    // Blob(700, 9) spans 691 to 709 around centre 700, with level 0.
    return {std::uint16_t(centre - halfWidth), std::uint16_t(centre + halfWidth), centre, 0};
}

// Each touch is put through the model with each sensor's widest object; a sensor that saw nothing
// and centres whose rays do not meet are told apart, and counted as unmeasured.
TEST(CheckCaptureThread, MeasuresEachTouchWithTheStoredModel) {
    // Turned by one degree each, without shifts: at the table's first entry (half pixel 10,
    // angle 0) both rays are one degree off straight down, parallel.
    SensorModel model = ModelWithCells();
    model.SetAngleOffset(Sensor::Left, 1024);
    model.SetAngleOffset(Sensor::Right, -1024);
    model.SetPixelShift(Sensor::Left, 0);
    model.SetPixelShift(Sensor::Right, 0);
    const FrameReport report(model);
    Captures left{};
    Captures right{};
    CaptureTargets targets{};
    left[0] = Sample({Blob(700, 9)});
    right[0] = Sample({Blob(500, 9)});
    targets[0] = {800, 400};
    // A smaller object beside the finger on each sensor.
    left[1] = Sample({Blob(300, 3), Blob(640, 12), Blob(900, 2)});
    right[1] = Sample({Blob(420, 11), Blob(1000, 4)});
    targets[1] = {1200, 300};
    left[2] = Sample({Blob(700, 9)});
    right[2] = Sample({});
    targets[2] = {300, 300};
    left[3] = Sample({Blob(10, 0)});
    right[3] = Sample({Blob(10, 0)});
    targets[3] = {100, 100};
    // Guards the premise of the fourth touch: neither computation gives a point for centres 10 and
    // 10.
    ASSERT_FALSE(report.pointFor(10, 10).has_value());
    ASSERT_FALSE(framesim::reportedPoint(RecordWith(model).data(), {10, 10}).has_value());

    const std::vector<CheckPoint> points =
        CheckCaptureThread::Measure(model, left, right, targets, 4);
    ASSERT_EQ(points.size(), 4u);
    const CheckPoint::State states[] = {CheckPoint::Measured, CheckPoint::Measured,
                                        CheckPoint::NotSeen, CheckPoint::NoPoint};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(points[i].state, states[i]) << i;
        EXPECT_EQ(points[i].target.x, targets[i].x) << i;
        EXPECT_EQ(points[i].target.y, targets[i].y) << i;
    }
    // The centres of the widest objects in the first two touches.
    const std::uint16_t centres[2][2] = {{700, 500}, {640, 420}};
    for (int i = 0; i < 2; ++i) {
        const ScreenPoint expected = *report.pointFor(centres[i][0], centres[i][1]);
        EXPECT_FLOAT_EQ(points[i].reported.x, expected.x) << i;
        EXPECT_FLOAT_EQ(points[i].reported.y, expected.y) << i;
    }
}

CheckPoint At(int tx, int ty, float rx, float ry) {
    return {{tx, ty}, CheckPoint::Measured, {rx, ry}};
}

CheckPoint Unmeasured(CheckPoint::State state) {
    // The target and reported values are arbitrary; an unmeasured point must not reach the mean or
    // the worst error.
    return {{500, 500}, state, {0, 0}};
}

struct SummaryCase {
    const char* what;
    std::vector<CheckPoint> points;
    int measured;
    double mean;
    double worst;
    bool advised;
};

// Errors of 5, 0 and 10 px (3-4-5 and 6-8-10 triangles).
const SummaryCase kSummaryCases[] = {
    {"a mean just at the limit is good",
     {At(100, 100, 103, 104), At(800, 500, 800, 500), At(1500, 900, 1494, 892)},
     3,
     5,
     10,
     false},
    {"a shift of 20 px", {At(100, 100, 120, 100), At(800, 500, 820, 500)}, 2, 20, 20, true},
    {"a touch not seen is left out of the mean",
     {At(100, 100, 101, 100), Unmeasured(CheckPoint::NotSeen), At(800, 500, 800, 497)},
     2,
     2,
     3,
     false},
    {"a touch the model gives no point for",
     {At(100, 100, 101, 100), Unmeasured(CheckPoint::NoPoint)},
     1,
     1,
     1,
     true},
    {"nothing measured", {Unmeasured(CheckPoint::NotSeen)}, 0, 0, 0, true},
    {"no targets", {}, 0, 0, 0, true},
};

TEST(CheckSummary, MeanWorstAndAdvice) {
    for (const SummaryCase& c : kSummaryCases) {
        const CheckSummary summary(c.points);
        // points() counts every target, measured or not.
        EXPECT_EQ(summary.points(), int(c.points.size())) << c.what;
        EXPECT_EQ(summary.measured(), c.measured) << c.what;
        EXPECT_NEAR(summary.mean(), c.mean, 1e-9) << c.what;
        EXPECT_NEAR(summary.worst(), c.worst, 1e-9) << c.what;
        EXPECT_EQ(summary.advisesCalibration(), c.advised) << c.what;
    }
}

}  // namespace
