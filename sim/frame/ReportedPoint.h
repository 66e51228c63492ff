#pragma once

#include <cstdint>
#include <optional>

#include "BoardScene.h"

namespace framesim {

// What the frame sends the computer for a finger: the screen point that the camera model stored
// in its configuration record gives for the two sensors' centres, moved by the correction of
// the grid cell the point falls in. `record` is the whole 1936-byte record. None when the record
// holds no usable model (no tag, no scale, no lens table) or the rays do not meet.
std::optional<FingerPoint> reportedPoint(const std::uint8_t* record, const FingerCentres& centres);

}  // namespace framesim
