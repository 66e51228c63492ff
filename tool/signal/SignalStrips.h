#pragma once

#include <QImage>

#include "SignalSettings.h"

// The pictures of the signal view, built at the sensor's own resolution (640 columns) from one
// sensor's images and settings; the view scales them to its frames.
namespace SignalStrips {

constexpr int kCurveRows = 77;
constexpr QRgb kMarkColour = 0xFFFF0000;
constexpr QRgb kBackgroundBarColour = 0xFFFF0000;
constexpr QRgb kLiveBarColour = 0xFF82A5F0;    // 130, 165, 240
constexpr QRgb kLeftGridColour = 0xFF769DEF;   // 118, 157, 239
constexpr QRgb kRightGridColour = 0xFF789BE6;  // 120, 155, 230
constexpr int kGridRows[] = {13, 25, 38, 52, 65};

// What the curve strip plots per column for the three rows of the column's band window:
// Shadow, the darkness of background and live image; Difference ("2D"), how much darker the
// live image is than the background; None, no bars.
enum class CurveMode { None, Shadow, Difference };

// The live image in grey, each image row repeated stretch times, with the band-row marks and
// the column range in red. A stretch below 1 gives an empty (null) strip.
QImage ImageStrip(const SensorImage& live, const SignalSettings& settings, int stretch);

// A white strip of 77 rows with a bar per column and the grid in gridColour.
QImage CurveStrip(const SensorImage& live, const SensorImage& background,
                  const SignalSettings& settings, CurveMode mode, QRgb gridColour);

// The first row of a bar for a level of 0 (full bar) to 765 (no bar) and beyond.
int CurveTopRow(int level);

}  // namespace SignalStrips
