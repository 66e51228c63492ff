// What the simulated frame's cameras make of fingers: touch samples, images and the signal
// commands, on each shipped frame description.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FactoryContent.h"
#include "FrameModel.h"
#include "FrameRequests.h"
#include "Triangulate.h"

namespace framesim {
namespace {

struct SampledObject {
    int centre;
    int halfWidth;
    int level;
};

// A touch sample (command 14) as the frame answers it: per sensor the count and the objects.
struct Sample {
    int count[2];
    std::vector<SampledObject> objects[2];
};

class FrameScene : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(loadFrameDescription(std::string(FRAMESIM_FRAMES_DIR) + "/" + GetParam(),
                                         description_, error))
            << error;
        frame_ = std::make_unique<FrameModel>(description_);
        session_ = frame_->openSession();
    }

    Report exchange(const Report& request) {
        EXPECT_TRUE(frame_->receiveFeature(session_, request.data(), request.size()));
        Report reply = replyBuffer();
        EXPECT_TRUE(frame_->sendFeature(session_, reply.data(), reply.size()));
        return reply;
    }

    Sample sample() {
        const Report reply = exchange(request(14, {0}));
        Sample result{};
        for (int s = 0; s < 2; ++s) {
            const std::uint8_t* half = &reply[3 + 26 * s];
            result.count[s] = half[0];
            for (int k = 0; k < std::min(5, result.count[s]); ++k) {
                const std::uint8_t* object = half + 1 + 5 * k;
                result.objects[s].push_back(
                    {int(readLe(object, 2)), int(readLe(object + 2, 2)), object[4]});
            }
        }
        return result;
    }

    // The camera of the description as the triangulation takes it: the true model, unrounded.
    TriangulationCamera trueCamera(int sensor) const {
        const CameraDescription& c = description_.cameras[sensor];
        return {c.x * description_.scale * 16, c.y * 16, c.pixelShift, c.angleOffset};
    }
    ScreenPoint triangulate(double left, double right) const {
        return Triangulate(trueCamera(0), trueCamera(1), left, right, description_.scale);
    }

    FrameDescription description_;
    std::unique_ptr<FrameModel> frame_;
    int session_ = -1;
};

// The frame reports whole half pixels, so a triangulated touch can only be as good as that
// rounding allows: the true point must lie in the patch that the two centres, each half a unit
// either way, triangulate to.
TEST_P(FrameScene, TouchesTriangulateBackToTheirPoints) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(0, description_.width);
    std::uniform_real_distribution<double> y(0, description_.height);
    double sum = 0;
    double worst = 0;
    int withinOnePixel = 0;
    constexpr int kPoints = 1000;
    for (int i = 0; i < kPoints; ++i) {
        const double px = x(random);
        const double py = y(random);
        ASSERT_TRUE(frame_->touch(1, px, py));
        const Sample s = sample();
        ASSERT_EQ(s.count[0], 1) << px << ", " << py;
        ASSERT_EQ(s.count[1], 1) << px << ", " << py;
        const double left = s.objects[0][0].centre;
        const double right = s.objects[1][0].centre;
        const ScreenPoint point = triangulate(left, right);
        const double error = std::hypot(point.x - px, point.y - py);
        sum += error;
        worst = std::max(worst, error);
        withinOnePixel += error <= 1;

        double low[2] = {1e9, 1e9};
        double high[2] = {-1e9, -1e9};
        for (double l : {left - 0.5, left + 0.5}) {
            for (double r : {right - 0.5, right + 0.5}) {
                const ScreenPoint corner = triangulate(l, r);
                low[0] = std::min<double>(low[0], corner.x);
                low[1] = std::min<double>(low[1], corner.y);
                high[0] = std::max<double>(high[0], corner.x);
                high[1] = std::max<double>(high[1], corner.y);
            }
        }
        constexpr double kSlack = 0.05;
        EXPECT_TRUE(px >= low[0] - kSlack && px <= high[0] + kSlack && py >= low[1] - kSlack &&
                    py <= high[1] + kSlack)
            << "(" << px << ", " << py << ") reported as " << left << ", " << right;
    }
    const double mean = sum / kPoints;
    EXPECT_LT(mean, 1.0);
    RecordProperty("mean_error_px", std::to_string(mean));
    RecordProperty("worst_error_px", std::to_string(worst));
    std::cout << GetParam() << ": " << kPoints << " touches, error mean " << mean << " px, worst "
              << worst << " px, " << withinOnePixel << " within 1 px\n";
}

