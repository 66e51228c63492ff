/*
 * Tests single passes of the image worker against a simulated frame on the in-process bus, with
 * every pass run synchronously on the test thread. Before each case, the WorkerPass fixture
 * attaches the frame and opens the device. It paints each sensor image with a background of 15 and
 * three rows of 210 per band, allocates the shared image buffers, and clears the settings and the
 * record buffer. Each table case sets the shared global flags, may arm the frame to refuse a
 * command, runs passes and returns the codes the worker emitted through sendData. The
 * parameterized test compares those codes, then runs the case's own checks on traffic, flash and
 * shared state. TearDown resets the flags, buffers, device and bus so that no state carries into
 * the next case.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "DeviceConfig.h"
#include "FindBandRows.h"
#include "FrameModel.h"
#include "GetImageThread.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "ImageBuffers.h"
#include "InProcessBus.h"
#include "SignalFlags.h"

namespace {

using framesim::Report;
using Direction = framesim::TrafficRecord::Direction;

constexpr std::uint16_t kLineStart[kSensorCount] = {240, 236};  // what the frame's sensors find
// Expected exposure per sensor; the verifiers compare it with the record's exposure byte and with
// the settings read back from flash.
constexpr std::uint8_t kExposure[kSensorCount] = {0x60, 0x58};
// Where the frame's images are brightest, band by band: the Left image has its light at the
// bottom in band 3 and on rows 6 to 8 elsewhere; the Right one on rows 12 to 14.
BandRows LitRows(int sensor) {
    BandRows rows;
    // Every band gets the same lit row by default; only the Left image's band 3 differs, so a
    // wrong band index shows up as a mismatch there.
    rows.fill(sensor == SENSOR_LEFT ? 6 : 12);
    if (sensor == SENSOR_LEFT) {
        rows[3] = 21;
    }
    return rows;
}

int Read16(const ConfigRecord& record, int offset) {
    // Fields are little-endian, and << binds tighter than |, so this is low | (high << 8); 600
    // stored as {88, 2} reads back as 88 + 2 * 256.
    return record[offset] | record[offset + 1] << 8;
}

// One simulated frame on the in-process bus, an unstarted worker and fresh shared state; each
// pass runs on the test's own thread.
class WorkerPass : public ::testing::Test {
public:
    void SetUp() override {
        // The frame is attached before the device is opened, so the open has a frame on the bus to
        // reach.
        bus().attach(frame);
        ASSERT_EQ(OpenHidDevice(), 0);
        for (int sensor = 0; sensor < kSensorCount; ++sensor) {
            SensorImage& image = frame.image(sensor);
            image.fill(15);
            const BandRows rows = LitRows(sensor);
            for (int column = 0; column < kImageColumns; ++column) {
                // column / kBandWidth picks the column's band, and three rows from that band's row
                // are lit; Left band 3, for example, is bright on rows 21 to 23.
                for (int row = rows[column / kBandWidth]; row < rows[column / kBandWidth] + 3;
                     ++row) {
                    image[row * kImageColumns + column] = 210;
                }
            }
        }
        ASSERT_EQ(imageBuffers.allocate(), ImageBuffers::Allocation::Done);
        signalSettings.clear();
        ClearConfigRecord();
        // The snapshot is taken after the record buffer is cleared, so ExpectRecordUntouched
        // compares against the flash exactly as the case found it.
        recordBefore = recordInFrame();
        // Setup's own traffic is dropped, so requests() and sentCommand() see only what the passes
        // sent.
        frame.clearTraffic();
    }
    void TearDown() override {
        // These flags are globals shared with the worker; leaving one set would start the next
        // case with a pass already requested.
        for (auto* flag : {&imageRun, &adjustRun, &saveRequest, &backgroundRequest, &frameReady,
                           &adjustSucceeded}) {
            *flag = 0;
        }
        imageBuffers.release();
        CloseHidDevice();
        deviceType = DeviceNone;
        bus().clear();
    }

    static framesim::InProcessBus& bus() { return framesim::InProcessBus::instance(); }

    // Runs one pass and returns the codes it sent.
    std::vector<int> pass() {
        // The spy must exist before runPass, because the emissions happen inside the call; the
        // first argument of each emission is the code collected here.
        QSignalSpy spy(&worker, &GetImageThread::sendData);
        worker.runPass();
        std::vector<int> codes;
        for (const QList<QVariant>& call : spy) {
            codes.push_back(call.at(0).toInt());
        }
        return codes;
    }

    ConfigRecord recordInFrame() const {
        ConfigRecord record;
        frame.flash().read(kConfigRecordAddress, record.data(), record.size());
        return record;
    }

    std::vector<Report> requests() const {
        std::vector<Report> sent;
        for (const auto& record : frame.traffic()) {
            if (record.direction == Direction::ToFrame) {
                sent.push_back(record.bytes);
            }
        }
        return sent;
    }

    bool sentCommand(int code) const {
        for (const Report& request : requests()) {
            // Byte 1 of each request holds the command code, the same byte the other checks in
            // this file read.
            if (request[1] == code) {
                return true;
            }
        }
        return false;
    }

    // The frame refuses the command that follows the first request that matches.
    void refuseCommandAfter(std::function<bool(const Report&)> trigger) {
        // The hook runs after every read from the frame and inspects only the newest request (the
        // break stops at the first ToFrame record from the end); armed makes it one-shot, so
        // exactly one following command is refused.
        bus().setAfterRead([this, trigger, armed = true]() mutable {
            // The bus lock is held while the traffic is walked, so the list does not change during
            // the search.
            auto lock = bus().lock();
            const auto& traffic = frame.traffic();
            for (auto it = traffic.rbegin(); armed && it != traffic.rend(); ++it) {
                if (it->direction == Direction::ToFrame) {
                    if (trigger(it->bytes)) {
                        frame.faults().refusedCommands = 1;
                        armed = false;
                    }
                    break;
                }
            }
        });
    }

    SensorImage live(int sensor) const {
        SensorImage image;
        // The live image is what the last pass read from the frame.
        imageBuffers.loadLive(sensor, image);
        return image;
    }
    SensorImage background(int sensor) const {
        ImageBuffers::Snapshot snapshot;
        // The background is read from a full snapshot and stays all zero until a background has
        // been taken.
        imageBuffers.snapshot(snapshot);
        return snapshot.background[sensor];
    }

    framesim::FrameModel frame;
    GetImageThread worker{nullptr};
    ConfigRecord recordBefore;
};

struct PassCase {
    const char* name;
    // Sets flags and faults and runs passes; returns the codes of all passes in order.
    std::function<std::vector<int>(WorkerPass&)> script;
    // Expected codes of every pass in the script, concatenated in the order the passes ran.
    std::vector<int> codes;
    std::function<void(WorkerPass&)> verify;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

// first is taken by value, so the caller's vector is left as it was and the joined copy is
// returned.
std::vector<int> Join(std::vector<int> first, const std::vector<int>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// From the first request with this command code on, the frame refuses every command.
void RefuseFromCommand(WorkerPass& f, int code) {
    // Unlike refuseCommandAfter, this never disarms: after each read, if the latest request
    // carries code, refusedCommands is set to 1000, so every later command is refused.
    WorkerPass::bus().setAfterRead([&f, code] {
        auto lock = WorkerPass::bus().lock();
        const auto& traffic = f.frame.traffic();
        const auto lastRequest =
            std::find_if(traffic.rbegin(), traffic.rend(),
                         [](const auto& record) { return record.direction == Direction::ToFrame; });
        if (lastRequest != traffic.rend() && lastRequest->bytes[1] == code) {
            f.frame.faults().refusedCommands = 1000;
        }
    });
}

// Checks that no request with code 12 or 11 went out, that the flash still matches the setup
// snapshot, and that both run flags were cleared.
void ExpectRecordUntouched(WorkerPass& f) {
    EXPECT_FALSE(f.sentCommand(12)) << "erased";
    EXPECT_FALSE(f.sentCommand(11)) << "written";
    EXPECT_EQ(f.recordInFrame(), f.recordBefore);
    EXPECT_EQ(imageRun, 0);
    EXPECT_EQ(adjustRun, 0);
}

const PassCase kPassCases[] = {
    {"BackgroundOnTheFourthImagePass",
     [](WorkerPass& f) {
         imageRun = 1;
         // A background request is held for three image passes; the loop checks that the Left
         // background is still empty after each of them.
         backgroundRequest = 1;
         std::vector<int> codes;
         for (int pass = 1; pass <= 3; ++pass) {
             codes = Join(codes, f.pass());
             EXPECT_EQ(f.background(SENSOR_LEFT), SensorImage{}) << "pass " << pass;
         }
         // The fourth pass is the one expected to copy the live images into the background.
         return Join(codes, f.pass());
     },
     {0, 0, 0, 0},
     [](WorkerPass& f) {
         for (int sensor = 0; sensor < kSensorCount; ++sensor) {
             EXPECT_EQ(f.live(sensor), f.frame.image(sensor));
             EXPECT_EQ(f.background(sensor), f.frame.image(sensor));
         }
         EXPECT_EQ(backgroundRequest, 0);
         EXPECT_EQ(frameReady, 1);
     }},
    {"StoreLeavesTheBackgroundCountAtTwo",
     [](WorkerPass& f) {
         // The store needs a record read into configRecord first; without one, the pass answers 6
         // (see StoreOfARecordNeverReadIsRefused).
         EXPECT_TRUE(ReadConfigRecord(configRecord));  // as Connect does before a store
         imageRun = 1;
         backgroundRequest = 1;
         // Two image passes count toward the background before the store interrupts.
         std::vector<int> codes = Join(f.pass(), f.pass());
         imageRun = 0;
         saveRequest = 1;
         // The store pass emits 8 and clears backgroundRequest; the request is then re-raised, and
         // the background still comes on the second pass after that, so the store neither reset
         // nor advanced the two passes already counted.
         codes = Join(codes, f.pass());
         EXPECT_EQ(backgroundRequest, 0);
         imageRun = 1;
         backgroundRequest = 1;
         codes = Join(codes, f.pass());
         EXPECT_EQ(f.background(SENSOR_LEFT), SensorImage{});
         return Join(codes, f.pass());
     },
     {0, 0, 8, 0, 0},
     [](WorkerPass& f) {
         EXPECT_EQ(f.background(SENSOR_LEFT), f.frame.image(SENSOR_LEFT));
         EXPECT_EQ(backgroundRequest, 0);
     }},
    {"LineSearchFailingForLeftStopsBeforeRight",
     [](WorkerPass& f) {
         // The refusal lands on the command right after the first Left-sensor request with code 1,
         // so the Left line search fails.
         f.refuseCommandAfter(
             [](const Report& request) { return request[1] == 1 && request[2] == SENSOR_LEFT; });
         adjustRun = 1;
         return f.pass();
     },
     {6},
     [](WorkerPass& f) {
         ExpectRecordUntouched(f);
         for (const Report& request : f.requests()) {
             // Codes 0, 1 and 16 to 18 are the ones this check treats as sensor commands; none of
             // them may be addressed to the Right sensor once Left has failed.
             const bool sensorCommand = request[1] <= 1 || (request[1] >= 16 && request[1] <= 18);
             EXPECT_FALSE(sensorCommand && request[2] == SENSOR_RIGHT)
                 << "command " << int(request[1]) << " reached the Right sensor";
         }
     }},
    {"ExposureFailingForRightWritesNoRecord",
     [](WorkerPass& f) {
         // Command 16 follows the Right sensor's last band-row write.
         f.refuseCommandAfter([](const Report& request) {
             // Matches the Right sensor's code-1 write with byte 3 at 54 for the last band, the
             // same selector the adjustment case uses to collect band-row writes.
             return request[1] == 1 && request[2] == SENSOR_RIGHT && request[3] == 54 &&
                    request[7] == kBandCount - 1;
         });
         adjustRun = 1;
         return f.pass();
     },
     {6},
     [](WorkerPass& f) {
         ExpectRecordUntouched(f);
         // The Left sensor's results are in memory all the same.
         EXPECT_EQ(Read16(configRecord, 4), kLineStart[SENSOR_LEFT]);
         EXPECT_EQ(configRecord[6], kExposure[SENSOR_LEFT]);
     }},
    {"StoreTakesBandRowsFromTheRecordBuffer",
     [](WorkerPass& f) {
         ReadConfigRecord(configRecord);
         // Band rows in the buffer are set to 5 while the Left settings below say 9; the expected
         // record shows that the store takes 5 from the buffer.
         std::fill_n(configRecord.begin() + 25, kBandCount, 5);
         SignalSettings left;
         left.bandRow.fill(9);
         left.lineStart = 250;
         left.exposure = 77;
         left.exposureExtra = 3;
         left.columnStart = 10;
         left.columnEnd = 600;
         signalSettings.set(SENSOR_LEFT, left);
         // Right's settings are taken from the record itself, so its block is expected to be
         // written back unchanged.
         signalSettings.set(SENSOR_RIGHT, SettingsFromRecord(configRecord, SENSOR_RIGHT));
         saveRequest = 1;
         imageRun = 1;
         return f.pass();
     },
     {0, 8},
     [](WorkerPass& f) {
         ConfigRecord expected = f.recordBefore;
         const std::uint8_t leftFields[] = {250, 0, 77, 3};
         std::copy(std::begin(leftFields), std::end(leftFields), expected.begin() + 4);
         // 10 is stored as {10, 0} and 600 as {88, 2}, since 600 = 2 * 256 + 88.
         const std::uint8_t leftColumns[] = {10, 0, 88, 2};
         std::copy(std::begin(leftColumns), std::end(leftColumns), expected.begin() + 12);
         std::fill_n(expected.begin() + 25, kBandCount, 5);
         EXPECT_EQ(f.recordInFrame(), expected);
         EXPECT_EQ(saveRequest, 0);
         EXPECT_EQ(imageRun, 0);
     }},
    {"AdjustmentStoresWhatTheImagesCallFor",
     [](WorkerPass& f) {
         for (int sensor = 0; sensor < kSensorCount; ++sensor) {
             signalSettings.update(sensor, [](SignalSettings& settings) {
                 settings.columnStart = 50;
                 settings.columnEnd = 600;
             });
         }
         adjustRun = 1;
         // The adjustment pass emits 7 and then 18, clears adjustRun and raises backgroundRequest.
         std::vector<int> codes = f.pass();
         EXPECT_EQ(adjustRun, 0);
         EXPECT_EQ(backgroundRequest, 1);
         imageRun = 1;  // as the window answers code 7
         return Join(codes, f.pass());
     },
     {7, 18, 0},
     [](WorkerPass& f) {
         const ConfigRecord stored = f.recordInFrame();
         for (int sensor = 0; sensor < kSensorCount; ++sensor) {
             const SignalSettings settings = signalSettings.get(sensor);
             // Whatever column range was set before (50 to 600 here), the adjustment leaves 0 to
             // 639 in both the settings and the flash.
             EXPECT_EQ(settings.columnStart, 0);
             EXPECT_EQ(settings.columnEnd, 639);
             EXPECT_EQ(settings.lineStart, kLineStart[sensor]);
             EXPECT_EQ(settings.bandRows(), LitRows(sensor));
             const SignalSettings inFlash = SettingsFromRecord(stored, sensor);
             EXPECT_EQ(inFlash.columnStart, 0);
             EXPECT_EQ(inFlash.columnEnd, 639);
             EXPECT_EQ(inFlash.lineStart, kLineStart[sensor]);
             EXPECT_EQ(inFlash.exposure, kExposure[sensor]);
             EXPECT_EQ(inFlash.bandRows(), LitRows(sensor));
         }
         // Every band's rows went to the sensor, counted from 1: rows 21 to 23 as 22.
         std::vector<std::array<int, 4>> bandWrites;
         for (const Report& request : f.requests()) {
             if (request[1] == 1 && request[3] == 54) {
                 // Keeps the sensor, band and the two row bytes of each code-1 request with byte 3
                 // at 54.
                 bandWrites.push_back({request[2], request[7], request[8], request[9]});
             }
         }
         // One write per band per sensor, Left's first, so Right's band 7 is at index kBandCount +
         // 7.
         ASSERT_EQ(bandWrites.size(), 2u * kBandCount);
         EXPECT_EQ(bandWrites[3], (std::array<int, 4>{SENSOR_LEFT, 3, 22, 22}));
         EXPECT_EQ(bandWrites[kBandCount + 7], (std::array<int, 4>{SENSOR_RIGHT, 7, 13, 13}));
         // The record's other blocks are written back as they were read.
         EXPECT_TRUE(std::equal(stored.begin() + 78, stored.end(), f.recordBefore.begin() + 78));
     }},
    {"StoreOfARecordNeverReadIsRefused",
     [](WorkerPass& f) {
         // saveRequest is set without any ReadConfigRecord, so the record buffer was never filled.
         saveRequest = 1;
         return f.pass();
     },
     {6},
     [](WorkerPass& f) { ExpectRecordUntouched(f); }},
    {"AdjustmentWithAFailedRecordReadStoresNothing",
     [](WorkerPass& f) {
         // The trigger matches code-10 requests; the test's name and messages treat that request
         // as the record read.
         f.refuseCommandAfter([](const Report& request) { return request[1] == 10; });
         adjustRun = 1;
         return f.pass();
     },
     {6},
     [](WorkerPass& f) {
         ExpectRecordUntouched(f);
         // Code 17 must not go out once the record read has failed.
         EXPECT_FALSE(f.sentCommand(17)) << "adjusted from a record not read whole";
     }},
    {"RefusedRightImageReadIsAFailedCommand",
     [](WorkerPass& f) {
         // Each image is 24 bulk reads; the 25th is the Right image's first.
         f.frame.armTrigger(0, 25, [&f] { f.frame.faults().refusedCommands = 1; });
         adjustRun = 1;
         return f.pass();
     },
     {6},
     [](WorkerPass& f) { ExpectRecordUntouched(f); }},
    {"AdjustmentWhoseStoreFailsSaysSo",
     [](WorkerPass& f) {
         // From the first code-11 request on, every command is refused, so the store breaks off
         // partway through.
         RefuseFromCommand(f, 11);
         adjustRun = 1;
         return f.pass();
     },
     {6},
     [](WorkerPass& f) {
         // The hook and the fault count are cleared first, so that the refusal ends with the pass.
         WorkerPass::bus().setAfterRead(nullptr);
         f.frame.faults().refusedCommands = 0;
         // The flash is left holding part of a write, and it must not pass the validity check.
         EXPECT_FALSE(IsConfigRecordValid(f.recordInFrame())) << "a broken record passes for valid";
         EXPECT_EQ(adjustRun, 0);
         EXPECT_EQ(adjustSucceeded, 0);
     }},
};

// Joins the fixture with the parameter interface so that each PassCase gets fresh setup and
// teardown.
class WorkerPassTable : public WorkerPass, public ::testing::WithParamInterface<PassCase> {};

TEST_P(WorkerPassTable, Runs) {
    const PassCase& c = GetParam();
    EXPECT_EQ(c.script(*this), c.codes);
    c.verify(*this);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkerPassTable, ::testing::ValuesIn(kPassCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
