#pragma once

#include <cstdint>
#include <optional>

#include "CalibrationTypes.h"

// How one camera of the frame is placed, in the terms of the camera model.
struct CameraPlacement {
    Sensor sensor;
    // Camera position in screen pixels (x before the horizontal scale is applied).
    double x;
    double y;
    // The model's angle offset for this camera, in degrees: the lens angle of what the camera
    // reports plus this offset is the true angle of its ray.
    double angleOffset;
    // The model's pixel shift for this camera: a reported position plus this shift, in pixels,
    // is the position on the lens table.
    double pixelShift;
};

// The camera seen from the other side: the object centre, in half pixels, that a camera reports
// for a finger at a screen point. Works in the scaled x axis (screen x times the scale p), where
// angles are true; for a model's stored values it is the inverse of Triangulate.
class CameraForwardModel {
public:
    CameraForwardModel(const CameraPlacement& placement, double scale);

    // The centre in half pixels; NaN for a point on the camera itself.
    double Centre(double screenX, double screenY) const;
    // The centre rounded to whole half pixels, as the frame reports it; none when that is not a
    // finite value from 0 to 65535.
    std::optional<uint16_t> RoundedCentre(double screenX, double screenY) const;

private:
    Sensor sensor_;
    double cameraX_;  // scaled axis
    double cameraY_;
    double angleOffset_;
    double pixelShift_;
    double scale_;
};