using Image = std::array<std::uint8_t, FrameModel::kImageBytes>;

int columnLight(const Image& image, int column) {
    int sum = 0;
    for (int row = 0; row < kImageRows; ++row) {
        sum += image[row * kImageColumns + column];
    }
    return sum;
}

// The middle of the columns where a touch takes away at least half the light: the shadow's
// centre, in columns; -1 when there is no shadow.
double shadowMiddle(const Image& untouched, const Image& touched) {
    int first = -1;
    int last = -1;
    for (int column = 0; column < kImageColumns; ++column) {
        const int before = columnLight(untouched, column);
        if (before > 0 && 2 * (before - columnLight(touched, column)) >= before) {
            first = first < 0 ? column : first;
            last = column;
        }
    }
    return first < 0 ? -1 : (first + last) / 2.0;
}

TEST_P(FrameScene, ShadowLiesAtTheObjectCentreAndItsLevelIsItsDepth) {
    const std::array<Image, 2> untouched = {frame_->image(0), frame_->image(1)};
    std::mt19937 random(8);
    std::uniform_real_distribution<double> x(0, description_.width);
    std::uniform_real_distribution<double> y(0, description_.height);
    for (int i = 0; i < 50; ++i) {
        const double px = x(random);
        const double py = y(random);
        frame_->touch(1, px, py);
        const Sample s = sample();
        for (int sensor = 0; sensor < 2; ++sensor) {
            SCOPED_TRACE(testing::Message() << "sensor " << sensor << " at " << px << ", " << py);
            ASSERT_EQ(s.count[sensor], 1);
            const SampledObject& object = s.objects[sensor][0];
            EXPECT_NEAR(shadowMiddle(untouched[sensor], frame_->image(sensor)), object.centre / 2.0,
                        1.0);
            // The level is the grey the shadow takes from the band, per row of full light, as
            // much of it as the detection window of its band sees.
            const int column = (object.centre + 1) / 2;
            const int drop =
                columnLight(untouched[sensor], column) - columnLight(frame_->image(sensor), column);
            constexpr double kFullRows = SensorImage::kBandHeight - SensorImage::kBandEdge;
            const double seen = BoardScene(description_)
                                    .sensorImage(sensor)
                                    .bandInWindow(column, frame_->sensor(sensor).lineStart,
                                                  frame_->sensor(sensor).windows);
            EXPECT_NEAR(object.level, drop / kFullRows * seen, 0.1 * object.level + 4);
            EXPECT_GT(object.halfWidth, 0);
        }
    }
}

TEST_P(FrameScene, FingersBecomeObjectsInCentreOrder) {
    const double w = description_.width;
    const double h = description_.height;
    frame_->touch(1, 0.3 * w, 0.5 * h);
    frame_->touch(2, 0.7 * w, 0.6 * h);
    Sample s = sample();
    ASSERT_EQ(s.count[0], 2);
    ASSERT_EQ(s.count[1], 2);
    EXPECT_LT(s.objects[0][0].centre, s.objects[0][1].centre);
    EXPECT_LT(s.objects[1][0].centre, s.objects[1][1].centre);

    // A finger behind another on the Left camera's ray is one object to it, two to the Right.
    const CameraDescription& left = description_.cameras[0];
    const double t = 1.6;  // further along the same ray from the Left camera
    frame_->touch(2, left.x + t * (0.3 * w - left.x), left.y + t * (0.5 * h - left.y));
    s = sample();
    EXPECT_EQ(s.count[0], 1);
    EXPECT_EQ(s.count[1], 2);

    frame_->releaseAll();
    s = sample();
    EXPECT_EQ(s.count[0], 0);
    EXPECT_EQ(s.count[1], 0);

    // Nine fingers in a row across the screen: a sample holds five objects per sensor.
    for (int finger = 1; finger <= 9; ++finger) {
        frame_->touch(finger, w * 0.1 * finger, h * 0.5);
    }
    s = sample();
    EXPECT_EQ(s.count[0], 5);
    EXPECT_EQ(s.count[1], 5);
    EXPECT_GT(frame_->objects(0).size(), 5u);

    frame_->faults().oversizedCounts = 1;
    frame_->releaseAll();
    frame_->touch(1, 0.5 * w, 0.5 * h);
    s = sample();
    EXPECT_EQ(s.count[0], 7) << "the fault's count, whatever the sensor sees";
    EXPECT_EQ(s.count[1], 7);
    EXPECT_EQ(s.objects[0].size(), 5u);
    EXPECT_EQ(sample().count[0], 1);
}

