#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "CameraView.h"
#include "FrameDescription.h"

namespace framesim {

constexpr int kImageRows = 24;
constexpr int kImageColumns = 640;
// The sensor's detection looks at a window of three rows in every band of 32 columns.
constexpr int kBandWidth = 32;
constexpr int kBandCount = kImageColumns / kBandWidth;
constexpr int kWindowRows = 3;
// Top row (from 0) of the detection window in each band.
using BandWindows = std::array<std::uint8_t, kBandCount>;

// The picture one sensor takes: 24 rows of its 640-pixel line, grey from 0 to 255, row by row.
// Its lit border shows as a bright band a little over three rows high, with soft edges, that
// bends across the columns; the sensor's line start moves the band up or down the picture and
// its exposure scales the light; where the camera looks past the frame only the ambient light
// shows, every pixel carries some noise, and each finger casts a shadow across the band at its
// centre. What the sensor detects is the shadow within its detection window (three rows per
// band, set by the host): a window beside the band makes a touch faint or lost.
class SensorImage {
public:
    // The band's brightest pixel at the described exposure.
    static constexpr double kBandPeak = 200;
    // The band's height in rows, soft edges included, and how far each edge fades.
    static constexpr double kBandHeight = 3.4;
    static constexpr double kBandEdge = 1.0;
    // Grey the sensor sees everywhere, and the most its noise adds or takes.
    static constexpr double kAmbient = 6;
    static constexpr int kNoise = 3;
    // A finger blocks this share of the backlight behind it.
    static constexpr double kShadowDepth = 0.85;

    SensorImage(const FrameDescription& description, int sensor, const CameraView& camera);

    // The grey the band adds at a line column (pixels) for an exposure.
    double bandLight(double column, std::uint8_t exposure) const;
    // Where the band's top edge lies at a column, in rows of the picture (the truth that an
    // adjustment's band rows are measured against).
    double bandTop(double column, std::uint16_t lineStart) const;
    // The share (0 to 1) of the band's light at a column that falls in the detection window
    // of that column's band (and in the picture).
    double bandInWindow(double column, std::uint16_t lineStart, const BandWindows& windows) const;
    // The grey a finger's shadow takes from the band at its centre, as the detection window
    // sees it: the level the sensor reports for the object.
    double shadowLevel(const FingerShadow& shadow, std::uint16_t lineStart, std::uint8_t exposure,
                       const BandWindows& windows) const;
    // The windows that sit on the band at this line start: the band's top row in each band.
    BandWindows trueWindows(std::uint16_t lineStart) const;

    // noiseSeed picks the noise; the same seed paints the same picture. Without one the picture
    // is what the sensor's own searches see: they average many pictures, so no noise is left.
    void paint(std::uint8_t* image, std::uint16_t lineStart, std::uint8_t exposure,
               const std::vector<FingerShadow>& shadows,
               std::optional<std::uint32_t> noiseSeed) const;

private:
    std::array<double, 3> bandRows_;
    std::array<double, 3> bandBrightness_;
    SensorDescription sensor_;
    double firstLit_;
    double lastLit_;
};

}  // namespace framesim
