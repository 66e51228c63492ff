#pragma once

#include <vector>

#include "CalibrationState.h"
#include "StoringThread.h"

// The capture loop every touch-target job runs: it samples the frame without pause, accepts the
// current target after 20 consecutive samples in which both sensors see something, waits for
// the finger to leave, and moves on; once every target is captured it runs the job's finishing
// step and reports the end. Subclasses give the targets and the finishing step.
class PointCaptureThread : public StoringThread {
    Q_OBJECT
public:
    // Codes of sendSubData.
    enum Progress : int { NewSample = 0, Finished = 1 };
    // Consecutive samples with both sensors seeing something that accept a target.
    static constexpr int kStableSamples = 20;

    // Reads the screen size, lays out the targets into captureTargets and starts the loop.
    void StartCalibration();
    // Asks the loop to end at its next look at the stop flag.
    void StopThread() { requestStop(); }
    int targetCount() const { return targetCount_; }

signals:
    void sendSubData(int code);

protected:
    // Samples are kept in these records, one per target.
    PointCaptureThread(QObject* parent, Captures& leftSlots, Captures& rightSlots);

    // The job's targets in capture order on a screen of this size (at most 25).
    virtual std::vector<TargetPoint> layTargets(int width, int height) = 0;
    // Runs once every target is captured; false when the job could not complete (nothing
    // reports success then).
    virtual bool finish() { return true; }
    // One sample of both sensors; false when the frame did not answer.
    virtual bool sample(int pointNo, SensorCapture& left, SensorCapture& right);

    // What StartCalibration does before the thread starts: the screen size and the targets.
    void prepareRun();
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void work() override;

private:
    void waitForRelease(int pointNo);
    // After a failed exchange: a lost frame would otherwise be asked at full speed.
    void pauseAfterFailure();

    Captures& leftSlots_;
    Captures& rightSlots_;
    int targetCount_ = 0;
    int width_ = 0;
    int height_ = 0;
};