int bandTopAtColumn(const std::array<std::uint8_t, FrameModel::kImageBytes>& image, int column) {
    for (int row = 0; row < kImageRows; ++row) {
        if (image[row * kImageColumns + column] > 60) {
            return row;
        }
    }
    return -1;
}

// Commands 17, 18 and 16 as the automatic adjustment uses them, and what the images do.
TEST_P(FrameScene, SignalCommandsMoveAndLightTheBand) {
    const SensorDescription& best = description_.sensors[0];
    const int column = 320;
    const int top = bandTopAtColumn(frame_->image(0), column);
    ASSERT_GE(top, 0);
    const int peak = frame_->image(0)[(top + 1) * kImageColumns + column];

    Report found = exchange(sensorRequest(17, 0, 200, 300));
    EXPECT_EQ(readLe(&found[3], 2), best.lineStart);
    found = exchange(sensorRequest(17, 0, best.lineStart + 10, 300));
    EXPECT_EQ(readLe(&found[3], 2), best.lineStart + 10u);

    // A line start 4 lines further down the sensor shows the band 4 rows higher.
    exchange(sensorRequest(18, 0, best.lineStart + 4));
    EXPECT_EQ(bandTopAtColumn(frame_->image(0), column), top - 4);
    // Far off, the band leaves the picture and the sensor no longer sees a finger's shadow.
    exchange(sensorRequest(18, 0, best.lineStart + 40));
    EXPECT_EQ(bandTopAtColumn(frame_->image(0), column), -1);
    frame_->touch(1, description_.width / 2.0, description_.height / 2.0);
    EXPECT_EQ(sample().count[0], 0);
    EXPECT_EQ(sample().count[1], 1);
    frame_->releaseAll();
    exchange(sensorRequest(18, 0, best.lineStart));

    // The automatic exposure settles at the best exposure, or as near as the time limits allow.
    Report exposure = exchange(sensorRequest(16, 0, 150, 490));
    EXPECT_EQ(exposure[3], best.exposure);
    EXPECT_EQ(exposure[4], best.exposureExtra);
    exposure = exchange(sensorRequest(16, 0, 100, best.exposure * 2));
    EXPECT_EQ(exposure[3], best.exposure / 2);
    EXPECT_EQ(frame_->sensor(0).exposure, best.exposure / 2);
    EXPECT_NEAR(frame_->image(0)[(top + 1) * kImageColumns + column] - SensorImage::kAmbient,
                (peak - SensorImage::kAmbient) / 2.0, 2 * SensorImage::kNoise + 1);
    EXPECT_EQ(exchange(sensorRequest(16, 0, 490, 150))[2], kStatusBadArguments);
}

