#include "SensorImage.h"

#include <algorithm>
#include <cmath>

namespace framesim {

namespace {

constexpr double kBandHeight = 3;

// The parabola through the values at columns 0, 320 and 639.
double acrossLine(const std::array<double, 3>& at, double column) {
    constexpr double kMiddle = 320;
    constexpr double kLast = 639;
    const double x = column;
    return at[0] * (x - kMiddle) * (x - kLast) / (kMiddle * kLast) -
           at[1] * x * (x - kLast) / (kMiddle * (kLast - kMiddle)) +
           at[2] * x * (x - kMiddle) / (kLast * (kLast - kMiddle));
}

double overlap(double low, double high, double otherLow, double otherHigh) {
    return std::max(0.0, std::min(high, otherHigh) - std::max(low, otherLow));
}

}  // namespace

SensorImage::SensorImage(const FrameDescription& description, int sensor, const CameraView& camera)
    : bandRows_(description.bandRows),
      bandBrightness_(description.bandLight),
      sensor_(description.sensors[sensor]),
      firstLit_(camera.firstLitColumn()),
      lastLit_(camera.lastLitColumn()) {}

double SensorImage::bandLight(double column, std::uint8_t exposure) const {
    // A pixel spans half a column to either side of its centre; at the lit border's ends only
    // the part that looks at the border is lit.
    const double lit = overlap(column - 0.5, column + 0.5, firstLit_, lastLit_);
    return kBandPeak * acrossLine(bandBrightness_, column) * exposure / sensor_.exposure * lit;
}

double SensorImage::bandTop(double column, std::uint16_t lineStart) const {
    // A larger line start takes the picture from further down the sensor, so the band, which
    // stays where it is on the sensor, moves up in the picture.
    return acrossLine(bandRows_, column) + sensor_.lineStart - lineStart;
}

double SensorImage::bandInWindow(double column, std::uint16_t lineStart) const {
    const double top = bandTop(column, lineStart);
    return overlap(top, top + kBandHeight, 0, kImageRows) / kBandHeight;
}

double SensorImage::shadowLevel(const FingerShadow& shadow, std::uint16_t lineStart,
                                std::uint8_t exposure) const {
    const double column = shadow.centre / 2;
    return kShadowDepth * std::min(255.0, bandLight(column, exposure)) *
           bandInWindow(column, lineStart);
}

void SensorImage::paint(std::uint8_t* image, std::uint16_t lineStart, std::uint8_t exposure,
                        const std::vector<FingerShadow>& shadows) const {
    for (int column = 0; column < kImageColumns; ++column) {
        double light = bandLight(column, exposure);
        for (const FingerShadow& shadow : shadows) {
            const double centre = shadow.centre / 2;
            const double half = shadow.halfWidth / 2;
            const double covered =
                std::min(1.0, overlap(column - 0.5, column + 0.5, centre - half, centre + half));
            light *= 1 - kShadowDepth * covered;
        }
        const double top = bandTop(column, lineStart);
        for (int row = 0; row < kImageRows; ++row) {
            // The sensor takes off its black level: what the band does not light reads 0.
            const double grey = light * overlap(row, row + 1, top, top + kBandHeight);
            image[row * kImageColumns + column] =
                static_cast<std::uint8_t>(std::lround(std::min(255.0, grey)));
        }
    }
}

}  // namespace framesim
