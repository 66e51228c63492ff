/*
 * Exercises the capture loop, the 16-point calibration finish and the boundary finish without a
 * real thread. ScriptedCapture feeds PointCaptureThread a fixed queue of samples and records each
 * finish call and Finished signal. The cases pin down when a target is accepted, when a release
 * lets the next target begin, and when calDone is set. FinishOnFrame and BoundaryFinish run their
 * finish against the in-process simulated frame. Those checks cover the bytes of the config record
 * they write, the requests they send, and what happens when the frame refuses a read or a write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "AdjustBoundaryThread.h"
#include "CalibrationState.h"
#include "CalibrationThread.h"
#include "DeviceConfig.h"
#include "InProcessFrame.h"
#include "LensTable.h"
#include "PointCaptureThread.h"
#include "SignalSettings.h"
#include "TouchSample.h"

namespace {

// One sample as the frame answers it: the two object counts, or no answer at all.
struct Sample {
    int left;
    int right;
    // An unanswered sample still carries counts, and the tests give it 0 and 0.
    bool answered = true;
};

std::deque<Sample> Repeat(int times, Sample sample) {
    return std::deque<Sample>(times, sample);
}

std::deque<Sample> Then(std::deque<Sample> first, const std::deque<Sample>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const Sample kBoth{1, 1};
const Sample kNone{0, 0};
const Sample kLeftOnly{1, 0};
const Sample kFailed{0, 0, false};

// The capture loop on samples given in advance; it stops when they run out.
class ScriptedCapture : public PointCaptureThread {
public:
    ScriptedCapture(int targets, std::deque<Sample> samples, bool finishes)
        : PointCaptureThread(nullptr, leftCaptures, rightCaptures),
          targets_(targets),
          samples_(std::move(samples)),
          finishes_(finishes) {
        // Counts only the Finished code among the progress signals.
        connect(this, &PointCaptureThread::sendSubData,
                [this](int code) { finishedSignals += code == Finished; });
    }
    void runHere() {
        // Runs the loop on the calling thread: prepareRun first, then work, with no thread
        // started.
        prepareRun();
        work();
    }
    int finishCalls = 0;
    int finishedSignals = 0;

protected:
    std::vector<TargetPoint> layTargets(int, int) override {
        // Only the count matters to the loop, so every target sits at the origin.
        return std::vector<TargetPoint>(targets_, TargetPoint{0, 0});
    }
    bool finish() override {
        ++finishCalls;
        return finishes_;
    }
    bool sample(int pointNo, SensorCapture& left, SensorCapture& right) override {
        if (samples_.empty()) {
            // Ends the run once the script is used up; without this the loop would wait for
            // samples forever.
            requestStop();
            return false;
        }
        const Sample next = samples_.front();
        samples_.pop_front();
        left.count = std::uint8_t(next.left);
        right.count = std::uint8_t(next.right);
        // Both halves carry the loop's current point number, as a real sample would.
        left.pointNo = right.pointNo = std::uint8_t(pointNo);
        // Counts are filled in even when the frame is treated as not answering.
        return next.answered;
    }

private:
    int targets_;
    std::deque<Sample> samples_;
    bool finishes_;
};

struct LoopCase {
    const char* what;
    int targets;
    std::deque<Sample> samples;
    bool finishes;
    int index;  // calPointIndex afterwards
    int done;   // calDone afterwards
    int finishedSignals;
};

TEST(CaptureLoop, AcceptanceReleaseAndFinish) {
    const LoopCase cases[] = {
        {"20 samples with both sensors accept; the wait keeps the next target", 3,
         Then(Repeat(20, kBoth), Repeat(30, kBoth)), true, 1, 0, 0},
        {"19 good, then the Right sensor sees nothing: not accepted", 3,
         Then(Then(Repeat(19, kBoth), {kLeftOnly}), Repeat(19, kBoth)), true, 0, 0, 0},
        {"the count starts again after the gap", 3,
         Then(Then(Repeat(19, kBoth), {kLeftOnly}), Repeat(20, kBoth)), true, 1, 0, 0},
        {"a failed sample is no touch", 3,
         Then(Then(Repeat(10, kBoth), {kFailed}), Repeat(19, kBoth)), true, 0, 0, 0},
        {"a failed sample is no release", 3,
         Then(Then(Repeat(20, kBoth), {kFailed}), Repeat(20, kBoth)), true, 1, 0, 0},
        {"a release, then the next target", 3,
         Then(Then(Repeat(20, kBoth), {kNone}), Repeat(20, kBoth)), true, 2, 0, 0},
        {"every target: finished and done", 2,
         Then(Then(Repeat(20, kBoth), {kLeftOnly}), Then(Repeat(20, kBoth), {kNone})), true, 2, 1,
         1},
        {"a finishing step that fails: finished, not done", 2,
         Then(Then(Repeat(20, kBoth), {kNone}), Then(Repeat(20, kBoth), {kNone})), false, 2, 0, 1},
    };
    for (const LoopCase& c : cases) {
        InProcessFrame frame;
        // calDone is reset here. calPointIndex is not, so its expected values rely on the run
        // restarting it, as the 0 after a case ending at 1 shows.
        calDone = 0;
        ScriptedCapture capture(c.targets, c.samples, c.finishes);
        capture.runHere();
        EXPECT_EQ(calPointIndex.load(), c.index) << c.what;
        EXPECT_EQ(calDone.load(), c.done) << c.what;
        // Each call to finish is matched by exactly one Finished signal.
        EXPECT_EQ(capture.finishCalls, c.finishedSignals) << c.what;
        EXPECT_EQ(capture.finishedSignals, c.finishedSignals) << c.what;
        EXPECT_EQ(calStarted.load(), 1) << c.what;
    }
}

// The 16-point finish on samples the simulated frame gives for touches on the targets.
class FinishOnFrame : public CalibrationThread {
public:
    FinishOnFrame() : CalibrationThread(nullptr) {}
    void captureEveryTarget(framesim::FrameModel& frame) {
        prepareRun();
        for (int i = 0; i < kGridPointCount; ++i) {
            // Touch 1 is placed on each grid target in turn, and the frame's answer is read as
            // that target's capture.
            frame.touch(1, captureTargets[i].x, captureTargets[i].y);
            ASSERT_TRUE(ReadTouchSample(i, leftCaptures[i], rightCaptures[i]));
            ASSERT_TRUE(leftCaptures[i].count != 0 && rightCaptures[i].count != 0) << i;
        }
        // Lifts the touch once all targets are captured, leaving the frame idle for finish.
        frame.releaseAll();
    }
    bool finishHere() { return finish(); }
    int width() const { return screenWidth(); }
};

std::vector<std::uint8_t> DistinctRecord() {
    std::vector<std::uint8_t> record(kConfigRecordSize);
    for (int i = 0; i < kConfigRecordSize; ++i) {
        // Neighbouring bytes differ (11, 48, 85, ...), so any byte written over is detected.
        record[i] = std::uint8_t((i * 37 + 11) % 251);
    }
    // Copies four characters, without the string's terminating zero.
    std::copy_n("FICA", 4, record.begin());
    return record;
}

std::vector<std::string> Requests(const framesim::FrameModel& frame) {
    std::vector<std::string> requests;
    for (const framesim::TrafficRecord& record : frame.traffic()) {
        if (record.direction == framesim::TrafficRecord::Direction::ToFrame) {
            char text[8];
            // Bytes 1 and 2 of each request become four hex digits: 0x05 and 0x11 give "0511".
            std::snprintf(text, sizeof text, "%02x%02x", record.bytes[1], record.bytes[2]);
            requests.push_back(text);
        }
    }
    return requests;
}

struct FinishFixture : ::testing::Test {
    void SetUp() override { prepare(); }
    // A record of distinct bytes in the frame, and a sample of every grid target.
    void prepare() {
        ASSERT_TRUE(f.opened);
        const std::vector<std::uint8_t> record = DistinctRecord();
        // The record's flash area is erased before it is programmed.
        f.frame.flash().erase(kConfigRecordAddress, kFlashEraseUnit);
        f.frame.flash().program(kConfigRecordAddress, record.data(), record.size());
        thread.captureEveryTarget(f.frame);
        // Drops the setup traffic, so Requests sees only what finish sends.
        f.frame.clearTraffic();
    }
    InProcessFrame f;
    FinishOnFrame thread;
};

TEST_F(FinishFixture, StoresTheModelAndOnlyItsBlocksThenGivesTheFrameBack) {
    ASSERT_TRUE(thread.finishHere());
    const std::vector<std::uint8_t> before = DistinctRecord();
    const std::vector<std::uint8_t> after = f.frame.configRecord();
    for (int i = 0; i < kConfigRecordSize; ++i) {
        // Only offsets 78 to 525 and from 1742 to the end may change; every other byte must keep
        // its distinct value.
        const bool owned = (i >= 78 && i < 526) || i >= 1742;
        if (!owned) {
            ASSERT_EQ(after[i], before[i]) << "offset " << i;
        }
    }
    EXPECT_EQ(after[1742], lensTable[0]);
    // Lens entries are stored as two bytes, low byte first: entry 96 sits at 1742 + 192.
    EXPECT_EQ(after[1742 + 2 * 96] | after[1743 + 2 * 96] << 8, lensTable[96]);
    // The screen width lies inside the first changed range, at 522 and 523.
    EXPECT_EQ(after[522] | after[523] << 8, thread.width());
    // The last request gives the frame back (bytes 05 11, the same request the window test
    // counts).
    EXPECT_EQ(Requests(f.frame).back(), "0511");
    // The frame now reports a touch where it is.
    f.frame.touch(1, captureTargets[5].x + 17, captureTargets[5].y + 11);
    const auto point = f.frame.reportedPoint(1);
    ASSERT_TRUE(point.has_value());
    EXPECT_LT(
        std::hypot(point->x - (captureTargets[5].x + 17), point->y - (captureTargets[5].y + 11)),
        3.0);
}

// A failure on the way to the frame is no success: nothing is reported as stored and the
// frame is not given back (the window does that when it closes).
TEST_F(FinishFixture, AFailedReadOrStoreIsNoSuccess) {
    struct Case {
        const char* what;
        std::uint8_t command;  // the request that is refused from its nth on
        int nth;
        bool erased;  // whether the store began
    };
    const Case cases[] = {
        {"a record that cannot be read whole is not stored", 10, 7, false},
        {"a record write the frame refuses", 11, 3, true},
    };
    for (const Case& c : cases) {
        // Prepares again for each case, on top of SetUp, so every case starts from a fresh record
        // and empty traffic.
        prepare();
        framesim::FrameModel& frame = f.frame;
        // From the nth request with this command on, the frame refuses 1000 commands, enough to
        // refuse the rest of finish.
        frame.armTrigger(c.command, c.nth, [&frame] { frame.faults().refusedCommands = 1000; });
        EXPECT_FALSE(thread.finishHere()) << c.what;
        bool erased = false;
        for (const std::string& request : Requests(frame)) {
            // A request starting with 0c shows that the store began.
            erased = erased || request.substr(0, 2) == "0c";
            EXPECT_NE(request.substr(0, 2), "05") << c.what << ": the frame was given back";
        }
        EXPECT_EQ(erased, c.erased) << c.what;
        // Clears the faults so that the next prepare can write to the frame.
        frame.faults() = framesim::FaultPlan{};
    }
}

// The boundary worker's finish stores the four columns and nothing else, and the live display
// takes them only once the frame holds them.
class BoundaryFinish : public AdjustBoundaryThread {
public:
    BoundaryFinish() : AdjustBoundaryThread(nullptr) {}
    bool finishHere() { return finish(); }
};

TEST(BoundaryFinish, StoresTheColumnsOnlyWhenTheRecordWasReadWhole) {
    for (const bool readFails : {false, true}) {
        InProcessFrame f;
        const std::vector<std::uint8_t> record = DistinctRecord();
        f.frame.flash().erase(kConfigRecordAddress, kFlashEraseUnit);
        f.frame.flash().program(kConfigRecordAddress, record.data(), record.size());
        leftCaptures = {};
        // Resets the shared state, so nothing from earlier cases reaches the columns or the live
        // settings.
        rightCaptures = {};  // no objects: the columns keep their start values 0 and 639
        signalSettings.clear();
        framesim::FrameModel& frame = f.frame;
        if (readFails) {  // the read refused for good from its ninth piece
            // Armed for command 10 from its ninth request, so the record is never read whole.
            frame.armTrigger(10, 9, [&frame] { frame.faults().refusedCommands = 100000; });
        }
        BoundaryFinish thread;
        EXPECT_EQ(thread.finishHere(), !readFails);
        std::vector<std::uint8_t> expected = record;
        if (!readFails) {
            for (const int at : {14, 47}) {  // the end columns become 639
                // 639 is stored low byte first, as 127 and then 2.
                expected[at] = 639 & 0xFF;
                expected[at + 1] = 639 >> 8;
            }
            for (const int at : {12, 45}) {  // the start columns 0
                expected[at] = expected[at + 1] = 0;
            }
        }
        EXPECT_EQ(frame.configRecord(), expected) << readFails;
        // After a failed read, the live setting keeps 0 rather than taking 639.
        EXPECT_EQ(signalSettings.get(0).columnEnd, readFails ? 0 : 639) << readFails;
        const std::vector<std::string> requests = Requests(frame);
        // Exactly one 0c00 request when the store runs, and none when the read failed.
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "0c00"), readFails ? 0 : 1);
    }
}

}  // namespace
