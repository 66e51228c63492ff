/*
 * Drives the touch-target capture of a calibration job. StartCalibration reads the primary screen
 * size and lays out the targets before the worker starts. work then samples the current target
 * again and again, storing each answered sample in that target's slots. It accepts the target
 * after kStableSamples consecutive samples with both sensors seeing something and waits for the
 * finger to lift before going on. It updates calPointIndex, calStarted, calDone and touchDown as
 * it goes, and tells the window of each sample and of the end through sendSubData.
 */
#include "PointCaptureThread.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "TouchSample.h"

namespace {

constexpr unsigned long kFailurePauseMs = 10;

}  // namespace

PointCaptureThread::PointCaptureThread(QObject* parent, Captures& leftSlots, Captures& rightSlots)
    : StoringThread(parent), leftSlots_(leftSlots), rightSlots_(rightSlots) {}

void PointCaptureThread::StartCalibration() {
    prepareRun();
    startWorker();
}

void PointCaptureThread::prepareRun() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the size is 0 x 0, and the targets are laid out on that.
    const QRect desktop = screen != nullptr ? screen->geometry() : QRect();
    width_ = desktop.width();
    height_ = desktop.height();
    const std::vector<TargetPoint> targets = layTargets(width_, height_);
    // Targets past kMaxCalibrationPoints are dropped, and targetCount_ bounds the loop.
    targetCount_ = std::min<int>(targets.size(), kMaxCalibrationPoints);
    std::copy_n(targets.begin(), targetCount_, captureTargets.begin());
}

bool PointCaptureThread::sample(int pointNo, SensorCapture& left, SensorCapture& right) {
    return ReadTouchSample(pointNo, left, right);
}

void PointCaptureThread::pauseAfterFailure() {
    QThread::msleep(kFailurePauseMs);
}

void PointCaptureThread::work() {
    if (stopRequested()) {
        return;
    }
    BeginPointCapture();
    calStarted = 1;
    int stable = 0;
    while (!stopRequested()) {
        const int index = calPointIndex;
        if (index >= targetCount_) {
            // Finished is sent even when finish fails; calDone is then left as it was.
            if (finish()) {
                calDone = 1;
            }
            emit sendSubData(Finished);
            requestStop();
            return;
        }
        SensorCapture left;
        SensorCapture right;
        const bool answered = sample(index, left, right);
        if (answered) {
            leftSlots_[index] = left;
            rightSlots_[index] = right;
        }
        const bool both = answered && left.count != 0 && right.count != 0;
        touchDown = both ? 1 : 0;
        // A failed exchange or an empty sensor restarts the streak: 19 good samples followed by
        // one with right.count 0 begin again from 0.
        stable = both ? stable + 1 : 0;
        emit sendSubData(NewSample);
        if (!answered) {
            pauseAfterFailure();
        }
        // The reset and the wait for release keep one long touch from also counting for the next
        // target.
        if (stable == kStableSamples) {
            ++calPointIndex;
            stable = 0;
            waitForRelease(index);
        }
    }
}

// The samples of the wait are not kept. A failed sample is no release: the finger may still be
// on the accepted target.
void PointCaptureThread::waitForRelease(int pointNo) {
    while (!stopRequested()) {
        SensorCapture left;
        SensorCapture right;
        if (!sample(pointNo, left, right)) {
            emit sendSubData(NewSample);
            pauseAfterFailure();
            continue;
        }
        if (left.count == 0 || right.count == 0) {
            touchDown = 0;
            return;
        }
        touchDown = 1;
        emit sendSubData(NewSample);
    }
}