// The factory record holds the signal values the frame's description gives, and for each band
// the row where the band truly lies; the brightest three rows of the picture are at most one
// row away (the band is a little over three rows high).
TEST_P(FrameScene, FactoryRecordHoldsTheDescribedBand) {
    const std::vector<std::uint8_t> record = frame_->configRecord();
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + 4, "FICA"));
    EXPECT_EQ(readLe(&record[522], 2), std::uint32_t(description_.width));
    EXPECT_EQ(readLe(&record[524], 2), std::uint32_t(description_.height));
    const BoardScene scene(description_);
    for (int sensor = 0; sensor < 2; ++sensor) {
        SCOPED_TRACE(sensor);
        const SensorDescription& best = description_.sensors[sensor];
        EXPECT_EQ(readLe(&record[4 + 4 * sensor], 2), best.lineStart);
        EXPECT_EQ(record[6 + 4 * sensor], best.exposure);
        EXPECT_EQ(record[7 + 4 * sensor], best.exposureExtra);
        const BandWindows truth = scene.sensorImage(sensor).trueWindows(best.lineStart);
        const auto& image = frame_->image(sensor);
        auto windowSum = [&](int band, int top) {
            int sum = 0;
            for (int row = top; row < top + 3; ++row) {
                for (int c = 32 * band; c < 32 * band + 32; ++c) {
                    sum += image[row * kImageColumns + c];
                }
            }
            return sum;
        };
        int rowsThatVary = 0;
        for (int band = 0; band < 20; ++band) {
            const int stored = record[25 + 33 * sensor + band];
            EXPECT_EQ(stored, truth[band]) << "band " << band;
            int brightest = 0;
            for (int top = 1; top <= 21; ++top) {
                brightest = windowSum(band, top) > windowSum(band, brightest) ? top : brightest;
            }
            if (windowSum(band, brightest) > 3 * 32 * 60) {  // a band the border lights
                EXPECT_LE(std::abs(stored - brightest), 1) << "band " << band;
            }
            rowsThatVary += band > 0 && stored != record[25 + 33 * sensor + band - 1];
        }
        EXPECT_GT(rowsThatVary, 0) << "the band bends across the line";
    }
}

// The detection window of a band (register 54: band, first row from 1) decides what the
// sensor sees there: on the band a touch is reported, beside it the touch is lost.
TEST_P(FrameScene, DetectionWindowBesideTheBandLosesTheTouch) {
    frame_->touch(1, description_.width / 2.0, description_.height / 2.0);
    const Sample before = sample();
    ASSERT_EQ(before.count[0], 1);
    const int band = before.objects[0][0].centre / 2 / kBandWidth;
    const int onBand = frame_->sensor(0).windows[band];
    const std::uint8_t away = static_cast<std::uint8_t>(onBand > 10 ? 1 : 20);
    exchange(request(1, {0, 54, 0, 3, 0, static_cast<std::uint8_t>(band), away, away}));
    EXPECT_EQ(sample().count[0], 0) << "a window beside the band still saw the touch";
    EXPECT_EQ(sample().count[1], 1);
    exchange(
        request(1, {0, 54, 0, 3, 0, static_cast<std::uint8_t>(band),
                    static_cast<std::uint8_t>(onBand + 1), static_cast<std::uint8_t>(onBand + 1)}));
    EXPECT_EQ(sample().count[0], 1);
}

TEST_P(FrameScene, PowerOnTakesTheSignalValuesOfAValidRecord) {
    std::vector<std::uint8_t> record = frame_->configRecord();
    writeLe(&record[4], description_.sensors[0].lineStart + 3, 2);
    record[6] = 20;
    frame_->flash().erase(kRecordAddress, kRecordSize);
    frame_->flash().program(kRecordAddress, record.data(), record.size());
    frame_->unplug();
    frame_->plug();
    EXPECT_EQ(frame_->sensor(0).lineStart, description_.sensors[0].lineStart + 3);
    EXPECT_EQ(frame_->sensor(0).exposure, 20);

    frame_->flash().erase(kRecordAddress, kRecordSize);  // no valid record: the best values
    frame_->unplug();
    frame_->plug();
    EXPECT_EQ(frame_->sensor(0).lineStart, description_.sensors[0].lineStart);
    EXPECT_EQ(frame_->sensor(0).exposure, description_.sensors[0].exposure);
}

INSTANTIATE_TEST_SUITE_P(ShippedFrames, FrameScene,
                         testing::Values("default-1920x1080.frame", "xga-1024x768.frame"),
                         [](const auto& info) {
                             return std::string(info.param[0] == 'd' ? "Default" : "Xga");
                         });

}  // namespace
}  // namespace framesim
