#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "CalibrationTypes.h"
#include "CameraForwardModel.h"

// A touch frame whose geometry is known: screen size, horizontal scale and both cameras.
struct FrameGeometry {
    int width;
    int height;
    double scale;
    CameraPlacement left;
    CameraPlacement right;
};

// What a 16-point calibration on that frame records.
struct CalibrationInput {
    SensorCentres leftCentres;   // grid row order
    SensorCentres rightCentres;  // mirrored row order
    GridTargets gridTargets;
    GridTargets mirroredGridTargets;
};

// The 16-point grid of the calibration window for a screen, in row order.
GridTargets GridTargetsFor(int width, int height);

// A frame of fixed geometry: 1366x768, p 1.0, offsets of 1.3 and -0.7 degrees, shifts 3 and -2.
FrameGeometry KnownFrame();

// A plausible frame: cameras a few pixels outside the top corners, angle offsets within 2
// degrees, whole pixel shifts within 5, scale 0.9 to 1.1, screen 1024x768 to 1920x1080.
FrameGeometry RandomGeometry(std::mt19937& random);

// The centres each camera reports for the grid targets; none if a camera cannot report one.
std::optional<CalibrationInput> CalibrationInputFor(const FrameGeometry& frame);
