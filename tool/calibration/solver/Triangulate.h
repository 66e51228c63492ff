#pragma once

#include "CalibrationTypes.h"
#include "SensorModel.h"

// What Triangulate gives when the two rays do not meet in a finite screen point (they are
// parallel, or their crossing is too far away for a float).
constexpr ScreenPoint kNoIntersection{-32768.0f, -32768.0f};

// One camera as the triangulation uses it.
struct TriangulationCamera {
    double x;  // 1/16 units of the scaled x axis (screen x times the scale p)
    double y;  // 1/16 pixel
    int pixelShift;
    double angleOffset;  // degrees
};

// The screen point that a Left and a Right object centre (half pixels) stand for: each camera
// casts a ray at the angle its lens gives for the centre moved by the pixel shift, turned by the
// angle offset; the rays are crossed in the scaled x axis, which the scale p maps back to
// screen x.
ScreenPoint Triangulate(const TriangulationCamera& left, const TriangulationCamera& right,
                        double leftCentre, double rightCentre, double scale);

// The same with the cameras of a model and the angle offsets in degrees.
ScreenPoint Triangulate(const SensorModel& model, double leftCentre, double rightCentre,
                        double scale, double leftOffset, double rightOffset);
