#pragma once

#include <vector>

#include "CalibrationTypes.h"
#include "KeyLayout.h"
#include "RecordBlocks.h"

// Where the key calibration window draws each configured key and which points it asks the user
// to touch, on a screen of W x H pixels. Sides are indexed 0 (left) and 1 (right).

struct KeyBox {
    int x;
    int y;
    int width;
    int height;
};

// The corner of a key that a target marks.
enum class KeyCorner { TopLeft, BottomRight, TopRight };

// One point to touch: three per counted group, in group order, left side first.
struct KeyTarget {
    TargetPoint point;
    int side;       // 0 left, 1 right
    int groupKeys;  // keys of the target's group
    int key;        // the key whose corner it is, from 1 on its side
    KeyCorner corner;
};

struct KeyPlan {
    std::vector<KeyBox> boxes[KeyLayout::kSides];
    std::vector<KeyTarget> targets;
};

// The boxes and targets of a layout that CheckKeyLayout accepts.
KeyPlan PlanKeys(const KeyLayout& layout, int width, int height);

// The rectangles of a group's `keys` keys from the measured points of its three targets: the
// first key's top-left and bottom-right corners and the last key's top-right corner. The keys in
// between are spread evenly; a one-key group takes its rectangle from the first two points.
std::vector<RecordBlocks::KeyRect> GroupKeyRects(TargetPoint first, TargetPoint second,
                                                 TargetPoint third, int keys);
