#pragma once

#include <optional>

#include "FrameDescription.h"

namespace framesim {

// What a camera sees of one finger: the shadow's centre and half-width in half pixels of the
// 640-pixel line. Not rounded: the sensor rounds when it reports.
struct FingerShadow {
    double centre;
    double halfWidth;
};

// One camera of a described frame, through the calibration's forward camera model: where on
// its line a finger shows, and which stretch of the line sees the lit frame. (The model's
// header stays out of this one, so that programs including the frame's headers do not see the
// calibration's names.)
class CameraView {
public:
    CameraView(const FrameDescription& description, int sensor);

    // None when the finger's centre falls off the line.
    std::optional<FingerShadow> look(double x, double y) const;

    // Line columns (pixels) between which the camera looks at the frame's lit border: from
    // straight down its own side to the other camera. Outside them it looks past the frame.
    double firstLitColumn() const { return firstLit_; }
    double lastLitColumn() const { return lastLit_; }

private:
    // The camera's centre in half pixels for a screen point, by the forward camera model.
    double centre(double x, double y) const;

    int sensor_;
    CameraDescription camera_;
    double scale_;
    double cameraX_;  // scaled axis
    double cameraY_;
    double fingerRadius_;
    double firstLit_;
    double lastLit_;
};

}  // namespace framesim
