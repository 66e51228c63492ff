#pragma once

#include <QImage>

#include "SignalStrips.h"

// The signal view's strips built the plain way, one QImage::setPixel per pixel, straight from
// the rules of the view. The oracle for the painter's strips and the baseline of its benchmark.
namespace ReferenceStrips {

QImage ImageStrip(const SensorImage& live, const SignalSettings& settings, int stretch);
QImage CurveStrip(const SensorImage& live, const SensorImage& background,
                  const SignalSettings& settings, SignalStrips::CurveMode mode, QRgb gridColour);

}  // namespace ReferenceStrips
