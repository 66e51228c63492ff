#pragma once

#include <cstdint>
#include <vector>

#include "CameraView.h"
#include "FrameDescription.h"

namespace framesim {

constexpr int kImageRows = 24;
constexpr int kImageColumns = 640;

// The picture one sensor takes: 24 rows of its 640-pixel line, grey from 0 to 255, row by row.
// Its lit border shows as a bright band three rows high that bends across the columns; the
// sensor's line start moves the band up or down the picture and its exposure scales the light;
// where the camera looks past the frame the picture is dark, and each finger casts a shadow
// across the band at its centre.
class SensorImage {
public:
    // The band's brightest pixel at the described exposure.
    static constexpr double kBandPeak = 200;
    // A finger blocks this share of the backlight behind it.
    static constexpr double kShadowDepth = 0.85;

    SensorImage(const FrameDescription& description, int sensor, const CameraView& camera);

    // The grey the band adds at a line column (pixels) for an exposure.
    double bandLight(double column, std::uint8_t exposure) const;
    // The share (0 to 1) of the band's three rows that the picture holds at a column.
    double bandInWindow(double column, std::uint16_t lineStart) const;
    // The grey a finger's shadow takes from the band at its centre: the level the sensor
    // reports for the object.
    double shadowLevel(const FingerShadow& shadow, std::uint16_t lineStart,
                       std::uint8_t exposure) const;

    void paint(std::uint8_t* image, std::uint16_t lineStart, std::uint8_t exposure,
               const std::vector<FingerShadow>& shadows) const;

private:
    double bandTop(double column, std::uint16_t lineStart) const;

    std::array<double, 3> bandRows_;
    std::array<double, 3> bandBrightness_;
    SensorDescription sensor_;
    double firstLit_;
    double lastLit_;
};

}  // namespace framesim
