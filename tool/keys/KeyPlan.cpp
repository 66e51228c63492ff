/*
 * Turns a key layout into the boxes the calibration window draws and the points it asks the user
 * to touch. It also turns a group's three measured points back into one rectangle per key.
 * PlanKeys stacks each side's keys in one column beside the screen's middle half. The targets it
 * emits are exactly the three corners that GroupKeyRects takes.
 */
#include "KeyPlan.h"

#include <algorithm>

namespace {

// A side with fewer keys is sized as if it had 8, so its boxes do not grow huge.
constexpr int kMinRows = 8;     // a side is laid out for at least this many keys
constexpr int kBorderGap = 20;  // between the boxes and the screen's middle half

}  // namespace

KeyPlan PlanKeys(const KeyLayout& layout, int width, int height) {
    KeyPlan plan;
    const int halfW = width / 2;
    const int halfH = height / 2;
    for (int side = 0; side < KeyLayout::kSides; ++side) {
        // u is the size unit. Each key row is 3u tall (a 2u box plus a u gap), and each group
        // start adds another u. For example, height 1080 with 12 keys gives 540 / 12 / 3 = 15, so
        // boxes are 60 x 30.
        const int u = halfH / std::max(layout.sideTotal(side), kMinRows) / 3;
        // The left column's right edge ends kBorderGap pixels left of the middle half's start
        // (halfW - halfW / 2). The right column starts kBorderGap pixels past its end (halfW / 2 +
        // halfW).
        const int x =
            side == 0 ? halfW - halfW / 2 - 4 * u - kBorderGap : halfW / 2 + halfW + kBorderGap;
        // row runs on across groups, so each group continues below the previous one.
        int row = 0;
        // Loops up to the raw group count with no kMaxGroups bound, and index first below needs at
        // least one key per group. Both hold only for layouts that CheckKeyLayout accepts.
        for (int group = 0; group < layout.groups[side]; ++group) {
            const int keys = layout.keys[side][group];
            const std::size_t first = plan.boxes[side].size();
            for (int key = 0; key < keys; ++key, ++row) {
                plan.boxes[side].push_back(
                    {x, halfH - halfH / 2 + 3 * u * row + u * group, 4 * u, 2 * u});
            }
            const KeyBox& top = plan.boxes[side][first];
            const KeyBox& last = plan.boxes[side].back();
            // Key numbers count from 1 over the whole side; for example, groups of 5 and 4 keys
            // give the second group firstKey 6 and lastKey 9.
            const int firstKey = int(first) + 1;
            const int lastKey = int(plan.boxes[side].size());
            plan.targets.push_back({{top.x, top.y}, side, keys, firstKey, KeyCorner::TopLeft});
            plan.targets.push_back({{top.x + top.width, top.y + top.height},
                                    side,
                                    keys,
                                    firstKey,
                                    KeyCorner::BottomRight});
            plan.targets.push_back(
                {{last.x + last.width, last.y}, side, keys, lastKey, KeyCorner::TopRight});
        }
    }
    return plan;
}

// Single precision and truncation toward zero, as the frame's tables have always been filled.
std::vector<RecordBlocks::KeyRect> GroupKeyRects(TargetPoint first, TargetPoint second,
                                                 TargetPoint third, int keys) {
    // Groups of 0 or 1 keys both get one rectangle spanned by the first two points.
    if (keys < 2) {
        return {{first.x, first.y, second.x, second.y}};
    }
    std::vector<RecordBlocks::KeyRect> rects;
    const float steps = float(keys - 1);
    const float rowStep = float(third.y - first.y) / steps;
    for (int i = 0; i < keys; ++i) {
        // Both x edges shift by i * (third.x - second.x) / steps, so the last key's right edge
        // lands on third.x. For example, first (100,200), second (160,230), third (170,470), 5
        // keys: steps 4, rowStep 67.5; key i=2 gives (105, 335, 165, 365).
        const float dx = float(i) * float(third.x - second.x);
        const float dy = rowStep * float(i);
        rects.push_back({std::int32_t((float(first.x) * steps + dx) / steps),
                         std::int32_t(float(first.y) + dy),
                         std::int32_t((float(second.x) * steps + dx) / steps),
                         std::int32_t(float(second.y) + dy)});
    }
    return rects;
}
