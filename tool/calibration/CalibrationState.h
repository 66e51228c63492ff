#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "CalibrationTypes.h"

// What the calibration worker and its window share while a run goes on: the samples the worker
// takes, the targets the window draws, and the flags and counters both look at. The worker
// writes the samples, the counts, touchDown, calDone and raises calPointIndex; the window reads
// them to paint and may lower calPointIndex (Backspace).

// A sensor reports at most this many objects in one sample.
constexpr int kMaxObjects = 5;
// The largest target layout: 25 points.
constexpr int kMaxCalibrationPoints = 25;

// One object a sensor sees on its line, in half pixels of the 640-pixel line (0 to 1279).
struct BlobSpan {
    std::uint16_t left = 0;   // centre minus half-width, 16-bit arithmetic
    std::uint16_t right = 0;  // centre plus half-width, 16-bit arithmetic
    std::uint16_t centre = 0;
    std::uint8_t level = 0;  // carried as reported, not used here
};

// What one sensor reported in one sample.
struct SensorCapture {
    std::array<BlobSpan, kMaxObjects> blobs{};
    std::uint8_t count = 0;    // objects reported, 0 to 5
    std::uint8_t pointNo = 0;  // the target the sample was taken for
};

using Captures = std::array<SensorCapture, kMaxCalibrationPoints>;
using CaptureTargets = std::array<TargetPoint, kMaxCalibrationPoints>;

// Object counts of the Left and Right sensor in the last sample.
extern std::atomic<std::uint8_t> leftBlobCount;
extern std::atomic<std::uint8_t> rightBlobCount;
// Points of the run chosen by the dialog or the launcher (4, 6, 9, 12, 16, 20, 25; 0 cancelled).
extern std::atomic<std::uint8_t> calPointCount;
// The target being captured now, 0 to the number of targets.
extern std::atomic<int> calPointIndex;
extern std::atomic<int> calStarted;  // the worker has begun sampling
extern std::atomic<int> calDone;     // the run completed (and what it had to store is stored)
extern std::atomic<int> touchDown;   // both sensors saw something in the last sample

// The last sample of each sensor for each target, by capture index.
extern Captures leftCaptures;
extern Captures rightCaptures;
// Targets in capture order; the window draws them.
extern CaptureTargets captureTargets;
// The 16-point grid row by row, and the same with each row reversed.
extern GridTargets gridTargets;
extern GridTargets mirroredGridTargets;
