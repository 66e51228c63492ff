#include "SensorImage.h"

#include <algorithm>
#include <cmath>

namespace framesim {

namespace {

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

// The band's light summed from above down to row position y, for a band whose top edge is at
// `top`: it rises over the first edge, stays full, and falls over the last edge.
double lightAbove(double y, double top) {
    constexpr double kHeight = SensorImage::kBandHeight;
    constexpr double kEdge = SensorImage::kBandEdge;
    const double d = std::clamp(y - top, 0.0, kHeight);
    if (d <= kEdge) {
        return d * d / (2 * kEdge);
    }
    if (d <= kHeight - kEdge) {
        return kEdge / 2 + (d - kEdge);
    }
    const double rest = kHeight - d;
    return kHeight - kEdge - rest * rest / (2 * kEdge);
}

// The band's light between two row positions, in row-equivalents of full light.
double lightBetween(double from, double to, double top) {
    return lightAbove(to, top) - lightAbove(from, top);
}

// Noise in -kNoise..kNoise, the same for the same pixel and seed.
int noiseAt(int row, int column, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(row * kImageColumns + column);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return static_cast<int>(h % (2 * SensorImage::kNoise + 1)) - SensorImage::kNoise;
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

double SensorImage::bandInWindow(double column, std::uint16_t lineStart,
                                 const BandWindows& windows) const {
    const double top = bandTop(column, lineStart);
    const int band = std::clamp(static_cast<int>(column) / kBandWidth, 0, kBandCount - 1);
    const double window = windows[band];
    const double from = std::max(window, 0.0);
    const double to = std::min(window + kWindowRows, static_cast<double>(kImageRows));
    return to > from ? lightBetween(from, to, top) / (kBandHeight - kBandEdge) : 0;
}

double SensorImage::shadowLevel(const FingerShadow& shadow, std::uint16_t lineStart,
                                std::uint8_t exposure, const BandWindows& windows) const {
    const double column = shadow.centre / 2;
    return kShadowDepth * std::min(255.0, bandLight(column, exposure)) *
           bandInWindow(column, lineStart, windows);
}

BandWindows SensorImage::trueWindows(std::uint16_t lineStart) const {
    BandWindows windows{};
    for (int band = 0; band < kBandCount; ++band) {
        const double top = bandTop(band * kBandWidth + kBandWidth / 2.0, lineStart);
        windows[band] = static_cast<std::uint8_t>(
            std::clamp(std::lround(top), 0L, static_cast<long>(kImageRows - kWindowRows)));
    }
    return windows;
}

void SensorImage::paint(std::uint8_t* image, std::uint16_t lineStart, std::uint8_t exposure,
                        const std::vector<FingerShadow>& shadows,
                        std::optional<std::uint32_t> noiseSeed) const {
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
            const double grey = kAmbient + light * lightBetween(row, row + 1, top) +
                                (noiseSeed ? noiseAt(row, column, *noiseSeed) : 0);
            image[row * kImageColumns + column] =
                static_cast<std::uint8_t>(std::lround(std::clamp(grey, 0.0, 255.0)));
        }
    }
}

}  // namespace framesim
