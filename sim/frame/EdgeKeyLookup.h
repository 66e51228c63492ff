#pragma once

#include <cstdint>
#include <vector>

#include "BoardScene.h"
#include "FrameDescription.h"

namespace framesim {

struct KeyId {
    KeySide side;
    int number;  // from 1

    bool operator==(const KeyId& other) const {
        return side == other.side && number == other.number;
    }
    bool operator<(const KeyId& other) const {
        return side != other.side ? side < other.side : number < other.number;
    }
};

// One key's rectangle in screen pixels, edges included.
struct KeyRectangle {
    long left;
    long top;
    long right;
    long bottom;
};

// The key table of one side in the configuration record (`record` is the whole 1936-byte
// record), as many entries as the record's key total says, cut at the table's 24.
std::vector<KeyRectangle> keyTable(const std::uint8_t* record, KeySide side);

// The edge keys under the touches, as the frame finds them: each pairing of a Left and a Right
// object is triangulated with the camera model that the key calibration stored in the
// configuration record, and each point is looked up in the record's key tables. `record` is
// the whole 1936-byte record. Sorted, each key once.
std::vector<KeyId> keysTouched(const std::uint8_t* record, const std::vector<SensorObject>& left,
                               const std::vector<SensorObject>& right);

}  // namespace framesim
