/*
 * Defines the state the calibration worker and window share, with every flag and counter at zero
 * and every sample and target array zero-filled.
 */
#include "CalibrationState.h"

std::atomic<std::uint8_t> leftBlobCount{0};
std::atomic<std::uint8_t> rightBlobCount{0};
std::atomic<std::uint8_t> calPointCount{0};
std::atomic<int> calPointIndex{0};
std::atomic<int> calStarted{0};
std::atomic<int> calDone{0};
std::atomic<int> touchDown{0};

Captures leftCaptures{};
Captures rightCaptures{};
CaptureTargets captureTargets{};
GridTargets gridTargets{};
GridTargets mirroredGridTargets{};
