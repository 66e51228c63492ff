/*
 * Predicts the half-pixel centre that a camera reports for a screen point. The ray angle from the
 * camera is taken in the scaled x axis, the angle offset is removed, and the result is looked up
 * in the lens table. The pixel shift is then subtracted and the result doubled.
 */
#include "CameraForwardModel.h"

#include <cmath>
#include <limits>

#include "LensTable.h"

CameraForwardModel::CameraForwardModel(const CameraPlacement& placement, double scale)
    : sensor_(placement.sensor),
      cameraX_(placement.x * scale),
      cameraY_(placement.y),
      angleOffset_(placement.angleOffset),
      pixelShift_(placement.pixelShift),
      scale_(scale) {}

double CameraForwardModel::Centre(double screenX, double screenY) const {
    // Only x is scaled; y stays in screen pixels.
    const double across = screenX * scale_ - cameraX_;
    const double down = screenY - cameraY_;
    if (across == 0 && down == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Angles open from straight down: towards the right for the Left camera, towards the left
    // for the Right camera.
    const double towards = sensor_ == Sensor::Left ? across : -across;
    const double rayAngle = std::atan2(towards, down) * 180 / kPi;
    return (LensPosition(rayAngle - angleOffset_) - pixelShift_) * 2;
}

std::optional<uint16_t> CameraForwardModel::RoundedCentre(double screenX, double screenY) const {
    const double centre = std::round(Centre(screenX, screenY));
    // The negated test also rejects the NaN given for a point on the camera itself.
    if (!(centre >= 0 && centre <= UINT16_MAX)) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(centre);
}
