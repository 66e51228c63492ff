#pragma once

#include <cstdint>
#include <optional>

#include "BoardScene.h"

namespace framesim {

// The point where the rays of the two sensors' centres cross, in screen pixels, with the camera
// model that lies at byte `model` of the record and the record's lens table; no cell
// correction. None when the model has no scale, the lens table does not rise or the rays do not
// meet.
std::optional<FingerPoint> modelPoint(const std::uint8_t* record, std::size_t model,
                                      const FingerCentres& centres);

// What the frame sends the computer for a finger: the screen point that the camera model stored
// in its configuration record gives for the two sensors' centres, moved by the correction of
// the grid cell the point falls in. `record` is the whole 1936-byte record. None when the record
// holds no usable model (no tag, no scale, no lens table) or the rays do not meet.
std::optional<FingerPoint> reportedPoint(const std::uint8_t* record, const FingerCentres& centres);

}  // namespace framesim
