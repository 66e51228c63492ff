/*
 * Projects screen points through the calibration's forward camera model for one sensor: look gives
 * a finger's shadow centre and half-width on the line, and the constructor fixes the lit column
 * range. Every projection goes through centre, which builds a model from the stored camera, side
 * and scale on each call.
 */
#include "CameraView.h"

#include <cmath>

#include "CameraForwardModel.h"

namespace framesim {

namespace {

constexpr double kLastHalfPixel = 1279;

}  // namespace

CameraView::CameraView(const FrameDescription& description, int sensor)
    : sensor_(sensor),
      camera_(description.cameras[sensor]),
      scale_(description.scale),
      cameraX_(description.cameras[sensor].x * description.scale),
      cameraY_(description.cameras[sensor].y),
      fingerRadius_(description.fingerWidth / 2) {
    const CameraDescription& other = description.cameras[1 - sensor];
    // Column where the camera looks straight down its own side at the screen's bottom edge;
    // halving turns the model's half pixels into pixels.
    firstLit_ = centre(camera_.x, camera_.y + description.height) / 2;
    lastLit_ = centre(other.x, other.y) / 2;
}

double CameraView::centre(double x, double y) const {
    const CameraForwardModel model({sensor_ == 0 ? Sensor::Left : Sensor::Right, camera_.x,
                                    camera_.y, camera_.angleOffset, double(camera_.pixelShift)},
                                   scale_);
    return model.Centre(x, y);
}

std::optional<FingerShadow> CameraView::look(double x, double y) const {
    const double middle = centre(x, y);
    // Written negated so that a NaN centre is rejected as well.
    if (!(middle >= 0 && middle <= kLastHalfPixel)) {
        return std::nullopt;
    }
    // The finger's two edges as the camera sees them: a finger radius to either side across the
    // ray, in the scaled axis where angles are true.
    const double across = x * scale_ - cameraX_;
    const double down = y - cameraY_;
    const double distance = std::hypot(across, down);
    // A unit vector perpendicular to the ray, times the finger radius; its x part is divided back
    // by the scale before each edge is projected.
    const double sideX = -down / distance * fingerRadius_;
    const double sideY = across / distance * fingerRadius_;
    const double one = centre(x + sideX / scale_, y + sideY);
    const double other = centre(x - sideX / scale_, y - sideY);
    return FingerShadow{middle, std::fabs(one - other) / 2};
}

}  // namespace framesim
